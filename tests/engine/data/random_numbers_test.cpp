/*
 * Pins the pseudo-random generator and the text-to-number helpers. Seeded with 1, Rand gives a
 * fixed opening run of values. The parsers read a leading number the way the C library does, with
 * a dot as the decimal mark.
 */
#include <gtest/gtest.h>

#include "engine/data/numbers.h"
#include "engine/data/random.h"

TEST(Rand, FollowsTheClassicSequence) {
  SeedRand(1);
  const int expected[] = {41, 18467, 6334, 26500, 19169};
  for (int value : expected) EXPECT_EQ(Rand(), value);
  SeedRand(12345);
  for (int i = 0; i < 1000; ++i) {
    int r = Rand();
    ASSERT_GE(r, 0);
    ASSERT_LE(r, kRandMax);
  }
}

TEST(Numbers, ParseLikeTheCLibraryWithADot) {
  struct Case { const char* text; int i; float f; };
  // The int parse stops at a dot or an exponent, so "1e2" gives 1 but 100.0f, and a value too
  // large for an int saturates.
  const Case cases[] = {
      {"42", 42, 42.0f}, {"  -7.5xyz", -7, -7.5f}, {"+3", 3, 3.0f}, {"", 0, 0.0f},
      {"abc", 0, 0.0f}, {"1e2", 1, 100.0f}, {"99999999999", 2147483647, 99999999999.0f},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ParseInt(c.text), c.i) << c.text;
    EXPECT_FLOAT_EQ(ParseFloat(c.text), c.f) << c.text;
  }
  int i = 0;
  float f = 0;
  EXPECT_TRUE(TryParseInt(" 12 ", i));
  EXPECT_EQ(i, 12);
  EXPECT_FALSE(TryParseInt("12x", i));
  EXPECT_TRUE(TryParseFloat("0.25", f));
  EXPECT_EQ(f, 0.25f);
  EXPECT_FALSE(TryParseFloat("0,25", f));
  EXPECT_EQ(FloatToText(0.1f), "0.1");
}
