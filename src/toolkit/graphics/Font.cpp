/*
 * Implements the font description's setters and measurements, and breaks text into lines.
 * Measurements go through the face that the style selects, the same one the wrapping code takes
 * its advances from. WrapText cuts the text at line feeds and hands each paragraph to
 * WrapParagraph, which appends to one shared list.
 */
#include "toolkit/graphics/Font.h"

#include <string>

#include "toolkit/core/Exception.h"
#include "toolkit/graphics/FontFace.h"

namespace tk {

namespace {

// Far beyond any screen: only a damaged description asks for more.
constexpr int kMaxHeight = 1000;

}  // namespace

void TFont::SetName(std::string value) {
  if (value == name_) return;
  name_ = std::move(value);
}

// The check precedes the assignment, so a rejected value leaves the old height in place. Both
// -1000 and 1000 are accepted.
void TFont::SetHeight(int value) {
  if (value < -kMaxHeight || value > kMaxHeight)
    throw Exception("font height " + std::to_string(value) + " is out of range");
  if (value == height_) return;
  height_ = value;
}

void TFont::SetStyle(TFontStyles value) {
  if (value == style_) return;
  style_ = value;
}

const FontFace& TFont::Face() const {
  // Only the bold bit picks the face; the other style bits have no effect here.
  return FontFace::Get((style_ & fsBold) != 0);
}

int TFont::LineHeight() const {
  return Face().LineHeight();
}

TSize TFont::TextExtent(std::string_view text) const {
  return {Face().TextWidth(text), LineHeight()};
}

namespace {

std::string_view TrimRight(std::string_view line) {
  while (!line.empty() && line.back() == ' ')
    line.remove_suffix(1);
  return line;
}

std::size_t SkipSpaces(std::string_view text, std::size_t pos) {
  while (pos < text.size() && text[pos] == ' ')
    ++pos;
  return pos;
}

// Greedy: words while they fit; a word wider than a whole line is cut where it overflows.
void WrapParagraph(std::string_view paragraph, const FontFace& face, int width,
                   std::vector<std::string>& lines) {
  std::size_t pos = 0;
  // The body runs at least once, so an empty paragraph still yields an empty line.
  do {
    std::size_t end = paragraph.size();
    std::size_t next = end;
    std::size_t lastSpace = std::string_view::npos;
    int lineWidth = 0;
    for (std::size_t i = pos; i < paragraph.size();) {
      std::size_t after = i;
      lineWidth += face.Glyph(NextCodePoint(paragraph, after)).advance;
      if (paragraph[i] == ' ' && i > pos) lastSpace = i;
      // With i > pos a line keeps at least one character, so the loop advances even when width is
      // 0. At 6 pixels a character and a width of 20, "ab cd" overflows at "c" (24) and breaks at
      // the space, giving "ab" and "cd".
      if (lineWidth > width && i > pos) {
        if (paragraph[i] == ' ') {
          end = i;
        } else if (lastSpace != std::string_view::npos) {
          end = lastSpace;
        } else {
          end = i;
        }
        // Spaces at the break are swallowed, so the next line does not start with them.
        next = paragraph[end] == ' ' ? SkipSpaces(paragraph, end) : end;
        break;
      }
      i = after;
    }
    lines.emplace_back(TrimRight(paragraph.substr(pos, end - pos)));
    pos = next;
  } while (pos < paragraph.size());
}

}  // namespace

std::vector<std::string> WrapText(std::string_view text, const TFont& font, int width) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (;;) {
    const std::size_t feed = text.find('\n', start);
    std::string_view paragraph = text.substr(start, feed == std::string_view::npos ? feed : feed - start);
    // Drops the carriage return of a CR LF pair, which would otherwise be measured as a character.
    if (!paragraph.empty() && paragraph.back() == '\r') paragraph.remove_suffix(1);
    WrapParagraph(paragraph, font.Face(), width, lines);
    if (feed == std::string_view::npos) return lines;
    start = feed + 1;
  }
}

}  // namespace tk
