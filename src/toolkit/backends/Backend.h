#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

#include "toolkit/backends/WaitSource.h"
#include "toolkit/core/Keys.h"
#include "toolkit/graphics/Color.h"
#include "toolkit/graphics/Framebuffer.h"
#include "toolkit/graphics/Geometry.h"
#include "toolkit/graphics/ImageData.h"
#include "toolkit/graphics/Palette.h"

namespace tk {

using WindowHandle = std::uint32_t;  // 0 is no window

enum class WindowKind : std::uint8_t {
  Main,      // stands for the program on the taskbar
  Dialog,    // owned by another window; no taskbar entry
  ModalBox,  // a modal box owned by another window, no taskbar entry; with no owner, an entry of its own
};

struct WindowDesc {
  WindowKind kind = WindowKind::Main;
  WindowHandle owner = 0;
  std::string title;
  int clientWidth = 0;
  int clientHeight = 0;
  bool minimizeBox = false;
  bool maximizeBox = false;
  bool closeBox = true;  // a disabled close box still shows, greyed
  const ImageData* icon = nullptr;
  // 0x00RRGGBB: wherever the window is larger than its client
  std::uint32_t color = Palette::Classic().Resolve(clBtnFace);
};

// The window manager's frame around the client area, in pixels on each side.
struct FrameExtents {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  friend bool operator==(const FrameExtents&, const FrameExtents&) = default;
};

struct BackendEvent {
  enum class Type : std::uint8_t {
    MouseDown,
    MouseUp,
    MouseMove,
    MouseWheel,  // `wheel` notches at `x`, `y`
    KeyDown,
    KeyUp,
    CloseRequest,  // close box, Alt+F4, the taskbar's Close
    Expose,        // `area` needs repainting
    Activated,     // the window manager gave the window the input focus
    Deactivated,   // the window lost the input focus to another window, ours or not
    Moved,         // the user moved the window; `x`, `y` is its outer top-left
    FrameChanged,  // the window's frame extents became known or changed
    Quit,          // the session asks the program to end
    SourceReady,   // `source` is ready: its descriptor or its deadline
  };
  Type type = Type::Quit;
  WindowHandle window = 0;
  int x = 0;  // client coordinates for mouse events
  int y = 0;
  TMouseButton button = TMouseButton::mbLeft;
  int wheel = 0;          // notches: positive away from the user, as Windows counts them
  std::uint16_t key = 0;  // a vk code; 0 for a key the toolkit has no code for
  TShiftState shift = 0;
  // A key as the window system tells it, for listeners outside the program (a screen reader's keys on
  // X11); zero where the backend has none to give.
  struct NativeKey {
    std::uint32_t keysym = 0;
    std::uint16_t keycode = 0;
    std::uint16_t modifiers = 0;  // the window system's own modifier mask
    std::uint32_t time = 0;
    char text[16] = {};  // the characters it types, or the name of a key that types none
    bool typesText = false;
  } native;
  TRect area;
  WaitSource* source = nullptr;
};

// Everything the toolkit needs of a window system: small enough that a Win32 window procedure, XCB or
// an in-memory screen can sit behind it.
//
// What every backend keeps to, and the toolkit relies on:
// - Handles: a handle the backend did not make, or one already destroyed, raises EBackendFailure from
//   every method that takes one. Handing one over is the toolkit's own fault, which no handler can
//   mend, so the message loop lets it through instead of showing the error box.
// - The icon: `WindowDesc::icon` is read during NewWindow only. A backend that needs it later (for a
//   window that moves to a screen of another density) keeps a copy of its own.
// - The framebuffer: the one last passed to Present belongs to the form and lives, at the same
//   address, until the window is destroyed or another one is presented. The backend may copy from it
//   whenever the window system asks for a repaint (Win32's WM_PAINT) without asking the toolkit; it
//   never writes to it.
// - Failures inside the window system's own callbacks (a window procedure) never cross its frames:
//   they are kept and raised again from the next WaitEvent.
// - Names: no method is named like a macro of a system header (windows.h makes CreateWindow,
//   MessageBox and FindResource macros), so a backend includes its system headers in any order.
class Backend {
 public:
  virtual ~Backend() = default;

  // Display
  virtual TSize ScreenSize() = 0;
  // What the system colour roles look like; the classic scheme unless the window system has its own.
  virtual Palette SystemColors() { return Palette::Classic(); }

  // Windows: created hidden, at the given client size, which never changes. Raises EBackendFailure
  // when the window system refuses.
  virtual WindowHandle NewWindow(const WindowDesc& desc) = 0;
  virtual void DestroyWindow(WindowHandle window) = 0;
  virtual void ShowWindow(WindowHandle window) = 0;
  virtual void HideWindow(WindowHandle window) = 0;
  virtual void ActivateWindow(WindowHandle window) = 0;
  virtual void SetWindowEnabled(WindowHandle window, bool enabled) = 0;
  virtual void SetWindowTitle(WindowHandle window, const std::string& title) = 0;
  virtual void MoveWindow(WindowHandle window, TPoint outerTopLeft) = 0;
  virtual TPoint WindowPosition(WindowHandle window) = 0;  // outer top-left
  virtual FrameExtents WindowFrame(WindowHandle window) = 0;
  // Screen pixels to one 96-DPI pixel of the window: the factor a scaling backend enlarges it by.
  virtual int WindowScale(WindowHandle) { return 1; }
  // Puts the window's outer rectangle in the middle of the screen. A backend that scales overrides
  // this to centre in screen pixels, which 96-DPI figures cannot always express.
  virtual void CentreWindow(WindowHandle window, TSize clientSize);

  // The framebuffer a form paints its window's client area in. A backend whose window system can read
  // the toolkit's pixels where they are (X11's shared image at factor 1) lends that memory, so that a
  // present copies nothing; such a framebuffer is valid until the window is destroyed, and the form
  // drops it then.
  virtual Framebuffer NewFramebuffer(WindowHandle, TSize size) {
    return Framebuffer(size.width, size.height);
  }

  // Framebuffer: copies the given rectangles of the window's client pixels to the screen.
  virtual void Present(WindowHandle window, const Framebuffer& pixels, std::span<const TRect> dirty) = 0;

  // Events and time: the next event, or nothing once `deadline` has passed (no deadline: wait for
  // ever). Sleeps meanwhile; never wakes up on its own.
  virtual std::optional<BackendEvent> WaitEvent(std::optional<TimePoint> deadline) = 0;
  virtual TimePoint Now() = 0;

  // Wait sources: WaitEvent also ends with a SourceReady event when a source is ready. False where the
  // backend cannot wait on descriptors; the source then never becomes ready.
  virtual bool AddWaitSource(WaitSource&) { return false; }
  virtual void RemoveWaitSource(WaitSource&) {}

  // Loops of the window system's own (a window being moved by its caption, its window menu open) keep
  // the thread from WaitEvent. A backend that has them calls the work meanwhile: it runs the timer ticks
  // that are due and paints, takes no input, and returns the next deadline.
  using NestedLoopWork = std::function<std::optional<TimePoint>()>;
  // Such loops may nest (a window menu opened while a move loop runs); the work runs in each of them.
  virtual void SetNestedLoopWork(NestedLoopWork) {}

  // A failure of the window system that ends the program. Where a program's error output reaches no
  // one, the backend shows it in the system's own box.
  virtual void ReportFailure(const std::string& /*caption*/, const std::string& /*text*/) {}
};

}  // namespace tk
