#include "toolkit/graphics/PngWriter.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string_view>

#include "toolkit/core/Exception.h"

namespace tk {
namespace {

// A stored block gives its length in 16 bits, so longer data must be split.
constexpr std::size_t kMaxStoredBlock = 65535;

// Entry n is the result of shifting the byte n through the reflected CRC-32 polynomial, one bit at
// a time, so Crc32 can handle a whole byte per lookup.
std::array<std::uint32_t, 256> MakeCrcTable() {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t n = 0; n < 256; ++n) {
    std::uint32_t c = n;
    for (int k = 0; k < 8; ++k)
      c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  return table;
}

std::uint32_t Crc32(const std::uint8_t* data, std::size_t size) {
  static const std::array<std::uint32_t, 256> table = MakeCrcTable();
  std::uint32_t c = 0xFFFFFFFFu;
  for (std::size_t i = 0; i < size; ++i)
    c = table[(c ^ data[i]) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

std::uint32_t Adler32(const std::vector<std::uint8_t>& data) {
  constexpr std::uint32_t kModulus = 65521;
  std::uint32_t a = 1;
  std::uint32_t b = 0;
  for (std::uint8_t byte : data) {
    // Reducing after each byte keeps both sums below 65521, so b fits the upper 16 bits. A single
    // byte 1 gives a = 2 and b = 2, hence 0x00020002.
    a = (a + byte) % kModulus;
    b = (b + a) % kModulus;
  }
  return b << 16 | a;
}

void PutBig32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8)
    out.push_back(value >> shift & 0xFF);
}

void PutChunk(std::vector<std::uint8_t>& out, std::string_view type, const std::vector<std::uint8_t>& data) {
  PutBig32(out, static_cast<std::uint32_t>(data.size()));
  // The CRC covers the type and the data but not the length before them, so its start is noted
  // here. Even the empty IEND chunk has a CRC, over its four letters.
  const std::size_t typeAt = out.size();
  out.insert(out.end(), type.begin(), type.end());
  out.insert(out.end(), data.begin(), data.end());
  PutBig32(out, Crc32(out.data() + typeAt, out.size() - typeAt));
}

// Each scanline is preceded by its filter type, 0 (none).
std::vector<std::uint8_t> Scanlines(const Framebuffer& framebuffer, std::span<const std::uint8_t> mask) {
  const int channels = mask.empty() ? 3 : 4;
  std::vector<std::uint8_t> raw;
  raw.reserve(static_cast<std::size_t>(framebuffer.Height()) * (1 + framebuffer.Width() * channels));
  for (int y = 0; y < framebuffer.Height(); ++y) {
    raw.push_back(0);
    const std::uint32_t* row = framebuffer.Row(y);
    for (int x = 0; x < framebuffer.Width(); ++x) {
      raw.push_back(row[x] >> 16 & 0xFF);
      raw.push_back(row[x] >> 8 & 0xFF);
      raw.push_back(row[x] & 0xFF);
      if (!mask.empty())
        raw.push_back(mask[static_cast<std::size_t>(y) * framebuffer.Width() + x] ? 0 : 0xFF);
    }
  }
  return raw;
}

std::vector<std::uint8_t> StoredZlib(const std::vector<std::uint8_t>& raw) {
  // The zlib header: deflate with a 32 KB window. Read as a big-endian number, the two bytes must
  // be a multiple of 31, and 0x7801 is 31 * 991.
  std::vector<std::uint8_t> out = {0x78, 0x01};
  std::size_t at = 0;
  do {
    // For example, 70000 bytes become one block of 65535 and a last one of 4465.
    const std::size_t length = std::min(kMaxStoredBlock, raw.size() - at);
    const bool last = at + length == raw.size();
    // Bit 0 marks the final block and the next two bits, both zero, mean stored. The rest of the
    // byte is padding, as a stored block's length starts on a byte boundary.
    out.push_back(last ? 1 : 0);
    out.push_back(length & 0xFF);
    out.push_back(length >> 8 & 0xFF);
    // The length is repeated as its one's complement, low byte first: 5 is written as 05 00 FA FF.
    out.push_back(~length & 0xFF);
    out.push_back(~length >> 8 & 0xFF);
    out.insert(out.end(), raw.begin() + at, raw.begin() + at + length);
    at += length;
  } while (at < raw.size());
  PutBig32(out, Adler32(raw));
  return out;
}

}  // namespace

std::vector<std::uint8_t> EncodePng(const Framebuffer& framebuffer, std::span<const std::uint8_t> mask) {
  if (framebuffer.Width() <= 0 || framebuffer.Height() <= 0)
    throw Exception("Cannot encode an empty image as PNG");
  if (!mask.empty() && mask.size() != framebuffer.Pixels().size())
    throw Exception("The transparency mask does not match the image");
  std::vector<std::uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<std::uint8_t> header;
  PutBig32(header, framebuffer.Width());
  PutBig32(header, framebuffer.Height());
  // 8 bits a channel, RGB (2) or RGBA (6), deflate, adaptive filtering, no interlace
  const std::uint8_t colorType = mask.empty() ? 2 : 6;
  header.insert(header.end(), {8, colorType, 0, 0, 0});
  PutChunk(out, "IHDR", header);
  PutChunk(out, "IDAT", StoredZlib(Scanlines(framebuffer, mask)));
  PutChunk(out, "IEND", {});
  return out;
}

void WritePng(const std::filesystem::path& path, const Framebuffer& framebuffer,
              std::span<const std::uint8_t> mask) {
  const std::vector<std::uint8_t> png = EncodePng(framebuffer, mask);
  std::FILE* file = std::fopen(path.string().c_str(), "wb");
  const bool written = file && std::fwrite(png.data(), 1, png.size(), file) == png.size();
  if ((file && std::fclose(file) != 0) || !written) throw Exception("Cannot write " + path.string());
}

}  // namespace tk
