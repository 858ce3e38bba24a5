// org.a11y.atspi.Text of labels: their caption as read-only text without a caret.

#include <algorithm>
#include <string>
#include <vector>

#include "toolkit/accessibility/atspi/AtspiCall.h"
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
  int Count() const { return static_cast<int>(starts.size()); }
  int Clamp(int offset) const { return std::clamp(offset, 0, Count()); }
  std::string Slice(int from, int to) const {
    from = Clamp(from);
    to = Clamp(to);
    if (to <= from) return {};
    const std::size_t begin = starts[static_cast<std::size_t>(from)];
    const std::size_t end = to == Count() ? text.size() : starts[static_cast<std::size_t>(to)];
    return text.substr(begin, end - begin);
  }
  int CodePointAt(int offset) const {
    if (offset < 0 || offset >= Count()) return 0;
    const std::string one = Slice(offset, offset + 1);
    const auto lead = static_cast<unsigned char>(one[0]);
    const int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
    int value = extra ? lead & (0x3F >> extra) : lead;
    for (int i = 1; i <= extra && i < static_cast<int>(one.size()); ++i)
      value = (value << 6) | (static_cast<unsigned char>(one[static_cast<std::size_t>(i)]) & 0x3F);
    return value;
  }
  const std::string& text;
  std::vector<std::size_t> starts;
};

int GetCharacterCount(AtspiBridge& bridge, const Accessible& object, sd_bus_message* reply) {
  const std::string text = object.Name();
  return bridge.Sd().message_append(reply, "i", Characters(text).Count());
}

int GetCaretOffset(sd_bus*, const char*, const char*, const char*, sd_bus_message* reply, void* userdata,
                   sd_bus_error*) {
  return Bridge(userdata).Sd().message_append(reply, "i", -1);
}

int GetText(AtspiBridge& bridge, const Accessible& object, sd_bus_message* m, sd_bus_error*) {
  int from = 0, to = 0;
  if (int r = bridge.Sd().message_read(m, "ii", &from, &to); r < 0) return r;
  const std::string text = object.Name();
  const Characters chars(text);
  // An end of -1 means the end of the text.
  return bridge.Sd().reply_method_return(m, "s", chars.Slice(from, to < 0 ? chars.Count() : to).c_str());
}

int GetCharacterAtOffset(AtspiBridge& bridge, const Accessible& object, sd_bus_message* m, sd_bus_error*) {
  int offset = 0;
  if (int r = bridge.Sd().message_read(m, "i", &offset); r < 0) return r;
  const std::string text = object.Name();
  return bridge.Sd().reply_method_return(m, "i", Characters(text).CodePointAt(offset));
}

// A character alone for the character granularity (0); the whole caption for every wider one, since a
// label's caption is one line of one paragraph.
int TextAround(AtspiBridge& bridge, const Accessible& object, sd_bus_message* m, sd_bus_error*) {
  int offset = 0;
  std::uint32_t granularity = 0;
  if (int r = bridge.Sd().message_read(m, "iu", &offset, &granularity); r < 0) return r;
  const std::string text = object.Name();
  const Characters chars(text);
  int from = 0;
  int to = chars.Count();
  if (granularity == 0) {
    from = chars.Clamp(offset);
    to = chars.Clamp(offset + 1);
  }
  return bridge.Sd().reply_method_return(m, "sii", chars.Slice(from, to).c_str(), from, to);
}

int NoText(sd_bus_message* m, void* userdata, sd_bus_error*) {
  int offset = 0;
  std::uint32_t granularity = 0;
  if (int r = Bridge(userdata).Sd().message_read(m, "iu", &offset, &granularity); r < 0) return r;
  return Bridge(userdata).Sd().reply_method_return(m, "sii", "", 0, 0);
}

int GetNSelections(sd_bus_message* m, void* userdata, sd_bus_error*) {
  return Bridge(userdata).Sd().reply_method_return(m, "i", 0);
}

int SetCaretOffset(sd_bus_message* m, void* userdata, sd_bus_error*) {
  int offset = 0;
  if (int r = Bridge(userdata).Sd().message_read(m, "i", &offset); r < 0) return r;
  return Bridge(userdata).Sd().reply_method_return(m, "b", 0);
}

int GetAttributesAt(AtspiBridge& bridge, const Accessible& object, sd_bus_message* m, sd_bus_error*) {
  int offset = 0;
  if (int r = bridge.Sd().message_read(m, "i", &offset); r < 0) return r;
  const std::string text = object.Name();
  return bridge.Sd().reply_method_return(m, "a{ss}ii", 0, 0, Characters(text).Count());
}

int GetDefaultAttributes(sd_bus_message* m, void* userdata, sd_bus_error*) {
  return Bridge(userdata).Sd().reply_method_return(m, "a{ss}", 0);
}

sd_bus_vtable kText[] = {
    VtableStart(),
    SD_BUS_PROPERTY("CharacterCount", "i", Property<GetCharacterCount>, 0, 0),
    SD_BUS_PROPERTY("CaretOffset", "i", GetCaretOffset, 0, 0),
    SD_BUS_METHOD("GetText", "ii", "s", Method<GetText>, kOpen),
    SD_BUS_METHOD("GetCharacterAtOffset", "i", "i", Method<GetCharacterAtOffset>, kOpen),
    SD_BUS_METHOD("GetStringAtOffset", "iu", "sii", Method<TextAround>, kOpen),
    SD_BUS_METHOD("GetTextAtOffset", "iu", "sii", Method<TextAround>, kOpen),
    SD_BUS_METHOD("GetTextBeforeOffset", "iu", "sii", NoText, kOpen),
    SD_BUS_METHOD("GetTextAfterOffset", "iu", "sii", NoText, kOpen),
    SD_BUS_METHOD("GetNSelections", "", "i", GetNSelections, kOpen),
    SD_BUS_METHOD("SetCaretOffset", "i", "b", SetCaretOffset, kOpen),
    SD_BUS_METHOD("GetAttributes", "i", "a{ss}ii", Method<GetAttributesAt>, kOpen),
    SD_BUS_METHOD("GetDefaultAttributes", "", "a{ss}", GetDefaultAttributes, kOpen),
    SD_BUS_VTABLE_END,
};

}  // namespace

sd_bus_vtable* TextVtable() {
  return kText;
}

}  // namespace tk::a11y
