#pragma once

#include <xcb/xcb.h>

#include <chrono>
#include <functional>
#include <optional>

#include "toolkit/backends/Backend.h"
#include "toolkit/backends/x11/Atoms.h"
#include "toolkit/backends/x11/Connection.h"
#include "toolkit/backends/x11/EventQueue.h"
#include "toolkit/backends/x11/WindowState.h"

namespace tk::x11 {

// The backend's side of the negotiation with the window manager: what a window says of itself
// (hints and states), its frame, its withdrawal and its activation. Works without a window manager
// too, doing itself what one would do.
class WindowManager {
 public:
  // Handles the server's events until `done` holds or `wait` has passed; what they mean stays queued.
  using Pump = std::function<void(std::chrono::milliseconds wait, const std::function<bool()>& done)>;

  WindowManager(const Connection& connection, Windows& windows, EventQueue& events, Pump pump);
  ~WindowManager();
  WindowManager(const WindowManager&) = delete;
  WindowManager& operator=(const WindowManager&) = delete;

  // The unmapped window that groups ours.
  xcb_window_t Leader() const { return leader_; }

  // A new window's hints, size and title; asks for its frame, so that the first centring knows it.
  void Manage(xcb_window_t window, WindowState& state, const WindowDesc& desc, xcb_window_t owner, int scale);
  // Before every map: a window manager drops a window's states when it is withdrawn.
  void PrepareMap(WindowState& state);
  // Unmaps the window so that the window manager forgets it, whatever state it kept it in.
  void Withdraw(xcb_window_t window);
  // Gives the window the input focus: asks the window manager and, as ICCCM lets a client do for its
  // own windows, sets it too (tiling managers ignore the request); where there is no window manager,
  // raises the window as well.
  void Activate(xcb_window_t window);
  // Whether the window manager keeps the window iconic (minimized), as its last change of WM_STATE
  // told; waited for only where a read of a change is under way.
  bool IsIconic(xcb_window_t window);
  // Brings an iconic window back: asked to be the active window, as a pager does, or mapped again, as
  // ICCCM has it, where the window manager takes no such requests. It takes the focus once it is
  // mapped.
  void Restore(xcb_window_t window);
  // A disabled window takes no keyboard focus and offers no close; a window it owns is modal meanwhile.
  void SetEnabled(xcb_window_t window, bool enabled);

  // The window's frame, read now and, before its first showing, waited for a little while the window
  // manager answers the request for it.
  void LearnFrame(xcb_window_t window);
  // Where the window manager tells no frame (twm, dwm, i3...), the frame is what its own window, or
  // the window it reparented ours into, adds around the client; read once the window is mapped.
  void DeriveFrame(xcb_window_t window);
  // The answers that have come (frames, WM_STATE, the offer), without waiting.
  void TakeArrived();
  // A window going: the reads under way for it are dropped.
  void Forget(WindowState& state);
  // A frame never known yet, waited for where a read of it is under way.
  void SettleFrame(xcb_window_t window);
  // Takes in a change of a window's frame extents, of what the window manager offers, and the server's
  // time that every change of our own windows carries.
  void HandleProperty(const xcb_property_notify_event_t& event);
  // The window manager's check window going means that it has ended.
  void HandleDestroy(xcb_window_t window);

  // The time of the last input event: what activation requests carry.
  void NoteUserTime(xcb_timestamp_t time) {
    if (time) userTime_ = time;
  }
  // Which of our windows has the input focus; 0 for none.
  void NoteFocus(xcb_window_t window) { focused_ = window; }
  xcb_window_t Focused() const { return focused_; }

 private:
  // What the running window manager offers; followed, since one may start, end or change later.
  struct Offer {
    bool present = false;
    bool activeWindow = false;
    bool frameRequests = false;
    bool frameExtents = false;  // tells frames, if only once the window is mapped
  };

  // Whether the root's property changes are followed: only while no window manager is known to run.
  void FollowRootProperties(bool follow);
  // Asks the root window what the window manager offers. The answer comes in two steps, each taken
  // when it has come or when it is needed: the root's claim (the check window it names, what it
  // lists), then the check window's proof that its manager runs (it names itself).
  void AskOffer();
  // The offer's questions under way, their answers dropped when they come.
  void DropOfferQuestions();
  void TakeOfferClaim(bool wait);
  void TakeOfferProof(bool wait);
  const Offer& CurrentOffer();
  // What the root lists, before the proof has come.
  const Offer& ClaimedOffer();
  // Modal: a box always; a window owned by a disabled one for as long as that one is disabled.
  bool IsModal(const WindowState& state) const;
  // The time a request about the focus carries: the last input's, else the last change of one of our
  // windows', else one asked for.
  xcb_timestamp_t RequestTime();
  void AskFrame(xcb_window_t window, WindowState& state);
  // The answer to AskFrame, waited for or only if it has come.
  void TakeFrame(xcb_window_t window, WindowState& state, bool wait);
  void AskState(xcb_window_t window, WindowState& state);
  void TakeState(WindowState& state, bool wait);
  xcb_timestamp_t ServerTime();
  void SendToRoot(xcb_window_t window, Atom type, std::initializer_list<std::uint32_t> data);

  const Connection& connection_;
  Windows& windows_;
  EventQueue& events_;
  Pump pump_;
  xcb_window_t leader_ = 0;
  struct OfferAsked {
    unsigned check, supported;
  };
  std::optional<OfferAsked> offerAsked_;
  struct ProofAsked {
    xcb_window_t child;
    unsigned echo;
  };
  std::optional<ProofAsked> proofAsked_;
  Offer claimed_;                 // what the root lists, until its check window is proven
  xcb_window_t checkWindow_ = 0;  // the running window manager's, known to name itself
  xcb_window_t focused_ = 0;
  xcb_timestamp_t userTime_ = 0;
  xcb_timestamp_t serverTime_ = 0;  // of the last property change on one of our windows
  Offer offer_;
};

}  // namespace tk::x11
