#pragma once

#include <deque>
#include <optional>
#include <span>
#include <vector>

#include "toolkit/backends/Backend.h"
#include "toolkit/backends/web/WindowFrame.h"
#include "toolkit/graphics/Framebuffer.h"
#include "toolkit/graphics/ImageData.h"
#include "toolkit/graphics/Palette.h"

namespace tk::web {

// A pointer on the page, in desktop pixels: a mouse, or a finger whose tap is a click.
struct PointerInput {
  enum class Kind : std::uint8_t { Down, Move, Up, Cancel };
  Kind kind = Kind::Move;
  TPoint at;
  TMouseButton button = TMouseButton::mbLeft;
  TShiftState shift = 0;
};

// The window manager of a page, where windows are pictures on one surface: their places, stacking,
// frames and activation, what the user's pointer and keys do to them, and the desktop picture they
// make together. Everything is in the toolkit's 96-DPI pixels; the page enlarges the picture.
class Desktop {
 public:
  explicit Desktop(TSize size, const Palette& colors = Palette::Classic());

  TSize Size() const { return picture_.Width() ? TSize{picture_.Width(), picture_.Height()} : TSize{}; }
  // The page changed size: everything is drawn again.
  void Resize(TSize size);
  const Palette& Colors() const { return colors_; }

  WindowHandle Create(const WindowDesc& desc);
  void Destroy(WindowHandle window);
  void Show(WindowHandle window);
  void Hide(WindowHandle window);
  // The program activates a window: it comes to the front; the one that had the focus is told.
  void Activate(WindowHandle window);
  void SetEnabled(WindowHandle window, bool enabled);
  void SetTitle(WindowHandle window, const std::string& title);
  void Move(WindowHandle window, TPoint outerTopLeft);
  TPoint Position(WindowHandle window) const;
  void Present(WindowHandle window, const Framebuffer& pixels, std::span<const TRect> dirty);

  // Input.
  void Pointer(const PointerInput& input);
  void Key(BackendEvent::Type type, std::uint16_t key, TShiftState shift);
  // The page gains or loses the keyboard focus: the active window is activated or deactivated with it.
  void PageFocus(bool focused);

  // The next event for the program.
  std::optional<BackendEvent> TakeEvent();

  // Draws what changed since the last call and returns where (clipped to the desktop).
  std::vector<TRect> TakeDamage();
  const Framebuffer& Picture() const { return picture_; }

  // Inspection, for the page and for tests.
  struct WindowState {
    WindowHandle handle = 0;
    std::string title;
    WindowKind kind = WindowKind::Main;
    bool visible = false;
    bool enabled = true;
    TRect client;  // on the desktop
  };
  std::vector<WindowState> Windows() const;  // back to front
  WindowHandle ActiveWindow() const { return active_; }
  bool PageFocused() const { return pageFocused_; }

 private:
  struct Window {
    WindowHandle handle = 0;
    WindowDesc desc;
    ImageData icon;
    bool visible = false;
    bool enabled = true;
    TPoint position;  // outer top-left
    Framebuffer client;
  };
  enum class Grab : std::uint8_t { None, Client, Caption, CloseBox };

  Window* Find(WindowHandle window);
  const Window* Find(WindowHandle window) const;
  Window& At(WindowHandle window);
  TRect OuterRect(const Window& w) const;
  TRect ClientRect(const Window& w) const;
  Window* WindowUnder(TPoint at);
  // The window that takes the input for `w` while `w` is disabled: the topmost visible one it owns.
  Window* ModalFor(const Window& w);
  // Brings a window and every window it owns to the front.
  void Raise(WindowHandle window);
  void MoveActivation(WindowHandle window, bool byUser);
  void Post(BackendEvent::Type type, WindowHandle window);
  void PostMouse(BackendEvent::Type type, const Window& w, const PointerInput& input);
  void Damage(const TRect& rect);
  void DamageFrame(const Window& w);
  void Compose(const TRect& rect);
  void DragTo(Window& w, TPoint at);

  Palette colors_;
  Framebuffer picture_;
  std::vector<Window> windows_;  // back to front
  WindowHandle nextHandle_ = 1;
  WindowHandle active_ = 0;
  bool pageFocused_ = true;
  std::deque<BackendEvent> events_;
  std::vector<TRect> damage_;

  Grab grab_ = Grab::None;
  WindowHandle grabbed_ = 0;
  TPoint grabOffset_;  // the pointer from the outer top-left, while dragging the caption
  bool closeBoxPressed_ = false;
  unsigned buttonsDown_ = 0;
};

}  // namespace tk::web
