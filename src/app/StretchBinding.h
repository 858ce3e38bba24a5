#pragma once

#include "app/StretchEngine.h"
#include "toolkit/controls/Image.h"
#include "toolkit/forms/Timer.h"

namespace app {

// The engine's bounds are the stretch image's. Holds a reference to the form's field, which the form
// description fills in after the form is constructed.
class ImageBounds final : public StretchBounds {
 public:
  explicit ImageBounds(tk::TImage* const& image) : image_(image) {}

  int Get(Bound bound) const override;
  void Set(Bound bound, int value) override;

 private:
  tk::TImage* const& image_;
};

// The engine's running flags are the four timers' Enabled states.
class TimerFlags final : public RunningFlags {
 public:
  TimerFlags(tk::TTimer* const& shrink, tk::TTimer* const& expand, tk::TTimer* const& min,
             tk::TTimer* const& max)
      : shrink_(shrink), expand_(expand), min_(min), max_(max) {}

  bool Running(Animation animation) const override { return TimerOf(animation).Enabled(); }
  void SetRunning(Animation animation, bool running) override { TimerOf(animation).SetEnabled(running); }

 private:
  tk::TTimer& TimerOf(Animation animation) const;

  tk::TTimer* const& shrink_;
  tk::TTimer* const& expand_;
  tk::TTimer* const& min_;
  tk::TTimer* const& max_;
};

// The limit question is the application's modal message box.
int AskWithMessageBox(const char* text, const char* caption);

}  // namespace app
