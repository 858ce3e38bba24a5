/*
 * Builds a modal message box whose size follows from its text and whose buttons follow from the
 * flags. CreateMessageForm picks the icon, wraps and measures the text, places the label beside
 * the icon, then sets the client size and adds the buttons along the bottom. Each button carries
 * its own modal result, and TMessageForm supplies one for a close request. The steps depend on
 * each other: the text height fixes the button row, and the client width fixes where that row
 * starts.
 */
#include "toolkit/forms/MessageForm.h"

#include <algorithm>
#include <vector>

#include "toolkit/controls/Button.h"
#include "toolkit/controls/Image.h"
#include "toolkit/controls/Label.h"
#include "toolkit/forms/MessageBoxFlags.h"
#include "toolkit/graphics/Font.h"
#include "toolkit/graphics/Glyphs.h"

namespace tk {

namespace {

constexpr int kMargin = 12;
constexpr int kIconSize = 32;
constexpr int kMaxTextWidth = 320;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 23;
constexpr int kButtonGap = 6;

class TMessageForm : public TForm {
 public:
  TMessageForm(bool closable) : TForm(nullptr), closable_(closable) {}

  // Without a cancel button the box must be answered; with one, closing is that answer.
  void CloseRequested() override {
    // IDOK fits here because closable_ is true only for the box whose sole button is OK.
    if (closable_) SetModalResult(IDOK);
  }

 private:
  bool closable_;
};

struct ButtonChoice {
  const char* caption;
  int result;
};

}  // namespace

std::unique_ptr<TForm> CreateMessageForm(const std::string& text, const std::string& caption, int flags) {
  // The low four bits select the buttons and the next four the icon, so 0x24 is MB_YESNO with
  // MB_ICONQUESTION. Other button values fall back to a single OK.
  const bool yesNo = (flags & 0x0F) == MB_YESNO;
  auto form = std::make_unique<TMessageForm>(!yesNo);
  form->SetCaption(caption);
  form->SetBorderStyle(TFormBorderStyle::bsDialog);
  form->SetBorderIcons(yesNo ? 0 : biSystemMenu);
  form->SetPosition(TPosition::poScreenCenter);

  const ImageData* icon = (flags & 0xF0) == MB_ICONQUESTION ? &glyphs::Question()
                          : (flags & 0xF0) == MB_ICONERROR  ? &glyphs::Error()
                                                            : nullptr;
  int textLeft = kMargin;
  if (icon) {
    auto* image = new TImage(form.get());
    image->SetParent(form.get());
    image->SetBounds(kMargin, kMargin, kIconSize, kIconSize);
    image->Picture().SetGraphic(std::make_unique<TIcon>(*icon));
    textLeft += kIconSize + kMargin;
  }

  const TFont& font = form->Font();
  const int textWidth = std::min(font.TextExtent(text).width, kMaxTextWidth);
  // The lower bound of 1 keeps the wrap width positive when the text measures 0.
  const std::vector<std::string> lines = WrapText(text, font, std::max(textWidth, 1));
  int widest = 0;
  for (const std::string& line : lines)
    widest = std::max(widest, font.TextExtent(line).width);
  const int textHeight = static_cast<int>(lines.size()) * font.LineHeight();
  // Text shorter than the icon is centred on it: 13 pixels of text start at 12 + (32 - 13) / 2 =
  // 21. Taller text starts at the margin.
  const int textTop = icon ? kMargin + std::max(0, (kIconSize - textHeight) / 2) : kMargin;

  auto* label = new TLabel(form.get());
  label->SetParent(form.get());
  // An ampersand in the message must appear as written, which also matches the plain measurement
  // above.
  label->SetShowAccelChar(false);
  label->SetBounds(textLeft, textTop, std::max(widest, 1), textHeight);
  label->SetWordWrap(true);
  label->SetCaption(text);

  const std::vector<ButtonChoice> choices = yesNo ? std::vector<ButtonChoice>{{"&Yes", IDYES}, {"&No", IDNO}}
                                                  : std::vector<ButtonChoice>{{"OK", IDOK}};
  const int count = static_cast<int>(choices.size());
  const int rowWidth = count * kButtonWidth + (count - 1) * kButtonGap;
  const int contentBottom = std::max(icon ? kMargin + kIconSize : 0, textTop + textHeight);
  // Short text must not squeeze the buttons: Yes and No need 2 * 75 + 6 = 156, so that box is at
  // least 180 wide.
  const int clientWidth = std::max(textLeft + widest + kMargin, rowWidth + 2 * kMargin);
  const int buttonsTop = contentBottom + kMargin;
  form->SetClientWidth(clientWidth);
  form->SetClientHeight(buttonsTop + kButtonHeight + kMargin);

  int x = (clientWidth - rowWidth) / 2;
  TButton* first = nullptr;
  for (int i = 0; i < count; ++i) {
    auto* button = new TButton(form.get());
    button->SetParent(form.get());
    button->SetBounds(x, buttonsTop, kButtonWidth, kButtonHeight);
    button->SetCaption(choices[i].caption);
    button->SetModalResult(choices[i].result);
    button->SetTabOrder(i);
    if (i == 0) {
      button->SetDefault(true);
      first = button;
    }
    if (!yesNo) button->SetCancel(true);
    x += kButtonWidth + kButtonGap;
  }
  form->SetActiveControl(first);
  return form;
}

}  // namespace tk
