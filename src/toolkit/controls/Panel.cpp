/*
 * Draws a panel from the outside in and lets a form description set its look. Each setter drops an
 * unchanged value and otherwise asks for a repaint, so Paint simply reads the current fields. The
 * static registration at the end ties the property names in a description to those same setters.
 */
#include "toolkit/controls/Panel.h"

#include <algorithm>

#include "toolkit/graphics/Canvas.h"
#include "toolkit/streaming/ClassRegistry.h"

namespace tk {

TPanel::TPanel(TComponent* owner) : TWinControl(owner) {}

void TPanel::SetBevelOuter(TBevelCut value) {
  if (value == bevelOuter_) return;
  bevelOuter_ = value;
  Invalidate();
}

void TPanel::SetBevelInner(TBevelCut value) {
  if (value == bevelInner_) return;
  bevelInner_ = value;
  Invalidate();
}

void TPanel::SetBevelWidth(int value) {
  // Widths below 1 count as 1, so setting 0 or -3 on a panel already at 1 changes nothing and
  // causes no repaint.
  value = std::max(value, 1);
  if (value == bevelWidth_) return;
  bevelWidth_ = value;
  Invalidate();
}

void TPanel::SetBorderStyle(TPanelBorderStyle value) {
  if (value == borderStyle_) return;
  borderStyle_ = value;
  Invalidate();
}

void TPanel::Paint(TCanvas& canvas) {
  TRect rect = ClientRect();
  canvas.FillRect(rect, Color());
  if (borderStyle_ == TPanelBorderStyle::bsSingle)
    rect = StylePainter::Ring(canvas, rect, cl3DDkShadow, cl3DDkShadow);
  // Each step returns the rectangle left inside it, so the order border, outer bevel, inner bevel
  // is what nests them.
  rect = StylePainter::Bevel(canvas, rect, bevelOuter_, bevelWidth_);
  StylePainter::Bevel(canvas, rect, bevelInner_, bevelWidth_);
}

namespace {

constexpr std::initializer_list<std::pair<const char*, TBevelCut>> kBevelCuts = {
    {"bvNone", TBevelCut::bvNone},
    {"bvLowered", TBevelCut::bvLowered},
    {"bvRaised", TBevelCut::bvRaised},
    {"bvSpace", TBevelCut::bvSpace}};

const auto kPanelClass =
    ClassRegistration<TPanel>("TPanel", "TWinControl")
        .Enum("BevelOuter", &TPanel::SetBevelOuter, kBevelCuts)
        .Enum("BevelInner", &TPanel::SetBevelInner, kBevelCuts)
        .Int("BevelWidth", &TPanel::SetBevelWidth)
        .Enum("BorderStyle", &TPanel::SetBorderStyle,
              {{"bsNone", TPanelBorderStyle::bsNone}, {"bsSingle", TPanelBorderStyle::bsSingle}});

}  // namespace

}  // namespace tk
