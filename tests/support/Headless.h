#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/backends/headless/HeadlessBackend.h"
#include "toolkit/controls/Control.h"
#include "toolkit/core/Resources.h"
#include "toolkit/forms/Application.h"
#include "toolkit/forms/Form.h"

namespace tk::test {

using namespace std::chrono_literals;

// An application over a headless backend, for one test; `Application` points at it meanwhile.
class HeadlessApp {
 public:
  // `screen` in screen pixels; windows enlarged by `scale`.
  explicit HeadlessApp(TSize screen = {1024, 768}, int scale = 1) {
    auto backend = std::make_unique<HeadlessBackend>(screen, scale);
    backend_ = backend.get();
    app_ = std::make_unique<TApplication>(std::move(backend));
  }

  HeadlessBackend& Backend() { return *backend_; }
  TApplication& App() { return *app_; }

 private:
  HeadlessBackend* backend_;
  std::unique_ptr<TApplication> app_;
};

// Runs the message loop for `span` of virtual time, handling everything due at its end too.
inline void RunFor(HeadlessBackend& backend, std::chrono::nanoseconds span) {
  bool done = false;
  backend.After(span, [&done] { done = true; });
  while (!done && !Application->Terminated())
    Application->HandleMessage();
  Application->ProcessMessages();
}

// The centre of a control in its form's client coordinates.
inline TPoint CentreOf(const TControl& control) {
  const TPoint origin = control.FormOrigin();
  return {origin.x + control.Width() / 2, origin.y + control.Height() / 2};
}

// A mouse click at the centre of the control, queued for its form's window.
inline void ClickControl(HeadlessBackend& backend, TControl& control) {
  const TPoint p = CentreOf(control);
  backend.Click(GetParentForm(control)->Handle(), p.x, p.y);
}

// Text registered as a resource for as long as the object lives in the test binary (the text must be
// a literal or otherwise outlive it).
class TextResource {
 public:
  TextResource(std::string_view name, std::string_view text)
      : registration_(name, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}) {}

 private:
  ResourceRegistration registration_;
};

// Stands in for the message form: records every box Application->MessageBox shows and answers it
// with `answer` after `delay` of virtual time.
class BoxRecorder {
 public:
  struct Box {
    std::string text;
    std::string caption;
    int flags = 0;
  };

  BoxRecorder(HeadlessBackend& backend, int answer, std::chrono::nanoseconds delay = 0ms)
      : backend_(backend), answer_(answer), delay_(delay) {
    Application->SetMessageFormFactory(
        [this](const std::string& text, const std::string& caption, int flags) {
          boxes.push_back({text, caption, flags});
          auto box = std::make_unique<OpenBox>(*this);
          box->SetCaption(caption);
          box->SetClientWidth(200);
          box->SetClientHeight(80);
          backend_.After(delay_, [this] {
            if (!open.empty()) open.back()->SetModalResult(answer_);
          });
          return box;
        });
  }

  std::vector<Box> boxes;
  std::vector<TForm*> open;  // the boxes on screen, innermost last

 private:
  class OpenBox : public TForm {
   public:
    explicit OpenBox(BoxRecorder& recorder) : TForm(nullptr), recorder_(recorder) {
      recorder_.open.push_back(this);
    }
    ~OpenBox() override { std::erase(recorder_.open, this); }

   private:
    BoxRecorder& recorder_;
  };

  HeadlessBackend& backend_;
  int answer_;
  std::chrono::nanoseconds delay_;
};

}  // namespace tk::test
