// Every shipped level on the in-game screen of the program, played by the
// test player, and at chosen moments saved as the screen saves it and
// continued as the main menu continues it: the first frame of the continued
// level, under "Click to start!", draws the whole view as the level played
// straight on drew it at that moment, and after the click and the first
// tick both draw the same again (support/continued_view.h says what the view
// holds and leaves out). The moments are the first of each kind that play
// comes to, and one more of each kind some seconds later (two seconds in a
// click game, which is over in seconds): an object in mid fade, sites
// pulsing, a building's old stage under its construction, a worker carrying
// a goal's goods home, a collectible just taken or a pop-up or walker just
// caught, a resource waiting to respawn, a bonus running (the test buys one
// where the level offers one). Not a moment: one in which a site has just
// been revealed (NoFreshReveal). After each comparison play goes on in the
// continued level, and the straight game of the next moment is that one.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/data/format.h"
#include "engine/data/player_profiles.h"
#include "engine/data/random.h"
#include "game/level/game_logic.h"
#include "game/level/mode_game.h"
#include "game/world/game_data.h"
#include "game/world/level.h"
#include "gui/gui_button.h"
#include "gui/gui_progress_bar.h"
#include "screens/screen_state.h"
#include "support/app_driver.h"
#include "support/continued_view.h"
#include "support/level_player.h"

namespace {

enum Kind { Fade, Pulse, Upgrade, Goods, Taken, Respawn, Bonus, KindCount };
const char* const kKindNames[KindCount] = {"a fade",   "a pulse",  "an upgrade's fade", "goods on their way to a goal",
                                           "a catch", "a respawn", "a bonus running"};

constexpr int kMomentsPerKind = 2;
constexpr int32_t kSecondMomentAfterMs = 12000;
constexpr int32_t kSecondMomentInMiniGameAfterMs = 2000;  // a click game is over in seconds
constexpr size_t kReportedLines = 12;

bool Shown(const LevelObject* o) { return o && !o->Has(FlagHidden); }

// Which kinds of moment the level is at, read from the world and the HUD.
std::vector<Kind> KindsNow() {
  const Level& level = LevelInstance;
  std::vector<Kind> kinds;
  auto any = [&](auto test) {
    for (const auto* list : {&level.Objects, &level.Workers}) {
      for (const LevelObject* o : *list) {
        if (test(*o)) return true;
      }
    }
    return false;
  };
  const bool miniGame = IsMiniGameMode(level.GameMode);
  if (any([](const LevelObject& o) { return Shown(&o) && o.AlphaMode != 0 && !o.Has(FlagRespawning); })) {
    kinds.push_back(Fade);
  }
  if (level.GameTime >= 3000 && any([](const LevelObject& o) { return Shown(&o) && o.Has(FlagPulsing); })) {
    kinds.push_back(Pulse);
  }
  if (any([](const LevelObject& o) {
        const NextStage stage = FindNextStage(&o);
        return Shown(&o) && stage && Shown(stage.construction) && stage.construction->Has(FlagBusy);
      })) {
    kinds.push_back(Upgrade);
  }
  for (const LevelObject* w : level.Workers) {
    const LevelObject* goal = w->ObjLink ? level.FindObject(static_cast<uint16_t>(w->ObjLink)) : nullptr;
    if (w->Has(FlagBusy) && goal && goal->Has(FlagObjective)) {
      kinds.push_back(Goods);
      break;
    }
  }
  if (any([&](const LevelObject& o) {
        if (!Shown(&o)) return false;
        return miniGame ? o.Has(FlagDone) : o.Class == ClassCollectible && o.Has(FlagOrdered);
      })) {
    kinds.push_back(Taken);
  }
  if (any([](const LevelObject& o) { return o.Class == ClassResource && Shown(&o) && o.Has(FlagRespawning); })) {
    kinds.push_back(Respawn);
  }
  for (const GUIProgressBar* bar : ModeGameScreen.bonusTimers) {
    if (bar && bar->visible && !bar->finished) {
      kinds.push_back(Bonus);
      break;
    }
  }
  return kinds;
}

// A timed bonus the level offers and the player can pay: its button's id.
int BuyableTimedBonus() {
  for (int i = 0; i < kHudBonusCount; ++i) {
    const GUIButton* b = ModeGameScreen.bonusButtons[i];
    if (b && b->visible && b->enabled && BonusTimes[i] > 0) return CmdBonusFirst + i;
  }
  return 0;
}

struct Tally {
  int moments = 0;
  int differing = 0;  // moments with a difference, under the overlay or after the tick
  int lines = 0;      // quads and effects that differ, all moments together
  int byKind[KindCount] = {};
};

class ContinuedViewTest : public ::testing::TestWithParam<int> {
 protected:
  // The moment's comparison: straight on from the save, then continued.
  void CompareAt(Kind kind) {
    ModeGame& screen = ModeGameScreen;
    GameLogic& logic = GameLogicInstance;
    const int32_t gameTime = LevelInstance.GameTime;
    const uint32_t seed = 7919u * static_cast<uint32_t>(tally.moments + 1);
    const DrawnView straight = DrawView(driver);
    logic.SaveGame();
    KeepSavedPlaces();
    SeedRand(seed);
    driver.Tick();
    const DrawnView straightOn = DrawView(driver);

    ContinueAsTheMenuDoes(driver);
    ASSERT_EQ(LevelInstance.GameState, GameStateRestored) << "not continued";
    ASSERT_TRUE(screen.IsStartOverlayVisible());
    const DrawnView underOverlay = DrawView(driver);
    screen.DismissStartOverlay();
    SeedRand(seed);
    driver.Tick();
    const DrawnView continuedOn = DrawView(driver);

    const std::string where = Format("level %d-%d, %s at %d ms", StageNum, LevelNum, kKindNames[kind], gameTime);
    EXPECT_GT(straight.quads.size(), 10u) << where << ": the view draws nothing";
    const std::vector<std::string> first = ViewDifferences(straight, underOverlay);
    const std::vector<std::string> next = ViewDifferences(straightOn, continuedOn);
    Report(where + ", under the start overlay", first);
    Report(where + ", after the first tick", next);
    ++tally.moments;
    ++tally.byKind[kind];
    tally.differing += !first.empty() || !next.empty();
    tally.lines += static_cast<int>(first.size() + next.size());
  }
  void Report(const std::string& where, const std::vector<std::string>& lines) {
    if (lines.empty()) return;
    std::string text;
    for (size_t i = 0; i < lines.size() && i < kReportedLines; ++i) text += "\n  " + lines[i];
    ADD_FAILURE() << where << ": " << lines.size() << " quads and effects differ" << text;
  }

  AppDriver driver{OLVANI_RUN_DIR "/"};
  Tally tally;
};

}  // namespace

TEST_P(ContinuedViewTest, LooksAsPlayLeftItUnderTheOverlayAndAfterTheFirstTick) {
  driver.gameDataLoader = &LoadGameData;
  ASSERT_TRUE(driver.BootOnMenu());
  driver.RunUntilIdle();
  driver.tickMs = 100;
  PlayerProfiles::instance->progress.crystals = 100000;
  StageNum = GetParam() / 100;
  LevelNum = GetParam() % 100;
  driver.app().SetMode(ModeGameInstance);
  driver.RunUntilIdle();
  ASSERT_EQ(driver.Current(), ModeGameInstance);

  int32_t lastAt[KindCount];
  for (int32_t& at : lastAt) at = -kSecondMomentAfterMs;  // the first of each kind is taken as it comes
  const int32_t apart = IsMiniGameMode(LevelInstance.GameMode) ? kSecondMomentInMiniGameAfterMs : kSecondMomentAfterMs;
  bool bonusBought = false;
  const LevelRun run = PlayOnScreen(driver, 0, [&] {
    if (!CanContinueNow(driver)) return false;
    const int32_t now = LevelInstance.GameTime;
    if (!bonusBought && now >= 8000) {
      bonusBought = true;
      if (const int bonus = BuyableTimedBonus()) driver.Click(bonus);
      return false;
    }
    if (!NoFreshReveal()) return false;
    for (Kind kind : KindsNow()) {
      if (tally.byKind[kind] >= kMomentsPerKind || now - lastAt[kind] < apart) continue;
      lastAt[kind] = now;
      CompareAt(kind);
      break;
    }
    return HasFatalFailure();
  });
  std::string kinds;
  for (int k = 0; k < KindCount; ++k) kinds += Format(", %s %d", kKindNames[k], tally.byKind[k]);
  std::printf("level %d-%d: %d moments, %d with a difference, %d quads and effects differ%s; %s\n", StageNum,
              LevelNum, tally.moments, tally.differing, tally.lines, kinds.c_str(), run.Summary().c_str());
  EXPECT_GE(tally.moments, 2) << "too few moments to compare";
  EXPECT_GE(tally.byKind[Fade], 1) << "no fade to compare";
  if (IsWorkerMode(LevelInstance.GameMode)) {
    EXPECT_GE(tally.byKind[Pulse], 1) << "no pulse to compare";
  }
}

INSTANTIATE_TEST_SUITE_P(Shipped, ContinuedViewTest, ::testing::ValuesIn(kShippedLevels),
                         [](const ::testing::TestParamInfo<int>& info) { return ShippedLevelName(info.param); });
