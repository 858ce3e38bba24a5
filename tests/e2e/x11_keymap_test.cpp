// Access keys on the user's keyboard layouts: keymaps compiled by xkbcommon from the system's layout
// data, as the X server would hand them over, and keys pressed by their position on the keyboard.
#include <gtest/gtest.h>
#include <xkbcommon/xkbcommon.h>

#include <algorithm>
#include <memory>
#include <string>

#include "toolkit/backends/x11/KeyMap.h"
#include "toolkit/core/Keys.h"

namespace {

// evdev key positions as XKB numbers them: the key labelled A, Q, Y and Z on a US keyboard.
constexpr xkb_keycode_t kKeyA = 38;
constexpr xkb_keycode_t kKeyQ = 24;
constexpr xkb_keycode_t kKeyY = 29;
constexpr xkb_keycode_t kKeyZ = 52;
constexpr xkb_keycode_t kKey1 = 10;
constexpr xkb_keycode_t kReturn = 36;
constexpr xkb_keycode_t kF4 = 70;

struct Keymap {
  std::unique_ptr<xkb_context, decltype(&xkb_context_unref)> context{xkb_context_new(XKB_CONTEXT_NO_FLAGS),
                                                                     &xkb_context_unref};
  std::unique_ptr<xkb_keymap, decltype(&xkb_keymap_unref)> keymap{nullptr, &xkb_keymap_unref};
  std::unique_ptr<xkb_state, decltype(&xkb_state_unref)> state{nullptr, &xkb_state_unref};

  // `layouts` as setxkbmap takes them; `active` is the index of the layout in use.
  Keymap(const char* layouts, xkb_layout_index_t active) {
    const xkb_rule_names names{"evdev", "pc105", layouts, "", ""};
    keymap.reset(xkb_keymap_new_from_names(context.get(), &names, XKB_KEYMAP_COMPILE_NO_FLAGS));
    if (!keymap) return;
    state.reset(xkb_state_new(keymap.get()));
    xkb_state_update_mask(state.get(), 0, 0, 0, 0, 0, active);
  }
  std::optional<std::uint16_t> Key(xkb_keycode_t key) {
    return tk::x11::VirtualKeyOf(*tk::x11::XkbCommon::Load(), keymap.get(), state.get(), key);
  }
};

struct LayoutCase {
  const char* layouts;
  xkb_layout_index_t active;
  xkb_keycode_t key;
  std::uint16_t expected;
};

const char* KeyName(xkb_keycode_t key) {
  switch (key) {
    case kKeyA:
      return "A";
    case kKeyQ:
      return "Q";
    case kKeyY:
      return "Y";
    case kKeyZ:
      return "Z";
    case kKey1:
      return "1";
    default:
      return "other";
  }
}

// "fr_1_keyQ" for the key labelled Q on a US keyboard with the second of "fr,..." active.
std::string CaseName(const LayoutCase& c) {
  std::string name = c.layouts;
  std::replace(name.begin(), name.end(), ',', '_');
  return name + "_" + std::to_string(c.active) + "_key" + KeyName(c.key);
}

void PrintTo(const LayoutCase& c, std::ostream* out) {
  *out << CaseName(c);
}

class AccessKeys : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(AccessKeys, FollowTheLetterOnTheKey) {
  const LayoutCase& c = GetParam();
  Keymap map(c.layouts, c.active);
  ASSERT_TRUE(map.keymap) << "no keymap for " << c.layouts << " (is xkb-data installed?)";
  EXPECT_EQ(map.Key(c.key), c.expected) << c.layouts << " layout " << c.active << ", key " << c.key;
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, AccessKeys,
    ::testing::Values(LayoutCase{"us", 0, kKeyA, 'A'}, LayoutCase{"us", 0, kKeyQ, 'Q'},
                      // AZERTY: A and Q change places.
                      LayoutCase{"fr", 0, kKeyQ, 'A'}, LayoutCase{"fr", 0, kKeyA, 'Q'},
                      // The digit row takes Shift for digits there; the key is its digit all the same.
                      LayoutCase{"fr", 0, kKey1, '1'},
                      // QWERTZ: Y and Z change places.
                      LayoutCase{"de", 0, kKeyY, 'Z'}, LayoutCase{"de", 0, kKeyZ, 'Y'},
                      // A Cyrillic layout active: the letter of the first layout that has a Latin one.
                      LayoutCase{"ru,us", 0, kKeyA, 'A'}, LayoutCase{"us,ru", 1, kKeyA, 'A'},
                      LayoutCase{"ru,fr", 0, kKeyQ, 'A'},
                      // A Latin layout active beside another Latin one: its own letter wins.
                      LayoutCase{"us,fr", 1, kKeyQ, 'A'}, LayoutCase{"fr,us", 1, kKeyQ, 'Q'}),
    [](const ::testing::TestParamInfo<LayoutCase>& info) { return CaseName(info.param); });

TEST(FixedKeys, MeanTheSameOnEveryLayout) {
  for (const char* layouts : {"us", "fr", "ru"}) {
    Keymap map(layouts, 0);
    ASSERT_TRUE(map.keymap) << layouts;
    EXPECT_EQ(map.Key(kReturn), tk::vk::Return) << layouts;
    EXPECT_EQ(map.Key(kF4), tk::vk::F4) << layouts;
  }
}

// As the classic platform keeps a letter key's virtual key under any layout: the key's letter on a US
// keyboard, whatever alphabet it carries.
TEST(LayoutWithoutLatinLetters, GivesEachLetterKeyItsLetterOnAUsKeyboard) {
  for (const char* layouts : {"ru", "ua", "gr"}) {
    Keymap map(layouts, 0);
    ASSERT_TRUE(map.keymap) << layouts;
    EXPECT_EQ(map.Key(kKeyA), 'A') << layouts;
    EXPECT_EQ(map.Key(kKeyQ), 'Q') << layouts;
    EXPECT_EQ(map.Key(kKeyZ), 'Z') << layouts;
    EXPECT_EQ(map.Key(kKey1), '1') << layouts << ": digits stay digits";
  }
  Keymap ru("ru", 0);
  constexpr xkb_keycode_t kComma = 59;  // a letter on the Cyrillic layout, a comma on the US one
  EXPECT_EQ(ru.Key(kComma), std::nullopt);
}

TEST(UsLetterOfKey, NamesTheLettersOfTheThreeRowsOnly) {
  const std::pair<const char*, std::optional<std::uint16_t>> cases[] = {
      {"AC01", 'A'},          {"AD01", 'Q'},          {"AD10", 'P'},
      {"AB07", 'M'},          {"AC09", 'L'},          {"AB08", std::nullopt},  // the comma key
      {"AD11", std::nullopt}, {"AE01", std::nullopt}, {"AC00", std::nullopt},
      {"RTRN", std::nullopt}, {"", std::nullopt},     {"AC1", std::nullopt},
  };
  for (const auto& [name, letter] : cases)
    EXPECT_EQ(tk::x11::UsLetterOfKey(name), letter) << name;
}

}  // namespace
