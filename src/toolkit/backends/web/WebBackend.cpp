/*
 * Connects the toolkit to a browser canvas: input queued by the page goes to the Desktop, and the
 * areas the Desktop reports as changed are enlarged and put on the canvas. WaitEvent runs the
 * cycle of taking input, flushing and handing out an event, and sleeps when there is none. The
 * Desktop knows nothing of the enlargement, so pointer positions are scaled down on the way in and
 * rectangles multiplied by scale_ on the way out.
 */
#include "toolkit/backends/web/WebBackend.h"

#include <emscripten.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "toolkit/backends/Enlarge.h"
#include "toolkit/backends/ScaleChoice.h"
#include "toolkit/backends/ScaleMap.h"
#include "toolkit/backends/web/JsonText.h"
#include "toolkit/backends/web/KeyCode.h"

// The page's side (page.js): its size and pixel ratio, the canvas and the queue of what the user did.
// clang-format off
EM_JS(double, page_css_width, (), { return Module.page.cssWidth(); });
EM_JS(double, page_css_height, (), { return Module.page.cssHeight(); });
EM_JS(double, page_pixel_ratio, (), { return Module.page.pixelRatio(); });
EM_JS(void, page_scale_override, (char* out, int capacity), {
  stringToUTF8(Module.page.scaleOverride(), out, capacity);
});
EM_JS(void, page_set_canvas, (int width, int height, int scale), { Module.page.setCanvas(width, height, scale); });
EM_JS(void, page_put, (const void* rgba, int x, int y, int width, int height), {
  Module.page.put(HEAPU8, rgba, x, y, width, height);
});
EM_JS(void, page_set_windows, (const char* json), { Module.page.setWindows(UTF8ToString(json)); });
// Returns 0 when the queue is empty. The "| 0" turns an absent field into 0, and "fields >> 2"
// turns the byte address into an index of the 32-bit heap. Each string is cut to fit capacity
// bytes with its terminator.
EM_JS(int, page_take_input, (int* fields, char* code, char* key, int capacity), {
  const input = Module.page.takeInput();
  if (!input) return 0;
  HEAP32.set([input.type, input.x | 0, input.y | 0, input.button | 0, input.shift | 0], fields >> 2);
  stringToUTF8(input.code || "", code, capacity);
  stringToUTF8(input.key || "", key, capacity);
  return 1;
});
// The C++ caller goes on only when the page's promise settles; the browser's own event loop runs
// meanwhile.
EM_ASYNC_JS(void, page_wait_input, (double milliseconds), { await Module.page.waitInput(milliseconds); });
EM_JS(void, page_report_failure, (const char* caption, const char* text), {
  Module.page.reportFailure(UTF8ToString(caption), UTF8ToString(text));
});
// clang-format on

namespace tk::web {

namespace {

// As page.js numbers them.
enum InputType : int {
  // The four pointer types must stay consecutive and in this order, since TakeInput subtracts
  // kPointerDown to index kKinds.
  kPointerDown = 1,
  kPointerMove,
  kPointerUp,
  kPointerCancel,
  kKeyDown,
  kKeyUp,
  kFocus,
  kBlur,
  kResize,
  kAction,
};

TMouseButton ButtonOf(int domButton) {
  switch (domButton) {
    case 1:
      return TMouseButton::mbMiddle;
    case 2:
      return TMouseButton::mbRight;
    default:
      return TMouseButton::mbLeft;
  }
}

// The page's override wins if ScaleOverride accepts its text, of which at most 15 bytes arrive;
// otherwise the pixel ratio decides.
int ChooseScale() {
  std::array<char, 16> text{};
  page_scale_override(text.data(), static_cast<int>(text.size()));
  if (const auto scale = ScaleOverride(text.data())) return *scale;
  return ScaleFromRatio(page_pixel_ratio());
}

const char* KindName(WindowKind kind) {
  switch (kind) {
    case WindowKind::Main:
      return "main";
    case WindowKind::Dialog:
      return "dialog";
    case WindowKind::ModalBox:
      return "modalbox";
  }
  return "";
}

}  // namespace

// The desktop starts empty because FitPage needs scale_ before it can work out a size. The scale
// is chosen once, here, and later resizes keep it.
WebBackend::WebBackend() : desktop_({0, 0}), scale_(ChooseScale()) {
  FitPage();
}

void WebBackend::FitPage() {
  // The canvas has a pixel for each of the screen's, so that a window enlarged by a whole number is
  // crisp whatever the ratio.
  const double ratio = page_pixel_ratio();
  const int width = static_cast<int>(std::lround(page_css_width() * ratio));
  const int height = static_cast<int>(std::lround(page_css_height() * ratio));
  page_set_canvas(width, height, scale_);
  // The division drops what is left over: a canvas 1001 pixels wide at scale 2 gives a desktop 500
  // wide, and one canvas column stays outside it.
  desktop_.Resize({width / scale_, height / scale_});
}

TimePoint WebBackend::Now() {
  // The clock gives milliseconds with a fraction, which the cast truncates to TimePoint's
  // resolution.
  return std::chrono::duration_cast<TimePoint>(
      std::chrono::duration<double, std::milli>(emscripten_get_now()));
}

void WebBackend::TakeInput() {
  std::array<int, 5> fields{};
  std::array<char, 32> code{};
  std::array<char, 32> key{};
  // Empties the whole queue before anything is drawn, so several moves cost one flush. One
  // capacity is passed for both strings, so code and key must be arrays of the same size.
  while (page_take_input(fields.data(), code.data(), key.data(), static_cast<int>(code.size()))) {
    const auto [type, x, y, button, shift] = fields;
    const auto state = static_cast<TShiftState>(shift);
    switch (type) {
      case kPointerDown:
      case kPointerMove:
      case kPointerUp:
      case kPointerCancel: {
        static constexpr PointerInput::Kind kKinds[] = {PointerInput::Kind::Down, PointerInput::Kind::Move,
                                                        PointerInput::Kind::Up, PointerInput::Kind::Cancel};
        const ScaleMap map(scale_);
        desktop_.Pointer({kKinds[type - kPointerDown], map.Down(TPoint{x, y}), ButtonOf(button), state});
        break;
      }
      case kKeyDown:
      case kKeyUp:
        // A key that maps to 0 is dropped here and never reaches the desktop.
        if (const std::uint16_t vk = KeyCodeOf(code.data(), key.data()))
          desktop_.Key(type == kKeyDown ? BackendEvent::Type::KeyDown : BackendEvent::Type::KeyUp, vk, state);
        break;
      case kFocus:
      case kBlur:
        desktop_.PageFocus(type == kFocus);
        break;
      case kResize:
        FitPage();
        break;
      case kAction:
        // An action event has no position: x carries the target and y the action.
        if (actions_) actions_(x, y);
        break;
      default:
        break;
    }
  }
}

void WebBackend::Flush() {
  for (const TRect& rect : desktop_.TakeDamage()) {
    const int width = rect.Width() * scale_;
    const int height = rect.Height() * scale_;
    rgba_.resize(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < rect.Height(); ++y) {
      // Each desktop row is enlarged sideways once and then copied for the rest of its scale_
      // rows. At scale 3 a rectangle 10 wide has rows of 30 pixels, so y = 2 starts at 2 * 3 * 30
      // = 180 and is copied to 210 and 240.
      std::uint32_t* row = rgba_.data() + static_cast<std::size_t>(y) * scale_ * width;
      EnlargeRow(desktop_.Picture().Row(rect.top + y) + rect.left, rect.Width(), scale_, row);
      for (int copy = 1; copy < scale_; ++copy)
        std::copy(row, row + width, row + static_cast<std::size_t>(copy) * width);
    }
    // 0x00RRGGBB to the canvas's bytes R, G, B, A in memory.
    for (std::uint32_t& pixel : rgba_)
      pixel = 0xFF000000u | (pixel & 0x00FF00u) | ((pixel >> 16) & 0xFFu) | ((pixel & 0xFFu) << 16);
    page_put(rgba_.data(), rect.left * scale_, rect.top * scale_, width, height);
  }
  PublishWindows();
}

void WebBackend::PublishWindows() {
  // In canvas pixels, back to front; for the page's tests and its screen readers' copy.
  std::string json = "[";
  for (const Desktop::WindowState& w : desktop_.Windows()) {
    // The text is longer than the opening bracket once a window is in it, so the comma precedes
    // every window but the first.
    if (json.size() > 1) json += ',';
    json += "{\"handle\":" + std::to_string(w.handle) + ",\"title\":";
    AppendJsonString(json, w.title);
    json +=
        std::string(",\"kind\":\"") + KindName(w.kind) + "\",\"visible\":" + (w.visible ? "true" : "false") +
        ",\"enabled\":" + (w.enabled ? "true" : "false") +
        ",\"active\":" + (w.handle == desktop_.ActiveWindow() && desktop_.PageFocused() ? "true" : "false") +
        ",\"x\":" + std::to_string(w.client.left * scale_) +
        ",\"y\":" + std::to_string(w.client.top * scale_) +
        ",\"width\":" + std::to_string(w.client.Width() * scale_) +
        ",\"height\":" + std::to_string(w.client.Height() * scale_) + "}";
  }
  json += "]";
  // The list is built on each flush, but the page is called only when the text differs from what
  // it last got.
  if (json == published_) return;
  published_ = json;
  page_set_windows(json.c_str());
}

std::optional<BackendEvent> WebBackend::WaitEvent(std::optional<TimePoint> deadline) {
  for (;;) {
    TakeInput();
    Flush();
    // Events come before the deadline check, so a deadline already past still takes input, updates
    // the canvas and returns an event if one is queued.
    if (std::optional<BackendEvent> event = desktop_.TakeEvent()) return event;
    const TimePoint now = Now();
    if (deadline && *deadline <= now) return std::nullopt;
    // Without a deadline the page gets -1, which cannot be mistaken for a real wait: the check
    // above leaves only waits greater than zero.
    const double wait = deadline ? std::chrono::duration<double, std::milli>(*deadline - now).count() : -1.0;
    page_wait_input(wait);
  }
}

void WebBackend::ReportFailure(const std::string& caption, const std::string& text) {
  page_report_failure(caption.c_str(), text.c_str());
}

}  // namespace tk::web
