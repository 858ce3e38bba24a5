#pragma once

#include <cstdint>

#include "toolkit/controls/Button.h"

namespace tk {

enum class TBitBtnKind : std::uint8_t { bkCustom, bkClose, bkHelp };

// A push button with an 18 x 18 glyph left of its caption, the two centred together. The kind picks
// the glyph and what a click does: bkClose closes the form holding the button.
class TBitBtn : public TButton {
 public:
  using TButton::TButton;

  TBitBtnKind Kind() const { return kind_; }
  void SetKind(TBitBtnKind value);

  // bkClose runs OnClick and then closes the form; the others run OnClick. (There is no help
  // system, so bkHelp has no help context to look for.)
  void Click() override;

  static constexpr int kGlyphSize = 18;
  static constexpr int kSpacing = 4;

 protected:
  void PaintContent(TCanvas& canvas, TRect content, TControlState state) override;

 private:
  TBitBtnKind kind_ = TBitBtnKind::bkCustom;
};

}  // namespace tk
