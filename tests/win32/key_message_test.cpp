// Which keyboard messages the toolkit sees, and which the system's default handling still gets: access
// keys reach the toolkit without a beep, while Alt+F4, Alt+Space and the menu keys stay the system's.
#include <gtest/gtest.h>

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include "toolkit/backends/win32/KeyMessage.h"

namespace {

using tk::BackendEvent;
using tk::win32::RouteKeyMessage;

// Bit 29 of a key message's lParam, the context code, which Windows sets while Alt is held.
constexpr LPARAM kAltDown = 1 << 29;

// RouteKeyMessage answers two separate questions: which event the toolkit gets, if there is one,
// and whether the system's default handling still runs. Alt+X gives both, a plain letter just the
// event, Alt+F4 just the default handling, and the character of Alt+X neither.
TEST(KeyMessage, EachMessageGoesToTheToolkitTheSystemOrBoth) {
  struct Case {
    const char* what;
    UINT message;
    WPARAM key;
    LPARAM lParam;
    // The modifiers passed in. Alt+X passes 0 here and still expects ssAlt, so Alt is taken from
    // the lParam bit.
    tk::TShiftState held;
    std::optional<BackendEvent::Type> event;
    tk::TShiftState shift;
    bool systemDefault;
  };
  const Case cases[] = {
      {"a plain letter", WM_KEYDOWN, 'A', 0, 0, BackendEvent::Type::KeyDown, 0, false},
      {"Shift+Tab", WM_KEYDOWN, VK_TAB, 0, tk::ssShift, BackendEvent::Type::KeyDown, tk::ssShift, false},
      {"a key let go", WM_KEYUP, VK_RETURN, 0, 0, BackendEvent::Type::KeyUp, 0, false},
      {"Alt+X, an access key", WM_SYSKEYDOWN, 'X', kAltDown, 0, BackendEvent::Type::KeyDown, tk::ssAlt, true},
      {"Alt+X let go", WM_SYSKEYUP, 'X', kAltDown, 0, BackendEvent::Type::KeyUp, tk::ssAlt, true},
      {"Alt alone, which opens the window menu when let go", WM_SYSKEYUP, VK_MENU, 0, 0,
       BackendEvent::Type::KeyUp, 0, true},
      {"F10, a system key without Alt", WM_SYSKEYDOWN, VK_F10, 0, 0, BackendEvent::Type::KeyDown, 0, true},
      {"Alt+Down, which opens a drop-down list", WM_SYSKEYDOWN, VK_DOWN, kAltDown, 0,
       BackendEvent::Type::KeyDown, tk::ssAlt, true},
      {"Alt+F4, the system's close", WM_SYSKEYDOWN, VK_F4, kAltDown, tk::ssAlt, std::nullopt, 0, true},
      {"the character of Alt+X, which would beep", WM_SYSCHAR, 'x', kAltDown, 0, std::nullopt, 0, false},
      {"the character of Alt+Space, the window menu", WM_SYSCHAR, ' ', kAltDown, 0, std::nullopt, 0, true},
  };
  for (const Case& c : cases) {
    const tk::win32::KeyRoute route = RouteKeyMessage(c.message, c.key, c.lParam, c.held);
    EXPECT_EQ(route.event, c.event) << c.what;
    // Without an event the route's key and shift carry no meaning, so they are not compared.
    if (c.event) {
      EXPECT_EQ(route.key, c.key) << c.what;
      EXPECT_EQ(route.shift, c.shift) << c.what;
    }
    EXPECT_EQ(route.systemDefault, c.systemDefault) << c.what;
  }
}

TEST(KeyMessage, OtherMessagesAreNotKeys) {
  // Unlike WM_KEYDOWN, WM_CHAR yields no event, and its false systemDefault is what the character
  // of Alt+X gives too.
  const tk::win32::KeyRoute route = RouteKeyMessage(WM_CHAR, 'a', 0, 0);
  EXPECT_FALSE(route.event);
  EXPECT_FALSE(route.systemDefault);
}

}  // namespace
