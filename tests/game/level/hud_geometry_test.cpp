// The in-game screen's arithmetic, as tables: bonus buttons and timers on
// both layouts, crowns, the free-worker row, the score count-up, hint
// anchoring and the level that follows a win.
#include "game/level/hud_geometry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "game/world/object_box.h"

namespace {

void ExpectRect(const Rect& r, float x0, float y0, float x1, float y1) {
  EXPECT_FLOAT_EQ(r.x0, x0);
  EXPECT_FLOAT_EQ(r.y0, y0);
  EXPECT_FLOAT_EQ(r.x1, x1);
  EXPECT_FLOAT_EQ(r.y1, y1);
}

TEST(HudGeometryTest, BonusButtonsAndTimersOnBothLayouts) {
  // A 128 x 128 "btn_bonus" (a 64 x 64 button) and a 100 x 20 "progress"
  // (a 100 x 10 bar); 1280 x 768 wide, 1024 x 768 standard.
  const float bw = 64, bh = 64, ph = 10;
  struct Case {
    int i;
    bool wide;
    float x, y;    // button lower-left
    float tx, ty;  // timer upper-left
  };
  const Case cases[] = {
      {0, true, -646, -208, -582, -171},  {1, true, -646, -272, -582, -235},
      {2, true, -646, -336, -582, -299},  {3, true, 582, -208, 518, -171},
      {4, true, 582, -272, 518, -235},    {5, true, 582, -336, 518, -299},
      {0, false, -240, -394, -240, -325}, {1, false, -176, -394, -176, -325},
      {2, false, -112, -394, -112, -325}, {3, false, 48, -394, 48, -325},
      {4, false, 112, -394, 112, -325},   {5, false, 176, -394, 176, -325},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "bonus " << c.i << (c.wide ? " wide" : " standard"));
    const float halfW = c.wide ? 640 : 512;
    const Rect button = BonusButtonRect(c.i, c.wide, bw, bh, halfW, 384);
    ExpectRect(button, c.x, c.y, c.x + bw, c.y + bh);
    const Point timer = BonusTimerCorner(c.i, c.wide, button, bw, bh, ph);
    EXPECT_FLOAT_EQ(timer.x, c.tx);
    EXPECT_FLOAT_EQ(timer.y, c.ty);
  }
}

TEST(HudGeometryTest, CrownsAtBothEndsOfTheBar) {
  float f = 0;
  ASSERT_TRUE(CrownFraction(0, 300, f));
  EXPECT_FLOAT_EQ(f, 0.01f);
  ASSERT_TRUE(CrownFraction(300, 300, f));
  EXPECT_FLOAT_EQ(f, 0.99f);
  ASSERT_TRUE(CrownFraction(150, 300, f));
  EXPECT_FLOAT_EQ(f, 0.5f);
  // No time to divide by: no crowns, never an infinite or NaN place.
  EXPECT_FALSE(CrownFraction(100, 0, f));
  EXPECT_FALSE(CrownFraction(100, -5, f));
  EXPECT_FALSE(CrownFraction(100, std::nanf(""), f));

  // A vertical bar 22 x 244 with its top edge at y0 = 200; a horizontal one
  // 245 x 21 with y0 = 350 on top.
  const Rect vertical(-600, 200, -578, -44);
  const Rect horizontal(40, 350, 285, 329);
  struct Case {
    bool wide;
    float f;
    float x, y;
  };
  const Case cases[] = {
      {true, 0.01f, -589, 197.56f},
      {true, 0.99f, -589, -41.56f},
      {false, 0.01f, 282.55f, 339},
      {false, 0.99f, 42.45f, 339},
  };
  for (const Case& c : cases) {
    const Point p = CrownCentre(c.wide, c.wide ? vertical : horizontal, c.f, c.wide ? 11 : 11);
    EXPECT_NEAR(p.x, c.x, 1e-3) << c.wide << " " << c.f;
    EXPECT_NEAR(p.y, c.y, 1e-3) << c.wide << " " << c.f;
  }
}

// A quest entry with an icon has its count in the room beside the icon, on
// the parchment: on the 4:3 panel (its parchment 9 in from the sides, the
// newest entry at the right, 73 apart) the icon stood 64 wide in the middle
// of the entry and the count, pushed right by blanks, was written over it.
// An entry without one (a resource) keeps the whole entry.
TEST(HudGeometryTest, AQuestsCountStandsBesideItsIcon) {
  struct Case {
    bool wide;
    int j, n;
    float parchmentLeft, parchmentRight;  // of the entry's own part of the panel
  };
  // The 4:3 panel's right edge at 512, the wide one's at 640 below 280.
  const Case cases[] = {
      {false, 0, 0, 512 - 103, 512 - 9}, {false, 1, 1, 512 - 103, 512 - 9}, {false, 0, 1, 512 - 176, 512 - 82},
      {true, 0, 0, 640 - 95, 640 - 8},   {true, 1, 1, 640 - 95, 640 - 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.wide ? "wide" : "4:3") << " entry " << c.j << " of " << c.n + 1);
    const float right = c.wide ? 640 : 512, top = c.wide ? 280 : 384;
    const QuestEntryRects with = QuestEntryPlace(c.wide, true, c.j, c.n, right, top);
    const float iconLeft = std::min(with.icon.x0, with.icon.x1), iconRight = std::max(with.icon.x0, with.icon.x1);
    const float textLeft = std::min(with.text.x0, with.text.x1), textRight = std::max(with.text.x0, with.text.x1);
    EXPECT_GE(iconLeft, c.parchmentLeft);
    EXPECT_GE(textLeft, iconRight + 2) << "the count beside the icon";
    EXPECT_LE(textRight, c.parchmentRight);
    EXPECT_GE(textRight - textLeft, 40) << "room for \"30/30\"";
    // Side by side: the count's middle at the icon's.
    EXPECT_NEAR(with.text.GetCenter().y, with.icon.GetCenter().y, 2);
  }
  // Without an icon, the entry as it always stood.
  ExpectRect(QuestEntryPlace(false, false, 0, 1, 512, 384).text, 512 - 42 - 73 - 50, 384 - 29 - 27.5f,
             512 - 42 - 73 + 50, 384 - 29 + 27.5f);
  ExpectRect(QuestEntryPlace(true, false, 1, 1, 640, 280).text, 640 - 92, 280 - 62 - 56, 640 + 8, 280 - 62 - 1);
}

TEST(HudGeometryTest, FreeWorkerRowIsCentredAndSqueezes) {
  const Point anchor{100, 50};
  const float w = 40, h = 30;
  struct Case {
    int i, k;
    float x;
  };
  const Case cases[] = {
      {0, 1, 100},
      {0, 2, 80}, {1, 2, 120},
      {0, 8, 65}, {3, 8, 95}, {4, 8, 105}, {7, 8, 135},
  };
  for (const Case& c : cases) {
    const Point p = FreeWorkerCentre(c.i, c.k, anchor, w, h);
    EXPECT_FLOAT_EQ(p.x, c.x) << c.i << " of " << c.k;
    EXPECT_FLOAT_EQ(p.y, 88) << c.i << " of " << c.k;
  }
}

TEST(HudGeometryTest, WorkerRowStaysBelowTheTopEdge) {
  // Icon 32 high: the row's anchor may rise to halfH - margin - 48.
  EXPECT_FLOAT_EQ(ClampWorkerRowAnchor({5, 400}, true, 384, 32).y, 326);
  EXPECT_FLOAT_EQ(ClampWorkerRowAnchor({5, 400}, false, 384, 32).y, 284);
  EXPECT_FLOAT_EQ(ClampWorkerRowAnchor({5, 100}, false, 384, 32).y, 100);
  EXPECT_FLOAT_EQ(ClampWorkerRowAnchor({5, 100}, false, 384, 32).x, 5);
}

TEST(HudGeometryTest, ScoreCountUpSteps) {
  struct Case {
    float frameMs;
    int32_t difference;
    int32_t step;
  };
  const Case cases[] = {
      {0, 1, 1},    {0, 50, 1},    {0, 5000, 1},
      {16, 1, 1},   {16, 50, 4},   {16, 5000, 454},
      {100, 1, 1},  {100, 50, 1},  {100, 5000, 71},
      {1, 50, 50},  // 0.7 ms truncates to 0: never a division by zero
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ScoreStep(1000 + c.difference, 1000, c.frameMs), c.step) << c.frameMs << " ms, " << c.difference;
  }
}

ObjectBox BoxWithCorners(Point c0, Point c1, Point c2, Point c3) {
  ObjectBox box;
  box.corners[0] = c0;
  box.corners[1] = c1;
  box.corners[2] = c2;
  box.corners[3] = c3;
  return box;
}

TEST(HudGeometryTest, HintExtentFallbacksAndClamp) {
  struct Case {
    const char* what;
    ObjectBox box;
    float w, h;
  };
  const Case cases[] = {
      {"tiny box", BoxWithCorners({-2, 2}, {2, 2}, {2, -2}, {-2, -2}), 64, 64},
      {"in range", BoxWithCorners({-40, 35}, {40, 35}, {40, -35}, {-40, -35}), 80, 70},
      {"large box", BoxWithCorners({-200, 150}, {200, 150}, {200, -150}, {-200, -150}), 96, 96},
      // The bonus hint's made-up anchor: 40 across, 160 high.
      {"bonus anchor", BoxWithCorners({-20, 80}, {20, 80}, {20, -80}, {-20, -80}), 64, 96},
      // 80 x 70 turned a quarter clockwise: the second differences hold.
      {"turned", BoxWithCorners({35, 40}, {35, -40}, {-35, -40}, {-35, 40}), 70, 80},
      // 4 x 80 upright: across, the fallback to the height.
      {"thin", BoxWithCorners({-2, 40}, {2, 40}, {2, -40}, {-2, -40}), 80, 80},
      // Sheared so that only the first corner stands higher: the y fallback.
      {"sheared", BoxWithCorners({0, 100}, {4, 20}, {0, -30}, {-4, 0}), 80, 64},
  };
  for (const Case& c : cases) {
    const Point e = HintExtent(c.box);
    EXPECT_FLOAT_EQ(e.x, c.w) << c.what;
    EXPECT_FLOAT_EQ(e.y, c.h) << c.what;
  }
  ObjectBox box = BoxWithCorners({-2, 2}, {2, 2}, {2, -2}, {-2, -2});
  box.x = 100;
  box.y = -50;
  // A 120 x 60 pop-up: (60 + 32 - 24, 30 + 32 - 12) up and right, doubled by
  // a zoom factor of 2.
  const Point c = HintCentre(box, HintExtent(box), 120, 60, 2);
  EXPECT_FLOAT_EQ(c.x, 236);
  EXPECT_FLOAT_EQ(c.y, 50);
}

TEST(HudGeometryTest, LevelAfterAWin) {
  struct Case {
    int32_t stage, level;
    int32_t next;
    AfterLevel screen;
    int32_t comic;
    bool comicThenGame;
  };
  const Case cases[] = {
      {1, 5, 11, AfterLevel::Level, 0, false},   {1, 11, 6, AfterLevel::Level, 0, false},
      {2, 3, 4, AfterLevel::Level, 0, false},    {1, 10, 12, AfterLevel::Comic, 1, false},
      {3, 10, 12, AfterLevel::Comic, 5, false},  {4, 9, 10, AfterLevel::Comic, 7, true},
      {4, 10, 12, AfterLevel::Comic, 8, false},  {2, 10, 12, AfterLevel::Comic, 3, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "stage " << c.stage << " level " << c.level);
    const int32_t next = NextLevelNum(c.level);
    EXPECT_EQ(next, c.next);
    const LevelFollower follower = FollowerAfterFade(c.stage, next);
    EXPECT_EQ(follower.screen, c.screen);
    if (c.screen != AfterLevel::Comic) continue;
    EXPECT_EQ(follower.comic, c.comic);
    EXPECT_EQ(follower.comicThenGame, c.comicThenGame);
  }
  EXPECT_EQ(FollowerAfterFade(2, 0).screen, AfterLevel::Map);
}

}  // namespace
