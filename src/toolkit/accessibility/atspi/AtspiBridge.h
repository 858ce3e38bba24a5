#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "toolkit/accessibility/Accessible.h"
#include "toolkit/accessibility/AccessibleTracker.h"
#include "toolkit/accessibility/PlatformAccessibility.h"
#include "toolkit/accessibility/atspi/BusConnection.h"
#include "toolkit/forms/KeyGate.h"

namespace tk::a11y {

inline constexpr const char* kObjectPrefix = "/org/a11y/atspi/accessible";
inline constexpr const char* kRootPath = "/org/a11y/atspi/accessible/root";
inline constexpr const char* kNullPath = "/org/a11y/atspi/null";

// The application as AT-SPI2 sees it: connects to the accessibility bus (found through the session
// bus's org.a11y.Bus, or AT_SPI_BUS_ADDRESS), embeds the application in the registry's desktop,
// serves each object's interfaces, and sends the events that the tracker finds when the loop goes idle.
// While a screen reader listens to keys, each key goes to the registry's device event controller
// first, and one that the screen reader keeps never reaches the program.
class AtspiBridge : public PlatformAccessibility, public KeyGate {
 public:
  // Whether an accessibility bus may be reached, from the environment alone: no library is loaded.
  static bool BusPossible();
  // Loads sd-bus and starts joining the bus; nullptr when there is no bus to find or the loop cannot
  // wait on one. The owner runs Idle when the loop goes idle and offers keys to the bridge (KeyGate).
  static std::unique_ptr<AtspiBridge> Open(TApplication& application);
  // Sends what changed since the last idle moment, once the bus has said hello.
  void Idle();
  ~AtspiBridge() override;

  // For the interfaces' handlers.
  const SdBus& Sd() const { return sd_; }
  TApplication& App() const { return application_; }
  // The live object at a path, or nothing.
  std::optional<Accessible> Resolve(const char* path);
  std::string PathOf(const Accessible& object);
  // Appends the (so) reference of an object, or of the null object.
  int AppendReference(sd_bus_message* m, const std::optional<Accessible>& object);
  int AppendParentReference(sd_bus_message* m, const Accessible& object);
  // Runs `work` after the current bus callbacks, from the message loop: a press may open a modal box,
  // which must not run inside the bus's dispatch.
  void Defer(std::function<void()> work) { deferred_.push_back(std::move(work)); }
  void SetApplicationId(int id) { applicationId_ = id; }
  int ApplicationId() const { return applicationId_; }

  bool Offer(const BackendEvent& key, std::function<void(bool kept)> decide) override;

 private:
  AtspiBridge(const SdBus& sd, TApplication& application);
  bool AskSessionBus();
  bool ConnectAccessibilityBus(const char* address);
  static int OnBusAddress(sd_bus_message* reply, void* self, sd_bus_error* error);
  static int OnEmbedded(sd_bus_message* reply, void* self, sd_bus_error* error);
  // The keystroke listeners: those registered when the bridge joined, and each change since.
  void FollowKeyListeners(sd_bus* bus);
  static int OnKeyListeners(sd_bus_message* reply, void* self, sd_bus_error* error);
  static int OnKeyListenerChanged(sd_bus_message* signal, void* self, sd_bus_error* error);
  // Reads one listener into the set (or out of it); false when there was none to read.
  bool ReadListener(sd_bus_message* m, bool registered);
  static int OnKeyDecided(sd_bus_message* reply, void* self, sd_bus_error* error);
  void AfterDispatch();
  void Send(const AccessibleEvent& event);
  void Emit(const std::string& path, const char* interface, const char* member, const char* detail,
            int detail1, int detail2, char variantType, const void* variantValue);

  const SdBus& sd_;
  TApplication& application_;
  std::unique_ptr<BusConnection> session_;
  std::unique_ptr<BusConnection> accessibility_;
  std::vector<sd_bus_slot*> slots_;
  bool embedSent_ = false;
  bool announce_ = false;
  std::string desktopName_;
  std::string desktopPath_;
  int applicationId_ = 0;
  std::map<Accessible, std::uint32_t> ids_;
  std::map<std::uint32_t, Accessible> objects_;
  std::uint32_t nextId_ = 1;
  std::vector<std::function<void()>> deferred_;
  // Registrations of each keystroke listener, by bus name and object path.
  std::map<std::pair<std::string, std::string>, int> keyListeners_;
  sd_bus_slot* keyCall_ = nullptr;  // the key the registry is asked about
  std::function<void(bool)> keyDecision_;
  AccessibleTracker tracker_;
};

}  // namespace tk::a11y
