#pragma once

#include <string>
#include <vector>

#include "toolkit/accessibility/Accessible.h"

namespace tk::a11y {

// How a reader walks a text: by character, or from one boundary of a word, sentence or line to the
// next, the boundary at a unit's start or at its end.
enum class TextUnit : std::uint8_t {
  Character,
  WordStart,
  WordEnd,
  SentenceStart,
  SentenceEnd,
  LineStart,
  LineEnd,
};

// Character offsets, `end` past the last.
struct TextRange {
  int start = 0;
  int end = 0;
  friend bool operator==(const TextRange&, const TextRange&) = default;
};

// A label's text divided as screen readers read it, in characters; the lines are the ones drawn.
class TextSegments {
 public:
  // `text` is UTF-8; `lines` as Accessible::TextLines gives them.
  TextSegments(const std::string& text, const std::vector<TextLine>& lines);
  static TextSegments Of(const Accessible& object) { return {object.Name(), object.TextLines()}; }

  int Count() const { return static_cast<int>(chars_.size()); }

  // The range between the unit's boundaries around `offset`, and the ranges just before and after it
  // (empty at either end of the text).
  TextRange At(int offset, TextUnit unit) const;
  TextRange Before(int offset, TextUnit unit) const;
  TextRange After(int offset, TextUnit unit) const;

  // The unit itself, without what separates it from the next: a word (or the spaces between two), a
  // sentence up to its full stop, a line as drawn.
  TextRange Word(int offset) const;
  TextRange Sentence(int offset) const;
  TextRange Line(int offset) const;

 private:
  std::vector<int> Boundaries(TextUnit unit) const;
  // The index of the range [b[i], b[i+1]) that holds `offset`; the last one for the end of the text.
  static std::size_t RangeIndex(const std::vector<int>& bounds, int offset);
  bool IsSpace(int i) const;
  bool EndsSentence(int i) const;

  std::u32string chars_;
  std::vector<TextRange> lines_;
};

}  // namespace tk::a11y
