/*
 * Writes a window's properties for the window manager through two helpers, one for lists of 32-bit
 * values and one for bytes. SetFixed comes first: it fills the WM_HINTS and Motif arrays and notes
 * whether the window has an owner and a close box. SetEnabled later changes single fields of those
 * arrays and sends them whole again, and SetStates relies on the noted ownership. Size, title and
 * user time keep nothing here and replace their properties at each call.
 */
#include "toolkit/backends/x11/WindowHints.h"

#include <unistd.h>

#include <climits>
#include <vector>

#include "toolkit/backends/ScaledIcon.h"

namespace tk::x11 {
namespace {

// ICCCM's WM_SIZE_HINTS and WM_HINTS flags.
constexpr std::uint32_t kUSPosition = 1u << 0;
constexpr std::uint32_t kPPosition = 1u << 2;
constexpr std::uint32_t kPSize = 1u << 3;
constexpr std::uint32_t kPMinSize = 1u << 4;
constexpr std::uint32_t kPMaxSize = 1u << 5;
constexpr std::uint32_t kPWinGravity = 1u << 9;
// From here on the flags belong to WM_HINTS. They reuse bits of the size flags above, so the two
// sets must not be mixed; kNormalState is a value of the state field, not a flag.
constexpr std::uint32_t kInputHint = 1u << 0;
constexpr std::uint32_t kStateHint = 1u << 1;
constexpr std::uint32_t kWindowGroupHint = 1u << 6;
constexpr std::uint32_t kNormalState = 1;

// The Motif hints, as window managers read them: flags, functions, decorations, input mode, status.
constexpr std::uint32_t kHintsFunctions = 1u << 0;
constexpr std::uint32_t kHintsDecorations = 1u << 1;
// Bit 0 of the functions and decorations fields means "all" and turns the other bits into
// exceptions, so only single bits are named here.
constexpr std::uint32_t kFunctionMove = 1u << 2;
constexpr std::uint32_t kFunctionMinimize = 1u << 3;
constexpr std::uint32_t kFunctionMaximize = 1u << 4;
constexpr std::uint32_t kFunctionClose = 1u << 5;
constexpr std::uint32_t kDecorBorder = 1u << 1;
constexpr std::uint32_t kDecorTitle = 1u << 3;
constexpr std::uint32_t kDecorMenu = 1u << 4;
constexpr std::uint32_t kDecorMinimize = 1u << 5;
constexpr std::uint32_t kDecorMaximize = 1u << 6;

// ICCCM's STRING is Latin-1: the title in it when every character fits, else nothing.
std::optional<std::string> Latin1(const std::string& utf8) {
  std::string out;
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    // ASCII is the same in both encodings. Only the lead bytes C2 and C3 start characters from
    // U+0080 to U+00FF; another lead byte, or one of these cut off at the end, gives up the whole
    // conversion.
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if ((c == 0xC2 || c == 0xC3) && i + 1 < utf8.size()) {
      // The lead byte gives the top two bits and the next byte the lower six: C3 A9 becomes C0 |
      // 29 = E9, which is "é".
      out += static_cast<char>(((c & 0x03) << 6) | (static_cast<unsigned char>(utf8[++i]) & 0x3F));
    } else {
      return std::nullopt;
    }
  }
  return out;
}

std::string HostName() {
  // Zeroed and filled to one byte less than its size, so the name is terminated even if the call
  // cuts it short. A failure gives an empty string, and SetFixed then leaves the host property
  // unset.
  char name[HOST_NAME_MAX + 1] = {};
  if (gethostname(name, sizeof name - 1) != 0) return {};
  return name;
}

}  // namespace

// `count` is in 32-bit items, not bytes. Replace mode drops the former value, so callers pass the
// complete list each time.
void WindowHints::SetCardinals(xcb_atom_t property, xcb_atom_t type, const std::uint32_t* values,
                               std::size_t count) {
  xcb_change_property(connection_.Get(), XCB_PROP_MODE_REPLACE, window_, property, type, 32,
                      static_cast<std::uint32_t>(count), values);
}

// The length comes from the string's size, not from a terminator, so zero bytes inside the text
// are sent too; WM_CLASS needs this for its two names.
void WindowHints::SetText(xcb_atom_t property, xcb_atom_t type, const std::string& text) {
  xcb_change_property(connection_.Get(), XCB_PROP_MODE_REPLACE, window_, property, type, 8,
                      static_cast<std::uint32_t>(text.size()), text.data());
}

void WindowHints::SetFixed(const WindowDesc& desc, xcb_window_t owner, xcb_window_t groupLeader, int scale) {
  const Atoms& atom = connection_.Atom();
  // Instance and class, each ended by a zero byte.
  SetText(XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, std::string("morvello\0Morvello\0", 18));
  const std::uint32_t protocols[] = {atom[Atom::WM_DELETE_WINDOW], atom[Atom::_NET_WM_PING]};
  SetCardinals(atom[Atom::WM_PROTOCOLS], XCB_ATOM_ATOM, protocols, 2);
  const std::uint32_t pid = static_cast<std::uint32_t>(getpid());
  SetCardinals(atom[Atom::_NET_WM_PID], XCB_ATOM_CARDINAL, &pid, 1);
  if (const std::string host = HostName(); !host.empty())
    SetText(XCB_ATOM_WM_CLIENT_MACHINE, XCB_ATOM_STRING, host);
  // Nine fields in the order of WM_HINTS. The zeros are icon and position fields whose flags are
  // not set. The array is kept because SetEnabled changes the input field and resends it all.
  wmHints_ = {kInputHint | kStateHint | kWindowGroupHint, 1, kNormalState, 0, 0, 0, 0, 0, groupLeader};
  SetCardinals(XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, wmHints_.data(), wmHints_.size());

  const std::uint32_t type = desc.kind == WindowKind::Main ? atom[Atom::_NET_WM_WINDOW_TYPE_NORMAL]
                                                           : atom[Atom::_NET_WM_WINDOW_TYPE_DIALOG];
  SetCardinals(atom[Atom::_NET_WM_WINDOW_TYPE], XCB_ATOM_ATOM, &type, 1);
  owned_ = owner != 0;
  // Remembered for SetStates, which hides only owned windows from the taskbar and pager.
  if (owned_) SetCardinals(XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, &owner, 1);

  // Every window can be moved and has a border and a title; the boxes asked for add their function
  // and their decoration together.
  motif_ = {kHintsFunctions | kHintsDecorations, kFunctionMove, kDecorBorder | kDecorTitle, 0, 0};
  closeBox_ = desc.closeBox;
  if (closeBox_) {
    motif_[1] |= kFunctionClose;
    motif_[2] |= kDecorMenu;
  }
  if (desc.minimizeBox) {
    motif_[1] |= kFunctionMinimize;
    motif_[2] |= kDecorMinimize;
  }
  if (desc.maximizeBox) {
    motif_[1] |= kFunctionMaximize;
    motif_[2] |= kDecorMaximize;
  }
  SetCardinals(atom[Atom::_MOTIF_WM_HINTS], atom[Atom::_MOTIF_WM_HINTS], motif_.data(), motif_.size());

  if (desc.icon && !desc.icon->IsEmpty()) {
    // Width, height and the pixels of each size, one after the other.
    std::vector<std::uint32_t> argb;
    for (int factor : {1, scale}) {
      const ArgbImage image = ScaledIcon(*desc.icon, factor);
      argb.push_back(static_cast<std::uint32_t>(image.width));
      argb.push_back(static_cast<std::uint32_t>(image.height));
      argb.insert(argb.end(), image.pixels.begin(), image.pixels.end());
      // At scale 1 the second round would append the same image again.
      if (scale == 1) break;
    }
    SetCardinals(atom[Atom::_NET_WM_ICON], XCB_ATOM_CARDINAL, argb.data(), argb.size());
  }
}

// Minimum and maximum equal the size, which tells the window manager that the window can't be
// resized. For 400 by 300, slots 3, 5 and 7 hold 400 and slots 4, 6 and 8 hold 300. The slots left
// at zero have no flag set, so they are not read.
void WindowHints::SetSize(int width, int height, std::optional<TPoint> position) {
  std::uint32_t hints[18] = {};
  hints[0] = kPSize | kPMinSize | kPMaxSize | kPWinGravity;
  if (position) {
    hints[0] |= kUSPosition | kPPosition;
    // A negative coordinate survives the cast: the 32 bits of -5 are read back as a signed -5.
    hints[1] = static_cast<std::uint32_t>(position->x);
    hints[2] = static_cast<std::uint32_t>(position->y);
  }
  hints[3] = hints[5] = hints[7] = static_cast<std::uint32_t>(width);
  hints[4] = hints[6] = hints[8] = static_cast<std::uint32_t>(height);
  hints[17] = XCB_GRAVITY_NORTH_WEST;  // a position names the frame's top-left
  SetCardinals(XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, hints, 18);
}

void WindowHints::SetTitle(const std::string& utf8) {
  const Atoms& atom = connection_.Atom();
  SetText(atom[Atom::_NET_WM_NAME], atom[Atom::UTF8_STRING], utf8);
  // Older readers take WM_NAME as Latin-1. A title that doesn't fit, such as one with "€" (E2 82
  // AC), goes there as UTF-8 under its own type instead of losing characters.
  if (const auto latin1 = Latin1(utf8))
    SetText(XCB_ATOM_WM_NAME, XCB_ATOM_STRING, *latin1);
  else
    SetText(XCB_ATOM_WM_NAME, atom[Atom::UTF8_STRING], utf8);
}

void WindowHints::SetEnabled(bool enabled) {
  const Atoms& atom = connection_.Atom();
  // Needs the array SetFixed filled; before that, its flags are zero and the input field would not
  // count.
  wmHints_[1] = enabled ? 1 : 0;
  SetCardinals(XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, wmHints_.data(), wmHints_.size());
  // Without a close box the close function was never granted, and going on would grant it when the
  // window is enabled.
  if (!closeBox_) return;
  if (enabled)
    motif_[1] |= kFunctionClose;
  else
    motif_[1] &= ~kFunctionClose;
  // The decorations are unchanged, so the box stays asked for while its function is withdrawn.
  SetCardinals(atom[Atom::_MOTIF_WM_HINTS], atom[Atom::_MOTIF_WM_HINTS], motif_.data(), motif_.size());
}

void WindowHints::SetStates(WindowKind kind, bool modal) {
  const Atoms& atom = connection_.Atom();
  std::vector<std::uint32_t> states;
  // An owned window shows on the taskbar through its owner; a box with none has an entry of its own.
  if (kind != WindowKind::Main && owned_) {
    states.push_back(atom[Atom::_NET_WM_STATE_SKIP_TASKBAR]);
    states.push_back(atom[Atom::_NET_WM_STATE_SKIP_PAGER]);
  }
  if (modal) states.push_back(atom[Atom::_NET_WM_STATE_MODAL]);
  // Sent even when the list is empty, so that states left from an earlier call are cleared.
  SetCardinals(atom[Atom::_NET_WM_STATE], XCB_ATOM_ATOM, states.data(), states.size());
}

void WindowHints::SetUserTime(xcb_timestamp_t time) {
  // A timestamp is a 32-bit number, so its address serves as a list of one.
  SetCardinals(connection_.Atom()[Atom::_NET_WM_USER_TIME], XCB_ATOM_CARDINAL, &time, 1);
}

}  // namespace tk::x11
