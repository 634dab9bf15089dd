/*
 * Checks the easing curves by sampling each one at 0, 0.5, 0.75 and 1 against expected values. It
 * also scans the swing curves for the height and position of their peak above one.
 */
#include "gui/easing.h"

#include <gtest/gtest.h>

TEST(Easing, ValuesAlongTheWay) {
  struct Case {
    const char* name;
    EasingCurve curve;
    float at0, at05, at075, at1;
  };
  const Case cases[] = {
      {"linear", EaseLinear, 0, 0.5f, 0.75f, 1},
      {"last quarter", EaseLastQuarter, 0, 0, 0, 1},
      {"sqrt", EaseSqrt, 0, 0.7071068f, 0.8660254f, 1},
      {"pow 0.35", EasePow035, 0, 0.7845841f, 0.9042144f, 1},
      {"swing half", EaseSqrtSwingHalf, 0, 0.9571068f, 1.1311904f, 1},
      {"swing third", EaseSqrtSwingThird, 0, 0.8737734f, 1.0428021f, 1},
      {"swing full", EaseSqrtSwingFull, 0, 1.2071068f, 1.3963555f, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NEAR(c.curve(0), c.at0, 1e-6);
    // The inner samples get a looser tolerance than the end points, because every curve must hit 0
    // and 1 exactly.
    EXPECT_NEAR(c.curve(0.5f), c.at05, 1e-5);
    EXPECT_NEAR(c.curve(0.75f), c.at075, 1e-5);
    EXPECT_NEAR(c.curve(1), c.at1, 1e-6);
  }
  // With 0 at 0.75 and 0.5 at 0.875, this curve stays flat until the last quarter and reaches half
  // midway through it.
  EXPECT_FLOAT_EQ(EaseLastQuarter(0.875f), 0.5f);
}

TEST(Easing, SwingCurvesPeakAboveOne) {
  struct Case {
    const char* name;
    EasingCurve curve;
    float peak, where;
  };
  const Case cases[] = {
      {"swing full", EaseSqrtSwingFull, 1.4036f, 0.7117f},
      {"swing half", EaseSqrtSwingHalf, 1.1321f, 0.7687f},
      {"swing third", EaseSqrtSwingThird, 1.0520f, 0.8216f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    float best = 0, bestT = 0;
    // Samples 4001 evenly spaced points, a step of 0.00025. The strict comparison keeps the first
    // t at which the highest value appears.
    for (int i = 0; i <= 4000; ++i) {
      const float t = static_cast<float>(i) / 4000.0f;
      if (c.curve(t) > best) best = c.curve(t), bestT = t;
    }
    EXPECT_NEAR(best, c.peak, 1e-3);
    // The peak's position is checked only to 1e-2, much looser than its height.
    EXPECT_NEAR(bestT, c.where, 1e-2);
  }
}
