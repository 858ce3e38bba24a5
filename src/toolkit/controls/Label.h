#pragma once

#include <string>
#include <vector>

#include "toolkit/controls/Control.h"

namespace tk {

// Left-aligned text on its parent's colour. Auto-sized, it takes the size of its text; auto-sized and
// word-wrapped, it keeps its width and takes the height of the wrapped lines. A fixed label clips its
// text at its edges. An ampersand marks an underlined access key unless ShowAccelChar is off.
class TLabel : public TGraphicControl {
 public:
  explicit TLabel(TComponent* owner);

  bool AutoSize() const { return autoSize_; }
  void SetAutoSize(bool value);
  bool WordWrap() const { return wordWrap_; }
  void SetWordWrap(bool value);
  bool ShowAccelChar() const { return showAccelChar_; }
  void SetShowAccelChar(bool value);

  // The control this label names, for those who read the window (a screen reader reads the label as
  // the control's); nullptr when there is none, or it is gone. Kept by name among the label's owner's
  // components, so that a control destroyed first leaves nothing dangling.
  TWinControl* FocusControl() const;
  void SetFocusControl(TWinControl* control);

  // The caption as drawn, broken into lines when it wraps.
  std::vector<std::string> Lines() const;
  // Applies AutoSize now; a label not yet on a form has no font to measure with and waits.
  void AdjustSize();

  void Paint(TCanvas& canvas) override;
  void Loaded() override;

 protected:
  void CaptionChanged() override;

 private:
  bool autoSize_ = true;
  bool wordWrap_ = false;
  bool showAccelChar_ = true;
  std::string focusControl_;
};

}  // namespace tk
