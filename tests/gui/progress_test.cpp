/*
 * Tests the linear progress bar and the round timer: how Start, Update and Advance move their
 * current value and finished flag, the near-end and time-left queries, and the quads each control
 * draws for a given fill. The timing tests walk tables of steps on fresh controls. The drawing
 * tests use the harness fixture's h to make sprites and to capture the quads one control draws
 * alone. They compare those quads with rectangles worked out from the fill fraction, the marker
 * time or the frame number.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "gui/changers.h"
#include "gui/gui_progress_bar.h"
#include "gui/gui_round_progress.h"
#include "support/harness.h"

namespace {

// Checks each coordinate on its own, so a failure names the edge that is off.
void ExpectRectNear(const Rect& got, const Rect& want, float tolerance) {
  EXPECT_NEAR(got.x0, want.x0, tolerance);
  EXPECT_NEAR(got.y0, want.y0, tolerance);
  EXPECT_NEAR(got.x1, want.x1, tolerance);
  EXPECT_NEAR(got.y1, want.y1, tolerance);
}

class ProgressTest : public HarnessTest {};

}  // namespace

TEST(Progress, BarAndRoundTimerStepTables) {
  struct Step {
    float dt;
    float barCurrent;
    bool barFinished;
    float roundCurrent;
    bool roundFinished;
  };
  struct Case {
    const char* what;
    int direction;
    std::vector<Step> steps;
  };
  // Counting up over 1000: two steps of 500 bring both timers to 1000, where only the round timer
  // is finished; one more 1 ms step finishes the bar. A first step of 2000 stops both at 1000, and
  // a negative step after that moves neither.
  const Case cases[] = {
      {"counting up: the bar ends one step after its time ran out, the round timer on reaching it",
       1,
       {{500, 500, false, 500, false}, {500, 1000, false, 1000, true}, {1, 1000, true, 1000, true}}},
      {"counting down", -1,
       {{500, 500, false, 500, false}, {500, 0, false, 0, true}, {1, 0, true, 0, true}}},
      {"finished timers stay put", 1,
       {{2000, 1000, true, 1000, true}, {-500, 1000, true, 1000, true}}},
  };
  // Each case builds new controls so no current value or finished flag carries over from the case
  // before.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GUIProgressBar bar(0, 0, 0, 100, 10, nullptr, false, false);
    GUIRoundProgress round(0, 0, 0, 32, 32, nullptr, false);
    bar.Start(1000, 0, c.direction);
    round.Start(1000, c.direction);
    for (const Step& s : c.steps) {
      SCOPED_TRACE(s.dt);
      bar.Update(s.dt);
      round.Update(s.dt);
      EXPECT_FLOAT_EQ(bar.current, s.barCurrent);
      EXPECT_EQ(bar.finished, s.barFinished);
      EXPECT_FLOAT_EQ(round.current, s.roundCurrent);
      EXPECT_EQ(round.finished, s.roundFinished);
    }
  }
}

TEST(Progress, NearEndAndTimeLeft) {
  struct Step {
    float advance;
    bool nearEnd;
    int timeLeft;
  };
  struct Case {
    const char* what;
    int direction;
    std::vector<Step> steps;
  };
  // With a warning time of 200 counting up, 799 elapsed leaves 201 and is not near the end, while
  // 800 leaves exactly 200 and is.
  const Case cases[] = {
      {"counting up, near the end from 800", 1, {{0, false, 1000}, {700, false, 300}, {99, false, 201}, {1, true, 200}}},
      // The same test on the time remaining: true from the start until more
      // than 200 ms have passed.
      {"counting down", -1, {{0, true, 1000}, {200, true, 800}, {1, false, 799}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GUIProgressBar bar(0, 0, 0, 100, 10, nullptr, false, true);
    bar.Start(1000, 200, c.direction);
    for (const Step& s : c.steps) {
      bar.Advance(s.advance);
      EXPECT_EQ(bar.IsNearEnd(), s.nearEnd) << bar.current;
      EXPECT_EQ(bar.GetTimeLeft(), s.timeLeft) << bar.current;
    }
  }
}

TEST(Progress, PausedTimersMoveOnlyWhenAdvanced) {
  // Both are built with their last argument true; the test checks that the bar is still paused
  // after Start.
  GUIProgressBar bar(0, 0, 0, 100, 10, nullptr, false, true);
  GUIRoundProgress round(0, 0, 0, 32, 32, nullptr, true);
  bar.Start(1000, 0, 1);
  round.Start(1000, 1);
  EXPECT_TRUE(bar.paused);  // Start leaves it
  auto* fade = new AlphaChanger(ChangerTiming::ByDuration, 1);
  fade->from = 1, fade->to = 0;
  bar.AddChanger(fade);
  // The updates of 500 ms leave both current values at 0, while the fade set up above still moves.
  bar.Update(500);
  round.Update(500);
  EXPECT_FLOAT_EQ(bar.current, 0);
  EXPECT_FLOAT_EQ(round.current, 0);
  // 127 is half of 255 rounded down, so the paused update still ran the changer.
  EXPECT_EQ(bar.GetAlpha(), 127);  // the changers still run
  bar.Advance(300);
  round.Advance(300);
  EXPECT_FLOAT_EQ(bar.current, 300);
  EXPECT_FLOAT_EQ(round.current, 300);
}

// The bar is 100 by 16 at (-50, 10), so its rectangle is (-50, 10) to (50, 26). The empty bar uses
// the upper half of the sprite and the fill uses the lower half.
TEST_F(ProgressTest, PlainBarFillsFromItsFirstEdge) {
  Sprite* sheet = h.MakeSprite("progress", 128, 32);
  GUIProgressBar bar(0, -50, 10, 100, 16, sheet, false, false);
  bar.color = 0xC000FF00;
  bar.Start(1000, 0, 1);
  std::vector<DrawnQuad> q = h.DrawAlone(bar);
  ASSERT_EQ(q.size(), 1u) << "at 0 only the empty bar";
  ExpectRectNear(q[0].pos, Rect(-50, 10, 50, 26), 1e-4);
  ExpectRectNear(q[0].uv, Rect(0, 0, 1, 0.5f), 1e-6);
  EXPECT_EQ(q[0].colour, 0xC0FFFFFFu);  // white, with the bar's alpha
  EXPECT_EQ(h.TextureName(q[0].texture), "progress");

  bar.Advance(500);
  q = h.DrawAlone(bar);
  ASSERT_EQ(q.size(), 2u);
  // At 500 of 1000 the fill covers half the width, x -50 to 0, and half the sprite's u range.
  ExpectRectNear(q[1].pos, Rect(-50, 10, 0, 26), 1e-4);  // the left half
  ExpectRectNear(q[1].uv, Rect(0, 0.5f, 0.5f, 1), 1e-6);  // of the lower half of the sprite
  EXPECT_EQ(q[1].colour, 0xC000FF00u);

  bar.vertical = true;
  q = h.DrawAlone(bar);
  ASSERT_EQ(q.size(), 2u);
  EXPECT_TRUE(q[0].transposed && q[1].transposed);
  // Vertical, half of the 16-unit height gives y 10 to 18. Both quads are flagged transposed, and
  // the fill keeps the same uv.
  ExpectRectNear(q[1].pos, Rect(-50, 10, 50, 18), 1e-4);  // from y0 toward larger y
  ExpectRectNear(q[1].uv, Rect(0, 0.5f, 0.5f, 1), 1e-6);

  bar.SetAlpha(0);
  // At alpha 0 no quad is emitted at all.
  EXPECT_TRUE(h.DrawAlone(bar).empty());
}

TEST_F(ProgressTest, MarkerStyleBarSwitchesItsArtAtTheWarningTime) {
  Sprite* sheet = h.MakeSprite("level_timer", 259, 42);
  // Sprite 259 by 42 and a bar 245 long. The fill at fraction f is 2 + f × 241 units long, so at
  // 0.8 it is 194.8 units, which is F × 245.
  GUIProgressBar bar(30, 0, 0, 245, -21, sheet, false, false);  // described from its top edge
  bar.markerStyle = true;
  bar.Start(1000, 250, 1);
  // 200 ms left is below the warning time of 250, so the fill uses the upper half of the sheet.
  bar.Advance(800);  // 200 left: past the warning time
  std::vector<DrawnQuad> q = h.DrawAlone(bar);
  ASSERT_EQ(q.size(), 2u);
  const float F = 0.8f * 241 / 245 + 2.0f / 245;
  ExpectRectNear(q[0].pos, Rect(0, 0, 245 * F, -21), 1e-3);
  ExpectRectNear(q[0].uv, Rect(0, 0, F * 245 / 259, 0.5f), 1e-5);  // the "short" art: the upper half
  // The marker: 13 x 30 units sticking out of the bar, at 1 - 250 / 1000 of its length.
  ExpectRectNear(q[1].pos, Rect(183.75f - 6, 4, 183.75f + 7, -26), 1e-3);
  // The marker art is the rightmost 13 columns and top 30 rows of the 259 by 42 sheet, drawn in
  // opaque white.
  ExpectRectNear(q[1].uv, Rect(1 - 13.0f / 259, 0, 1, 30.0f / 42), 1e-5);
  EXPECT_EQ(q[1].colour, 0xFFFFFFFFu);

  // Restarting with 100 elapsed leaves 900, more than the warning time, so the fill switches to
  // the lower half.
  bar.Start(1000, 250, 1);  // early on, time is left
  bar.Advance(100);
  q = h.DrawAlone(bar);
  ASSERT_EQ(q.size(), 2u);
  EXPECT_NEAR(q[0].uv.y0, 0.5f, 1e-6);  // the lower half
  EXPECT_NEAR(q[0].uv.y1, 1.0f, 1e-6);

  bar.marker = 0;  // without a marker: the first art and no marker quad
  q = h.DrawAlone(bar);
  ASSERT_EQ(q.size(), 1u);
  EXPECT_NEAR(q[0].uv.y0, 0, 1e-6);
}

TEST_F(ProgressTest, VerticalMarkerStyleBarGrowsFromItsBottomEdge) {
  Sprite* sheet = h.MakeSprite("level_timer_v", 44, 258);
  // Sheet 44 by 258 and a bar 22 wide running from y 244 down to 0. At 0.5 the fill is 2 + 0.5 ×
  // 242 = 123 units tall, measured up from y 0.
  GUIProgressBar bar(30, 0, 244, 22, -244, sheet, true, false);  // top edge y0 = 244, bottom y1 = 0
  bar.markerStyle = true;
  bar.Start(1000, 250, 1);
  bar.Advance(500);
  const std::vector<DrawnQuad> q = h.DrawAlone(bar);
  ASSERT_EQ(q.size(), 2u);
  const float F = 0.5f * 242 / 244 + 2.0f / 244;
  ExpectRectNear(q[0].pos, Rect(0, 244 * F, 22, 0), 1e-3);
  EXPECT_FALSE(q[0].transposed);
  // The u range is the right half of the sheet, and the v range ends 14 rows above the sheet's
  // bottom.
  ExpectRectNear(q[0].uv, Rect(0.5f, (1 - F) * 244 / 258, 1, 1 - 14.0f / 258), 1e-5);  // time left: the right half
  // The marker sits 250/1000 of the length below the top edge: 244 − 61 = 183.
  const float my = 244 - 0.25f * 244;
  ExpectRectNear(q[1].pos, Rect(-7, my - 7, 23, my + 6), 1e-3);
  // Here the marker is 30 wide and 13 tall, from the left 30 columns and bottom 13 rows of the
  // sheet.
  ExpectRectNear(q[1].uv, Rect(0, 1 - 13.0f / 258, 30.0f / 44, 1), 1e-5);
}

// Nine frames on a 3 by 3 sheet. The expected frame is 9 × elapsed / 1000 rounded down and held at
// 8. For example, 111 gives 0.999, so 0; 112 gives 1.008, so 1; 1000 gives 9, held at 8.
TEST_F(ProgressTest, RoundTimerFrames) {
  Sprite* sheet = h.MakeSprite("round_timer", 192, 192);
  GUIRoundProgress round(0, -32, 32, 64, -64, sheet, false);
  struct Case {
    float elapsed;
    int frame;
  };
  const Case cases[] = {{0, 0}, {111, 0}, {112, 1}, {556, 5}, {999, 8}, {1000, 8}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.elapsed);
    round.Start(1000, 1);
    round.Advance(c.elapsed);
    EXPECT_EQ(round.GetFrame(), c.frame);
    const std::vector<DrawnQuad> q = h.DrawAlone(round);
    ASSERT_EQ(q.size(), 1u);
    ExpectRectNear(q[0].pos, Rect(-32, 32, 32, -32), 1e-4);
    // Frame n sits in column n % 3 and row n / 3, and each cell is a third of the uv range.
    const float col = static_cast<float>(c.frame % 3), row = static_cast<float>(c.frame / 3);
    ExpectRectNear(q[0].uv, Rect(col / 3, row / 3, (col + 1) / 3, (row + 1) / 3), 1e-5);
  }
}

TEST_F(ProgressTest, RoundTimerDrawnAgainFollowsItsSprite) {
  Sprite* sheet = h.MakeSprite("round_timer", 192, 192);
  // The sub-sprite is the upper right quarter of a 384 by 384 sheet, uv x 0.5 to 1 and y 0 to 0.5,
  // so each frame cell is 1/6 of the sheet.
  Sprite* part = h.SubSprite(h.MakeSprite("sheet", 384, 384), Rect(0.5f, 0, 1, 0.5f), 64, 64);
  GUIRoundProgress round(0, -32, 32, 64, -64, sheet, false);
  round.Start(900, 1);
  round.Advance(500);  // frame 5: column 2, row 1
  auto uv = [&] {
    const std::vector<DrawnQuad> q = h.DrawAlone(round);
    // A draw that does not give exactly one quad returns an impossible rectangle, so the
    // comparison fails.
    return q.size() == 1 ? q[0].uv : Rect(-1, -1, -1, -1);
  };
  ExpectRectNear(uv(), Rect(2.0f / 3, 1.0f / 3, 1, 2.0f / 3), 1e-5);
  round.SetSprite(part);
  ExpectRectNear(uv(), Rect(0.5f + 2.0f / 6, 1.0f / 6, 1, 2.0f / 6), 1e-5);
  // With v0 now 0.25, the cell height becomes 0.25 / 3. Matching this shows the draw reads the
  // sprite's rectangle each time.
  part->v0 = 0.25f;  // the sprite's rectangle changed in place
  ExpectRectNear(uv(), Rect(0.5f + 2.0f / 6, 0.25f + 0.25f / 3, 1, 0.25f + 0.5f / 3), 1e-5);
}

// With a total of 0, no quad may get a coordinate that is not a finite number. Each control still
// draws its one quad, and the round timer stays on frame 0.
TEST_F(ProgressTest, TimersWithoutATotalDrawEmptyAndFinite) {
  Sprite* sheet = h.MakeSprite("progress", 128, 32);
  GUIProgressBar plain(0, 0, 0, 100, 16, sheet, false, false);  // never started: total 0
  GUIProgressBar marked(0, 0, 0, 100, 16, sheet, true, false);
  marked.markerStyle = true;
  marked.marker = 200;
  GUIRoundProgress round(0, 0, 0, 32, 32, sheet, false);
  round.current = 5;

  std::vector<DrawnQuad> q = h.DrawAlone(plain);
  ASSERT_EQ(q.size(), 1u);  // the empty bar only
  // A zero total counting down finishes on the first update.
  plain.Start(0, 0, -1);     // restarted with total 0, as the HUD does
  plain.Update(16);
  EXPECT_TRUE(plain.finished);
  EXPECT_EQ(h.DrawAlone(plain).size(), 1u);
  q = h.DrawAlone(marked);
  // A marker time set with no total gives no marker quad.
  ASSERT_EQ(q.size(), 1u);  // a sliver of fill, no marker
  q.push_back(h.DrawAlone(round).at(0));
  EXPECT_EQ(round.GetFrame(), 0);
  for (const DrawnQuad& d : q) {
    for (float v : {d.pos.x0, d.pos.y0, d.pos.x1, d.pos.y1, d.uv.x0, d.uv.y0, d.uv.x1, d.uv.y1}) {
      EXPECT_TRUE(std::isfinite(v)) << Describe(d);
    }
  }
}
