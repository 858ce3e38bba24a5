#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "toolkit/backends/Backend.h"
#include "toolkit/backends/web/Desktop.h"

namespace tk::web {

// The backend of a browser page: every window drawn by the page's Desktop onto one canvas the size of
// the page, the page's pointer, keyboard and focus events as input. WaitEvent sleeps through Asyncify,
// so that a modal box's loop keeps its shape while the browser runs; the program's own loop is the
// page's (TApplication::Step).
class WebBackend : public Backend {
 public:
  WebBackend();

  TSize ScreenSize() override { return desktop_.Size(); }
  Palette SystemColors() override { return desktop_.Colors(); }
  WindowHandle NewWindow(const WindowDesc& desc) override { return desktop_.Create(desc); }
  void DestroyWindow(WindowHandle window) override { desktop_.Destroy(window); }
  void ShowWindow(WindowHandle window) override { desktop_.Show(window); }
  void HideWindow(WindowHandle window) override { desktop_.Hide(window); }
  void ActivateWindow(WindowHandle window) override { desktop_.Activate(window); }
  void SetWindowEnabled(WindowHandle window, bool enabled) override { desktop_.SetEnabled(window, enabled); }
  void SetWindowTitle(WindowHandle window, const std::string& title) override {
    desktop_.SetTitle(window, title);
  }
  void MoveWindow(WindowHandle window, TPoint outerTopLeft) override { desktop_.Move(window, outerTopLeft); }
  TPoint WindowPosition(WindowHandle window) override { return desktop_.Position(window); }
  FrameExtents WindowFrame(WindowHandle) override { return kFrameExtents; }
  int WindowScale(WindowHandle) override { return scale_; }
  void Present(WindowHandle window, const Framebuffer& pixels, std::span<const TRect> dirty) override {
    desktop_.Present(window, pixels, dirty);
  }
  std::optional<BackendEvent> WaitEvent(std::optional<TimePoint> deadline) override;
  TimePoint Now() override;
  void ReportFailure(const std::string& caption, const std::string& text) override;

  // Draws what changed onto the canvas.
  void Flush();
  // A screen reader asked for an object's action: `target` and `action` as the accessibility mirror
  // numbered them.
  void SetActionHandler(std::function<void(int target, int action)> handler) {
    actions_ = std::move(handler);
  }

 private:
  void TakeInput();
  void FitPage();
  void PublishWindows();

  Desktop desktop_;
  int scale_ = 1;
  std::vector<std::uint32_t> rgba_;  // the enlarged rectangle on its way to the canvas
  std::function<void(int, int)> actions_;
  std::string published_;  // the window list the page has
};

}  // namespace tk::web
