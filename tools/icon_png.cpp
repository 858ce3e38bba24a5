// Writes the program icon as a PNG for the desktop's menus and the icon theme, its transparency kept:
//   icon_png <icon.ico> <out.png> [factor]
// A factor of 2 or more enlarges every pixel to a square block (nearest neighbour), so the larger
// theme sizes show the same pixels, crisp.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

#include "toolkit/core/Exception.h"
#include "toolkit/graphics/BitmapCodec.h"
#include "toolkit/graphics/PngWriter.h"

int main(int argc, char** argv) {
  const int factor = argc == 4 ? std::atoi(argv[3]) : 1;
  if ((argc != 3 && argc != 4) || factor < 1 || factor > 16) {
    std::fprintf(stderr, "usage: icon_png <icon.ico> <out.png> [factor, 1 to 16]\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
  try {
    const tk::ImageData icon = tk::DecodeIcon(bytes);
    tk::Framebuffer pixels(icon.width * factor, icon.height * factor);
    std::vector<std::uint8_t> mask(pixels.Pixels().size());
    for (int y = 0; y < pixels.Height(); ++y)
      for (int x = 0; x < pixels.Width(); ++x) {
        pixels.SetPixel(x, y, icon.ColorAt(x / factor, y / factor));
        mask[static_cast<std::size_t>(y) * pixels.Width() + x] = icon.TransparentAt(x / factor, y / factor);
      }
    tk::WritePng(argv[2], pixels, mask);
  } catch (const tk::Exception& e) {
    std::fprintf(stderr, "icon_png: %s: %s\n", argv[1], e.what());
    return 1;
  }
  return 0;
}
