#include <cstdint>
#include <string_view>

#include "toolkit/core/Exception.h"
#include "toolkit/forms/Form.h"
#include "toolkit/streaming/FormBinding.h"
#include "toolkit/streaming/FormReader.h"

namespace {

// Stands in for the program's form classes: it offers every handler name that their descriptions
// bind, so the reader gets past the events and on to whatever follows them.
class FuzzForm : public tk::TForm {
 public:
  using TForm::TForm;
  void Notify(tk::TObject*) {}
  void CloseEvent(tk::TObject*, tk::TCloseAction&) {}
};

tk::FormBindingOf<FuzzForm> MakeBinding(const char* className) {
  tk::FormBindingOf<FuzzForm> binding(className);
  for (const char* name : {"FormCreate", "Button1Click", "Button2Click", "Button3Click", "Button4Click",
                           "BitBtn2Click", "WhichBitmapChange", "TimerShrinkTimer", "TimerExpandTimer",
                           "TimerMinTimer", "TimerMaxTimer", "OKButtonClick"})
    binding.Handler(name, &FuzzForm::Notify);
  binding.Handler("FormClose", &FuzzForm::CloseEvent);
  return binding;
}

}  // namespace

// Any text either reads into a form or raises EReadError; the form, half built or whole, is then
// destroyed with everything it made.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const auto kMainBinding = MakeBinding("TForm1");
  static const auto kAboutBinding = MakeBinding("TAboutBox");
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (const tk::FormBinding* binding : {static_cast<const tk::FormBinding*>(&kMainBinding),
                                         static_cast<const tk::FormBinding*>(&kAboutBinding)}) {
    FuzzForm form(nullptr);
    try {
      tk::ReadFormDescription(form, *tk::FindComponentClass("TForm"), *binding, "FUZZ", text);
    } catch (const tk::EReadError&) {
    }
  }
  return 0;
}
