// Two shipped levels on the program's in-game screen through the real
// OpenGL device in an Xvfb window of 1280 x 720, played by the test player,
// saved at a moment and continued as the main menu continues them: level 1-2
// while its trees and bushes pulse, and level 1-1 while a worker carries a
// goal's goods home. For each (NAME continued_1_2_pulse, continued_1_1_goods)
// the frames are left in the test artefacts: NAME_straight, the straight
// game at the moment; NAME_seen, the continued level's first frame as the
// player sees it, under "Click to start!"; NAME_continued, that frame drawn
// as the straight one (support/continued_view.h: the overlay and dims left
// out, no particles, what runs on its own clock at rest); NAME_straight_on
// and NAME_continued_on, both after the first tick; and NAME_straight_later
// and NAME_continued_later, both as seen two seconds on, particles and all.
// The frames drawn alike differ in no more pixels than a unit's rounding of
// a saved place gives at the edges of what moves.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "engine/data/format.h"
#include "engine/data/random.h"
#include "game/level/game_logic.h"
#include "game/level/mode_game.h"
#include "game/world/level.h"
#include "screens/screen_state.h"
#include "support/app_window_test.h"
#include "support/continued_view.h"
#include "support/frame_pixels.h"
#include "support/level_player.h"

namespace {

// What a unit's rounding of the saved places (workers on their way) leaves
// at the edges of what moves, at most.
constexpr size_t kEdgePixels = 1500;

// Where the pixels lie: their columns and rows from the top left.
std::string Spread(const std::vector<Pixel>& pixels) {
  if (pixels.empty()) return "none";
  PixelBox box{pixels[0].x, pixels[0].y, pixels[0].x + 1, pixels[0].y + 1};
  for (const Pixel& p : pixels) {
    box.x0 = std::min(box.x0, p.x);
    box.y0 = std::min(box.y0, p.y);
    box.x1 = std::max(box.x1, p.x + 1);
    box.y1 = std::max(box.y1, p.y + 1);
  }
  return Format("columns %d-%d, rows %d-%d", box.x0, box.x1 - 1, box.y0, box.y1 - 1);
}

int Pulsing() {
  int count = 0;
  for (const LevelObject* o : LevelInstance.Objects) count += !o->Has(FlagHidden) && o->Has(FlagPulsing);
  return count;
}

class ContinuedFramesTest : public AppWindowTest {
 protected:
  void SetUp() override { BootOnMenu(); }

  // Plays the level until the moment holds (and the level can be
  // continued), then compares the frames of the straight game and of the
  // continued level as the file's comment says.
  void Compare(int stage, int level, const std::string& name, const std::function<bool()>& moment) {
    EnterLevel(stage, level);
    driver->tickMs = 100;
    bool reached = false;
    PlayOnScreen(*driver, 0, [&] { return reached = CanContinueNow(*driver) && NoFreshReveal() && moment(); });
    ASSERT_TRUE(reached) << name << ": the moment never came";
    ModeGame& screen = ModeGameScreen;
    const uint32_t seed = 4241;
    DrawnView straightMarks, straightOnMarks, continuedMarks, continuedOnMarks;
    const std::vector<uint8_t> straight = FrameAtRest(name + "_straight", straightMarks);
    GameLogicInstance.SaveGame();
    KeepSavedPlaces();
    SeedRand(seed);
    driver->Tick();
    const std::vector<uint8_t> straightOn = FrameAtRest(name + "_straight_on", straightOnMarks);
    driver->Tick(19);
    driver->SaveFrame(name + "_straight_later", kWidth, kHeight);

    ContinueAsTheMenuDoes(*driver);
    ASSERT_TRUE(screen.IsStartOverlayVisible());
    driver->SaveFrame(name + "_seen", kWidth, kHeight);
    const std::vector<uint8_t> continued = FrameAtRest(name + "_continued", continuedMarks);
    screen.DismissStartOverlay();
    SeedRand(seed);
    driver->Tick();
    const std::vector<uint8_t> continuedOn = FrameAtRest(name + "_continued_on", continuedOnMarks);
    driver->Tick(19);
    driver->SaveFrame(name + "_continued_later", kWidth, kHeight);

    const std::vector<Pixel> under = Differences(straight, continued, kWidth);
    const size_t first = under.size(), next = Differences(straightOn, continuedOn, kWidth).size();
    std::printf("%s: %zu pixels differ under the start overlay (%s), %zu after the first tick\n", name.c_str(), first,
                Spread(under).c_str(), next);
    EXPECT_LE(first, kEdgePixels) << name << ": under the start overlay";
    EXPECT_LE(next, kEdgePixels) << name << ": after the first tick";
    // The pennants, fires and fogs, which the frames draw without their sparks.
    EXPECT_EQ(ViewDifferences(straightMarks, continuedMarks), std::vector<std::string>()) << name;
    EXPECT_EQ(ViewDifferences(straightOnMarks, continuedOnMarks), std::vector<std::string>()) << name;
  }
  // The frame at rest; the effects that mark a state go to marks.
  std::vector<uint8_t> FrameAtRest(const std::string& name, DrawnView& marks) {
    std::vector<uint8_t> frame;
    DrawAtRest(*driver, [&] { frame = driver->SaveFrame(name, kWidth, kHeight); }, &marks.effects, false);
    return frame;
  }
};

}  // namespace

TEST_F(ContinuedFramesTest, Level1_2UnderTheOverlayWithItsPulsingTrees) {
  Compare(1, 2, "continued_1_2_pulse", [] { return LevelInstance.GameTime >= 15000 && Pulsing() >= 6; });
}

TEST_F(ContinuedFramesTest, Level1_1WithAGoalsGoodsOnTheirWayHome) {
  Compare(1, 1, "continued_1_1_goods", [] {
    for (const LevelObject* w : LevelInstance.Workers) {
      const LevelObject* goal = w->ObjLink ? LevelInstance.FindObject(static_cast<uint16_t>(w->ObjLink)) : nullptr;
      if (w->Has(FlagBusy) && goal && goal->Has(FlagObjective) && !goal->Has(FlagFinishing)) return true;
    }
    return false;
  });
}
