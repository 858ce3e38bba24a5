#pragma once

#include <cstdint>

#include "toolkit/controls/Control.h"
#include "toolkit/graphics/StylePainter.h"

namespace tk {

enum class TPanelBorderStyle : std::uint8_t { bsNone, bsSingle };

// A face-coloured area with an outer and an inner bevel that holds other controls. Its caption is
// never drawn.
class TPanel : public TWinControl {
 public:
  explicit TPanel(TComponent* owner);

  TBevelCut BevelOuter() const { return bevelOuter_; }
  void SetBevelOuter(TBevelCut value);
  TBevelCut BevelInner() const { return bevelInner_; }
  void SetBevelInner(TBevelCut value);
  int BevelWidth() const { return bevelWidth_; }
  void SetBevelWidth(int value);
  TPanelBorderStyle BorderStyle() const { return borderStyle_; }
  void SetBorderStyle(TPanelBorderStyle value);

  void Paint(TCanvas& canvas) override;

 protected:
  void CaptionChanged() override {}

 private:
  TBevelCut bevelOuter_ = TBevelCut::bvRaised;
  TBevelCut bevelInner_ = TBevelCut::bvNone;
  int bevelWidth_ = 1;
  TPanelBorderStyle borderStyle_ = TPanelBorderStyle::bsNone;
};

}  // namespace tk
