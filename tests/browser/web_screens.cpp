// Writes what the headless backend shows of each screen of the program's scenario, as PNG files in the
// folder named by the argument: the pixels the browser page must show after the same steps.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <string>

#include "support/Headless.h"
#include "support/HeadlessProgram.h"
#include "toolkit/accessibility/Accessible.h"
#include "toolkit/graphics/PngWriter.h"

namespace {

using namespace std::chrono_literals;
using app::test::HeadlessProgram;
using tk::HeadlessBackend;

std::filesystem::path folder;

void Write(const char* name, tk::TForm& form, HeadlessBackend& screen) {
  tk::WritePng(folder / name, screen.Get(form.Handle()).pixels);
}

// The program shown as its page shows it, then `steps`.
void Screen(const std::function<void(HeadlessBackend&)>& steps) {
  HeadlessProgram program;
  Form1->Show();
  tk::Application->ProcessMessages();
  steps(program.Screen());
}

void Key(HeadlessBackend& screen, tk::TForm& form, std::uint16_t key, tk::TShiftState shift = 0) {
  screen.PressKey(form.Handle(), key, shift);
  tk::Application->ProcessMessages();
}

// Runs to the largest size, asks for more, captures the question and the main window beneath it, and
// answers with `answer`; then lets the program settle.
void Question(HeadlessBackend& screen, std::uint16_t answer, tk::TShiftState shift, const char* after) {
  Key(screen, *Form1, 'X', tk::ssAlt);
  tk::test::RunFor(screen, 1s);
  screen.After(10ms, [&screen, answer, shift] {
    tk::TForm* box = HeadlessProgram::OpenBoxForm();
    if (!box) throw std::runtime_error("the question did not show");
    Write("question.png", *box, screen);
    Write("main-beneath-question.png", *Form1, screen);
    screen.PressKey(box->Handle(), answer, shift);
  });
  screen.PressKey(Form1->Handle(), 'M', tk::ssAlt);
  tk::test::RunFor(screen, 2s);
  Write(after, *Form1, screen);
}

// Where the controls that the tests click lie: their centres in their window's client area.
void WriteControls() {
  HeadlessProgram program;
  std::ofstream out(folder / "controls.json");
  out << "{";
  const char* separator = "";
  for (const tk::TControl* control : std::initializer_list<const tk::TControl*>{
           Form1->Button1, Form1->Button2, Form1->Button3, Form1->Button4, Form1->BitBtn1, Form1->BitBtn2,
           Form1->WhichBitmap, AboutBox->OKButton}) {
    const tk::TPoint centre = tk::test::CentreOf(*control);
    out << separator << "\"" << control->Name() << "\": [" << centre.x << ", " << centre.y << "]";
    separator = ", ";
  }
  out << "}\n";
}

// The name a screen reader reads of the focused object.
std::string FocusedName(const tk::a11y::Accessible& object) {
  if (object.States().Has(tk::a11y::State::Focused)) return object.Name();
  for (const tk::a11y::Accessible& child : object.Children())
    if (std::string name = FocusedName(child); !name.empty()) return name;
  return "";
}

void AppendShowing(const tk::a11y::Accessible& object, std::ofstream& out, const char*& separator) {
  if (!object.States().Has(tk::a11y::State::Showing)) return;
  out << separator << "[\"" << tk::a11y::RoleName(object.GetRole()) << "\", \"" << object.Name() << "\"]";
  separator = ", ";
  for (const tk::a11y::Accessible& child : object.Children())
    AppendShowing(child, out, separator);
}

// What has the keyboard focus at the first showing and after one Tab.
void WriteFocus() {
  HeadlessProgram program;
  Form1->Show();
  tk::Application->ProcessMessages();
  const auto root = tk::a11y::Accessible::Root(*tk::Application);
  std::ofstream out(folder / "focus.json");
  out << "{\"first\": \"" << FocusedName(root) << "\", ";
  Key(program.Screen(), *Form1, tk::vk::Tab);
  out << "\"afterTab\": \"" << FocusedName(root) << "\"}\n";
}

// Every object on the screen at the first showing, as role and name.
void WriteTree() {
  HeadlessProgram program;
  Form1->Show();
  tk::Application->ProcessMessages();
  std::ofstream out(folder / "tree.json");
  out << "[";
  const char* separator = "";
  for (const tk::a11y::Accessible& window : tk::a11y::Accessible::Root(*tk::Application).Children())
    AppendShowing(window, out, separator);
  out << "]\n";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
    return 2;
  }
  folder = argv[1];
  std::filesystem::create_directories(folder);
  try {
    WriteControls();
    WriteFocus();
    WriteTree();
    Screen([](HeadlessBackend& screen) { Write("home.png", *Form1, screen); });
    Screen([](HeadlessBackend& screen) {
      Key(screen, *Form1, tk::vk::Down);
      Write("stone.png", *Form1, screen);
      Key(screen, *Form1, tk::vk::Down);
      Write("circles.png", *Form1, screen);
    });
    Screen([](HeadlessBackend& screen) {
      Key(screen, *Form1, 'X', tk::ssAlt);
      tk::test::RunFor(screen, 1s);
      Write("largest.png", *Form1, screen);
    });
    // The mouse moves the focus to the button it clicks.
    Screen([](HeadlessBackend& screen) {
      tk::test::ClickControl(screen, *Form1->Button3);
      tk::test::RunFor(screen, 1s);
      Write("largest-by-click.png", *Form1, screen);
    });
    Screen([](HeadlessBackend& screen) { Question(screen, tk::vk::Return, 0, "after-yes.png"); });
    Screen([](HeadlessBackend& screen) { Question(screen, 'N', tk::ssAlt, "after-no.png"); });
    Screen([](HeadlessBackend& screen) {
      Key(screen, *Form1, 'A', tk::ssAlt);
      Write("about.png", *AboutBox, screen);
      Write("main-beneath-about.png", *Form1, screen);
    });
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}
