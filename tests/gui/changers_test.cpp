/*
 * Tests the changers that animate a GUIControl's alpha, scale, font size, colour, rect, uv and
 * visibility. Finite changers are driven directly with Update(dt in seconds, control), which
 * returns whether they finished; each Step gives the value expected after that call.
 * GUIControl::Update takes milliseconds and runs the changers in its list. AddChanger runs a
 * changer once with 0, so nothing moves at once, and a changer is dropped from the list when it
 * finishes. Random changers are seeded with SeedRand so their targets repeat between runs.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include "engine/data/random.h"
#include "gui/changers.h"
#include "gui/endless_changers.h"
#include "gui/gui_control.h"

namespace {

using Reader = double (*)(const GUIControl&);
// Reads alpha as a byte from 0 to 255, not as 0..1.
double Alpha(const GUIControl& c) { return c.GetAlpha(); }
double Scale(const GUIControl& c) { return c.scale; }
double FontSize(const GUIControl& c) { return c.fontSize; }
double Colour(const GUIControl& c) { return c.color; }
double RectX0(const GUIControl& c) { return c.rect.x0; }
double RectY1(const GUIControl& c) { return c.rect.y1; }

struct Step {
  float dt;  // seconds; the first step of a case is the 0 of AddChanger
  double value;
  bool finished;
};

// Each case gets a factory rather than a changer, so every run of the loop builds a fresh one.
// setUp is copied into the lambda.
template <typename T>
std::function<GUIChanger*()> Make(ChangerTiming timing, float time, std::function<void(T&)> setUp) {
  return [=] {
    T* c = new T(timing, time);
    setUp(*c);
    return c;
  };
}

const float kNaN = std::numeric_limits<float>::quiet_NaN();

}  // namespace

TEST(Changers, FiniteChangersStepByStep) {
  using T = ChangerTiming;
  struct Case {
    const char* what;
    std::function<GUIChanger*()> make;
    Reader read;
    std::vector<Step> steps;
  };
  // Worked number for the first case: after 0.5 of 2 s, alpha is 0.75 x 255 = 191.25, read as 191.
  // In the clamped case, the start of 1.5 shows 255, and at 0.5 s the value 0.25 gives 63.
  const Case cases[] = {
      {"alpha 1 to 0 over 2 s", Make<AlphaChanger>(T::ByDuration, 2, [](AlphaChanger& c) { c.from = 1, c.to = 0; }),
       Alpha, {{0, 255, false}, {0.5f, 191, false}, {1.5f, 0, true}}},
      {"alpha past 0..1 is clamped", Make<AlphaChanger>(T::ByDuration, 1, [](AlphaChanger& c) { c.from = 1.5f, c.to = -1; }),
       Alpha, {{0, 255, false}, {0.5f, 63, false}, {0.5f, 0, true}}},
      {"scale at speed 0.5 takes 0.2 s", Make<ScaleChanger>(T::BySpeed, 0.5f, [](ScaleChanger& c) { c.from = 1, c.to = 2; }),
       Scale, {{0, 1, false}, {0.1f, 1.5, false}, {0.1f, 2, true}}},
      {"the corner at speed 1 takes 2.5 s", Make<RectChanger>(T::BySpeed, 1, [](RectChanger& c) {
         // Both corners must arrive together. x0 goes 0 to 300 (150 at 1.25 s, 294 at 2.45 s)
         // while y1 goes 10 to -9000 (-4495 half way).
         c.SetRects(Rect(0, 0, 10, 10), Rect(300, 400, 5000, -9000));
       }),
       RectX0, {{0, 0, false}, {1.25f, 150, false}, {1.2f, 294, false}, {0.06f, 300, true}}},
      {"the far corner moves in the same time", Make<RectChanger>(T::BySpeed, 1, [](RectChanger& c) {
         c.SetRects(Rect(0, 0, 10, 10), Rect(300, 400, 5000, -9000));
       }),
       RectY1, {{0, 10, false}, {1.25f, -4495, false}, {1.25f, -9000, true}}},
      {"colour at speed 2 takes 0.05 s", Make<ColorChanger>(T::BySpeed, 2, [](ColorChanger& c) {
         c.SetColors(0xFF000000, 0xFFFFFFFF);
       }),
       Colour, {{0, 0xFF000000, false}, {0.025f, 0xFF7F7F7F, false}, {0.025f, 0xFFFFFFFF, true}}},
      {"font size with the last-quarter curve", Make<FontSizeChanger>(T::ByDuration, 1, [](FontSizeChanger& c) {
         c.from = 10, c.to = 20;
         // Nothing moves through 0.5 s. At 0.875 s, half of the last quarter, the size is 15.
         c.easing = EaseLastQuarter;
       }),
       FontSize, {{0, 10, false}, {0.5f, 10, false}, {0.375f, 15, false}, {0.125f, 20, true}}},
      {"finishNow jumps to the end", Make<ScaleChanger>(T::ByDuration, 10, [](ScaleChanger& c) {
         c.from = 1, c.to = 3;
         // Here and in the next four cases (finishNow, equal ends, speed 0, NaN duration), the
         // first call sets the end value and reports finished.
         c.finishNow = true;
       }),
       Scale, {{0, 3, true}}},
      {"by speed with from equal to to: done at once", Make<ScaleChanger>(T::BySpeed, 1, [](ScaleChanger& c) {
         c.from = c.to = 2;
       }),
       Scale, {{0, 2, true}}},
      {"a speed of 0 would never end: done at once", Make<AlphaChanger>(T::BySpeed, 0, [](AlphaChanger& c) {
         c.from = 1, c.to = 0;
       }),
       Alpha, {{0, 0, true}}},
      {"a speed of 0 with from equal to to", Make<FontSizeChanger>(T::BySpeed, 0, [](FontSizeChanger& c) {
         c.from = c.to = 12;
       }),
       FontSize, {{0, 12, true}}},
      {"a duration that is no number", Make<ScaleChanger>(T::ByDuration, kNaN, [](ScaleChanger& c) {
         c.from = 1, c.to = 4;
       }),
       Scale, {{0, 4, true}}},
      {"inactive: frozen, never finished", Make<ScaleChanger>(T::ByDuration, 0.1f, [](ScaleChanger& c) {
         c.from = 1, c.to = 4;
         // Inactive, the changer leaves scale at 1 and never finishes, even after 5 s.
         c.active = false;
       }),
       Scale, {{0, 1, false}, {5, 1, false}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GUIControl control;
    control.rect = Rect(0, 0, 10, 10);
    // The changer is never added to the control, so the test owns it.
    std::unique_ptr<GUIChanger> changer(c.make());
    for (const Step& s : c.steps) {
      SCOPED_TRACE(s.dt);
      EXPECT_EQ(changer->Update(s.dt, &control), s.finished);
      EXPECT_NEAR(c.read(control), s.value, 1e-3);
    }
  }
}

TEST(Changers, VisibilityTogglesOnItsFirstRealStep) {
  GUIControl control;
  control.AddChanger(new VisibleChanger());
  EXPECT_TRUE(control.visible);  // not at once
  // The first real step toggles visibility, and the finished changer leaves the list.
  control.Update(16);
  EXPECT_FALSE(control.visible);
  EXPECT_TRUE(control.changers.empty());

  // A blocking fade, then the switch: the control hides when the fade ends.
  control.visible = true;
  auto* fade = new AlphaChanger(ChangerTiming::ByDuration, 0.1f);
  fade->from = 1, fade->to = 0;
  fade->blocking = true;
  // Blocking holds the switch behind it until the fade is done. Two 50 ms steps end the 0.1 s
  // fade, and the switch acts only on the next update.
  control.AddChanger(fade);
  control.AddChanger(new VisibleChanger());
  control.Update(50);
  control.Update(50);  // the fade finishes; the switch still waits
  EXPECT_EQ(control.GetAlpha(), 0);
  EXPECT_TRUE(control.visible);
  control.Update(16);
  EXPECT_FALSE(control.visible);
}

TEST(Changers, SwayingChangers) {
  GUIControl control;
  control.rect = Rect(0, 0, 20, 10);
  auto* sway = new PosInfChanger(Point{0, 8}, 2.0f);
  auto* pulse = new ScaleInfChanger(ChangerTiming::BySpeed, 3.0f);
  pulse->amplitude = 0.1f;
  auto* size = new FontSizeInfChanger(ChangerTiming::BySpeed, 1.0f);
  size->base = 12, size->amplitude = 2;
  control.AddChanger(sway);
  control.AddChanger(pulse);
  control.AddChanger(size);
  for (float t : {0.25f, 0.5f, 0.75f}) {
    SCOPED_TRACE(t);
    control.Update(250);
    // With amplitude 8 and speed 2, y0 at time t is 8 sin 2t from its start. The height stays 10.
    EXPECT_NEAR(control.rect.y0, 8 * std::sin(t * 2.0f), 1e-4);  // around where it stood
    EXPECT_NEAR(control.rect.y1 - control.rect.y0, 10, 1e-4);
    EXPECT_NEAR(control.scale, 1 + 0.1 * std::sin(t * 3.0f), 1e-5);
    EXPECT_NEAR(control.fontSize, 12 + 2 * std::sin(t), 1e-5);
  }
  // These changers never finish, so all three remain.
  EXPECT_EQ(control.changers.size(), 3u);
  sway->active = false;
  const float y = control.rect.y0;
  control.Update(250);
  EXPECT_FLOAT_EQ(control.rect.y0, y);
}

TEST(Changers, TextureScrollWrapsNearZero) {
  GUIControl control;
  control.uv = Rect(0.9995f, 0, 1.9995f, 1);
  auto* scroll = new TCInfChanger(ChangerTiming::BySpeed, 1.0f);
  scroll->speedX = 0.001f;
  scroll->speedY = -0.5f;
  // Pushing directly skips the 0-time run AddChanger would make.
  control.changers.push_back(scroll);  // without AddChanger's first run
  control.Update(16);
  // u0 passes 1 and is shifted down by one, from 0.9995 to 0.0005, while the width stays 1.
  EXPECT_NEAR(control.uv.x0, 0.0005f, 1e-6);
  EXPECT_NEAR(control.uv.x1, 1.0005f, 1e-6);
  EXPECT_NEAR(control.uv.y0, -0.5f, 1e-6);
  EXPECT_TRUE(control.wrapUV);
  control.Update(16);
  control.Update(16);  // v0 reaches -1.5 and comes back to -0.5
  EXPECT_NEAR(control.uv.y0, -0.5f, 1e-6);
  EXPECT_NEAR(control.uv.y1, 0.5f, 1e-6);
}

TEST(Changers, FlickerStaysWithinItsAmplitude) {
  // The seed fixes the random targets, so the exact alpha values below repeat between runs.
  SeedRand(7);
  GUIControl control;
  control.SetAlpha(0);
  auto* flicker = new AlphaInfChanger(ChangerTiming::BySpeed, 0.2f);
  flicker->amplitude = 0.3f;
  control.AddChanger(flicker);
  control.Update(100);
  // The first fade runs from 0 to 1 over 200 ms, so 100 ms gives 127.
  EXPECT_EQ(control.GetAlpha(), 127);  // half way of the first fade, 0 to 1
  control.Update(100);                 // the step: a new target, no change
  EXPECT_EQ(control.GetAlpha(), 127);
  int lowest = 255;
  for (int i = 0; i < 400; ++i) {
    control.Update(30);
    // The first 61 steps are skipped so the opening fade does not count toward the lowest value.
    if (i > 60) lowest = std::min<int>(lowest, control.GetAlpha());
    // Targets stay within 1 minus the amplitude and 1, here 0.7..1.
    EXPECT_GE(flicker->target, 0.7f);
    EXPECT_LE(flicker->target, 1.0f);
  }
  EXPECT_GE(lowest, 178);  // trunc(0.7 x 255)
  EXPECT_LT(lowest, 200);  // it really wanders

  // An amplitude past 1 (from a layout) aims below 0: the byte is clamped
  // rather than wrapped to a bright flash.
  flicker->amplitude = 3;
  for (int i = 0; i < 200; ++i) {
    control.Update(30);
    // Checking only after 0.15 s into a fade toward a negative target makes sure alpha has moved
    // well below its start.
    if (flicker->target < 0 && flicker->elapsed > 0.15f) {
      EXPECT_LT(control.GetAlpha(), 128);
    }
  }
}

TEST(Changers, WobbleStepsAndPushes) {
  SeedRand(1);
  GUIControl control;
  // A rect centred on the origin makes the centre equal the offset the wobble adds.
  control.rect = Rect(-50, -20, 50, 20);  // centre (0, 0), 100 x 40
  auto* wobble = new PosInfChanger2(Point{8, 8}, 2.0f);
  control.AddChanger(wobble);  // the first run starts a step at once
  EXPECT_TRUE(wobble->started);
  EXPECT_EQ(wobble->count, 1);
  EXPECT_FLOAT_EQ(control.GetCenter().x, 0);  // a step never moves
  EXPECT_LE(std::fabs(wobble->target.x), 8.0f);
  EXPECT_LE(std::fabs(wobble->target.y), 8.0f);

  control.Update(1000);  // half way to the target
  // With speed 2, a step takes 2000 ms, so 1000 ms covers half the distance.
  EXPECT_NEAR(control.GetCenter().x, wobble->target.x / 2, 1e-4);
  EXPECT_NEAR(control.GetCenter().y, wobble->target.y / 2, 1e-4);
  EXPECT_LT(control.rect.y0, control.rect.y1);  // y0 becomes the lower edge
  EXPECT_NEAR(control.rect.y1 - control.rect.y0, 40, 1e-4);

  wobble->Push(Point{0.05f, 0.05f}, &control);  // too small
  EXPECT_EQ(wobble->count, 1);
  const int counts[] = {2, 3, 4, 4, 4};
  for (int expected : counts) {
    wobble->Push(Point{1, 0}, &control);
    EXPECT_EQ(wobble->count, expected);
    EXPECT_FLOAT_EQ(wobble->target.x, 0);  // a push along x moves the target across it, in y
    // A push sets target.x to 0 and target.y between -144 and -240, that is 8 x 30 x 0.6 and 8 x
    // 30. The count rises by one per push and stops at 4.
    EXPECT_LE(wobble->target.y, -8 * 30 * 0.6f);
    EXPECT_GE(wobble->target.y, -8 * 30 * 1.0f);
  }
  // Steps are a quarter of the time now and calm down one at a time.
  control.Update(500);
  // 500 ms, a quarter of 2000, ends one step. The next ends after a third, just over 667 ms.
  EXPECT_EQ(wobble->count, 3);
  control.Update(2000 / 3.0f + 1);
  EXPECT_EQ(wobble->count, 2);
}
