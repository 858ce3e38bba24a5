/*
 * Keeps a stack of windows with drawn frames and composes them into one picture. Calls on behalf
 * of the program change the windows and mark damaged areas; pointer, key and focus input is turned
 * into queued events, which TakeEvent hands out in order. Nothing is painted until TakeDamage,
 * which redraws the damaged areas and returns them. The order of `windows_` is the stacking order,
 * the last being on top: hit tests walk it backwards and painting walks it forwards. From a press
 * to its release, a grab ties the pointer to one window.
 */
#include "toolkit/backends/web/Desktop.h"

#include <algorithm>
#include <cstring>

#include "toolkit/core/Exception.h"
#include "toolkit/graphics/Canvas.h"

namespace tk::web {

namespace {

// So much of a dragged window stays on the page that it can always be dragged back.
constexpr int kKeepVisible = 40;
// Beyond this many damaged rectangles, one around them all draws faster.
constexpr std::size_t kMaxDamageRects = 16;

// One bit for each button, so that `buttonsDown_` can hold several pressed at once and reads zero
// when the last is released.
unsigned ButtonBit(TMouseButton button) {
  return 1u << static_cast<unsigned>(button);
}

}  // namespace

Desktop::Desktop(TSize size, const Palette& colors) : colors_(colors) {
  Resize(size);
}

void Desktop::Resize(TSize size) {
  picture_ = Framebuffer(std::max(size.width, 0), std::max(size.height, 0));
  // Older damage refers to the picture just replaced; the new one has to be composed whole.
  damage_.assign(1, picture_.Bounds());
  // A smaller page moves each window back onto it, as far as it fits, as a window manager does when the
  // screen shrinks.
  for (Window& w : windows_) {
    const TRect outer = OuterRect(w);
    // With a page 800 wide and a window 300 wide at x 700, the limit is 500 and the window moves
    // there. One wider than the page gets a limit of 0 and keeps its left edge in view.
    const TPoint inside{std::clamp(w.position.x, 0, std::max(size.width - outer.Width(), 0)),
                        std::clamp(w.position.y, 0, std::max(size.height - outer.Height(), 0))};
    // A hidden window keeps its place, even one off the page, and gets no event.
    if (inside == w.position || !w.visible) continue;
    w.position = inside;
    Post(BackendEvent::Type::Moved, w.handle);
  }
}

// The pointer leads into `windows_`, so it holds only until the list changes: after Raise it may
// point at another window, after Create or Destroy at nothing valid. Keep the handle across such
// calls.
Desktop::Window* Desktop::Find(WindowHandle window) {
  auto it =
      std::find_if(windows_.begin(), windows_.end(), [&](const Window& w) { return w.handle == window; });
  return it == windows_.end() ? nullptr : &*it;
}

const Desktop::Window* Desktop::Find(WindowHandle window) const {
  return const_cast<Desktop*>(this)->Find(window);
}

Desktop::Window& Desktop::At(WindowHandle window) {
  if (Window* w = Find(window)) return *w;
  throw EBackendFailure("web: no window " + std::to_string(window));
}

TRect Desktop::OuterRect(const Window& w) const {
  const TSize outer = OuterSize({w.desc.clientWidth, w.desc.clientHeight});
  return TRect::FromSize(w.position.x, w.position.y, outer.width, outer.height);
}

TRect Desktop::ClientRect(const Window& w) const {
  return TRect::FromSize(w.position.x + kFrameExtents.left, w.position.y + kFrameExtents.top,
                         w.desc.clientWidth, w.desc.clientHeight);
}

WindowHandle Desktop::Create(const WindowDesc& desc) {
  Window w;
  w.handle = nextHandle_++;
  w.desc = desc;
  if (desc.icon) w.icon = *desc.icon;
  w.desc.icon = nullptr;  // the copy above is the one drawn
  w.client = Framebuffer(desc.clientWidth, desc.clientHeight, desc.color);
  // Added at the back, a new window starts on top of the stack.
  windows_.push_back(std::move(w));
  return windows_.back().handle;
}

// The area is damaged while the window still exists to be measured. No Deactivated is posted for
// an active window, and events still queued for it are dropped, so the program hears nothing more
// of a handle it has given up.
void Desktop::Destroy(WindowHandle window) {
  const Window* w = &At(window);
  if (w->visible) Damage(OuterRect(*w));
  if (active_ == window) active_ = 0;
  if (grabbed_ == window) grab_ = Grab::None;
  std::erase_if(windows_, [&](const Window& x) { return x.handle == window; });
  std::erase_if(events_, [&](const BackendEvent& e) { return e.window == window; });
}

void Desktop::Show(WindowHandle window) {
  Window& w = At(window);
  if (w.visible) return;
  // Set before raising, since Raise damages only a window that is visible. Showing does not
  // activate.
  w.visible = true;
  Raise(window);
}

void Desktop::Hide(WindowHandle window) {
  Window& w = At(window);
  if (!w.visible) return;
  w.visible = false;
  Damage(OuterRect(w));
  if (grabbed_ == window) grab_ = Grab::None;
  // Leaves no window active; the hidden one is told by a Deactivated event.
  if (active_ == window) MoveActivation(0, false);
}

void Desktop::Activate(WindowHandle window) {
  // Called for its exception alone: Raise passes over an unknown handle in silence, and
  // MoveActivation would store it.
  At(window);
  Raise(window);
  MoveActivation(window, false);
}

void Desktop::SetEnabled(WindowHandle window, bool enabled) {
  At(window).enabled = enabled;
  // Ends a drag or press under way, so that its remaining moves and release do not reach the
  // disabled window.
  if (!enabled && grabbed_ == window) grab_ = Grab::None;
}

void Desktop::SetTitle(WindowHandle window, const std::string& title) {
  Window& w = At(window);
  w.desc.title = title;
  DamageFrame(w);
}

// Damages the old place and the new one, as the move uncovers what lay beneath. It posts no Moved
// event; DragTo adds that for moves made by the user.
void Desktop::Move(WindowHandle window, TPoint outerTopLeft) {
  Window& w = At(window);
  if (w.visible) Damage(OuterRect(w));
  w.position = outerTopLeft;
  if (w.visible) Damage(OuterRect(w));
}

TPoint Desktop::Position(WindowHandle window) const {
  const Window* w = Find(window);
  if (!w) throw EBackendFailure("web: no window " + std::to_string(window));
  return w->position;
}

// Copies the dirty areas into the window's own buffer, which lets Compose redraw the window later
// without asking the program. Hidden windows are copied too, so their pixels are there when they
// are shown.
void Desktop::Present(WindowHandle window, const Framebuffer& pixels, std::span<const TRect> dirty) {
  Window& w = At(window);
  if (w.client.Width() != pixels.Width() || w.client.Height() != pixels.Height())
    w.client = Framebuffer(pixels.Width(), pixels.Height());
  const TRect client = ClientRect(w);
  for (const TRect& area : dirty) {
    const TRect rect = area.Intersect(pixels.Bounds());
    for (int y = rect.top; y < rect.bottom; ++y)
      std::memcpy(w.client.Row(y) + rect.left, pixels.Row(y) + rect.left,
                  static_cast<std::size_t>(rect.Width()) * sizeof(std::uint32_t));
    // The area is in client coordinates; damage is kept in page coordinates.
    if (w.visible) Damage(rect.Offset(client.left, client.top));
  }
}

// Moves the window to the top, then the windows it owns, and theirs in turn, so that a dialog
// stays above its owner. With 1, 2, 3 from the bottom and 2 owned by 1, raising 1 gives 2, 3, 1
// and then 3, 1, 2.
void Desktop::Raise(WindowHandle window) {
  auto it =
      std::find_if(windows_.begin(), windows_.end(), [&](const Window& w) { return w.handle == window; });
  if (it == windows_.end()) return;
  std::rotate(it, it + 1, windows_.end());
  if (windows_.back().visible) Damage(OuterRect(windows_.back()));
  // Handles are gathered first because each nested Raise reorders the list being walked.
  std::vector<WindowHandle> owned;
  for (const Window& w : windows_)
    if (w.desc.owner == window && w.handle != window) owned.push_back(w.handle);
  for (WindowHandle handle : owned)
    Raise(handle);
}

// Both frames are damaged because the active window's is drawn differently. The window losing
// activation is told whoever caused the change; the one gaining it only when the user did.
void Desktop::MoveActivation(WindowHandle window, bool byUser) {
  if (window == active_) return;
  const WindowHandle previous = active_;
  active_ = window;
  if (Window* w = Find(previous)) {
    DamageFrame(*w);
    Post(BackendEvent::Type::Deactivated, previous);
  }
  if (Window* w = Find(window)) {
    DamageFrame(*w);
    // The program already knows of an activation it asked for.
    if (byUser) Post(BackendEvent::Type::Activated, window);
  }
}

// `active_` is kept while the page is without focus, so the same window gets Activated when focus
// returns. Only a press on the close box is given up; a client or caption grab goes on.
void Desktop::PageFocus(bool focused) {
  if (focused == pageFocused_) return;
  pageFocused_ = focused;
  Window* w = Find(active_);
  if (!w) return;
  DamageFrame(*w);
  Post(focused ? BackendEvent::Type::Activated : BackendEvent::Type::Deactivated, active_);
  if (!focused && grab_ == Grab::CloseBox) grab_ = Grab::None;
}

// Disabled windows count as well, so they shield whatever lies beneath them.
Desktop::Window* Desktop::WindowUnder(TPoint at) {
  for (auto it = windows_.rbegin(); it != windows_.rend(); ++it)
    if (it->visible && OuterRect(*it).Contains(at)) return &*it;
  return nullptr;
}

// Follows the chain of owned windows to one that takes input. If a dialog disabled the main window
// and a message box disabled the dialog, a click on the main window leads to the box. Null when no
// visible owned window is found.
Desktop::Window* Desktop::ModalFor(const Window& w) {
  for (auto it = windows_.rbegin(); it != windows_.rend(); ++it)
    if (it->visible && it->desc.owner == w.handle && it->handle != w.handle)
      return it->enabled ? &*it : ModalFor(*it);
  return nullptr;
}

void Desktop::Post(BackendEvent::Type type, WindowHandle window) {
  BackendEvent event;
  event.type = type;
  event.window = window;
  events_.push_back(event);
}

// Places are relative to the client area and are not clamped: during a client grab they can be
// negative or beyond its size. With the client's left edge at 100, a pointer at 90 gives x -10.
void Desktop::PostMouse(BackendEvent::Type type, const Window& w, const PointerInput& input) {
  const TRect client = ClientRect(w);
  BackendEvent event;
  event.type = type;
  event.window = w.handle;
  event.x = input.at.x - client.left;
  event.y = input.at.y - client.top;
  event.button = input.button;
  event.shift = input.shift;
  events_.push_back(event);
}

void Desktop::DragTo(Window& w, TPoint at) {
  const TRect outer = OuterRect(w);
  const TSize size = Size();
  TPoint target{at.x - grabOffset_.x, at.y - grabOffset_.y};
  // For a page 800 wide and a window 300 wide, x runs from -260 to 760, leaving 40 pixels in view
  // at either side. The limits on y keep the caption from going above the page or below its bottom
  // edge.
  target.x = std::clamp(target.x, kKeepVisible - outer.Width(), std::max(size.width - kKeepVisible, 0));
  target.y = std::clamp(target.y, 0, std::max(size.height - kFrameExtents.top, 0));
  if (target == w.position) return;
  Move(w.handle, target);
  Post(BackendEvent::Type::Moved, w.handle);
}

// An existing grab decides first, wherever the pointer is; only without one is the window under
// the pointer looked up. A press may start a grab, and the release or a cancel ends it.
void Desktop::Pointer(const PointerInput& input) {
  using Kind = PointerInput::Kind;
  Window* grabbed = grab_ == Grab::None ? nullptr : Find(grabbed_);
  // The grabbed window is gone, so the grab goes too; the branches below rely on `grabbed` being
  // non-null.
  if (grab_ != Grab::None && !grabbed) grab_ = Grab::None;

  if (grab_ == Grab::Client) {
    switch (input.kind) {
      case Kind::Down:
        buttonsDown_ |= ButtonBit(input.button);
        PostMouse(BackendEvent::Type::MouseDown, *grabbed, input);
        break;
      case Kind::Move:
        PostMouse(BackendEvent::Type::MouseMove, *grabbed, input);
        break;
      case Kind::Up:
      // A cancel is reported as a release, so the program is not left believing that the button is
      // still held.
      case Kind::Cancel:
        buttonsDown_ &= ~ButtonBit(input.button);
        PostMouse(BackendEvent::Type::MouseUp, *grabbed, input);
        // The grab outlasts the first release if another button is down: press left, press right,
        // release left, and the window still gets the moves until right is up.
        if (!buttonsDown_) grab_ = Grab::None;
        break;
    }
    return;
  }
  if (grab_ == Grab::Caption) {
    if (input.kind == Kind::Move) DragTo(*grabbed, input.at);
    if (input.kind == Kind::Up || input.kind == Kind::Cancel) grab_ = Grab::None;
    return;
  }
  if (grab_ == Grab::CloseBox) {
    const TRect outer = OuterRect(*grabbed);
    const TRect box =
        CaptionBoxRect({outer.Width(), outer.Height()}, FramePart::CloseBox).Offset(outer.left, outer.top);
    // A cancel counts as outside, which clears the pressed look and so prevents the close request
    // below. Sliding off the box before releasing does the same, while sliding back on presses it
    // again.
    const bool inside = box.Contains(input.at) && input.kind != Kind::Cancel;
    if (inside != closeBoxPressed_) {
      closeBoxPressed_ = inside;
      DamageFrame(*grabbed);
    }
    if (input.kind == Kind::Up || input.kind == Kind::Cancel) {
      grab_ = Grab::None;
      if (closeBoxPressed_) {
        closeBoxPressed_ = false;
        DamageFrame(*grabbed);
        Post(BackendEvent::Type::CloseRequest, grabbed->handle);
      }
    }
    return;
  }

  Window* w = WindowUnder(input.at);
  if (!w) return;
  const TRect outer = OuterRect(*w);
  const FramePart part =
      HitFrame(w->desc, {outer.Width(), outer.Height()}, {input.at.x - outer.left, input.at.y - outer.top});
  if (input.kind == Kind::Move) {
    if (w->enabled && part == FramePart::Client) PostMouse(BackendEvent::Type::MouseMove, *w, input);
    return;
  }
  // A release without a grab belongs to no press that a window was given, so it is dropped.
  if (input.kind != Kind::Down) return;
  if (!w->enabled) {
    // A disabled window takes no input; a click on it goes to the box that disabled it.
    if (Window* modal = ModalFor(*w)) {
      // Copied out because raising reorders the list that `modal` points into.
      const WindowHandle handle = modal->handle;
      Raise(handle);
      MoveActivation(handle, true);
    }
    return;
  }
  // Raising reorders the windows: `w` is found again after it.
  const WindowHandle handle = w->handle;
  Raise(handle);
  w = Find(handle);
  // While the page lacks focus, a click still raises and grabs the window but leaves activation
  // where it was.
  if (pageFocused_) MoveActivation(handle, true);
  grabbed_ = handle;
  switch (part) {
    case FramePart::Client:
      grab_ = Grab::Client;
      // Assigned rather than added, which discards bits left over from a grab that Hide, Destroy
      // or SetEnabled cut short.
      buttonsDown_ = ButtonBit(input.button);
      PostMouse(BackendEvent::Type::MouseDown, *w, input);
      break;
    case FramePart::Caption:
      if (input.button != TMouseButton::mbLeft) break;
      grab_ = Grab::Caption;
      // Remembers which point of the window was gripped; DragTo subtracts it, so that point stays
      // under the pointer.
      grabOffset_ = {input.at.x - w->position.x, input.at.y - w->position.y};
      break;
    case FramePart::CloseBox:
      if (input.button != TMouseButton::mbLeft || !w->desc.closeBox) break;
      grab_ = Grab::CloseBox;
      closeBoxPressed_ = true;
      DamageFrame(*w);
      break;
    default:
      // The border, and the minimize and maximize boxes: a page has no taskbar to minimize to, and a
      // window's client size never changes.
      break;
  }
}

void Desktop::Key(BackendEvent::Type type, std::uint16_t key, TShiftState shift) {
  Window* w = Find(active_);
  if (!w || !w->visible || !w->enabled || !pageFocused_) return;
  // Only Alt alone with F4 matches. Both the press and the release are kept from the program, and
  // the press asks for closing if the window has a close box.
  if (key == vk::F4 && shift == ssAlt) {
    if (type == BackendEvent::Type::KeyDown && w->desc.closeBox)
      Post(BackendEvent::Type::CloseRequest, active_);
    return;
  }
  BackendEvent event;
  event.type = type;
  event.window = active_;
  event.key = key;
  event.shift = shift;
  events_.push_back(event);
}

std::optional<BackendEvent> Desktop::TakeEvent() {
  if (events_.empty()) return std::nullopt;
  BackendEvent event = events_.front();
  events_.pop_front();
  return event;
}

// Clipping here means every stored rectangle lies within the picture, which Compose needs as it
// writes rows directly.
void Desktop::Damage(const TRect& rect) {
  const TRect clipped = rect.Intersect(picture_.Bounds());
  if (!clipped.IsEmpty()) damage_.push_back(clipped);
}

void Desktop::DamageFrame(const Window& w) {
  if (w.visible) Damage(OuterRect(w));
}

// Empties the list, brings the picture up to date in those areas and returns them, so the caller
// knows which parts changed. With 17 rectangles, one around them all is composed and returned
// instead.
std::vector<TRect> Desktop::TakeDamage() {
  std::vector<TRect> damage;
  damage.swap(damage_);
  if (damage.size() > kMaxDamageRects) {
    TRect all;
    for (const TRect& rect : damage)
      all = all.Union(rect);
    damage.assign(1, all);
  }
  for (const TRect& rect : damage)
    Compose(rect);
  return damage;
}

// Paints the background, then each window from the bottom up, so that higher ones cover lower
// ones.
void Desktop::Compose(const TRect& rect) {
  TCanvas canvas(picture_, colors_);
  canvas.SetClipRect(rect);
  canvas.FillRect(rect, clBackground);
  for (const Window& w : windows_) {
    if (!w.visible || !OuterRect(w).Intersects(rect)) continue;
    FrameLook look;
    look.active = w.handle == active_ && pageFocused_;
    look.closeBoxPressed = grab_ == Grab::CloseBox && grabbed_ == w.handle && closeBoxPressed_;
    look.icon = w.icon.IsEmpty() ? nullptr : &w.icon;
    PaintFrame(canvas, w.position, w.desc, look);
    const TRect client = ClientRect(w);
    const TRect shown = TRect::FromSize(client.left, client.top, w.client.Width(), w.client.Height());
    // The row copy bypasses the canvas and its clip, so the area is cut here to the damage, the
    // client area and the buffer last presented, whose size may differ from the client's.
    const TRect area = client.Intersect(shown).Intersect(rect);
    for (int y = area.top; y < area.bottom; ++y)
      std::memcpy(picture_.Row(y) + area.left, w.client.Row(y - client.top) + (area.left - client.left),
                  static_cast<std::size_t>(area.Width()) * sizeof(std::uint32_t));
  }
}

// Listed from the bottom of the stack to the top, hidden windows included.
std::vector<Desktop::WindowState> Desktop::Windows() const {
  std::vector<WindowState> states;
  for (const Window& w : windows_)
    states.push_back({w.handle, w.desc.title, w.desc.kind, w.visible, w.enabled, ClientRect(w)});
  return states;
}

}  // namespace tk::web
