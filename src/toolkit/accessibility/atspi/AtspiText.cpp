// org.a11y.atspi.Text of labels: their caption as read-only text without a caret, with the lines,
// words and sentences as drawn and the place of every character on the screen.
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "toolkit/accessibility/TextSegments.h"
#include "toolkit/accessibility/atspi/AtspiCall.h"
#include "toolkit/accessibility/atspi/AtspiCoords.h"
#include "toolkit/accessibility/atspi/AtspiInterfaces.h"
#include "toolkit/accessibility/atspi/VtableStart.h"

namespace tk::a11y {

namespace {

// Offsets count characters, not bytes: the text split at UTF-8 character starts.
struct Characters {
  explicit Characters(const std::string& text) : text(text) {
    for (std::size_t i = 0; i < text.size(); ++i)
      if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) starts.push_back(i);
  }
  // One start is stored for each character, so "aé" with its three bytes 61 C3 A9 has starts 0 and
  // 1 and counts 2.
  int Count() const { return static_cast<int>(starts.size()); }
  int Clamp(int offset) const { return std::clamp(offset, 0, Count()); }
  // Takes character offsets, the end exclusive, and gives the bytes between them; offsets outside
  // the text are clamped and a reversed range is empty. In "aéb" the starts are 0, 1 and 3, so
  // Slice(1, 2) copies bytes 1 and 2, the whole of "é".
  std::string Slice(int from, int to) const {
    from = Clamp(from);
    to = Clamp(to);
    if (to <= from) return {};
    const std::size_t begin = starts[static_cast<std::size_t>(from)];
    // No start is stored past the last character, so a slice up to the end takes its limit from
    // the text's size.
    const std::size_t end = to == Count() ? text.size() : starts[static_cast<std::size_t>(to)];
    return text.substr(begin, end - begin);
  }
  // Decodes one character by hand, and gives 0 for an offset outside the text. For "é", C3 A9, the
  // lead byte announces one extra byte and 0x3F >> 1 keeps its low five bits, 3; then (3 << 6) |
  // 0x29 is 233, U+00E9.
  int CodePointAt(int offset) const {
    if (offset < 0 || offset >= Count()) return 0;
    const std::string one = Slice(offset, offset + 1);
    const auto lead = static_cast<unsigned char>(one[0]);
    const int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
    int value = extra ? lead & (0x3F >> extra) : lead;
    // The second condition stops at the end of a sequence that is cut short, where fewer bytes
    // follow than the lead byte announces.
    for (int i = 1; i <= extra && i < static_cast<int>(one.size()); ++i)
      value = (value << 6) | (static_cast<unsigned char>(one[static_cast<std::size_t>(i)]) & 0x3F);
    return value;
  }
  // Borrowed, not copied: the string has to outlive this object, which is why the handlers keep
  // Name() in a local first.
  const std::string& text;
  // The byte index of each character's first byte, in ascending order.
  std::vector<std::size_t> starts;
};

// The screen box of each character; one where a line broke has no width, at the end of its line.
std::vector<TRect> CharacterBoxes(const Accessible& object, int count) {
  std::vector<TRect> boxes(static_cast<std::size_t>(count));
  TRect last;
  int next = 0;
  for (const TextLine& line : object.TextLines()) {
    // Characters that belong to no line, such as a break between two, get a box without width at
    // the right edge of the line before. If the first line starts at 0 with two boxes and the
    // second starts at 3, character 2 is placed at the first line's right edge. As next only
    // grows, the lines must come in text order.
    for (; next < line.start && next < count; ++next)
      boxes[static_cast<std::size_t>(next)] = {last.right, last.top, last.right, last.bottom};
    for (std::size_t i = 0; i < line.characters.size() && next < count; ++i, ++next)
      boxes[static_cast<std::size_t>(next)] = line.characters[i];
    last = line.extents;
  }
  // What follows the last line is placed at its end. Without lines every character comes here, and
  // last is still a default rectangle.
  for (; next < count; ++next)
    boxes[static_cast<std::size_t>(next)] = {last.right, last.top, last.right, last.bottom};
  return boxes;
}

// The range counts characters throughout: Slice() alone turns it into bytes, and the reply carries
// the character offsets. The sliced string is a temporary that lives until the call has returned,
// long enough for its c_str().
int ReplyRange(AtspiBridge& bridge, sd_bus_message* m, const std::string& text, TextRange range) {
  const Characters chars(text);
  return bridge.Sd().reply_method_return(m, "sii", chars.Slice(range.start, range.end).c_str(), range.start,
                                         range.end);
}

// The reply carries a position and a size rather than four edges: left 10, top 20, right 40,
// bottom 35 goes out as 10, 20, 30, 15.
int ReplyRect(AtspiBridge& bridge, sd_bus_message* m, TRect rect) {
  return Reply(bridge, m, [&](sd_bus_message* reply) {
    return bridge.Sd().message_append(reply, "iiii", rect.left, rect.top, rect.Width(), rect.Height());
  });
}

// The boundary types of GetTextAtOffset and its siblings, in AT-SPI's order.
std::optional<TextUnit> UnitOfBoundary(std::uint32_t type) {
  // The number in the call is the index into this array, so the entries must keep their order: 0
  // is Character and 5 is LineStart.
  static constexpr TextUnit kUnits[] = {TextUnit::Character,     TextUnit::WordStart,   TextUnit::WordEnd,
                                        TextUnit::SentenceStart, TextUnit::SentenceEnd, TextUnit::LineStart,
                                        TextUnit::LineEnd};
  if (type >= std::size(kUnits)) return std::nullopt;
  return kUnits[type];
}

int GetCharacterCount(AtspiBridge& bridge, const Accessible& object, sd_bus_message* reply) {
  const std::string text = object.Name();
  return bridge.Sd().message_append(reply, "i", Characters(text).Count());
}

// Needs no object, so it is a plain sd-bus property getter rather than one wrapped in Property<>.
// The -1 says that there is no caret.
int GetCaretOffset(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void* userdata,
                   sd_bus_error*) {
  return Bridge(userdata).Sd().message_append(reply, "i", -1);
}

// Offsets beyond the text are clamped by Slice(), so a range that is reversed or wholly outside
// gives an empty string, not an error.
int GetText(AtspiBridge& bridge, const Accessible& object, sd_bus_message* m, sd_bus_error*) {
  int from = 0, to = 0;
  if (int r = bridge.Sd().message_read(m, "ii", &from, &to); r < 0) return r;
  const std::string text = object.Name();
  const Characters chars(text);
  // An end of -1 means the end of the text.
  return bridge.Sd().reply_method_return(m, "s", chars.Slice(from, to < 0 ? chars.Count() : to).c_str());
}

// An offset outside the text is answered with 0, from CodePointAt(), rather than with an error.
int GetCharacterAtOffset(AtspiBridge& bridge, const Accessible& object, sd_bus_message* m, sd_bus_error*) {
  int offset = 0;
  if (int r = bridge.Sd().message_read(m, "i", &offset); r < 0) return r;
  const std::string text = object.Name();
  return bridge.Sd().reply_method_return(m, "i", Characters(text).CodePointAt(offset));
}

// Which segment to take, relative to the one at the offset. It is a template argument so that
// three methods share one body, each with a handler of its own for the table.
enum class Around { At, Before, After };

template <Around around>
int TextAtBoundary(AtspiBridge& bridge, const Accessible& object, sd_bus_message* m, sd_bus_error* error) {
  int offset = 0;
  std::uint32_t type = 0;
  if (int r = bridge.Sd().message_read(m, "iu", &offset, &type); r < 0) return r;
  const std::optional<TextUnit> unit = UnitOfBoundary(type);
  // The result of error_set is returned as the handler's own, so the caller receives a D-Bus error
  // instead of an empty text.
  if (!unit) return bridge.Sd().error_set(error, kInvalidArgs, "Unknown boundary type");
  const std::string text = object.Name();
  // The segments are built from the drawn lines as well as the text, since line units depend on
  // where the caption was wrapped. Both are fetched anew for each call, so a changed caption
  // leaves nothing stale behind.
  const TextSegments segments(text, object.TextLines());
  const TextRange range = around == Around::At       ? segments.At(offset, *unit)
                          : around == Around::Before ? segments.Before(offset, *unit)
                                                     : segments.After(offset, *unit);
  return ReplyRange(bridge, m, text, range);
}

// Granularities: character, word, sentence, line, paragraph (a label's caption is one paragraph).
int GetStringAtOffset(AtspiBridge& bridge, const Accessible& object, sd_bus_message* m, sd_bus_error* error) {
  int offset = 0;
  std::uint32_t granularity = 0;
  if (int r = bridge.Sd().message_read(m, "iu", &offset, &granularity); r < 0) return r;
  const std::string text = object.Name();
  const TextSegments segments(text, object.TextLines());
  TextRange range;
  switch (granularity) {
    case 0:
      range = segments.At(offset, TextUnit::Character);
      break;
    case 1:
      range = segments.Word(offset);
      break;
    case 2:
      range = segments.Sentence(offset);
      break;
    case 3:
      range = segments.Line(offset);
      break;
    case 4:
      // The whole caption is the answer whatever the offset, even one outside the text.
      range = {0, segments.Count()};
      break;
    default:
      return bridge.Sd().error_set(error, kInvalidArgs, "Unknown granularity");
  }
  return ReplyRange(bridge, m, text, range);
}

int GetCharacterExtents(AtspiBridge& bridge, const Accessible& object, sd_bus_message* m,
                        sd_bus_error* error) {
  int offset = 0;
  // Arguments are read in the order of the signature "iu": the offset here, then the coordinate
  // type by ReadCoordType().
  if (int r = bridge.Sd().message_read(m, "i", &offset); r < 0) return r;
  CoordType type{};
  // Only a result above 0 means that type can be used; 0 and negative results both end the call
  // and are passed on to sd-bus.
  if (int r = ReadCoordType(bridge, m, error, type); r <= 0) return r;
  const std::string text = object.Name();
  const int count = Characters(text).Count();
  // An offset outside the text gets a default rectangle. The test also keeps the index into the
  // boxes below within range.
  if (offset < 0 || offset >= count) return ReplyRect(bridge, m, {});
  return ReplyRect(bridge, m,
                   InCoords(CharacterBoxes(object, count)[static_cast<std::size_t>(offset)], object, type));
}

// Joins the boxes of the characters from the start up to, but not including, the end, so a range
// over two lines gives one rectangle around both parts.
int GetRangeExtents(AtspiBridge& bridge, const Accessible& object, sd_bus_message* m, sd_bus_error* error) {
  int from = 0, to = 0;
  if (int r = bridge.Sd().message_read(m, "ii", &from, &to); r < 0) return r;
  CoordType type{};
  if (int r = ReadCoordType(bridge, m, error, type); r <= 0) return r;
  const std::string text = object.Name();
  const int count = Characters(text).Count();
  from = std::clamp(from, 0, count);
  // Any negative end means the end of the text, as in GetText(); it is replaced before the clamp,
  // which would otherwise turn it into 0.
  to = std::clamp(to < 0 ? count : to, 0, count);
  const std::vector<TRect> boxes = CharacterBoxes(object, count);
  TRect range;
  for (int i = from; i < to; ++i) {
    const TRect& box = boxes[static_cast<std::size_t>(i)];
    // Characters at a line break have boxes without width and are left out of the union.
    if (box.IsEmpty()) continue;
    range = range.Union(box);
  }
  // An empty result is sent as it is: converting it with InCoords() would move it by the origin
  // and give a position to a range that has none.
  return ReplyRect(bridge, m, range.IsEmpty() ? TRect{} : InCoords(range, object, type));
}

int GetOffsetAtPoint(AtspiBridge& bridge, const Accessible& object, sd_bus_message* m, sd_bus_error* error) {
  TPoint point;
  CoordType type{};
  if (int r = ReadPoint(bridge, m, error, point, type); r <= 0) return r;
  // The character boxes are in screen coordinates, so the point is moved there by adding the
  // origin of its own system: point (5, 5) with origin (100, 50) is tested as (105, 55).
  const TPoint origin = CoordOrigin(object, type);
  const TPoint screen{point.x + origin.x, point.y + origin.y};
  const std::string text = object.Name();
  const std::vector<TRect> boxes = CharacterBoxes(object, Characters(text).Count());
  // The first character whose box contains the point wins and ends the loop; -1 remains when none
  // does.
  int found = -1;
  for (std::size_t i = 0; i < boxes.size() && found < 0; ++i)
    if (boxes[i].Contains(screen)) found = static_cast<int>(i);
  return bridge.Sd().reply_method_return(m, "i", found);
}

int GetNSelections(sd_bus_message* m, void* userdata, sd_bus_error*) {
  return Bridge(userdata).Sd().reply_method_return(m, "i", 0);
}

// The index is read but makes no difference: there is no selection, so every index gets the empty
// range 0 to 0.
int GetSelection(sd_bus_message* m, void* userdata, sd_bus_error*) {
  int index = 0;
  if (int r = Bridge(userdata).Sd().message_read(m, "i", &index); r < 0) return r;
  return Bridge(userdata).Sd().reply_method_return(m, "ii", 0, 0);
}

// False tells the caller that the caret was not moved, whatever offset was asked for.
int SetCaretOffset(sd_bus_message* m, void* userdata, sd_bus_error*) {
  int offset = 0;
  if (int r = Bridge(userdata).Sd().message_read(m, "i", &offset); r < 0) return r;
  return Bridge(userdata).Sd().reply_method_return(m, "b", 0);
}

// One run without attributes covers the whole caption, so the answer is the same for every offset.
int GetAttributesAt(AtspiBridge& bridge, const Accessible& object, sd_bus_message* m, sd_bus_error*) {
  int offset = 0;
  if (int r = bridge.Sd().message_read(m, "i", &offset); r < 0) return r;
  const std::string text = object.Name();
  // The first 0 is the number of entries sd-bus expects for the array, so no keys or values follow
  // it; the second 0 and the count are the run's start and end.
  return bridge.Sd().reply_method_return(m, "a{ss}ii", 0, 0, Characters(text).Count());
}

int GetDefaultAttributes(sd_bus_message* m, void* userdata, sd_bus_error*) {
  // Here too the 0 is the number of entries: an empty dictionary.
  return Bridge(userdata).Sd().reply_method_return(m, "a{ss}", 0);
}

// The input signatures cover all that a handler reads, including what its helpers read:
// GetRangeExtents takes "ii" itself and leaves the "u" to ReadCoordType(). A changed signature
// needs the matching change in the handler.
sd_bus_vtable kText[] = {
    VtableStart(),
    SD_BUS_PROPERTY("CharacterCount", "i", Property<GetCharacterCount>, 0, 0),
    SD_BUS_PROPERTY("CaretOffset", "i", GetCaretOffset, 0, 0),
    SD_BUS_METHOD("GetText", "ii", "s", Method<GetText>, kOpen),
    SD_BUS_METHOD("GetCharacterAtOffset", "i", "i", Method<GetCharacterAtOffset>, kOpen),
    SD_BUS_METHOD("GetStringAtOffset", "iu", "sii", Method<GetStringAtOffset>, kOpen),
    SD_BUS_METHOD("GetTextAtOffset", "iu", "sii", Method<TextAtBoundary<Around::At>>, kOpen),
    SD_BUS_METHOD("GetTextBeforeOffset", "iu", "sii", Method<TextAtBoundary<Around::Before>>, kOpen),
    SD_BUS_METHOD("GetTextAfterOffset", "iu", "sii", Method<TextAtBoundary<Around::After>>, kOpen),
    SD_BUS_METHOD("GetCharacterExtents", "iu", "iiii", Method<GetCharacterExtents>, kOpen),
    SD_BUS_METHOD("GetRangeExtents", "iiu", "iiii", Method<GetRangeExtents>, kOpen),
    SD_BUS_METHOD("GetOffsetAtPoint", "iiu", "i", Method<GetOffsetAtPoint>, kOpen),
    SD_BUS_METHOD("GetNSelections", "", "i", GetNSelections, kOpen),
    SD_BUS_METHOD("GetSelection", "i", "ii", GetSelection, kOpen),
    SD_BUS_METHOD("SetCaretOffset", "i", "b", SetCaretOffset, kOpen),
    SD_BUS_METHOD("GetAttributes", "i", "a{ss}ii", Method<GetAttributesAt>, kOpen),
    SD_BUS_METHOD("GetDefaultAttributes", "", "a{ss}", GetDefaultAttributes, kOpen),
    SD_BUS_VTABLE_END,
};

}  // namespace

// The table is a static array because sd-bus goes on using it for as long as it is registered.
sd_bus_vtable* TextVtable() {
  return kText;
}

}  // namespace tk::a11y
