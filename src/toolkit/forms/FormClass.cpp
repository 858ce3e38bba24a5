// The form's properties and events as a form description names them.
#include <functional>

#include "toolkit/core/Exception.h"
#include "toolkit/forms/Form.h"
#include "toolkit/streaming/ClassRegistry.h"
#include "toolkit/streaming/FontValues.h"

namespace tk {

namespace {

template <class Edit>
void EditFont(TForm& form, const Edit& edit) {
  TFont font = form.Font();
  edit(font);
  form.SetFont(font);
}

using FontSetter = void (*)(TFont&, const PropertyValue&);

std::function<void(TForm&, const PropertyValue&, ReadContext&)> FontProperty(FontSetter set) {
  return [set](TForm& form, const PropertyValue& value, ReadContext&) {
    EditFont(form, [&](TFont& font) { set(font, value); });
  };
}

const auto kFormClass =
    ClassRegistration<TForm>("TForm", "TWinControl")
        .Int("ClientWidth", &TForm::SetClientWidth)
        .Int("ClientHeight", &TForm::SetClientHeight)
        .Enum("BorderStyle", &TForm::SetBorderStyle,
              {{"bsNone", TFormBorderStyle::bsNone},
               {"bsSingle", TFormBorderStyle::bsSingle},
               {"bsDialog", TFormBorderStyle::bsDialog}})
        .Set("BorderIcons", &TForm::SetBorderIcons,
             {{"biSystemMenu", biSystemMenu}, {"biMinimize", biMinimize}, {"biMaximize", biMaximize}})
        .Enum("Position", &TForm::SetPosition,
              {{"poDesigned", TPosition::poDesigned}, {"poScreenCenter", TPosition::poScreenCenter}})
        .Resource("Icon", &TForm::LoadIcon)
        .Property("Font.Name",
                  FontProperty([](TFont& f, const PropertyValue& v) { f.SetName(v.AsString()); }))
        .Property("Font.Height",
                  FontProperty([](TFont& f, const PropertyValue& v) { f.SetHeight(v.AsInt()); }))
        .Property("Font.Color",
                  FontProperty([](TFont& f, const PropertyValue& v) { f.SetColor(ParseColor(v)); }))
        .Property("Font.Charset",
                  FontProperty([](TFont& f, const PropertyValue& v) { f.SetCharset(ParseCharset(v)); }))
        .Property("Font.Style",
                  FontProperty([](TFont& f, const PropertyValue& v) { f.SetStyle(ParseFontStyles(v)); }))
        // Layout is in pixels at 96 pixels per inch and nothing is scaled.
        .Property("PixelsPerInch",
                  [](TForm&, const PropertyValue& v, ReadContext&) {
                    if (v.AsInt() != 96) throw EReadError("only 96 pixels per inch are supported");
                  })
        .Property("TextHeight", [](TForm&, const PropertyValue& v, ReadContext&) { v.AsInt(); })
        .Event("OnCreate", &TForm::OnCreate)
        .Event("OnClose", &TForm::OnClose)
        .Event("OnCloseQuery", &TForm::OnCloseQuery);

}  // namespace

}  // namespace tk
