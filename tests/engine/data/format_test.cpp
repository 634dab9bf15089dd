/*
 * Pins the output of the engine's printf-like Format and FormatW over tables of conversions,
 * including cases where a format and its arguments disagree. It also covers the integer power
 * helper and the text helpers for trimming, splitting, widening, narrowing, upper-casing and
 * replacing. Each row keeps the formatted result beside the expected text, so a failure shows
 * both.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/data/format.h"
#include "engine/data/text_utils.h"

namespace {

struct Row {
  std::string got;
  std::string expected;
};

struct WideRow {
  WString got;
  WString expected;
};

}  // namespace

// The table fixes these rules. A conversion with no argument, or with one of the wrong kind,
// prints nothing. An unknown conversion character is dropped with its percent sign and uses no
// argument, so %5.2f loses %5. and leaves the literal 2f. %f defaults to four decimals, precision
// stops at nine, and the integer part of %f is clamped to the 32-bit unsigned range.
TEST(Format, ConversionsTable) {
  const char* nullText = nullptr;
  const std::string name = "Game";
  const Row rows[] = {
      {Format("%d%c%s", 2, 92, "Game"), "2\\Game"},
      {Format("%s\\%s.sav", "/saves", name), "/saves\\Game.sav"},
      {Format("%05d", -42), "-0042"},
      {Format("%04d", -5), "-005"},
      {Format("%5d|%-5d|", -42, 7), "  -42|7    |"},
      {Format("%02d %x %X", 5, 255, 255), "05 ff FF"},
      {Format("%u %x", -1, -1), "4294967295 ffffffff"},
      {Format("%d %d", INT_MIN, INT64_MIN), "-2147483648 -9223372036854775808"},
      {Format("%u %d", UINT64_MAX, uint32_t{4000000000u}), "18446744073709551615 4000000000"},
      {Format("%d %c", 'A', 'A'), "65 A"},
      {Format("%s|%6s|%-6s|", nullText, "ab", "ab"), "(null)|    ab|ab    |"},
      {Format("%.2f %.2f %.2f %f", 0.996, -0.5, 2.25f, 3.0), "1.00 -0.50 2.25 3.0000"},
      {Format("%.9f %.12f", 0.5, 0.5), "0.500000000 0.500000000"},
      {Format("%.2f %.2f", 1e20, -1e20), "4294967295.00 -4294967295.00"},
      {Format("%5.2f", 1.5), "2f"},
      {Format("100%%"), "100%"},
      {Format("abc%"), "abc"},
      {Format("a%qb%d", 7), "ab7"},
      {Format("x%5"), "x"},
      {Format("x%-"), "x"},
      {Format("x%0", 1), "x"},
      // A conversion whose argument has the wrong kind prints nothing and
      // still uses the argument up.
      {Format("[%s][%d]", 5, 6), "[][6]"},
      {Format("[%d][%s]", "text", "next"), "[][next]"},
      {Format("[%f][%f]", 1, 2.0), "[][2.0000]"},
      {Format("[%s]", u"wide"), "[]"},
      {Format("[%d][%d]", 1), "[1][]"},
      {Format("%d %d %d %d %d %d %d %s %.1f %c", 1, 2u, int8_t{-3}, int64_t{4}, uint16_t{5}, size_t{6}, 7L,
              "eight", 9.25, '!'),
       "1 2 -3 4 5 6 7 eight 9.3 !"},
  };
  for (const Row& row : rows) EXPECT_EQ(row.got, row.expected);
}

TEST(Format, CapsHugeWidthsAndDecimals) {
  // Huge widths, zero-padded ones included, stop the output at 4096 characters.
  EXPECT_EQ(Format("%99999999999d", 1).size(), 4096u);
  EXPECT_EQ(Format("%099999s", "x").size(), 4096u);
  EXPECT_EQ(Format(std::string("%d"), 3), "3");
  // A null format gives an empty string.
  EXPECT_EQ(Format(static_cast<const char*>(nullptr), 3), "");
  // The view covers only its first two characters, %d, so only 3 is printed.
  EXPECT_EQ(Format(std::string_view("%d%d", 2), 3, 4), "3");
}

// FormatW keeps only the low 16 bits of a %c argument above 0xFFFF, so 0x1263A prints as U+263A,
// and a narrow string given to %s prints nothing.
TEST(FormatW, ConversionsTable) {
  const char16_t* nullText = nullptr;
  const WString name = u"Ana";
  const WideRow rows[] = {
      {FormatW(u"%.2f", 1.5), u"2f"},
      {FormatW(u"%f|%d", 7), u"|7"},
      {FormatW(u"%c", 0x263A), u"\u263A"},
      {FormatW(u"%c", 0x1263A), u"\u263A"},
      {FormatW(u"%s, %s!", name, u"hi"), u"Ana, hi!"},
      {FormatW(u"%s", nullText), u"(null)"},
      {FormatW(u"[%s]", "narrow"), u"[]"},
      {FormatW(u"%05d/%x %%", -42, 255), u"-0042/ff %"},
      {FormatW(u"%-4s|%3d", u"ab", 5), u"ab  |  5"},
      {FormatW(u"%5"), u""},
  };
  for (const WideRow& row : rows) EXPECT_EQ(row.got, row.expected);
}

// A negative exponent gives the reciprocal, 2 to the -2 being 0.25. The most negative int
// exponent, which has no positive int counterpart, still gives 1 for base 1.
TEST(PowInt, SquaresOverTheExponentBits) {
  EXPECT_EQ(PowInt(10.0f, 3), 1000.0f);
  EXPECT_EQ(PowInt(2.0f, -2), 0.25f);
  EXPECT_EQ(PowInt(7.5f, 0), 1.0f);
  EXPECT_EQ(PowInt(1.0f, INT_MIN), 1.0f);
  EXPECT_EQ(PowInt(-2.0f, 5), -32.0f);
}

TEST(TextUtils, TrimAndSplit) {
  std::string text = " \t key = value\r\n";
  Trim(text);
  EXPECT_EQ(text, "key = value");
  std::string blanks = " \t\r\n ";
  Trim(blanks);
  EXPECT_EQ(blanks, "");
  WString wide = u"\n  wide text \t";
  TrimW(wide);
  EXPECT_EQ(wide, u"wide text");
  WString wideBlanks = u"   ";
  TrimW(wideBlanks);
  EXPECT_EQ(wideBlanks, u"");

  std::vector<std::string> pieces{"kept"};
  // SplitString appends to the vector rather than clearing it, treats every character of the last
  // argument as a separator, and drops empty pieces.
  SplitString("  alpha  beta gamma  ", pieces, " ");
  EXPECT_EQ(pieces, (std::vector<std::string>{"kept", "alpha", "beta", "gamma"}));
  pieces.clear();
  SplitString("wood = (12, 3)\r\n\tstone", pieces, " =(,)\n\r\t");
  EXPECT_EQ(pieces, (std::vector<std::string>{"wood", "12", "3", "stone"}));
  pieces.clear();
  SplitString(" ,, ", pieces, " ,");
  EXPECT_TRUE(pieces.empty());
}

TEST(TextUtils, WidenNarrowUpperReplace) {
  EXPECT_EQ(Widen("ab\xE9"), u"ab\u00E9");
  // Narrow turns every unit above 0x7F into a question mark, é included, while Widen takes each
  // byte as the code point of the same value.
  EXPECT_EQ(Narrow(u"ok \u00E9\u263A"), "ok ??");
  EXPECT_EQ(Narrow(Widen("round trip")), "round trip");
  // Only ASCII letters change case; the byte 0xE9 passes through.
  EXPECT_EQ(ToUpper("wood_1\xE9z"), "WOOD_1\xE9Z");

  WString text = u"%A%%A%";
  ReplaceWithChar(text, u"%A%", u'\x01');
  EXPECT_EQ(text, WString(u"\x01\x01"));
  WString overlap = u"aaa";
  // Matches are replaced left to right without rescanning: the first two a become one a, and the
  // third is kept, giving aa.
  ReplaceWithChar(overlap, u"aa", u'a');
  EXPECT_EQ(overlap, u"aa");
  WString same = u"abc";
  // An empty pattern changes nothing.
  ReplaceWithChar(same, u"", u'x');
  EXPECT_EQ(same, u"abc");
}
