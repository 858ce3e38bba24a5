// org.a11y.atspi.Component: where an object lies on the screen, what lies at a point, and the focus.
#include <cstdint>
#include <optional>
#include <vector>

#include "toolkit/accessibility/atspi/AtspiCall.h"
#include "toolkit/accessibility/atspi/AtspiCoords.h"
#include "toolkit/accessibility/atspi/AtspiInterfaces.h"
#include "toolkit/accessibility/atspi/VtableStart.h"
#include "toolkit/controls/Control.h"
#include "toolkit/forms/Form.h"

namespace tk::a11y {

namespace {

// Extents are in screen coordinates. With the window at (100, 50), an object at (130, 90) comes
// out at (30, 40) in window coordinates, its size unchanged.
TRect ExtentsIn(const Accessible& object, CoordType type) {
  return InCoords(object.Extents(), object, type);
}

int Contains(AtspiBridge& bridge, const Accessible& object, sd_bus_message* m, sd_bus_error* error) {
  TPoint point;
  CoordType type{};
  if (int r = ReadPoint(bridge, m, error, point, type); r <= 0) return r;
  return bridge.Sd().reply_method_return(m, "b", ExtentsIn(object, type).Contains(point) ? 1 : 0);
}

int GetAccessibleAtPoint(AtspiBridge& bridge, const Accessible& object, sd_bus_message* m,
                         sd_bus_error* error) {
  TPoint point;
  CoordType type{};
  if (int r = ReadPoint(bridge, m, error, point, type); r <= 0) return r;
  // The topmost showing child under the point: later children lie above earlier ones.
  std::optional<Accessible> hit;
  const std::vector<Accessible> children = object.Children();
  // Walks backwards and stops at the first match; with no match `hit` stays empty and the reply
  // names the null object.
  for (auto it = children.rbegin(); it != children.rend() && !hit; ++it)
    if (it->States().Has(State::Showing) && ExtentsIn(*it, type).Contains(point)) hit = *it;
  return Reply(bridge, m, [&](sd_bus_message* reply) { return bridge.AppendReference(reply, hit); });
}

int GetExtents(AtspiBridge& bridge, const Accessible& object, sd_bus_message* m, sd_bus_error* error) {
  CoordType type{};
  if (int r = ReadCoordType(bridge, m, error, type); r <= 0) return r;
  const TRect rect = ExtentsIn(object, type);
  return Reply(bridge, m, [&](sd_bus_message* reply) {
    // The client expects x, y, width and height, not the right and bottom edges.
    return bridge.Sd().message_append(reply, "(iiii)", rect.left, rect.top, rect.Width(), rect.Height());
  });
}

int GetPosition(AtspiBridge& bridge, const Accessible& object, sd_bus_message* m, sd_bus_error* error) {
  CoordType type{};
  if (int r = ReadCoordType(bridge, m, error, type); r <= 0) return r;
  const TRect rect = ExtentsIn(object, type);
  return bridge.Sd().reply_method_return(m, "ii", rect.left, rect.top);
}

// Takes no coordinate type, because moving the origin does not change a size.
int GetSize(AtspiBridge& bridge, const Accessible& object, sd_bus_message* m, sd_bus_error*) {
  const TRect rect = object.Extents();
  return bridge.Sd().reply_method_return(m, "ii", rect.Width(), rect.Height());
}

int GetLayer(AtspiBridge& bridge, const Accessible& object, sd_bus_message* m, sd_bus_error*) {
  // An object directly below the application is a top-level window. Parent may be empty, so it is
  // tested before use.
  const bool window = object.Parent() && object.Parent()->GetKind() == Accessible::Kind::Application;
  return bridge.Sd().reply_method_return(m, "u", window ? 7u : 3u);  // window or widget layer
}

// Registered without the Method wrapper, since the answer of -1 is the same for every object; Find
// has already checked the path.
int GetMDIZOrder(sd_bus_message* m, void* userdata, sd_bus_error*) {
  return Bridge(userdata).Sd().reply_method_return(m, "n", static_cast<std::int16_t>(-1));
}

int GetAlpha(sd_bus_message* m, void* userdata, sd_bus_error*) {
  return Bridge(userdata).Sd().reply_method_return(m, "d", 1.0);
}

// The answer says whether the object can take the focus now, not that it has it: the change itself
// runs later through Defer, outside the bus's dispatch.
int GrabFocus(AtspiBridge& bridge, const Accessible& object, sd_bus_message* m, sd_bus_error*) {
  // The cast gives null both for an object without a control and for a control that is not a
  // TWinControl.
  auto* control = dynamic_cast<TWinControl*>(object.Control());
  const bool can = object.GetKind() == Accessible::Kind::Control && control && control->TabStop() &&
                   object.States().Has(State::Sensitive) && control->CanFocus();
  if (can)
    bridge.Defer([target = object, control] {
      // Things may have changed since the call. IsLive must be asked first, because `control` is a
      // plain pointer that may only be used while the object lives.
      if (target.IsLive() && control->CanFocus()) control->SetFocus();
    });
  return bridge.Sd().reply_method_return(m, "b", can ? 1 : 0);
}

// Not const, because RegisterInterfaces writes into the first entry. The signatures in each row
// must match what the handler reads and appends.
sd_bus_vtable kComponent[] = {
    VtableStart(),
    SD_BUS_METHOD("Contains", "iiu", "b", Method<Contains>, kOpen),
    SD_BUS_METHOD("GetAccessibleAtPoint", "iiu", "(so)", Method<GetAccessibleAtPoint>, kOpen),
    SD_BUS_METHOD("GetExtents", "u", "(iiii)", Method<GetExtents>, kOpen),
    SD_BUS_METHOD("GetPosition", "u", "ii", Method<GetPosition>, kOpen),
    SD_BUS_METHOD("GetSize", "", "ii", Method<GetSize>, kOpen),
    SD_BUS_METHOD("GetLayer", "", "u", Method<GetLayer>, kOpen),
    SD_BUS_METHOD("GetMDIZOrder", "", "n", GetMDIZOrder, kOpen),
    SD_BUS_METHOD("GrabFocus", "", "b", Method<GrabFocus>, kOpen),
    SD_BUS_METHOD("GetAlpha", "", "d", GetAlpha, kOpen),
    SD_BUS_VTABLE_END,
};

}  // namespace

sd_bus_vtable* ComponentVtable() {
  return kComponent;
}

}  // namespace tk::a11y
