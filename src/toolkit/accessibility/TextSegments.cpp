/*
 * Divides a text into characters, words, sentences and lines and finds the range at, before or
 * after an offset. The constructor decodes the UTF-8 once, so offsets count code points and not
 * bytes. At, Before and After build the unit's boundary list and pick a range from it; Sentence
 * and Line start from At and cut off what separates the units, while Word scans the characters
 * itself.
 */
#include "toolkit/accessibility/TextSegments.h"

#include <algorithm>

#include "toolkit/graphics/FontFace.h"

namespace tk::a11y {

TextSegments::TextSegments(const std::string& text, const std::vector<TextLine>& lines) {
  for (std::size_t pos = 0; pos < text.size();)
    chars_.push_back(NextCodePoint(text, pos));
  for (const TextLine& line : lines)
    lines_.push_back({line.start, line.end});
}

bool TextSegments::IsSpace(int i) const {
  const char32_t c = chars_[static_cast<std::size_t>(i)];
  return c == U' ' || c == U'\t' || c == U'\n' || c == U'\r';
}

// A full stop, question or exclamation mark that the text's end or a space follows.
bool TextSegments::EndsSentence(int i) const {
  const char32_t c = chars_[static_cast<std::size_t>(i)];
  // The test for the text's end comes first, so that IsSpace is not asked about a character past
  // the last.
  return (c == U'.' || c == U'?' || c == U'!') && (i + 1 == Count() || IsSpace(i + 1));
}

// The list starts with 0 and ends with the count. "A. B." gives 0, 3, 5 for SentenceStart and 0,
// 2, 5 for SentenceEnd.
std::vector<int> TextSegments::Boundaries(TextUnit unit) const {
  std::vector<int> bounds{0};
  const int n = Count();
  auto add = [&](int at) {
    // Keeps the bounds rising and leaves out the count, which is appended once at the end; a
    // second one would make an empty last range.
    if (at > bounds.back() && at < n) bounds.push_back(at);
  };
  for (int i = 0; i < n; ++i) {
    switch (unit) {
      case TextUnit::Character:
        add(i);
        break;
      case TextUnit::WordStart:
        if (!IsSpace(i) && (i == 0 || IsSpace(i - 1))) add(i);
        break;
      case TextUnit::WordEnd:
        if (IsSpace(i) && i > 0 && !IsSpace(i - 1)) add(i);
        break;
      case TextUnit::SentenceStart:
        if (!IsSpace(i) && i > 0) {
          int j = i - 1;
          while (j > 0 && IsSpace(j))
            --j;
          if (j < i - 1 && EndsSentence(j)) add(i);
        }
        break;
      case TextUnit::SentenceEnd:
        if (EndsSentence(i)) add(i + 1);
        break;
      case TextUnit::LineStart:
      case TextUnit::LineEnd:
        break;
    }
  }
  if (unit == TextUnit::LineStart)
    for (const TextRange& line : lines_)
      add(line.start);
  if (unit == TextUnit::LineEnd)
    for (const TextRange& line : lines_)
      add(line.end);
  bounds.push_back(n);
  return bounds;
}

std::size_t TextSegments::RangeIndex(const std::vector<int>& bounds, int offset) {
  // bounds holds 0 and the count; ranges are [bounds[i], bounds[i + 1]).
  const auto after = std::upper_bound(bounds.begin(), bounds.end(), offset);
  // A bound belongs to the range it opens: with bounds 0, 3, 5, offset 3 gives index 1. Offset 5
  // gives 2, which is then lowered to 1, the last range.
  const std::size_t index =
      after == bounds.begin() ? 0 : static_cast<std::size_t>(after - bounds.begin()) - 1;
  return std::min(index, bounds.size() >= 2 ? bounds.size() - 2 : 0);
}

TextRange TextSegments::At(int offset, TextUnit unit) const {
  if (Count() == 0) return {};
  const std::vector<int> bounds = Boundaries(unit);
  const std::size_t i = RangeIndex(bounds, std::clamp(offset, 0, Count()));
  return {bounds[i], bounds[i + 1]};
}

TextRange TextSegments::Before(int offset, TextUnit unit) const {
  if (Count() == 0) return {};
  const std::vector<int> bounds = Boundaries(unit);
  const std::size_t i = RangeIndex(bounds, std::clamp(offset, 0, Count()));
  if (i == 0) return {0, 0};
  return {bounds[i - 1], bounds[i]};
}

TextRange TextSegments::After(int offset, TextUnit unit) const {
  if (Count() == 0) return {};
  const std::vector<int> bounds = Boundaries(unit);
  const std::size_t i = RangeIndex(bounds, std::clamp(offset, 0, Count()));
  // The last range has none after it: with bounds 0, 3, 5 and i = 1, 3 >= 3 gives the empty range
  // at the end.
  if (i + 2 >= bounds.size()) return {Count(), Count()};
  return {bounds[i + 1], bounds[i + 2]};
}

TextRange TextSegments::Word(int offset) const {
  const int n = Count();
  if (n == 0) return {};
  // The end of the text counts as its last character. The result is the run of spaces, or of other
  // characters, around it.
  const int at = std::clamp(offset, 0, n - 1);
  const bool space = IsSpace(at);
  int start = at;
  int end = at + 1;
  while (start > 0 && IsSpace(start - 1) == space)
    --start;
  while (end < n && IsSpace(end) == space)
    ++end;
  return {start, end};
}

TextRange TextSegments::Sentence(int offset) const {
  const TextRange around = At(offset, TextUnit::SentenceStart);
  int end = around.end;
  // Stops at the start, so a text of spaces alone gives an empty range. For "A. B." at offset 0, 0
  // to 3 becomes 0 to 2.
  while (end > around.start && IsSpace(end - 1))
    --end;
  return {around.start, end};
}

TextRange TextSegments::Line(int offset) const {
  if (lines_.empty()) return {};
  // This range reaches to the next line's start; the stored line with the same start has the end
  // as drawn.
  const TextRange around = At(offset, TextUnit::LineStart);
  for (const TextRange& line : lines_)
    if (line.start == around.start) return line;
  return around;
}

}  // namespace tk::a11y
