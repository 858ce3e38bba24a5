#pragma once

#include <functional>

namespace app {

// The stretch image's four bounds, in the panel's client coordinates.
enum class Bound { Left, Top, Width, Height };

// Where the engine reads and writes the stretch image's bounds. A write sets that one bound and keeps
// the other three, exactly like a control's SetLeft/SetTop/SetWidth/SetHeight.
class StretchBounds {
 public:
  virtual ~StretchBounds() = default;
  virtual int Get(Bound bound) const = 0;
  virtual void Set(Bound bound, int value) = 0;
};

// The four animations; each one's running flag is its timer's Enabled state.
enum class Animation { ShrinkBack, GrowBack, RunToMin, RunToMax };

// Where the engine reads and sets the running flags. Setting a flag to the value it already has must
// do nothing at all (a running timer keeps its phase), as a timer's SetEnabled does.
class RunningFlags {
 public:
  virtual ~RunningFlags() = default;
  virtual bool Running(Animation animation) const = 0;
  virtual void SetRunning(Animation animation, bool running) = 0;
};

// Shows a Yes/No question with the given text and caption, waits for the answer and returns the raw
// result code of the box. Other handlers (timer ticks) may run before it returns.
using StretchQuestion = std::function<int(const char* text, const char* caption)>;

// The message-box values the limit questions use, so that the binding to the box passes the same ones.
inline constexpr unsigned kMbYesNo = 0x04;
inline constexpr unsigned kMbIconQuestion = 0x20;
inline constexpr unsigned kQuestionFlags = kMbIconQuestion | kMbYesNo;
inline constexpr int kIdYes = 6;

inline constexpr const char* kMaximumQuestion =
    "Maximum stretch value reached. Do you want to reset the bitmap to its original stretch value?";
inline constexpr const char* kMinimumQuestion =
    "Minimum stretch value reached. Do you want to reset the bitmap to its original stretch value?";
inline constexpr const char* kQuestionCaption = "Stretch Error";

// The handlers of the stretch buttons and timers. The engine holds no state of its own: everything it
// knows it reads through the bounds and the flags at the moment it needs it.
class StretchEngine {
 public:
  StretchEngine(StretchBounds& bounds, RunningFlags& flags, StretchQuestion question);

  void Button1Click();  // one grow step, or the question at the maximum
  void Button2Click();  // one shrink step, or the question at the minimum
  void Button3Click();  // starts the run to the maximum unless the run to the minimum runs
  void Button4Click();  // starts the run to the minimum unless the run to the maximum runs
  void TimerShrinkTimer();
  void TimerExpandTimer();
  void TimerMinTimer();
  void TimerMaxTimer();

 private:
  // direction +1 grows the image by one step about its centre, -1 shrinks it.
  void Step(int direction);
  void Tick(Animation self, bool stop, int direction);

  StretchBounds& bounds_;
  RunningFlags& flags_;
  StretchQuestion question_;
};

}  // namespace app
