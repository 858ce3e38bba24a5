/*
 * Connects the toolkit to the accessibility bus, serves its objects there by path, sends their
 * changes as signals and lets registered listeners decide on keys. Open reaches the bus directly
 * or asks the session bus for its address, in which case OnBusAddress continues later; both ways
 * end in ConnectAccessibilityBus. AfterDispatch then embeds the application once the bus is ready,
 * and Idle has the tracker report changes through Send and Emit. PathOf, Resolve and Send share
 * ids_ and objects_, two maps that must stay mirrors of each other. Offer and OnKeyDecided share
 * keyCall_ and keyDecision_, which hold one open question at a time.
 */
#include "toolkit/accessibility/atspi/AtspiBridge.h"

#include <sys/stat.h>

#include <cstdlib>
#include <string>
#include <utility>

#include "toolkit/accessibility/atspi/AtspiInterfaces.h"
#include "toolkit/accessibility/atspi/AtspiNames.h"
#include "toolkit/accessibility/atspi/BusAddress.h"
#include "toolkit/forms/Application.h"

namespace tk::a11y {

namespace {

constexpr const char* kRegistry = "org.a11y.atspi.Registry";
constexpr const char* kControllerPath = "/org/a11y/atspi/registry/deviceeventcontroller";
// A listener that does not answer in this time lets the key through: the user would notice a longer
// delay, and a screen reader that hangs must not take the keyboard with it.
constexpr std::uint64_t kKeyTimeoutUs = 100'000;

// Whether a session bus may be there to ask: its address names a place that exists, or, with no
// address, the user's socket that sd-bus falls back on does.
bool SessionBusPossible() {
  // A variable that is set but empty counts as unset here, and so the socket below is tried.
  if (const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS"); address && *address)
    return BusMayBeReachable(address);
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (!runtime || !*runtime) return false;
  struct stat info {};
  // With XDG_RUNTIME_DIR at /run/user/1000 this looks for /run/user/1000/bus; an ordinary file of
  // that name does not count, only a socket.
  return stat((std::string(runtime) + "/bus").c_str(), &info) == 0 && S_ISSOCK(info.st_mode);
}

// Null for an unset and for an empty variable alike, so callers need to test the pointer only.
const char* DirectAddress() {
  const char* direct = std::getenv("AT_SPI_BUS_ADDRESS");
  return direct && *direct ? direct : nullptr;
}

}  // namespace

// A direct address takes precedence: when it is set, the session bus is not looked at, even if the
// direct one leads nowhere.
bool AtspiBridge::BusPossible() {
  const char* direct = DirectAddress();
  return direct ? BusMayBeReachable(direct) : SessionBusPossible();
}

std::unique_ptr<AtspiBridge> AtspiBridge::Open(TApplication& application) {
  // The environment is checked first so that a machine without a bus never pays for loading the
  // library.
  if (!BusPossible()) return nullptr;
  const SdBus* sd = SdBus::Load();
  if (!sd) return nullptr;
  // The constructor is private, which rules out std::make_unique.
  std::unique_ptr<AtspiBridge> bridge(new AtspiBridge(*sd, application));
  const char* direct = DirectAddress();
  // Success by way of the session bus means only that the question was sent: accessibility_ stays
  // null until OnBusAddress gets an answer, so other methods have to check it.
  if (!(direct ? bridge->ConnectAccessibilityBus(direct) : bridge->AskSessionBus())) return nullptr;
  return bridge;
}

// The tracker's callback leads through Send to Emit, which uses accessibility_ unchecked. The
// tracker may therefore be updated only while that connection exists, as ConnectAccessibilityBus
// and Idle see to.
AtspiBridge::AtspiBridge(const SdBus& sd, TApplication& application)
    : sd_(sd),
      application_(application),
      tracker_(Accessible::Root(application), [this](const AccessibleEvent& event) { Send(event); }) {}

AtspiBridge::~AtspiBridge() {
  // The slots carry this object as their callback argument, so they are released before the
  // connections they belong to.
  if (keyCall_) sd_.slot_unref(keyCall_);
  for (sd_bus_slot* slot : slots_)
    sd_.slot_unref(slot);
  accessibility_.reset();
  session_.reset();
}

bool AtspiBridge::AskSessionBus() {
  sd_bus* bus = nullptr;
  if (sd_.open_user(&bus) < 0) return false;
  session_ = std::make_unique<BusConnection>(sd_, bus, application_.WindowSystem(), nullptr);
  if (!session_->Joined()) return false;
  sd_bus_slot* slot = nullptr;
  // The call does not wait: the reply reaches OnBusAddress from a later dispatch, and startup is
  // not held up by a slow bus.
  if (sd_.call_method_async(bus, &slot, "org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress",
                            OnBusAddress, this, "") < 0)
    return false;
  // The slot keeps the pending call alive; releasing it now would cancel the callback.
  slots_.push_back(slot);
  return true;
}

// Runs inside the session bus's dispatch, so it leaves session_ alone and Idle drops that
// connection later. The address belongs to the reply and is used before the reply goes away.
int AtspiBridge::OnBusAddress(sd_bus_message* reply, void* self, sd_bus_error*) {
  auto* bridge = static_cast<AtspiBridge*>(self);
  const char* address = nullptr;
  // No accessibility bus: the program goes on unread, as it would without a session bus.
  if (!bridge->sd_.message_get_error(reply) && bridge->sd_.message_read(reply, "s", &address) >= 0 &&
      address && *address)
    bridge->ConnectAccessibilityBus(address);
  return 0;
}

bool AtspiBridge::ConnectAccessibilityBus(const char* address) {
  sd_bus* bus = nullptr;
  if (sd_.bus_new(&bus) < 0) return false;
  // The address and the client role must be set before start. Nothing else holds the bus yet, so a
  // failure has to close it here.
  if (sd_.set_address(bus, address) < 0 || sd_.set_bus_client(bus, 1) < 0 || sd_.start(bus) < 0) {
    sd_.close_unref(bus);
    return false;
  }
  // From here on AfterDispatch runs as the connection's callback; it sends Embed and the deferred
  // work.
  accessibility_ =
      std::make_unique<BusConnection>(sd_, bus, application_.WindowSystem(), [this] { AfterDispatch(); });
  if (!accessibility_->Joined() || !RegisterInterfaces(*this, bus, slots_)) {
    accessibility_.reset();
    return false;
  }
  FollowKeyListeners(bus);
  tracker_.Update();
  return true;
}

// Subscribes to changes before asking for the present listeners, so that one registering between
// the two steps is not missed. If a request fails, the bridge still works and only learns less
// about listeners.
void AtspiBridge::FollowKeyListeners(sd_bus* bus) {
  sd_bus_slot* slot = nullptr;
  // By path and interface only: sd-bus matches a sender by its unique name, not the registry's own.
  if (sd_.match_signal_async(bus, &slot, nullptr, kControllerPath, "org.a11y.atspi.DeviceEventListener",
                             nullptr, OnKeyListenerChanged, nullptr, this) >= 0)
    slots_.push_back(slot);
  slot = nullptr;
  if (sd_.call_method_async(bus, &slot, kRegistry, kControllerPath, "org.a11y.atspi.DeviceEventController",
                            "GetKeystrokeListeners", OnKeyListeners, this, "") >= 0)
    slots_.push_back(slot);
}

// A listener is (bus name, path, type, event types, keys, mask, (synchronous, preemptive, global)).
bool AtspiBridge::ReadListener(sd_bus_message* m, bool registered) {
  const char* name = nullptr;
  const char* path = nullptr;
  // Zero means the end of the enclosing array and a negative value an error; either one ends the
  // loop in OnKeyListeners.
  if (sd_.message_enter_container(m, 'r', "souua(iisi)u(bbb)") <= 0) return false;
  // The fields that are not needed must still be skipped, because sd-bus refuses to leave a
  // container that has unread contents.
  const bool read =
      sd_.message_read(m, "so", &name, &path) >= 0 && sd_.message_skip(m, "uua(iisi)u(bbb)") >= 0;
  // A listener registers once for each set of modifiers it wants: it is gone when the last one goes.
  if (read && registered) ++keyListeners_[{name, path}];
  if (read && !registered) {
    // Two registrations count 2; the first removal leaves 1 and the listener stays, the second
    // reaches 0 and erases it. Using find instead of the index operator keeps an unknown listener
    // from getting an entry with a negative count.
    const auto it = keyListeners_.find({name, path});
    if (it != keyListeners_.end() && --it->second == 0) keyListeners_.erase(it);
  }
  return sd_.message_exit_container(m) >= 0 && read;
}

int AtspiBridge::OnKeyListeners(sd_bus_message* reply, void* self, sd_bus_error*) {
  auto* bridge = static_cast<AtspiBridge*>(self);
  const SdBus& sd = bridge->sd_;
  // An error reply leaves the set as it is; while the set is empty, Offer lets every key through
  // without asking.
  if (sd.message_get_error(reply) || sd.message_enter_container(reply, 'a', "(souua(iisi)u(bbb))") <= 0)
    return 0;
  // Each round consumes one listener, and the reading itself happens in the condition.
  while (bridge->ReadListener(reply, true)) {
  }
  return 0;
}

int AtspiBridge::OnKeyListenerChanged(sd_bus_message* signal, void* self, sd_bus_error*) {
  auto* bridge = static_cast<AtspiBridge*>(self);
  const char* member = bridge->sd_.message_get_member(signal);
  if (!member) return 0;
  // The match names no member, so other signals of this interface arrive here too and are ignored.
  const std::string change = member;
  if (change == "KeystrokeListenerRegistered" || change == "KeystrokeListenerDeregistered")
    bridge->ReadListener(signal, change == "KeystrokeListenerRegistered");
  return 0;
}

// False means nobody was asked and the key goes its normal way, with `decide` never called. True
// means `decide` is kept and OnKeyDecided calls it later. A key offered while another is still
// being decided gets false.
bool AtspiBridge::Offer(const BackendEvent& key, std::function<void(bool kept)> decide) {
  if (keyListeners_.empty() || keyCall_ || !accessibility_ || !accessibility_->Joined() ||
      sd_.is_ready(accessibility_->Bus()) <= 0)
    return false;
  sd_bus* bus = accessibility_->Bus();
  sd_bus_message* call = nullptr;
  if (sd_.message_new_method_call(bus, &call, kRegistry, kControllerPath,
                                  "org.a11y.atspi.DeviceEventController", "NotifyListenersSync") < 0)
    return false;
  const BackendEvent::NativeKey& native = key.native;
  const std::uint32_t type = key.type == BackendEvent::Type::KeyDown ? 0 : 1;  // pressed, released
  // The values must match the signature one for one. The call carries its own limit of 100,000
  // microseconds, a tenth of a second, after which sd-bus delivers an error to OnKeyDecided.
  const bool sent =
      // The registry reads the key code and the modifiers as 16-bit numbers.
      sd_.message_append(call, "(uinnisb)", type, static_cast<std::int32_t>(native.keysym),
                         static_cast<std::int16_t>(native.keycode),
                         static_cast<std::int16_t>(native.modifiers), static_cast<std::int32_t>(native.time),
                         native.text, native.typesText ? 1 : 0) >= 0 &&
      sd_.call_async(bus, &keyCall_, call, OnKeyDecided, this, kKeyTimeoutUs) >= 0;
  // A sent call is kept by the bus itself, so this reference is dropped on success and failure
  // alike.
  sd_.message_unref(call);
  if (!sent) {
    keyCall_ = nullptr;
    return false;
  }
  // Storing it after sending is early enough, because the reply is only delivered by a later
  // dispatch.
  keyDecision_ = std::move(decide);
  return true;
}

// The registry's answer, an error, or the timeout: only a listener's yes keeps the key.
int AtspiBridge::OnKeyDecided(sd_bus_message* reply, void* self, sd_bus_error*) {
  auto* bridge = static_cast<AtspiBridge*>(self);
  int kept = 0;
  // A reply that cannot be read counts as a no, whatever was written to `kept`.
  if (bridge->sd_.message_get_error(reply) || bridge->sd_.message_read(reply, "b", &kept) < 0) kept = 0;
  // The slot is released and cleared before the decision runs, so that the decision may already
  // offer the next key.
  bridge->sd_.slot_unref(bridge->keyCall_);
  bridge->keyCall_ = nullptr;
  // Emptying the member first matters for the same reason: a decision stored by a nested Offer
  // must not be overwritten or called twice.
  if (auto decide = std::exchange(bridge->keyDecision_, nullptr)) decide(kept != 0);
  return 0;
}

void AtspiBridge::AfterDispatch() {
  // Embed passes the unique name, which the bus assigns during its hello, so this waits for
  // readiness. The flag is set even if sending fails: there is one attempt for each bridge.
  if (!embedSent_ && accessibility_ && sd_.is_ready(accessibility_->Bus()) > 0) {
    const char* unique = nullptr;
    sd_bus_slot* slot = nullptr;
    if (sd_.get_unique_name(accessibility_->Bus(), &unique) >= 0 &&
        sd_.call_method_async(accessibility_->Bus(), &slot, "org.a11y.atspi.Registry", kRootPath,
                              "org.a11y.atspi.Socket", "Embed", OnEmbedded, this, "(so)", unique,
                              kRootPath) >= 0)
      slots_.push_back(slot);
    embedSent_ = true;
  }
  // Each piece of work may run a nested loop that dispatches the bus again and defers more.
  while (!deferred_.empty()) {
    // The item leaves the queue before it runs. With A and B queued, if A opens a modal loop, the
    // nested call finds only B and runs it, and the outer loop then finds the queue empty.
    std::function<void()> work = std::move(deferred_.front());
    deferred_.erase(deferred_.begin());
    work();
  }
}

int AtspiBridge::OnEmbedded(sd_bus_message* reply, void* self, sd_bus_error*) {
  auto* bridge = static_cast<AtspiBridge*>(self);
  const char* name = nullptr;
  const char* path = nullptr;
  // The strings belong to the reply and are copied into members. On an error desktopName_ stays
  // empty, and AppendParentReference then names the registry's root instead.
  if (!bridge->sd_.message_get_error(reply) && bridge->sd_.message_read(reply, "(so)", &name, &path) >= 0) {
    bridge->desktopName_ = name;
    bridge->desktopPath_ = path;
  }
  // In the registry now: a screen reader already running hears what it would have at a window's start.
  bridge->announce_ = true;
  return 0;
}

void AtspiBridge::Idle() {
  // The session bus only told where the accessibility bus is.
  if (session_ && (accessibility_ || !session_->Joined())) session_.reset();
  // Until the bus has said hello there is no name to send events from; the changes keep till then.
  if (accessibility_ && accessibility_->Joined() && sd_.is_ready(accessibility_->Bus()) > 0) {
    tracker_.Update();
    // The update comes first so that the announcement starts from the current state; clearing the
    // flag makes it happen once.
    if (std::exchange(announce_, false)) tracker_.Announce();
  }
}

// The path /org/a11y/atspi/accessible/7 gives the object numbered 7, and /root in its place gives
// the application. A longer path such as /7/x is refused, since only digits may follow the prefix.
std::optional<Accessible> AtspiBridge::Resolve(const char* path) {
  if (!path) return std::nullopt;
  const std::string text = path;
  if (text == kRootPath) return Accessible::Root(application_);
  const std::string prefix = std::string(kObjectPrefix) + "/";
  if (text.compare(0, prefix.size(), prefix) != 0) return std::nullopt;
  const std::string digits = text.substr(prefix.size());
  // Nine digits reach at most 999,999,999, which fits 32 bits, so std::stoul cannot throw and the
  // cast cannot cut anything off.
  if (digits.empty() || digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos)
    return std::nullopt;
  const auto it = objects_.find(static_cast<std::uint32_t>(std::stoul(digits)));
  // An object may have died while its entry waits for the ChildRemoved event, so being in the map
  // is not enough.
  if (it == objects_.end() || !it->second.IsLive()) return std::nullopt;
  return it->second;
}

// Gives an object its number on first mention and the same one afterwards: the first gets 1, the
// next 2. The counter only moves on when one was added, and numbers of removed objects are not
// handed out again, so an old path does not come to mean a new object.
std::string AtspiBridge::PathOf(const Accessible& object) {
  if (object.GetKind() == Accessible::Kind::Application) return kRootPath;
  auto [it, added] = ids_.try_emplace(object, nextId_);
  if (added) objects_.emplace(nextId_++, object);
  return std::string(kObjectPrefix) + "/" + std::to_string(it->second);
}

// PathOf numbers the object if need be, so a client can call the path it receives here right away.
// An absent object needs the null path because D-Bus does not allow an empty one.
int AtspiBridge::AppendReference(sd_bus_message* m, const std::optional<Accessible>& object) {
  const char* unique = "";
  sd_.get_unique_name(accessibility_->Bus(), &unique);
  const std::string path = object ? PathOf(*object) : kNullPath;
  return sd_.message_append(m, "(so)", unique, path.c_str());
}

int AtspiBridge::AppendParentReference(sd_bus_message* m, const Accessible& object) {
  if (object.GetKind() == Accessible::Kind::Application) {
    if (desktopName_.empty()) return sd_.message_append(m, "(so)", "org.a11y.atspi.Registry", kRootPath);
    return sd_.message_append(m, "(so)", desktopName_.c_str(), desktopPath_.c_str());
  }
  return AppendReference(m, object.Parent());
}

// Builds the body (detail, two numbers, a variant, an empty dictionary). The variantType 'r' is a
// private code for an object reference (so), with variantValue pointing to an Accessible; 's'
// takes a C string; anything else sends the integer 0 and ignores variantValue. A wrong pairing is
// not caught by the compiler, as the value passes through a void pointer.
void AtspiBridge::Emit(const std::string& path, const char* interface, const char* member, const char* detail,
                       int detail1, int detail2, char variantType, const void* variantValue) {
  sd_bus_message* signal = nullptr;
  if (sd_.message_new_signal(accessibility_->Bus(), &signal, path.c_str(), interface, member) < 0) return;
  const char contents[2] = {variantType, 0};
  bool ok = sd_.message_append(signal, "sii", detail, detail1, detail2) >= 0 &&
            sd_.message_open_container(signal, 'v', variantType == 'r' ? "(so)" : contents) >= 0;
  if (ok && variantType == 'r')
    ok = AppendReference(signal, *static_cast<const Accessible*>(variantValue)) >= 0;
  else if (ok && variantType == 's')
    ok = sd_.message_append(signal, "s", static_cast<const char*>(variantValue)) >= 0;
  else if (ok)
    ok = sd_.message_append(signal, "i", 0) >= 0;
  // The dictionary carries no entries but still has to be opened and closed, or the signature
  // would lack it.
  ok = ok && sd_.message_close_container(signal) >= 0 &&
       sd_.message_open_container(signal, 'a', "{sv}") >= 0 && sd_.message_close_container(signal) >= 0;
  if (ok) sd_.send(accessibility_->Bus(), signal, nullptr);
  sd_.message_unref(signal);
}

void AtspiBridge::Send(const AccessibleEvent& event) {
  using Type = AccessibleEvent::Type;
  constexpr const char* kObject = "org.a11y.atspi.Event.Object";
  constexpr const char* kWindow = "org.a11y.atspi.Event.Window";
  switch (event.type) {
    case Type::ChildAdded:
      // A parent that died in the meantime has nothing to report on, so the event is dropped.
      if (event.parent.IsLive())
        Emit(PathOf(event.parent), kObject, "ChildrenChanged", "add", event.index, 0, 'r', &event.object);
      return;
    // The signals go out before the maps are cleared: afterwards PathOf would give the removed
    // object a fresh number that clients have never seen.
    case Type::ChildRemoved: {
      if (event.parent.IsLive() || event.parent.GetKind() == Accessible::Kind::Application)
        Emit(PathOf(event.parent), kObject, "ChildrenChanged", "remove", event.index, 0, 'r', &event.object);
      // A child of the application is a top-level window, whose end is also reported as a window
      // event.
      if (event.parent.GetKind() == Accessible::Kind::Application)
        Emit(PathOf(event.object), kWindow, "Destroy", "", 0, 0, 's', "");
      // The object is gone: its path now names nothing.
      if (const auto it = ids_.find(event.object); it != ids_.end()) {
        // objects_ comes first because its key is read from the ids_ entry that the next line
        // destroys.
        objects_.erase(it->second);
        ids_.erase(it);
      }
      return;
    }
    case Type::NameChanged: {
      // The local string must outlive the call, since Emit gets only a pointer to its characters.
      const std::string name = event.object.Name();
      Emit(PathOf(event.object), kObject, "PropertyChange", "accessible-name", 0, 0, 's', name.c_str());
      return;
    }
    case Type::StateChanged:
      Emit(PathOf(event.object), kObject, "StateChanged", AtspiStateName(event.state), event.value ? 1 : 0, 0,
           'i', nullptr);
      return;
    case Type::Focused:
      Emit(PathOf(event.object), "org.a11y.atspi.Event.Focus", "Focus", "", 0, 0, 'i', nullptr);
      return;
    case Type::WindowShown:
    case Type::WindowHidden:
    case Type::WindowActivated:
    case Type::WindowDeactivated: {
      // Hiding is reported as Destroy, yet the number is kept, so a window shown again has the
      // same path.
      const char* member = event.type == Type::WindowShown       ? "Create"
                           : event.type == Type::WindowHidden    ? "Destroy"
                           : event.type == Type::WindowActivated ? "Activate"
                                                                 : "Deactivate";
      const std::string name = event.object.Name();
      Emit(PathOf(event.object), kWindow, member, "", 0, 0, 's', name.c_str());
      return;
    }
    case Type::VisibleDataChanged:
      Emit(PathOf(event.object), kObject, "VisibleDataChanged", "", 0, 0, 'i', nullptr);
      return;
    case Type::SelectionChanged:
      // On the list, or on the combo box while the list is closed: a screen reader then reads the
      // combo box's selected child, the new item, as GTK's combo boxes have it.
      Emit(PathOf(event.object), kObject, "SelectionChanged", "", 0, 0, 'i', nullptr);
      return;
  }
}

}  // namespace tk::a11y
