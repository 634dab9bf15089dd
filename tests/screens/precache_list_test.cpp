/*
 * Tests for SplitPrecacheLines, which appends each line of a byte buffer to a list of names. A
 * line counts once it is ended by LF, CR-LF or a lone CR, and a last line with no ending is
 * dropped. Empty lines stay, names are not trimmed, and a leading UTF-8 byte-order mark is
 * skipped.
 */
#include "screens/precache_list.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

struct SplitCase {
  const char* what;
  std::string text;
  std::vector<std::string> names;
};

// The bytes in a buffer of exactly their size, so that ASan sees any read
// past the end.
std::vector<std::string> Split(const std::string& text) {
  std::unique_ptr<uint8_t[]> bytes(new uint8_t[text.size()]);
  std::memcpy(bytes.get(), text.data(), text.size());
  std::vector<std::string> out;
  SplitPrecacheLines(bytes.get(), static_cast<uint32_t>(text.size()), out);
  return out;
}

}  // namespace

TEST(PrecacheList, SplitsEveryEndedLineAndKeepsNamesAsWritten) {
  const SplitCase cases[] = {
      {"CR-LF after every line", "menu_bg\r\nsplash2\r\n", {"menu_bg", "splash2"}},
      {"LF only", "menu_bg\nsplash2\n", {"menu_bg", "splash2"}},
      {"mixed ends", "a\nb\r\nc\n", {"a", "b", "c"}},
      {"no end after the last line", "menu_bg\r\nsplash2", {"menu_bg"}},
      {"a lone CR at the very end", "menu_bg\r\nsplash2\r", {"menu_bg", "splash2"}},
      {"a lone CR inside", "a\rb\r\n", {"a", "b"}},
      {"empty lines stay as empty names", "\r\na\r\n\r\n", {"", "a", ""}},
      {"names are not trimmed", " a b \r\n", {" a b "}},
      {"one CR only", "\r", {""}},
      {"empty file", "", {}},
      {"a byte-order mark is no part of the first name", "\xEF\xBB\xBFmenu_bg\r\nsplash2\r\n", {"menu_bg", "splash2"}},
  };
  // A lone CR at the very end still ends "splash2", whereas an unended "splash2" is dropped.
  for (const SplitCase& c : cases) EXPECT_EQ(Split(c.text), c.names) << c.what;
}

TEST(PrecacheList, AppendsToWhatTheListHoldsAndIgnoresMissingData) {
  // Starts non-empty to show that the split appends to the list rather than replacing it.
  std::vector<std::string> out = {"button_click.ogg"};
  SplitPrecacheLines(nullptr, 5, out);  // a missing file adds nothing
  const std::string text = "menu_bg\r\n";
  SplitPrecacheLines(reinterpret_cast<const uint8_t*>(text.data()), static_cast<uint32_t>(text.size()), out);
  EXPECT_EQ(out, (std::vector<std::string>{"button_click.ogg", "menu_bg"}));
}
