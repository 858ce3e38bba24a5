/*
 * Chooses the visual that windows are created with and works out how its pixels are stored. The
 * root window's visual is tried first, at whatever depth it has, and then the TrueColor visuals of
 * depth 24. FormatOf joins a visual's channel masks with the server's image format for the depth
 * and leaves the final verdict to PixelFormat::Make.
 */
#include "toolkit/backends/x11/ScreenVisual.h"

#include <optional>
#include <string>

#include "toolkit/core/Exception.h"

namespace tk::x11 {
namespace {

// Depth alone does not give the storage size: pixels of depth 24 commonly take 32 bits. The result
// points into the connection's setup data and must not be freed.
const xcb_format_t* PixmapFormat(const xcb_setup_t* setup, std::uint8_t depth) {
  for (auto it = xcb_setup_pixmap_formats_iterator(setup); it.rem; xcb_format_next(&it))
    if (it.data->depth == depth) return it.data;
  return nullptr;
}

std::optional<PixelFormat> FormatOf(const xcb_setup_t* setup, std::uint8_t depth,
                                    const xcb_visualtype_t& visual, std::string& why) {
  if (visual._class != XCB_VISUAL_CLASS_TRUE_COLOR) {
    why = "it is not TrueColor";
    return std::nullopt;
  }
  const xcb_format_t* format = PixmapFormat(setup, depth);
  if (!format) {
    why = "the server names no image format for it";
    return std::nullopt;
  }
  return PixelFormat::Make(depth, format->bits_per_pixel, format->scanline_pad,
                           setup->image_byte_order == XCB_IMAGE_ORDER_MSB_FIRST, visual.red_mask,
                           visual.green_mask, visual.blue_mask, why);
}

}  // namespace

ScreenVisual ChooseVisual(const Connection& connection) {
  const xcb_setup_t* setup = xcb_get_setup(connection.Get());
  const xcb_screen_t& screen = connection.Screen();
  // Kept apart from the second pass's reasons, so that the exception explains why the root visual
  // was refused.
  std::string rootWhy;
  for (auto depths = xcb_screen_allowed_depths_iterator(&screen); depths.rem; xcb_depth_next(&depths)) {
    for (auto v = xcb_depth_visuals_iterator(depths.data); v.rem; xcb_visualtype_next(&v)) {
      if (v.data->visual_id != screen.root_visual) continue;
      if (auto format = FormatOf(setup, depths.data->depth, *v.data, rootWhy))
        return {v.data->visual_id, depths.data->depth, 0, *format};
    }
  }
  std::string why;
  for (auto depths = xcb_screen_allowed_depths_iterator(&screen); depths.rem; xcb_depth_next(&depths)) {
    if (depths.data->depth != 24) continue;
    for (auto v = xcb_depth_visuals_iterator(depths.data); v.rem; xcb_visualtype_next(&v)) {
      auto format = FormatOf(setup, depths.data->depth, *v.data, why);
      if (!format) continue;
      xcb_connection_t* c = connection.Get();
      // A window whose visual differs from its parent's cannot inherit the parent's colormap;
      // creating it without one of its own fails with BadMatch. The caller has to free this
      // colormap.
      const xcb_colormap_t colormap = xcb_generate_id(c);
      xcb_create_colormap(c, XCB_COLORMAP_ALLOC_NONE, colormap, screen.root, v.data->visual_id);
      return {v.data->visual_id, 24, colormap, *format};
    }
  }
  throw EBackendFailure("cannot draw on this screen: its visual (depth " + std::to_string(screen.root_depth) +
                        ") cannot be used because " + rootWhy + ", and it offers no 24-bit TrueColor visual");
}

}  // namespace tk::x11
