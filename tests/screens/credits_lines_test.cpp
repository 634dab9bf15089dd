/*
 * Tests for turning a UTF-16LE credits file into positioned lines, for choosing which lines a
 * scroll position draws, and for deciding when the closing fade is due. Build encodes a u16 string
 * as the bytes a file would hold, parses them with KeyValueList and hands the list to
 * BuildCreditsLines with the kHalf origin. The expected y values are measured from that origin. As
 * the cases expect, each text line moves y down by twice its size plus any gap set before it, and
 * the size goes back to 12 after every text.
 */
#include "screens/credits_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/data/key_value_list.h"

namespace {

// Origin handed to BuildCreditsLines. With no size or gap, the first line sits at kHalf + 24,
// twice the default size of 12.
constexpr float kHalf = 384.0f;

// A credits file as its UTF-16LE bytes.
std::vector<CreditsLine> Build(const std::u16string& text) {
  std::string bytes;
  for (char16_t unit : text) {
    // The low byte goes first and then the high byte, so u"A" becomes the two bytes 0x41, 0x00,
    // which is the little-endian order the parser is fed.
    bytes += static_cast<char>(unit & 0xFF);
    bytes += static_cast<char>(unit >> 8);
  }
  KeyValueList list;
  list.Parse(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<uint32_t>(bytes.size()));
  return BuildCreditsLines(list, kHalf);
}

struct Expected {
  std::u16string text;
  float y, size;
};

}  // namespace

TEST(CreditsLines, SizesAndGapsApplyToTheNextTextOnly) {
  struct Case {
    const char* what;
    std::u16string file;
    std::vector<Expected> lines;
  } cases[] = {
      {"default size 12", u"txt = Olvani\n", {{u"Olvani", kHalf + 24, 12}}},
      {"size 24 spaces 48", u"fs = 24\ntxt = A\ntxt = B\n", {{u"A", kHalf + 48, 24}, {u"B", kHalf + 72, 12}}},
      {"a gap adds to the spacing", u"txt = A\noffs = 30\nfs=20\ntxt = B\n", {{u"A", kHalf + 24, 12}, {u"B", kHalf + 94, 20}}},
      {"a negative gap", u"fs = 10\ntxt = A\noffs = -30\ntxt = B\n", {{u"A", kHalf + 20, 10}, {u"B", kHalf + 14, 12}}},
      {"a trailing size and gap are dropped", u"txt = A\nfs = 40\noffs = 9\n", {{u"A", kHalf + 24, 12}}},
      {"other keys and case are ignored", u"FS = 40\ncolour = red\ntxt = A\n", {{u"A", kHalf + 24, 12}}},
      {"repeated keys all count", u"txt = A\ntxt = A\n", {{u"A", kHalf + 24, 12}, {u"A", kHalf + 48, 12}}},
      {"a decimal point in any locale", u"fs = 1.5\ntxt = A\n", {{u"A", kHalf + 3, 1.5f}}},
      {"no number reads as 0", u"fs = big\ntxt = A\n", {{u"A", kHalf, 0}}},
      {"texts keep their markups and equals signs", u"txt = ^2a = b\n", {{u"^2a = b", kHalf + 24, 12}}},
      {"an empty file", u"", {}},
  };
  // Trace of the gap case: A sits at 24 with size 12, then the gap of 30 and B's own 2 × 20 give
  // 24 + 30 + 40 = 94.
  for (const Case& c : cases) {
    const std::vector<CreditsLine> lines = Build(c.file);
    ASSERT_EQ(lines.size(), c.lines.size()) << c.what;
    for (size_t i = 0; i < lines.size(); ++i) {
      EXPECT_EQ(lines[i].text, c.lines[i].text) << c.what;
      EXPECT_FLOAT_EQ(lines[i].y, c.lines[i].y) << c.what << " line " << i;
      EXPECT_FLOAT_EQ(lines[i].size, c.lines[i].size) << c.what << " line " << i;
    }
  }
}

TEST(CreditsLines, TheViewDrawsWhatIsOnScreenAndCountsWhatHasGone) {
  // Lines 100 apart: y = 100, 200, 300, 400 below the origin.
  std::vector<CreditsLine> lines(4);
  for (size_t i = 0; i < lines.size(); ++i) lines[i].y = 100.0f * float(i + 1);
  struct Case {
    float s;
    int firstVisible;
    std::vector<int> drawn;
  } cases[] = {
      {0, 0, {0, 1, 2}},    // line 3 at -400 is still below the bottom edge (-396)
      {-200, 0, {0}},
      {-300, 0, {}},        // nothing up yet
      {505, 0, {1, 2, 3}},  // line 0 at 405 has gone
      {700, 1, {2, 3}},
      {1000, 3, {}},        // every line has gone
      {10000, 3, {}},
  };
  for (const Case& c : cases) {
    const CreditsView view = ViewCredits(lines, 0, c.s, 384);
    EXPECT_EQ(view.firstVisible, c.firstVisible) << "s " << c.s;
    EXPECT_EQ(view.drawn, c.drawn) << "s " << c.s;
  }
  // Starting later skips the lines before firstVisible.
  EXPECT_EQ(ViewCredits(lines, 2, 0, 384).drawn, (std::vector<int>{2}));
}

TEST(CreditsLines, TheRollEnds) {
  struct Case {
    const char* what;
    int firstVisible, count;
    bool fadeOutRunning, due;
  } cases[] = {
      {"one line never ends", 0, 1, false, false},
      {"no lines never end", 0, 0, false, false},
      {"second-last line gone: the last one still shows", 8, 10, false, false},
      {"last line gone: the fade starts", 9, 10, false, true},
      {"last line gone as the fade runs: no restart", 9, 10, true, false},
      {"still rolling", 5, 10, false, false},
      {"two lines: from the start", 0, 2, false, false},
      {"two lines: the last one gone", 1, 2, false, true},
  };
  // The fade is due only once firstVisible reaches count - 1 with no fade running and at least two
  // lines. With one line that index is 0 from the start, yet the case expects no fade.
  for (const Case& c : cases) EXPECT_EQ(CreditsFadeDue(c.firstVisible, c.count, c.fadeOutRunning), c.due) << c.what;
}
