/*
 * Reads the coordinate arguments of a call and finds the screen position they count from.
 * ReadPoint takes the two numbers and leaves the type, which follows them in the message, to
 * ReadCoordType.
 */
#include "toolkit/accessibility/atspi/AtspiCoords.h"

#include <optional>

#include "toolkit/accessibility/atspi/AtspiCall.h"
#include "toolkit/forms/Form.h"

namespace tk::a11y {

int ReadCoordType(AtspiBridge& bridge, sd_bus_message* m, sd_bus_error* error, CoordType& type) {
  std::uint32_t value = 0;
  if (int r = bridge.Sd().message_read(m, "u", &value); r < 0) return r;
  // Checked before the cast: 0 to 2 pass, 3 and above are refused.
  if (value > static_cast<std::uint32_t>(CoordType::Parent))
    return bridge.Sd().error_set(error, kInvalidArgs, "Unknown coordinate type");
  type = static_cast<CoordType>(value);
  return 1;
}

int ReadPoint(AtspiBridge& bridge, sd_bus_message* m, sd_bus_error* error, TPoint& point, CoordType& type) {
  if (int r = bridge.Sd().message_read(m, "ii", &point.x, &point.y); r < 0) return r;
  return ReadCoordType(bridge, m, error, type);
}

TPoint CoordOrigin(const Accessible& object, CoordType type) {
  std::optional<Accessible> relative;
  if (type == CoordType::Window && object.Control() && GetParentForm(*object.Control()))
    relative = Accessible::Of(*GetParentForm(*object.Control()));
  else if (type == CoordType::Parent)
    relative = object.Parent();
  // Without a form or a parent the origin is (0, 0), so the coordinates are treated as screen
  // coordinates.
  if (!relative) return {};
  const TRect extents = relative->Extents();
  return {extents.left, extents.top};
}

}  // namespace tk::a11y
