// Writes the program icon as a PNG for the desktop's menus: icon_png <icon.ico> <out.png>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#include "toolkit/core/Exception.h"
#include "toolkit/graphics/BitmapCodec.h"
#include "toolkit/graphics/PngWriter.h"

int main(int argc, char** argv) {
  // Wrong arguments end with code 2 and a toolkit exception with code 1, so a build step can tell
  // them apart.
  if (argc != 3) {
    std::fprintf(stderr, "usage: icon_png <icon.ico> <out.png>\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  // An input that cannot be opened gives an empty vector, so it is left to DecodeIcon to judge.
  const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
  try {
    const tk::ImageData icon = tk::DecodeIcon(bytes);
    tk::Framebuffer pixels(icon.width, icon.height);
    // WritePng takes a framebuffer, so the icon's colours are copied into one first.
    for (int y = 0; y < icon.height; ++y)
      for (int x = 0; x < icon.width; ++x)
        pixels.SetPixel(x, y, icon.ColorAt(x, y));
    tk::WritePng(argv[2], pixels);
  } catch (const tk::Exception& e) {
    std::fprintf(stderr, "icon_png: %s: %s\n", argv[1], e.what());
    return 1;
  }
  return 0;
}
