// Sprite-sheet animations: the frame clock, the wrap of the played range in
// bounded time, the cell of a frame, and when the clock stands still.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "game/world/level.h"
#include "support/play_fixture.h"

namespace {

// The frame loop as it has always been written, for comparison on short times.
void LoopAdvance(SpriteAnim& a, float ms) {
  // The clock grows before the Step check, so an animation with Step 0 still keeps its elapsed
  // time and only its frame stands still.
  a.Elapsed += ms;
  if (a.Step == 0) return;
  // The test is strictly less-than, so a clock of exactly one frame waits. With FrameMs 50, an
  // Elapsed of 50 makes no step, while 100 steps once and leaves 50.
  while (static_cast<float>(a.FrameMs) < a.Elapsed) {
    a.Frame += a.Step;
    // EndFrame 0 stands for the whole sheet, Columns times Rows. It is filled in only once a frame
    // passes, and the anim keeps that value afterwards.
    if (a.EndFrame == 0) a.EndFrame = a.Columns * a.Rows;
    // Any frame at or past the end jumps back to FirstFrame itself, not to FirstFrame plus the
    // overshoot. A backward step only moves down, so it never reaches this wrap.
    if (a.Frame >= a.EndFrame) a.Frame = a.FirstFrame;
    a.Elapsed -= static_cast<float>(a.FrameMs);
  }
}

// Columns and Rows keep their SpriteAnim defaults.
SpriteAnim Anim(int32_t frameMs, int32_t first, int32_t end, int32_t frame, int32_t step, float elapsed = 0) {
  SpriteAnim a;
  a.FrameMs = frameMs;
  a.FirstFrame = first;
  a.EndFrame = end;
  a.Frame = frame;
  a.Step = step;
  a.Elapsed = elapsed;
  return a;
}

}  // namespace

TEST(SpriteAnim, AdvanceStepsAndWrapsTheRange) {
  struct Case {
    const char* what;
    SpriteAnim anim;
    float ms;
    int32_t frame;
    float elapsed;
  };
  // As a worked case, "a big step" starts at frame 2 with step 3, end 4 and 101 ms. After the
  // first 50 ms the frame reaches 5, which is at least 4, so it wraps to 0 with 51 ms left. After
  // the next 50 ms it reaches 3, leaving 1 ms.
  const Case cases[] = {
      {"two whole frames", Anim(50, 0, 0, 0, 1), 120, 2, 20},
      {"a clock of exactly one frame waits", Anim(50, 0, 0, 0, 1), 50, 0, 50},
      {"a clock of two frames steps once", Anim(50, 0, 0, 0, 1), 100, 1, 50},
      {"the end wraps to the first frame", Anim(50, 4, 8, 7, 1), 60, 4, 10},
      {"a long rest wraps many times", Anim(50, 4, 8, 5, 1), 50 * 1001 + 7, 6, 7},
      {"a big step wraps to the first frame, not past it", Anim(50, 0, 4, 2, 3), 101, 3, 1},
      {"a frame before the range walks up to its end", Anim(10, 8, 12, 0, 1), 125, 8, 5},
      {"a frame beyond the range wraps at once", Anim(10, 8, 12, 20, 1), 15, 8, 5},
      {"a backward step never wraps", Anim(50, 4, 8, 5, -1), 220, 1, 20},
      {"one backward step", Anim(50, 4, 8, 5, -1), 70, 4, 20},
      {"one backward step from past the end goes to the first frame", Anim(50, 4, 8, 9, -1), 70, 4, 20},
      {"one step up to just before the end", Anim(30, 0, 8, 5, 2), 45, 7, 15},
      {"one step from the lowest frame stays a frame", Anim(30, 0, 8, INT32_MIN, -1), 45, INT32_MIN, 15},
      {"step 0 only runs the clock", Anim(50, 0, 8, 3, 0), 500, 3, 500},
      {"an empty range stays on its first frame", Anim(10, 5, 3, 0, 1), 1000, 5, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SpriteAnim a = c.anim;
    a.Advance(c.ms);
    EXPECT_EQ(a.Frame, c.frame);
    EXPECT_FLOAT_EQ(a.Elapsed, c.elapsed);
  }
}

// A fixed seed makes the 3000 draws repeat on every run. The ranges cover Step 0 and negative
// steps, EndFrame 0, and frames outside the range. Times stay at most 2000 ms with FrameMs of at
// least 1, so the reference loop stays short.
TEST(SpriteAnim, AdvanceMatchesTheFrameLoopOnShortTimes) {
  std::mt19937 random(7);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
  for (int n = 0; n < 3000; ++n) {
    SpriteAnim a;
    a.FrameMs = pick(1, 80);
    a.FirstFrame = pick(0, 12);
    a.EndFrame = pick(0, 16);
    a.Frame = pick(-3, 20);
    a.Step = pick(-2, 4);
    a.Elapsed = static_cast<float>(pick(0, 60));
    a.Columns = pick(1, 4);
    a.Rows = pick(1, 8);
    SpriteAnim b = a;
    const float ms = static_cast<float>(pick(0, 2000));
    a.Advance(ms);
    LoopAdvance(b, ms);
    const std::string trace = testing::PrintToString(std::vector<int>{b.FrameMs, b.FirstFrame, b.EndFrame, b.Step}) +
                              " ms " + std::to_string(ms);
    ASSERT_EQ(a.Frame, b.Frame) << trace;
    ASSERT_EQ(a.End(), b.End()) << trace;
    // Elapsed is compared within 1e-3 rather than exactly, so float rounding between the two ways
    // of computing the remainder does not fail the test.
    ASSERT_NEAR(a.Elapsed, b.Elapsed, 1e-3) << trace;
  }
}

// With a frame time of 0 or less, the reference loop would never finish. The huge clocks would
// take it billions of passes. Advance must still return with a frame inside 8 to 11 and a clock in
// (0, max(frameMs, 1)].
TEST(SpriteAnim, AdvanceEndsForAnyClockAndFrameTime) {
  struct Case {
    const char* what;
    int32_t frameMs;
    float elapsed;
  };
  const Case cases[] = {
      {"frame time 0", 0, 500},
      {"negative frame time", -40, 500},
      {"a saved clock of 2^31 ms", 50, 2147483648.0f},
      {"an absurd clock", 16, 1e30f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SpriteAnim a = Anim(c.frameMs, 8, 12, 9, 1, c.elapsed);
    a.Advance(16);
    EXPECT_GE(a.Frame, 8);
    EXPECT_LT(a.Frame, 12);
    EXPECT_GT(a.Elapsed, 0);
    EXPECT_LE(a.Elapsed, std::max(c.frameMs, 1));
    SpriteAnim back = Anim(c.frameMs, 8, 12, 9, -1, c.elapsed);
    back.Advance(16);
    // Going backwards nothing wraps at the low end, so the frame ends below FirstFrame.
    EXPECT_LT(back.Frame, 8);  // far below: it has played out backwards
  }
}

TEST_F(PlayTest, FrameCellsRunDownTheColumns) {
  Sprite* sheet = h.MakeSprite("sheet", 256, 512);
  Sprite* half = h.SubSprite(sheet, Rect(0.5f, 0, 1, 0.5f), 128, 256);
  LevelObject* o = AddObject(1, "sheet", ClassPlain, 0, {});
  o->Anim = std::make_unique<SpriteAnim>();  // 4 x 8
  struct Case {
    Sprite* sprite;
    int32_t frame;
    uint8_t flip;
    Rect uv;
  };
  // Frames run down the 8 rows before moving to the next of the 4 columns. Frame 9 is therefore
  // column 9 / 8 = 1 and row 9 % 8 = 1. On the half sub-sprite, u spans 0.5 to 1, so column 1 maps
  // to 0.5 + 0.5 * 0.25 = 0.625.
  const Case cases[] = {
      {sheet, 0, 0, Rect(0, 0, 0.25f, 0.125f)},
      {sheet, 9, 0, Rect(0.25f, 0.125f, 0.5f, 0.25f)},  // column 1, row 1
      {sheet, 31, 0, Rect(0.75f, 0.875f, 1, 1)},
      {sheet, 9, 1, Rect(0.5f, 0.125f, 0.25f, 0.25f)},  // mirrored: the u values swap
      {half, 9, 0, Rect(0.625f, 0.0625f, 0.75f, 0.125f)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.frame);
    o->Sprite = c.sprite;
    o->Anim->Frame = c.frame;
    o->Anim->Flip = c.flip;
    const Rect uv = o->Anim->GetFrameUV(*o);
    EXPECT_FLOAT_EQ(uv.x0, c.uv.x0);
    EXPECT_FLOAT_EQ(uv.y0, c.uv.y0);
    EXPECT_FLOAT_EQ(uv.x1, c.uv.x1);
    EXPECT_FLOAT_EQ(uv.y1, c.uv.y1);
  }
}

TEST_F(PlayTest, AnimationsStandStillWhileTheWorldIsFrozen) {
  struct Case {
    const char* what;
    bool paused;
    bool overlay;
    int32_t state;
    bool runs;
  };
  const Case cases[] = {
      {"playing", false, false, GameStatePlaying, true},
      {"paused by a dialog", true, false, GameStatePlaying, false},
      {"a new level under the start overlay", true, true, GameStateNotStarted, true},
      {"a restored level under the start overlay", true, true, GameStateRestored, false},
      {"a restored level once it plays", false, false, GameStateRestored, true},
  };
  // A host frame time of 60 ms against a FrameMs of 50 gives exactly one step when the clock runs.
  // A running case therefore ends on frame 1, and a frozen one stays on frame 0.
  host.frameMs = 60;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    host.paused = c.paused;
    host.startOverlay = c.overlay;
    LevelInstance.GameState = c.state;
    SpriteAnim a = Anim(50, 0, 8, 0, 1);
    a.Update();
    EXPECT_EQ(a.Frame, c.runs ? 1 : 0);
  }
}
