/*
 * Converts between ImageData and the bytes of bitmap and icon files. The two decoders check their
 * file's outer structure and pass the rest to DecodeDib, which reads the header, palette, rows
 * and, for icons, the mask. The two encoders run CheckEncodable, compute the size with DibSize and
 * let PutDib append the same layout. Damaged input ends in EReadError through Fail, while an image
 * that cannot be encoded raises std::invalid_argument through Check. The functions share no state
 * beyond the constants.
 */
#include "toolkit/graphics/BitmapCodec.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>

#include "toolkit/core/Exception.h"

namespace tk {
namespace {

using Bytes = std::span<const std::uint8_t>;

// Byte sizes of the fixed records. An icon file with one image has its bitmap data at 6 + 16 = 22.
constexpr std::size_t kFileHeaderSize = 14;
constexpr std::size_t kInfoHeaderSize = 40;
constexpr std::size_t kIconDirSize = 6;
constexpr std::size_t kIconEntrySize = 16;
// Far beyond any real picture, and small enough that no size computation can overflow.
constexpr std::int64_t kMaxSide = 32768;

[[noreturn]] void Fail(const std::string& message) {
  throw EReadError(message);
}

// Compares count with what is left after `at` instead of adding the two, since a sum of large
// values from a file could wrap. The first test keeps the subtraction from going below zero. With
// 100 bytes, 4 bytes at offset 98 fail because only 2 remain.
void Need(Bytes data, std::uint64_t at, std::uint64_t count, const char* what) {
  if (at > data.size() || count > data.size() - at) {
    Fail(std::string(what) + " truncated: needs " + std::to_string(count) + " bytes at offset " +
         std::to_string(at) + ", the data has " + std::to_string(data.size()));
  }
}

// Low byte first: 0x28 0x01 reads as 0x0128.
std::uint16_t U16(Bytes data, std::size_t at) {
  Need(data, at, 2, "header");
  return static_cast<std::uint16_t>(data[at] | data[at + 1] << 8);
}

std::uint32_t U32(Bytes data, std::size_t at) {
  Need(data, at, 4, "header");
  // The casts come before the shifts because a byte promotes to signed int, where a high byte of
  // 0x80 or more would not fit after a shift by 24.
  return static_cast<std::uint32_t>(data[at]) | static_cast<std::uint32_t>(data[at + 1]) << 8 |
         static_cast<std::uint32_t>(data[at + 2]) << 16 | static_cast<std::uint32_t>(data[at + 3]) << 24;
}

// Signed reading matters for the height, where a negative value means the rows are stored
// top-down.
std::int32_t I32(Bytes data, std::size_t at) {
  return static_cast<std::int32_t>(U32(data, at));
}

// Serves only the error message; unknown codes appear as their number.
std::string CompressionName(std::uint32_t compression) {
  switch (compression) {
    case 1:
      return "RLE8";
    case 2:
      return "RLE4";
    case 3:
      return "bitfields";
    case 4:
      return "JPEG";
    case 5:
      return "PNG";
    default:
      return std::to_string(compression);
  }
}

// Bytes in one stored row, rounded up to a whole number of 32-bit words. Five pixels at 24 bits
// are 120 bits, giving (120 + 31) / 32 * 4 = 16 bytes, one of them padding.
std::uint64_t RowStride(std::uint64_t width, std::uint64_t bitsPerPixel) {
  return (width * bitsPerPixel + 31) / 32 * 4;
}

// The information header, palette, pixel rows and (for icons) the transparency mask that follow it.
// Bitmap files give the offset of their rows; in an icon the rows follow the palette directly.
// One row of palette indices, packed from each byte's high bits down, one index a byte.
void UnpackIndexRow(const std::uint8_t* src, std::uint8_t* out, int width, int bitsPerPixel) {
  // DecodeDib has already limited the depth to 1, 4 or 8 here, so the default case is 1 bit. The
  // source row must have been checked for length, as nothing here does so.
  switch (bitsPerPixel) {
    case 8:
      std::memcpy(out, src, static_cast<std::size_t>(width));
      return;
    case 4: {
      const int pairs = width / 2;
      for (int i = 0; i < pairs; ++i) {
        out[2 * i] = src[i] >> 4;
        out[2 * i + 1] = src[i] & 0x0F;
      }
      // An odd width leaves one pixel in the high half of the next byte: the fifth pixel of five
      // comes from src[2].
      if (width % 2) out[width - 1] = src[pairs] >> 4;
      return;
    }
    default: {
      const int bytes = width / 8;
      for (int i = 0; i < bytes; ++i)
        for (int bit = 0; bit < 8; ++bit)
          out[8 * i + bit] = (src[i] >> (7 - bit)) & 1;
      // The pixels after the last whole byte: for a width of 10, pixels 8 and 9 are the top two
      // bits of src[1].
      for (int x = bytes * 8; x < width; ++x)
        out[x] = (src[x >> 3] >> (7 - (x & 7))) & 1;
      return;
    }
  }
}

// The file stores blue, green, red; the result is 0xRRGGBB, so bytes 0x10 0x20 0x30 become
// 0x302010.
void UnpackBgrRow(const std::uint8_t* src, std::uint32_t* out, int width) {
  for (int x = 0; x < width; ++x, src += 3)
    out[x] = static_cast<std::uint32_t>(src[2]) << 16 | static_cast<std::uint32_t>(src[1]) << 8 | src[0];
}

// Offsets are relative to `data`, which is the whole file for a bitmap but only the chosen image
// for an icon. Header fields are validated before any size is computed from them, and the rows are
// known to be present before pixel storage is allocated.
ImageData DecodeDib(Bytes data, std::size_t headerAt, std::optional<std::uint64_t> pixelsAt, bool isIcon) {
  Need(data, headerAt, 4, "information header");
  const std::uint32_t headerSize = U32(data, headerAt);
  // The next test would refuse this size too; the separate one gives a clearer message.
  if (headerSize == 12) Fail("OS/2 bitmap headers are not supported");
  // The fields read below end at byte 36, so they lie inside even the smallest accepted header. A
  // longer header only moves the palette further on.
  if (headerSize != 40 && headerSize != 52 && headerSize != 56 && headerSize != 108 && headerSize != 124) {
    Fail("information header size " + std::to_string(headerSize) + " is not supported");
  }
  Need(data, headerAt, headerSize, "information header");

  const std::int64_t width = I32(data, headerAt + 4);
  // Held in 64 bits so that negating the lowest 32-bit height cannot overflow.
  std::int64_t height = I32(data, headerAt + 8);
  const std::uint16_t planes = U16(data, headerAt + 12);
  const std::uint16_t bitsPerPixel = U16(data, headerAt + 14);
  const std::uint32_t compression = U32(data, headerAt + 16);
  const std::uint32_t colorsUsed = U32(data, headerAt + 32);

  if (planes != 1) Fail(std::to_string(planes) + " colour planes; only 1 is supported");
  if (bitsPerPixel != 1 && bitsPerPixel != 4 && bitsPerPixel != 8 && bitsPerPixel != 24) {
    Fail(std::to_string(bitsPerPixel) + " bits per pixel is not supported");
  }
  if (compression != 0) Fail("compression " + CompressionName(compression) + " is not supported");
  if (width < 1 || width > kMaxSide) Fail("width " + std::to_string(width) + " is out of range");
  bool topDown = false;
  if (isIcon) {
    // An icon's header counts the rows of the image and of its mask together.
    if (height < 2 || height % 2 != 0 || height / 2 > kMaxSide) {
      Fail("icon image height " + std::to_string(height) + " is not twice a positive height");
    }
    // A 32-row icon is stored with height 64. Negative heights were refused above, so icon rows
    // are taken as bottom-up.
    height /= 2;
  } else {
    if (height == 0 || height < -kMaxSide || height > kMaxSide) {
      Fail("height " + std::to_string(height) + " is out of range");
    }
    topDown = height < 0;
    if (topDown) height = -height;
  }

  // Depths 1, 4 and 8 allow 2, 16 and 256 entries. The same number is the palette's size when the
  // header gives a count of 0, so a 4-bit image then has 16 entries in 64 bytes.
  const std::uint64_t maxColors = bitsPerPixel <= 8 ? 1u << bitsPerPixel : 256;
  if (colorsUsed > maxColors) {
    Fail("palette of " + std::to_string(colorsUsed) + " entries is too large for " +
         std::to_string(bitsPerPixel) + " bits per pixel");
  }
  // A 24-bit picture may carry a palette as a hint for displays; it takes room but is not used.
  const std::uint64_t paletteEntries = colorsUsed != 0 ? colorsUsed : bitsPerPixel <= 8 ? maxColors : 0;
  const std::uint64_t paletteAt = headerAt + headerSize;
  Need(data, paletteAt, paletteEntries * 4, "palette");
  const std::uint64_t paletteEnd = paletteAt + paletteEntries * 4;

  const std::uint64_t rowsAt = pixelsAt.value_or(paletteEnd);
  // A gap between the palette and the rows is accepted, an overlap is not.
  if (rowsAt < paletteEnd) {
    Fail("pixel data offset " + std::to_string(rowsAt) + " overlaps the headers and palette, which end at " +
         std::to_string(paletteEnd));
  }
  const std::uint64_t stride = RowStride(width, bitsPerPixel);
  // Must precede the resizes below, so that a short file claiming huge dimensions fails without a
  // large allocation.
  Need(data, rowsAt, stride * height, "pixel rows");

  ImageData image;
  image.width = static_cast<int>(width);
  image.height = static_cast<int>(height);
  image.bitsPerPixel = bitsPerPixel;
  const std::size_t pixels = static_cast<std::size_t>(width * height);
  if (bitsPerPixel <= 8) {
    for (std::uint64_t i = 0; i < paletteEntries; ++i) {
      const std::size_t at = paletteAt + i * 4;
      // Entries are stored blue, green, red and a fourth byte that is ignored.
      image.palette.push_back(static_cast<std::uint32_t>(data[at + 2]) << 16 |
                              static_cast<std::uint32_t>(data[at + 1]) << 8 | data[at]);
    }
    image.indices.resize(pixels);
  } else {
    image.rgb.resize(pixels);
  }

  // A palette with an entry for every index the depth can hold needs no check.
  const bool everyIndexInPalette = bitsPerPixel <= 8 && image.palette.size() >= maxColors;
  for (int row = 0; row < image.height; ++row) {
    // Rows in ImageData run from the top, so in a bottom-up image of 3 rows the first stored row
    // becomes y = 2.
    const int y = topDown ? row : image.height - 1 - row;
    const std::uint8_t* src = data.data() + rowsAt + stride * row;
    const std::size_t rowAt = static_cast<std::size_t>(y) * image.width;
    if (bitsPerPixel == 24) {
      UnpackBgrRow(src, image.rgb.data() + rowAt, image.width);
      continue;
    }
    std::uint8_t* indices = image.indices.data() + rowAt;
    UnpackIndexRow(src, indices, image.width, bitsPerPixel);
    // One maximum clears the whole row. The pixel loop below runs only when some index is too
    // large, to find the position for the message.
    if (everyIndexInPalette || *std::max_element(indices, indices + image.width) < image.palette.size())
      continue;
    for (int x = 0; x < image.width; ++x) {
      if (indices[x] >= image.palette.size()) {
        Fail("palette index " + std::to_string(indices[x]) + " at pixel (" + std::to_string(x) + ", " +
             std::to_string(y) + ") is beyond the " + std::to_string(image.palette.size()) +
             "-entry palette");
      }
    }
  }

  if (isIcon) {
    // The mask follows the image rows directly, with its own row padding: at 32 pixels wide a mask
    // row takes 4 bytes.
    const std::uint64_t maskAt = rowsAt + stride * height;
    const std::uint64_t maskStride = RowStride(width, 1);
    Need(data, maskAt, maskStride * height, "transparency mask");
    image.mask.resize(pixels);
    for (int row = 0; row < image.height; ++row) {
      const int y = image.height - 1 - row;
      const std::uint8_t* src = data.data() + maskAt + maskStride * row;
      for (int x = 0; x < image.width; ++x) {
        // A set bit means transparent, and each pixel gets a whole byte in the result.
        image.mask[static_cast<std::size_t>(y) * image.width + x] = (src[x >> 3] >> (7 - (x & 7))) & 1;
      }
    }
  }
  return image;
}

// Low byte first; bits above the lower 16 are dropped.
void Put16(std::vector<std::uint8_t>& out, std::uint32_t value) {
  out.push_back(value & 0xFF);
  out.push_back(value >> 8 & 0xFF);
}

void Put32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  Put16(out, value & 0xFFFF);
  Put16(out, value >> 16);
}

void Check(bool condition, const char* message) {
  if (!condition) throw std::invalid_argument(message);
}

// The size is checked first so that the pixel count derived from it stays bounded.
void CheckEncodable(const ImageData& image) {
  Check(image.width > 0 && image.height > 0 && image.width <= kMaxSide && image.height <= kMaxSide,
        "image size out of range");
  const std::size_t pixels = static_cast<std::size_t>(image.width) * image.height;
  if (image.bitsPerPixel == 24) {
    Check(image.palette.empty() && image.rgb.size() == pixels, "24-bit image needs one RGB value a pixel");
    return;
  }
  Check(image.bitsPerPixel == 1 || image.bitsPerPixel == 4 || image.bitsPerPixel == 8,
        "bits per pixel must be 1, 4, 8 or 24");
  Check(!image.palette.empty() && image.palette.size() <= 1u << image.bitsPerPixel,
        "palette size does not fit the depth");
  Check(image.indices.size() == pixels, "palettised image needs one index a pixel");
  // With the palette limit above, this also ensures that an index fits its depth, so PutDib cannot
  // spill bits into a neighbouring pixel.
  for (std::uint8_t index : image.indices)
    Check(index < image.palette.size(), "index beyond the palette");
  Check(image.mask.empty() || image.mask.size() == pixels, "mask needs one value a pixel");
}

// Must agree with what PutDib appends, because the encoders write this size ahead of the data. A
// 32 x 32 image with 16 colours and a mask takes 40 + 64 + 512 + 128 = 744 bytes. Even the largest
// 24-bit image stays below 4 GiB, so the narrowing loses nothing.
std::uint32_t DibSize(const ImageData& image, bool withMask) {
  const std::uint64_t rows = RowStride(image.width, image.bitsPerPixel) * image.height;
  const std::uint64_t mask = withMask ? RowStride(image.width, 1) * image.height : 0;
  return static_cast<std::uint32_t>(kInfoHeaderSize + image.palette.size() * 4 + rows + mask);
}

// Rows bottom-up, each padded to a multiple of 4 bytes.
void PutDib(std::vector<std::uint8_t>& out, const ImageData& image, bool withMask) {
  const std::uint64_t stride = RowStride(image.width, image.bitsPerPixel);
  const std::uint64_t maskStride = RowStride(image.width, 1);
  Put32(out, kInfoHeaderSize);
  Put32(out, image.width);
  // An icon's height covers image and mask rows together, which DecodeDib halves again.
  Put32(out, withMask ? image.height * 2 : image.height);
  Put16(out, 1);
  Put16(out, image.bitsPerPixel);
  Put32(out, 0);
  Put32(out, static_cast<std::uint32_t>(stride * image.height + (withMask ? maskStride * image.height : 0)));
  Put32(out, 0);
  Put32(out, 0);
  // The exact entry count, so a palette smaller than the depth allows comes back with the same
  // size.
  Put32(out, static_cast<std::uint32_t>(image.palette.size()));
  Put32(out, 0);
  for (std::uint32_t color : image.palette) {
    out.push_back(color & 0xFF);
    out.push_back(color >> 8 & 0xFF);
    out.push_back(color >> 16 & 0xFF);
    out.push_back(0);
  }
  for (int y = image.height - 1; y >= 0; --y) {
    const std::size_t rowAt = out.size();
    // The zero fill supplies the row padding and the clear bits that the packing below ORs into.
    out.resize(rowAt + stride, 0);
    for (int x = 0; x < image.width; ++x) {
      const std::size_t at = static_cast<std::size_t>(y) * image.width + x;
      if (image.bitsPerPixel == 24) {
        out[rowAt + x * 3] = image.rgb[at] & 0xFF;
        out[rowAt + x * 3 + 1] = image.rgb[at] >> 8 & 0xFF;
        out[rowAt + x * 3 + 2] = image.rgb[at] >> 16 & 0xFF;
        continue;
      }
      const int perByte = 8 / image.bitsPerPixel;
      // The leftmost pixel goes into the highest bits: at 4 bits, x = 0 shifts by 4 and x = 1 by
      // 0; at 1 bit, x = 3 shifts by 4.
      const int shift = 8 - image.bitsPerPixel * (x % perByte + 1);
      out[rowAt + x / perByte] |= image.indices[at] << shift;
    }
  }
  if (!withMask) return;
  for (int y = image.height - 1; y >= 0; --y) {
    const std::size_t rowAt = out.size();
    out.resize(rowAt + maskStride, 0);
    // An empty mask leaves the rows zero, which means opaque. Otherwise pixel 10 sets 0x80 >> 2 =
    // 0x20 in the row's second byte.
    for (int x = 0; x < image.width && !image.mask.empty(); ++x) {
      if (image.mask[static_cast<std::size_t>(y) * image.width + x]) out[rowAt + x / 8] |= 0x80 >> (x % 8);
    }
  }
}

}  // namespace

ImageData DecodeBitmap(Bytes bytes) {
  // Has to come before the magic test, which indexes the bytes directly.
  Need(bytes, 0, kFileHeaderSize, "file header");
  if (bytes[0] != 'B' || bytes[1] != 'M') Fail("not a bitmap file (wrong magic)");
  // Offset 10 holds the position of the pixel rows. The file size stored in the header is not
  // consulted; the span's length sets the bounds.
  return DecodeDib(bytes, kFileHeaderSize, U32(bytes, 10), false);
}

ImageData DecodeIcon(Bytes bytes) {
  Need(bytes, 0, kIconDirSize, "icon directory");
  if (U16(bytes, 0) != 0 || U16(bytes, 2) != 1) Fail("not an icon file (wrong magic)");
  const std::uint16_t count = U16(bytes, 4);
  if (count == 0) Fail("icon file holds no images");
  Need(bytes, kIconDirSize, count * kIconEntrySize, "icon directory entries");

  std::size_t chosen = 0;
  // Starting at -1 lets an entry with a declared depth of 0 still be chosen.
  int chosenDepth = -1;
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t entry = kIconDirSize + i * kIconEntrySize;
    const int depth = U16(bytes, entry + 6);
    // Only a greater depth replaces the choice, so the first of equals wins: among 32 x 32 entries
    // of depth 4, 8 and 8 the second is taken. The depth is the directory's, not the one in the
    // image's own header.
    if (bytes[entry] == 32 && bytes[entry + 1] == 32 && depth > chosenDepth) {
      chosen = i;
      chosenDepth = depth;
    }
  }
  const std::size_t entry = kIconDirSize + chosen * kIconEntrySize;
  const std::uint32_t size = U32(bytes, entry + 8);
  const std::uint32_t offset = U32(bytes, entry + 12);
  Need(bytes, offset, size, "icon image");
  // Narrowing the span confines DecodeDib to the size the directory gives this image.
  const Bytes image = bytes.subspan(offset, size);
  // Without this test the signature would be read as a header size and reported as such.
  if (image.size() >= 4 && image[0] == 0x89 && image[1] == 'P' && image[2] == 'N' && image[3] == 'G') {
    Fail("PNG-compressed icon images are not supported");
  }
  return DecodeDib(image, 0, std::nullopt, true);
}

std::vector<std::uint8_t> EncodeBitmap(const ImageData& image) {
  CheckEncodable(image);
  const std::uint32_t dibSize = DibSize(image, false);
  std::vector<std::uint8_t> out;
  out.reserve(kFileHeaderSize + dibSize);
  out.push_back('B');
  out.push_back('M');
  Put32(out, static_cast<std::uint32_t>(kFileHeaderSize + dibSize));
  Put32(out, 0);
  // Offset of the rows: with 16 colours, 14 + 40 + 64 = 118.
  Put32(out, static_cast<std::uint32_t>(kFileHeaderSize + kInfoHeaderSize + image.palette.size() * 4));
  PutDib(out, image, false);
  return out;
}

std::vector<std::uint8_t> EncodeIcon(const ImageData& image) {
  CheckEncodable(image);
  // The directory has one byte for each side, where only 256 has a special form.
  Check(image.width <= 256 && image.height <= 256, "icon images are at most 256 x 256");
  const std::uint32_t dibSize = DibSize(image, true);
  std::vector<std::uint8_t> out;
  out.reserve(kIconDirSize + kIconEntrySize + dibSize);
  Put16(out, 0);
  Put16(out, 1);
  Put16(out, 1);
  // The directory stores 256 as 0, and a colour count of 256 or more as 0.
  out.push_back(image.width & 0xFF);
  out.push_back(image.height & 0xFF);
  out.push_back(image.palette.size() < 256 ? static_cast<std::uint8_t>(image.palette.size()) : 0);
  out.push_back(0);
  Put16(out, 1);
  Put16(out, image.bitsPerPixel);
  Put32(out, dibSize);
  // The image starts right after the single directory entry, at 22.
  Put32(out, kIconDirSize + kIconEntrySize);
  PutDib(out, image, true);
  return out;
}

}  // namespace tk
