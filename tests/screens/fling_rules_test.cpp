// The release rules of the market's strip and the achievements column, and
// the damping of a drag past an end.
#include "screens/fling_rules.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

struct Case {
  const char* what;
  // m, r and F are passed in that order as the rule's three arguments.
  float m, r, F;
  float shift;
  EasingCurve easing;  // null: no movement
  float timeFactor;
};

// Runs one rule on a case. easing and timeFactor are compared only when the rule moves, so the 1
// written for dropped flings is never checked.
void Check(FlingStop (*rule)(float, float, float), const Case& c) {
  SCOPED_TRACE(c.what);
  const FlingStop stop = rule(c.m, c.r, c.F);
  EXPECT_FLOAT_EQ(stop.shift, c.shift);
  EXPECT_EQ(stop.Moves(), c.easing != nullptr);
  if (c.easing) {
    EXPECT_EQ(stop.easing, c.easing);
    EXPECT_FLOAT_EQ(stop.timeFactor, c.timeFactor);
  }
}

}  // namespace

TEST(FlingRules, TheMarketStripSpringsBackStopsWithASwingOrTravelsOn) {
  // The two market swing cases use EaseSqrtSwingHalf with timeFactor 2. A fling of 4 in either
  // direction is dropped, so Moves() must be false.
  const Case cases[] = {
      {"pulled past the start springs back", 30, 200, -50, 30, EaseSqrt, 1},
      {"past the end springs back to it", -400, -60, 10, -60, EaseSqrt, 1},
      {"a short strip never goes back past its start", -20, -300, 0, -20, EaseSqrt, 1},
      {"a fling past the start stops at it with a swing", -100, 300, -250, -100, EaseSqrtSwingHalf, 2},
      {"a fling past the end stops at it with a swing", -100, 80, 200, 80, EaseSqrtSwingHalf, 2},
      {"a small fling is dropped", -100, 300, 4, 0, nullptr, 1},
      {"and so is a small one backwards", -100, 300, -4, 0, nullptr, 1},
      {"a fling within the strip travels on", -100, 300, 120, 120, EaseSqrt, 1},
  };
  for (const Case& c : cases) Check(MarketRelease, c);
}

TEST(FlingRules, TheAchievementsColumnSwingsFullyOverShortStopsAndAThirdFromThreeHundred) {
  // The swing curve switches at 300: a stop at 120 or -200 keeps EaseSqrtSwingFull, while a stop
  // at 450 or -300 takes EaseSqrtSwingThird. A fling of -8 is still dropped.
  const Case cases[] = {
      {"pulled down past the top goes back up", -40, -900, 100, -40, EasePow035, 1},
      {"pulled up past the bottom goes back down", 1500, 25, -30, 25, EasePow035, 1},
      {"a fling past the top, short way", 120, -900, 500, 120, EaseSqrtSwingFull, 1},
      {"a fling past the top, long way", 450, -900, 1000, 450, EaseSqrtSwingThird, 1},
      {"a fling past the bottom, short way", 900, -200, -400, -200, EaseSqrtSwingFull, 1},
      {"a fling past the bottom, long way", 500, -300, -800, -300, EaseSqrtSwingThird, 1},
      {"eight units or less is dropped", 500, -900, -8, 0, nullptr, 1},
      {"a fling within the column travels on", 500, -900, -200, -200, EasePow035, 1},
  };
  for (const Case& c : cases) Check(TrophyRelease, c);
}

TEST(FlingRules, DampingPastAnEndKeepsTheDirection) {
  struct DampCase {
    float d, power, expected;
  } cases[] = {
      {100, 0.9f, 100 - std::pow(100.0f, 0.9f)},
      {-100, 0.85f, -100 + std::pow(100.0f, 0.85f)},
      {16, 0.75f, 8},
      {-16, 0.75f, -8},
      {0.5f, 0.9f, 0},   // |d|^0.9 > |d| would turn it round
      {-0.3f, 0.75f, 0},
      {0, 0.9f, 0},
  };
  // The expected value is d minus |d|^power, with d's sign kept. For example, 16^0.75 = 8 gives 16
  // - 8 = 8. Below 1 the power exceeds |d|, so the result is held at 0 instead of flipping sign.
  for (const DampCase& c : cases) EXPECT_FLOAT_EQ(DampPastEnd(c.d, c.power), c.expected) << c.d;
}
