/*
 * Connects the stretch engine to the real controls: bounds go to the image's position and size
 * properties, running flags to the timers' enabled states, and questions to a message box. No
 * value is kept here, so each access reaches through the form's fields, which must be filled by
 * then.
 */
#include "app/StretchBinding.h"

#include "toolkit/forms/Application.h"

namespace app {

int ImageBounds::Get(Bound bound) const {
  switch (bound) {
    case Bound::Left:
      return image_->Left();
    case Bound::Top:
      return image_->Top();
    case Bound::Width:
      return image_->Width();
    case Bound::Height:
      return image_->Height();
  }
  // Only a value outside the four enumerators gets here.
  return 0;
}

void ImageBounds::Set(Bound bound, int value) {
  switch (bound) {
    case Bound::Left:
      image_->SetLeft(value);
      break;
    case Bound::Top:
      image_->SetTop(value);
      break;
    case Bound::Width:
      image_->SetWidth(value);
      break;
    case Bound::Height:
      image_->SetHeight(value);
      break;
  }
}

tk::TTimer& TimerFlags::TimerOf(Animation animation) const {
  switch (animation) {
    case Animation::ShrinkBack:
      return *shrink_;
    case Animation::GrowBack:
      return *expand_;
    case Animation::RunToMin:
      return *min_;
    case Animation::RunToMax:
      return *max_;
  }
  return *max_;
}

int AskWithMessageBox(const char* text, const char* caption) {
  return tk::Application->MessageBox(text, caption, kQuestionFlags);
}

}  // namespace app
