#include "toolkit/backends/x11/WindowManager.h"

#include <xcb/xcbext.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>

#include "toolkit/backends/x11/Reply.h"
#include "toolkit/backends/x11/WindowPlace.h"
#include "toolkit/graphics/Geometry.h"

namespace tk::x11 {
namespace {

// How long a window waits for the window manager to tell its frame before its first showing.
constexpr auto kFrameExtentsWait = std::chrono::milliseconds(100);
constexpr auto kServerTimeWait = std::chrono::milliseconds(500);
// Who asks, in requests to the window manager: an application, not a pager.
constexpr std::uint32_t kSourceApplication = 1;

// The answer to a request under way, waited for or only if it has come: nothing while it is still
// awaited; once it is answered, `asked` is cleared and the reply is there unless the request failed
// (its window has gone).
std::optional<void*> TakeAnswer(const Connection& connection, std::optional<unsigned>& asked, bool wait) {
  if (!asked) return std::nullopt;
  void* answer = nullptr;
  xcb_generic_error_t* error = nullptr;
  if (wait)
    answer = connection.AwaitReply(*asked, &error);
  else if (!xcb_poll_for_reply(connection.Get(), *asked, &answer, &error))
    return std::nullopt;
  std::free(error);
  asked.reset();
  return answer;
}

// A window named by a property of type WINDOW, or 0.
xcb_window_t WindowIn(const xcb_get_property_reply_t* reply) {
  if (!reply || xcb_get_property_value_length(reply) != 4) return 0;
  return *static_cast<const xcb_window_t*>(xcb_get_property_value(reply));
}

}  // namespace

WindowManager::WindowManager(const Connection& connection, Windows& windows, EventQueue& events, Pump pump)
    : connection_(connection), windows_(windows), events_(events), pump_(std::move(pump)) {
  xcb_connection_t* c = connection_.Get();
  // Unmapped; its property changes tell the server's time.
  leader_ = xcb_generate_id(c);
  const std::uint32_t leaderEvents = XCB_EVENT_MASK_PROPERTY_CHANGE;
  xcb_create_window(c, XCB_COPY_FROM_PARENT, leader_, connection_.Root(), -1, -1, 1, 1, 0,
                    XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &leaderEvents);
  FollowRootProperties(true);
  AskOffer();
  connection_.Flush();
}

WindowManager::~WindowManager() {
  DropOfferQuestions();
  xcb_destroy_window(connection_.Get(), leader_);
  connection_.Flush();
}

void WindowManager::Manage(xcb_window_t window, WindowState& state, const WindowDesc& desc,
                           xcb_window_t owner, int scale) {
  state.hints.SetFixed(desc, owner, leader_, scale);
  state.hints.SetSize(state.size.width, state.size.height, std::nullopt);
  state.hints.SetTitle(desc.title);
  // On the root's word alone: the proof that its manager runs is on the way, and the frame is not
  // waited for if it fails.
  if (ClaimedOffer().frameRequests) {
    // Asked before the first showing, so that the window is centred on its frame the first time.
    SendToRoot(window, Atom::_NET_REQUEST_FRAME_EXTENTS, {});
    state.frameAsked = true;
  }
}

void WindowManager::PrepareMap(WindowState& state) {
  state.hints.SetStates(state.kind, IsModal(state));
  if (userTime_) state.hints.SetUserTime(userTime_);
  state.hints.SetSize(state.size.width, state.size.height, state.lastOuter);
}

void WindowManager::Withdraw(xcb_window_t window) {
  xcb_connection_t* c = connection_.Get();
  xcb_unmap_window(c, window);
  // The synthetic unmap that withdraws a window, whatever state the window manager keeps it in.
  xcb_unmap_notify_event_t withdraw{};
  withdraw.response_type = XCB_UNMAP_NOTIFY;
  withdraw.event = connection_.Root();
  withdraw.window = window;
  xcb_send_event(c, 0, connection_.Root(),
                 XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                 reinterpret_cast<const char*>(&withdraw));
}

xcb_timestamp_t WindowManager::RequestTime() {
  // Window managers refuse to hand the focus over on a request without a real time.
  return userTime_ ? userTime_ : serverTime_ ? serverTime_ : ServerTime();
}

void WindowManager::Activate(xcb_window_t window) {
  const Offer& offer = CurrentOffer();
  const xcb_timestamp_t time = RequestTime();
  xcb_connection_t* c = connection_.Get();
  if (offer.present && offer.activeWindow) {
    SendToRoot(window, Atom::_NET_ACTIVE_WINDOW, {kSourceApplication, time, focused_});
  } else {
    // Without a window manager (or one that takes no requests) nobody else raises the window.
    const std::uint32_t above = XCB_STACK_MODE_ABOVE;
    xcb_configure_window(c, window, XCB_CONFIG_WINDOW_STACK_MODE, &above);
  }
  // Mutter may refuse the request and tiling managers ignore it, which would leave the keyboard on a
  // window the program has disabled. The server takes a focus change only if it is no older than the
  // last one: a window restored from its icon is activated well after the click that asked for it, so
  // the latest time the server has told is taken where it is later.
  const bool later = serverTime_ && static_cast<std::int32_t>(serverTime_ - time) > 0;
  xcb_set_input_focus(c, XCB_INPUT_FOCUS_PARENT, window, later ? serverTime_ : time);
  connection_.Flush();
}

bool WindowManager::IsIconic(xcb_window_t window) {
  WindowState& state = windows_.at(window);
  TakeState(state, true);
  return state.iconic;
}

void WindowManager::AskState(xcb_window_t window, WindowState& state) {
  xcb_connection_t* c = connection_.Get();
  // A newer change makes the answer to an older question moot.
  if (state.wmStateRead) xcb_discard_reply(c, *state.wmStateRead);
  const xcb_atom_t wmState = connection_.Atom()[Atom::WM_STATE];
  state.wmStateRead = xcb_get_property(c, 0, window, wmState, wmState, 0, 1).sequence;
}

void WindowManager::TakeState(WindowState& state, bool wait) {
  constexpr std::uint32_t kIconicState = 3;
  const auto answer = TakeAnswer(connection_, state.wmStateRead, wait);
  if (!answer) return;
  const auto reply = Own(static_cast<xcb_get_property_reply_t*>(*answer));
  state.iconic = reply && xcb_get_property_value_length(reply.get()) == 4 &&
                 *static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get())) == kIconicState;
}

void WindowManager::Restore(xcb_window_t window) {
  const Offer& offer = CurrentOffer();
  if (offer.present && offer.activeWindow)
    SendToRoot(window, Atom::_NET_ACTIVE_WINDOW, {kSourceApplication, RequestTime(), focused_});
  else
    xcb_map_window(connection_.Get(), window);
  connection_.Flush();
}

void WindowManager::SetEnabled(xcb_window_t window, bool enabled) {
  windows_.at(window).hints.SetEnabled(enabled);
  const Atoms& atom = connection_.Atom();
  for (auto& [id, owned] : windows_) {
    if (owned.owner != window || owned.kind != WindowKind::Dialog || !owned.shown) continue;
    // The property for a window manager that has not taken the window in yet, the request for one
    // that has.
    owned.hints.SetStates(owned.kind, IsModal(owned));
    constexpr std::uint32_t kRemove = 0;
    constexpr std::uint32_t kAdd = 1;
    SendToRoot(id, Atom::_NET_WM_STATE,
               {enabled ? kRemove : kAdd, atom[Atom::_NET_WM_STATE_MODAL], 0, kSourceApplication});
  }
  connection_.Flush();
}

bool WindowManager::IsModal(const WindowState& state) const {
  if (state.kind == WindowKind::ModalBox) return true;
  const auto owner = windows_.find(state.owner);
  return state.kind == WindowKind::Dialog && owner != windows_.end() && !owner->second.enabled;
}

void WindowManager::LearnFrame(xcb_window_t window) {
  WindowState& state = windows_.at(window);
  // A newer read of a frame known is not waited for: its answer tells a change when it comes.
  TakeFrame(window, state, !state.frameKnown);
  if (state.frameKnown) return;
  if (state.frameAsked && !state.mapped) {
    // The window manager answers the request with a property change, taken in on the way, and the
    // frame is read then; a manager whose check window fails its proof never answers.
    const auto settled = [&] {
      const auto it = windows_.find(window);
      if (it == windows_.end()) return true;
      const bool proofFailed = !offerAsked_ && !proofAsked_ && !offer_.frameRequests;
      return (it->second.frameKnown && !it->second.frameRead) || proofFailed;
    };
    pump_(kFrameExtentsWait, settled);
    const auto it = windows_.find(window);
    if (it == windows_.end() || it->second.frameKnown || CurrentOffer().frameRequests) return;
  }
  AskFrame(window, state);
  TakeFrame(window, state, true);
}

void WindowManager::DeriveFrame(xcb_window_t window) {
  WindowState& state = windows_.at(window);
  if (state.frameRead) TakeFrame(window, state, true);
  // A manager that tells frames (fluxbox does so only after the map) is waited for.
  if (state.frameKnown || CurrentOffer().frameExtents) return;
  xcb_connection_t* c = connection_.Get();
  // The window's ancestor just below the root: the frame, or the window itself where there is none.
  xcb_window_t top = window;
  for (;;) {
    const auto tree = connection_.Await<xcb_query_tree_reply_t>(xcb_query_tree(c, top).sequence);
    if (!tree) return;
    if (tree->parent == tree->root || tree->parent == XCB_NONE) break;
    top = tree->parent;
  }
  const auto outer = connection_.Await<xcb_get_geometry_reply_t>(xcb_get_geometry(c, top).sequence);
  const auto client = ClientOnRoot(connection_, window);
  if (!outer || !client) return;
  const int border = 2 * outer->border_width;
  const FrameExtents frame{client->x - outer->x, client->y - outer->y,
                           outer->x + outer->width + border - (client->x + state.size.width),
                           outer->y + outer->height + border - (client->y + state.size.height)};
  // A frame wider than this is no frame but something else holding the window (a tiling layout).
  constexpr int kWidest = 256;
  for (const int side : {frame.left, frame.top, frame.right, frame.bottom})
    if (side < 0 || side > kWidest) return;
  state.frameKnown = true;
  // Without the desktop hints at all (twm), the place asked for is checked against the frame's once.
  state.frameDerived = !CurrentOffer().present;
  if (frame == state.frame) return;
  state.frame = frame;
  events_.Push(BackendEvent::Type::FrameChanged, window);
}

void WindowManager::HandleProperty(const xcb_property_notify_event_t& event) {
  const Atoms& atom = connection_.Atom();
  if (event.window == connection_.Root()) {
    if (event.atom == atom[Atom::_NET_SUPPORTING_WM_CHECK] || event.atom == atom[Atom::_NET_SUPPORTED])
      AskOffer();
    return;
  }
  const auto it = windows_.find(event.window);
  if (it == windows_.end() && event.window != leader_) return;
  serverTime_ = event.time;
  if (it == windows_.end()) return;
  // Read without waiting: the answer is taken in when it has come, or when it is needed.
  if (event.atom == atom[Atom::_NET_FRAME_EXTENTS]) AskFrame(event.window, it->second);
  if (event.atom == atom[Atom::WM_STATE]) AskState(event.window, it->second);
}

void WindowManager::HandleDestroy(xcb_window_t window) {
  if (window != checkWindow_) return;
  checkWindow_ = 0;
  // Followed again before it is asked, so that a manager coming meanwhile is seen either way.
  FollowRootProperties(true);
  AskOffer();
}

// The root's own changes tell a new screen size. Its property changes tell when a window manager comes;
// while one runs, its check window's end tells when it goes, and the root's properties are left alone:
// a running manager changes them at every focus change on the desktop (the active window, the stacking),
// which would wake the program each time. What a running manager offers is read once.
void WindowManager::FollowRootProperties(bool follow) {
  const std::uint32_t events =
      XCB_EVENT_MASK_STRUCTURE_NOTIFY | (follow ? XCB_EVENT_MASK_PROPERTY_CHANGE : XCB_EVENT_MASK_NO_EVENT);
  xcb_change_window_attributes(connection_.Get(), connection_.Root(), XCB_CW_EVENT_MASK, &events);
}

void WindowManager::DropOfferQuestions() {
  xcb_connection_t* c = connection_.Get();
  if (offerAsked_) {
    xcb_discard_reply(c, offerAsked_->check);
    xcb_discard_reply(c, offerAsked_->supported);
  }
  if (proofAsked_) xcb_discard_reply(c, proofAsked_->echo);
  offerAsked_.reset();
  proofAsked_.reset();
}

void WindowManager::AskOffer() {
  xcb_connection_t* c = connection_.Get();
  const Atoms& atom = connection_.Atom();
  DropOfferQuestions();
  offerAsked_ = OfferAsked{
      xcb_get_property(c, 0, connection_.Root(), atom[Atom::_NET_SUPPORTING_WM_CHECK], XCB_ATOM_WINDOW, 0, 1)
          .sequence,
      xcb_get_property(c, 0, connection_.Root(), atom[Atom::_NET_SUPPORTED], XCB_ATOM_ATOM, 0, 4096)
          .sequence};
}

void WindowManager::TakeOfferClaim(bool wait) {
  if (!offerAsked_) return;
  std::optional<unsigned> supportedAsked = offerAsked_->supported;
  const auto supportedAnswer = TakeAnswer(connection_, supportedAsked, wait);
  if (!supportedAnswer) return;
  // The check was asked first, so its answer has come too.
  const auto supported = Own(static_cast<xcb_get_property_reply_t*>(*supportedAnswer));
  const auto check = connection_.Await<xcb_get_property_reply_t>(offerAsked_->check);
  offerAsked_.reset();
  const Atoms& atom = connection_.Atom();
  claimed_ = {};
  if (supported) {
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(supported.get()));
    const int count = xcb_get_property_value_length(supported.get()) / 4;
    for (int i = 0; i < count; ++i) {
      if (atoms[i] == atom[Atom::_NET_ACTIVE_WINDOW]) claimed_.activeWindow = true;
      if (atoms[i] == atom[Atom::_NET_REQUEST_FRAME_EXTENTS]) claimed_.frameRequests = true;
      if (atoms[i] == atom[Atom::_NET_FRAME_EXTENTS]) claimed_.frameExtents = true;
    }
  }
  claimed_.present = true;
  offer_ = {};
  const xcb_window_t child = WindowIn(check.get());
  // Once seen, the check window is watched for its end rather than asked again.
  if (child && child == checkWindow_) {
    offer_ = claimed_;
    return;
  }
  checkWindow_ = 0;
  if (!child) return;
  proofAsked_ =
      ProofAsked{child, xcb_get_property(connection_.Get(), 0, child, atom[Atom::_NET_SUPPORTING_WM_CHECK],
                                         XCB_ATOM_WINDOW, 0, 1)
                            .sequence};
  connection_.Flush();
}

// The window manager proves that it runs by a check window that names itself.
void WindowManager::TakeOfferProof(bool wait) {
  if (!proofAsked_) return;
  std::optional<unsigned> asked = proofAsked_->echo;
  const auto answer = TakeAnswer(connection_, asked, wait);  // a check window that has gone is no fault
  if (!answer) return;
  const xcb_window_t child = proofAsked_->child;
  proofAsked_.reset();
  const auto echo = Own(static_cast<xcb_get_property_reply_t*>(*answer));
  if (WindowIn(echo.get()) != child) return;
  checkWindow_ = child;
  const std::uint32_t events = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
  xcb_change_window_attributes(connection_.Get(), child, XCB_CW_EVENT_MASK, &events);
  FollowRootProperties(false);
  offer_ = claimed_;
}

const WindowManager::Offer& WindowManager::CurrentOffer() {
  TakeOfferClaim(true);
  TakeOfferProof(true);
  return offer_;
}

const WindowManager::Offer& WindowManager::ClaimedOffer() {
  TakeOfferClaim(true);
  return proofAsked_ ? claimed_ : offer_;
}

void WindowManager::AskFrame(xcb_window_t window, WindowState& state) {
  xcb_connection_t* c = connection_.Get();
  // A newer change makes the answer to an older question moot.
  if (state.frameRead) xcb_discard_reply(c, *state.frameRead);
  state.frameRead =
      xcb_get_property(c, 0, window, connection_.Atom()[Atom::_NET_FRAME_EXTENTS], XCB_ATOM_CARDINAL, 0, 4)
          .sequence;
}

void WindowManager::TakeFrame(xcb_window_t window, WindowState& state, bool wait) {
  const auto answer = TakeAnswer(connection_, state.frameRead, wait);
  if (!answer) return;
  const auto reply = Own(static_cast<xcb_get_property_reply_t*>(*answer));
  if (!reply) {
    connection_.Check();
    return;
  }
  if (xcb_get_property_value_length(reply.get()) != 16) return;
  const auto* v = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
  // Any client may set the property to any CARD32: each side is kept to what a screen could show, so
  // that no sum of a frame and a window overflows.
  const auto side = [](std::uint32_t value) {
    return static_cast<int>(std::min<std::uint32_t>(value, static_cast<std::uint32_t>(kMaxCoordinate)));
  };
  const FrameExtents frame{side(v[0]), side(v[2]), side(v[1]), side(v[3])};
  const bool changed = !state.frameKnown || frame != state.frame;
  state.frame = frame;
  state.frameKnown = true;
  state.frameDerived = false;
  if (changed) events_.Push(BackendEvent::Type::FrameChanged, window);
}

void WindowManager::TakeArrived() {
  TakeOfferClaim(false);
  TakeOfferProof(false);
  for (auto& [window, state] : windows_) {
    TakeFrame(window, state, false);
    TakeState(state, false);
  }
}

void WindowManager::Forget(WindowState& state) {
  xcb_connection_t* c = connection_.Get();
  for (const auto& asked : {state.frameRead, state.wmStateRead})
    if (asked) xcb_discard_reply(c, *asked);
}

void WindowManager::SettleFrame(xcb_window_t window) {
  WindowState& state = windows_.at(window);
  if (!state.frameKnown) TakeFrame(window, state, true);
}

// The server's current time, where no change of our own windows told it yet: a property change on
// the leader comes back stamped with it.
xcb_timestamp_t WindowManager::ServerTime() {
  serverTime_ = 0;
  xcb_change_property(connection_.Get(), XCB_PROP_MODE_APPEND, leader_,
                      connection_.Atom()[Atom::MORVELLO_TIMESTAMP], XCB_ATOM_INTEGER, 32, 0, nullptr);
  pump_(kServerTimeWait, [&] { return serverTime_ != 0; });
  return serverTime_;
}

// A client message to the window manager about `window`.
void WindowManager::SendToRoot(xcb_window_t window, Atom type, std::initializer_list<std::uint32_t> data) {
  xcb_client_message_event_t message{};
  message.response_type = XCB_CLIENT_MESSAGE;
  message.format = 32;
  message.window = window;
  message.type = connection_.Atom()[type];
  std::copy(data.begin(), data.end(), message.data.data32);
  xcb_send_event(connection_.Get(), 0, connection_.Root(),
                 XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                 reinterpret_cast<const char*>(&message));
}

}  // namespace tk::x11
