// The crystal economy of the shipped content, measured by one play-through:
// a player with the crystals of a new game and no stage bought plays every
// level once with the test player through the program's own screens (the
// stage select, the story pages, the map, the in-game screen and its result
// dialogs, on to the next level by its button), buys each stage on the stage
// select as it opens, and tries each bonus once, by its button, in the first
// level that offers it. What each stage paid and cost goes into a table that
// a reader of "costs.txt" can check the market's prices against, and the
// content's three promises are asserted on it:
//   - after stage 2 the crystals left buy the first level of every market
//     item that helps in a level, and after stage 4 every level of them;
//   - the castle and the gardens are the long goal: beyond that they take
//     more than the first pass and at most two more passes through every
//     level at the repeat rates;
//   - a player who wins every level at the lowest grade, without its quest,
//     still buys each stage as it opens.
// The repeat pass and the lowest-grade player are worked out from each
// level's end as it was played, by the game's own judgment of a level's end,
// which the play-through checks against what each level really paid.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/data/player_profiles.h"
#include "game/level/game_dialogs.h"
#include "game/level/game_logic.h"
#include "game/level/hud_helpers.h"
#include "game/level/level_result.h"
#include "game/level/mode_game.h"
#include "game/world/level.h"
#include "gui/gui_dialog.h"
#include "gui/message_box.h"
#include "screens/map_rules.h"
#include "screens/market_items.h"
#include "screens/mode_menu.h"
#include "screens/mode_stage.h"
#include "screens/screen_state.h"
#include "screens/stage_rules.h"
#include "support/app_driver.h"
#include "support/level_player.h"

namespace {

constexpr int kComicsNext = 4;   // the story pages' next button
constexpr int kLevelsShipped = kStageCount * kLevelsPerStage;

// One level as the play-through ended it.
struct PlayedLevel {
  int stage = 0, level = 0;
  LevelEndFacts facts;
  LevelRecord before{}, after{};  // its progress record before and after
  int32_t earned = 0;             // what its result paid
  int32_t bonuses = 0;            // what the bonuses bought in it took
};

int32_t Pays(const LevelOutcome& outcome) { return outcome.baseCrystals + outcome.questCrystals; }

// The level won again as it was won: the repeat rates.
LevelOutcome AsARepeat(const PlayedLevel& p) { return JudgeLevel(p.facts, &p.after); }

// The level won for the first time at the lowest grade, without its quest
// (in the walkers' game a walker got through, which is what lowers it there).
LevelOutcome AtTheLowestGrade(const PlayedLevel& p) {
  LevelEndFacts f = p.facts;
  f.remainingMs = (f.levelTime - f.deadline - 1) * 1000;
  f.timerFinished = false;
  f.questDone = false;
  f.walkerGotThrough = f.gameMode == ModeWalkers;
  const LevelRecord fresh{};
  return JudgeLevel(f, &fresh);
}

// A stage of the play-through.
struct StageRow {
  int levels = 0, topGrade = 0, quests = 0;  // levels played, won at the top grade, with the quest
  int32_t earned = 0;                        // what its levels paid
  int32_t questCrystals = 0;                 // of that, for the quests
  int32_t bonuses = 0;                       // what its bonuses took
  int32_t nextStage = 0;                     // the price of the stage bought at its end
  int32_t left = 0;                          // in hand after that: what the market can have
  int32_t repeat = 0;                        // its levels won again once each
  int32_t lowest = 0;                        // its levels won at the lowest grade
};

// The market's items of some categories: what their first levels cost, and
// all their levels.
struct MarketPart {
  int items = 0, levels = 0;
  int64_t firstLevels = 0, allLevels = 0;
};

MarketPart PriceOf(std::initializer_list<int> categories) {
  MarketPart part;
  for (int category : categories) {
    for (int item = 1; item <= kMarketItems; ++item) {
      if (!ItemExists(category, item)) continue;
      ++part.items;
      const int levels = GetItemLevelCount(category, item);
      for (int level = 1; level <= levels; ++level) {
        // Truncated as the market takes it.
        const auto price = static_cast<int64_t>(ItemPrice(category, item, level));
        if (level == 1) part.firstLevels += price;
        part.allLevels += price;
        ++part.levels;
      }
    }
  }
  return part;
}

class EconomyPlayThrough : public ::testing::Test {
 protected:
  void SetUp() override {
    driver.gameDataLoader = &LoadGameData;
    ASSERT_TRUE(driver.BootOnMenu());
    driver.RunUntilIdle();
  }

  ProgressRecord& Progress() { return PlayerProfiles::instance->progress; }
  ModeStage& Stage() { return *static_cast<ModeStage*>(ModeStageInstance); }
  bool Reached(Mode* screen) { return driver.RunUntilIdle() && driver.Current() == screen; }

  void StartWithNoStageBought();
  void PlayTheLevel();
  void ReadTheStory();
  void EndTheStage();
  void ClickStage(int stage);
  // The rows from the levels played; returns what a repeat pass pays.
  int32_t TallyTheStages();
  // What the castle and the gardens cost beyond what is left after stage 4
  // once all the help is bought.
  int64_t LongGoalLack(const MarketPart& help, const MarketPart& longGoal) const {
    return longGoal.allLevels - (rows[kStageCount - 1].left - help.allLevels);
  }
  void PrintTheTable(const MarketPart& help, const MarketPart& longGoal, int32_t repeatPass) const;

  AppDriver driver{OLVANI_RUN_DIR "/"};
  std::vector<PlayedLevel> played;
  StageRow rows[kStageCount];
  std::vector<int> untried{0, 1, 2, 3, 4, 5};  // the bonuses not tried yet
  bool over = false;
};

// The crystals of a new game, stage 1 begun and no stage bought: progress
// that pays for every stage (a new game from the menu marks all four bought).
// Play on the menu leads to the stage select, stage 1 to its map.
void EconomyPlayThrough::StartWithNoStageBought() {
  PlayerProfiles* profiles = PlayerProfiles::instance;
  if (profiles->UsedCount() == 0) profiles->CreateProfile(u"tester");
  Progress().Clear();
  Progress().flags = ProgressStageStarted;
  Progress().Save();
  ASSERT_TRUE(driver.Click(ModeMenu::kPlay));
  ASSERT_TRUE(Reached(ModeStageInstance));
  ClickStage(1);
  ASSERT_TRUE(Reached(ModeMapInstance));
}

void EconomyPlayThrough::ClickStage(int stage) {
  ASSERT_GE(Stage().pictureControls.size(), static_cast<size_t>(stage));
  const Point panel = Stage().pictureControls[static_cast<size_t>(stage - 1)]->GetCenter();
  driver.ClickAt(panel.x, panel.y);
}

// To its result dialogs, then past the announcements and on by "next level".
void EconomyPlayThrough::PlayTheLevel() {
  ModeGame& screen = ModeGameScreen;
  ASSERT_NE(driver.Find(CmdBriefingClosed), nullptr) << "no briefing";
  PlayedLevel p;
  p.stage = StageNum;
  p.level = LevelNum;
  ASSERT_NE(Progress().LevelRec(p.stage, p.level), nullptr);
  p.before = *Progress().LevelRec(p.stage, p.level);
  const int32_t held = Progress().crystals;
  driver.tickMs = 100;
  const LevelRun run = PlayOnScreen(driver, 0, nullptr, untried);
  driver.tickMs = 16;
  ASSERT_TRUE(run.finished) << run.Summary() << "\n" << run.trouble;
  ASSERT_FALSE(run.lost) << run.Summary();
  int64_t bonusPrices = 0;
  for (int bonus : run.bonusesBought) {
    untried.erase(std::find(untried.begin(), untried.end(), bonus));
    bonusPrices += BonusCrystalPrice(bonus);
  }
  EXPECT_EQ(run.bonusCrystals, bonusPrices) << run.Summary() << ": a bonus button that did not take its price";
  p.facts = GameLogicInstance.EndFacts();
  p.after = *Progress().LevelRec(p.stage, p.level);
  p.bonuses = run.bonusCrystals;
  p.earned = Progress().crystals - held + run.bonusCrystals;
  const LevelOutcome first = JudgeLevel(p.facts, &p.before);
  EXPECT_EQ(p.earned, Pays(first)) << run.Summary() << ": the judgment the table is worked out by is not the level's";
  EXPECT_EQ(AtTheLowestGrade(p).grade, 0) << run.Summary();
  std::string bought;
  for (int bonus : run.bonusesBought) bought += " bonus " + std::to_string(bonus);
  std::printf("%s%s: +%d (quest %d), bonuses -%d%s; again +%d, at the lowest grade +%d\n", run.Summary().c_str(),
              first.quest ? ", quest done" : "", p.earned, first.questCrystals, p.bonuses, bought.c_str(),
              Pays(AsARepeat(p)), Pays(AtTheLowestGrade(p)));
  played.push_back(p);
  for (int n = 0; screen.trophyDlg && screen.trophyDlg->visible && n < 25; ++n) {
    ASSERT_TRUE(driver.Click(CmdNextTrophy));
  }
  ASSERT_TRUE(screen.winDlg && screen.winDlg->visible) << "the win dialog";
  ASSERT_TRUE(driver.Click(CmdNextLevel));
}

void EconomyPlayThrough::ReadTheStory() {
  for (int turns = 0; driver.Current() == ModeComicsInstance && turns < 12; ++turns) {
    ASSERT_TRUE(driver.Click(kComicsNext));
    driver.Tick(40);  // a page turn takes half a second
    driver.RunUntilIdle();
  }
  ASSERT_NE(driver.Current(), ModeComicsInstance) << "the story does not end";
}

// After a stage's closing story: its row, then the next stage bought as the
// strip brings it in and entered, or after the last stage the end.
void EconomyPlayThrough::EndTheStage() {
  const int stage = StageNum;
  ASSERT_TRUE(stage >= 1 && stage <= kStageCount);
  StageRow& row = rows[stage - 1];
  row.left = Progress().crystals;
  if (stage == kStageCount) {
    EXPECT_TRUE(driver.TickUntil([&] { return Stage().completeDialog && Stage().completeDialog->visible; }, 200))
        << "the game's end is announced";
    over = true;
    return;
  }
  const int next = stage + 1;
  ASSERT_TRUE(driver.TickUntil([&] { return Stage().centredStage == next; }, 200)) << "the strip moves on";
  driver.Tick(40);  // clicks on a panel so soon after a scroll are ignored
  row.nextStage = StagePrice(next);
  const int32_t held = Progress().crystals;
  ClickStage(next);
  ASSERT_NE(Stage().buyDialog, nullptr) << "stage " << next << " asks to be bought";
  ASSERT_TRUE(driver.Click(GUIYesNoDialog::kYes));
  driver.RunUntilIdle();
  ASSERT_TRUE(Progress().flags & (ProgressStageBought << (next - 1)))
      << "stage " << next << " for " << row.nextStage << " with " << held << " crystals";
  EXPECT_EQ(Progress().crystals, held - row.nextStage);
  row.left = Progress().crystals;
  ClickStage(next);
  ASSERT_TRUE(Reached(ModeComicsInstance)) << "stage " << next << " opens with its story";
}

int32_t EconomyPlayThrough::TallyTheStages() {
  int32_t repeatPass = 0;
  for (const PlayedLevel& p : played) {
    StageRow& row = rows[p.stage - 1];
    const LevelOutcome first = JudgeLevel(p.facts, &p.before);
    ++row.levels;
    row.topGrade += first.grade == 2;
    row.quests += first.quest;
    row.earned += p.earned;
    row.questCrystals += first.questCrystals;
    row.bonuses += p.bonuses;
    row.repeat += Pays(AsARepeat(p));
    row.lowest += Pays(AtTheLowestGrade(p));
    repeatPass += Pays(AsARepeat(p));
  }
  return repeatPass;
}

void EconomyPlayThrough::PrintTheTable(const MarketPart& help, const MarketPart& longGoal, int32_t repeatPass) const {
  std::printf("\nThe crystals of one pass through the shipped levels (%d to start with):\n", kStartCrystals);
  std::printf("stage  levels  top grade  quests  earned (quests)  bonuses  next stage  left for the market"
              "  | won again  at the lowest grade\n");
  for (int s = 0; s < kStageCount; ++s) {
    const StageRow& r = rows[s];
    std::printf("%5d  %6d  %9d  %6d  %6d (%6d)  %7d  %10d  %19d  | %9d  %18d\n", s + 1, r.levels, r.topGrade,
                r.quests, r.earned, r.questCrystals, r.bonuses, r.nextStage, r.left, r.repeat, r.lowest);
  }
  std::printf("market, what helps in a level (%d items): first levels %lld, all %d levels %lld\n", help.items,
              static_cast<long long>(help.firstLevels), help.levels, static_cast<long long>(help.allLevels));
  std::printf("market, the castle and the gardens (%d items): all %d levels %lld\n", longGoal.items, longGoal.levels,
              static_cast<long long>(longGoal.allLevels));
  const int64_t lack = LongGoalLack(help, longGoal);
  std::printf("after stage 4 and all the help bought, the castle and the gardens lack %lld: %.2f passes at %d a pass\n",
              static_cast<long long>(lack), repeatPass > 0 ? static_cast<double>(lack) / repeatPass : 0.0,
              repeatPass);
}

}  // namespace

TEST_F(EconomyPlayThrough, TheMarketsHelpArrivesWhileTheLevelsStillNeedIt) {
  StartWithNoStageBought();
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_TRUE(driver.Click(kFirstLevelButton));
  for (int steps = 0; !over && steps < 8 * kLevelsShipped; ++steps) {
    ASSERT_TRUE(driver.RunUntilIdle());
    Mode* now = driver.Current();
    if (now == ModeGameInstance) {
      PlayTheLevel();
    } else if (now == ModeComicsInstance) {
      ReadTheStory();
    } else if (now == ModeStageInstance) {
      EndTheStage();
    } else if (now == ModeMapInstance) {
      ASSERT_TRUE(driver.Click(kFirstLevelButton));
    } else {
      FAIL() << "the play-through came to an unexpected screen";
    }
    ASSERT_FALSE(HasFatalFailure());
  }
  ASSERT_TRUE(over) << "the play-through did not reach the game's end";
  ASSERT_EQ(played.size(), static_cast<size_t>(kLevelsShipped)) << "every level once";
  EXPECT_TRUE(untried.empty()) << untried.size() << " bonuses never offered";

  const int32_t repeatPass = TallyTheStages();
  // The market's items that act in a level: the workshop (the order board,
  // the spyglass) and the storehouses (the start piles); the castle and the
  // gardens only stand in the castle.
  const MarketPart help = PriceOf({1, 2});
  const MarketPart longGoal = PriceOf({3, 4});
  PrintTheTable(help, longGoal, repeatPass);
  ASSERT_GT(help.items, 0);
  ASSERT_GT(longGoal.items, 0);
  for (int s = 0; s < kStageCount; ++s) {
    EXPECT_EQ(rows[s].topGrade, rows[s].levels) << "stage " << s + 1 << ": the table is a top-grade player's";
  }

  // The help is for sale from stage 1's end on, a level of it per stage won.
  EXPECT_GE(rows[1].left, help.firstLevels) << "after stage 2 the first level of all the help";
  EXPECT_GE(rows[kStageCount - 1].left, help.allLevels) << "after stage 4 every level of the help";
  const int64_t lack = LongGoalLack(help, longGoal);
  EXPECT_GT(lack, 0) << "the castle and the gardens are a goal beyond the first pass";
  EXPECT_LE(lack, 2 * int64_t{repeatPass}) << "the castle and the gardens within two more passes";

  // The lowest-grade player buys the same bonuses and pays each stage as it
  // opens from what is left.
  int64_t held = kStartCrystals;
  for (int s = 0; s + 1 < kStageCount; ++s) {
    held += rows[s].lowest - rows[s].bonuses;
    const int32_t price = StagePrice(s + 2);
    std::printf("at the lowest grade: %lld crystals when stage %d opens, for %d\n", static_cast<long long>(held), s + 2,
                price);
    EXPECT_GE(held, price) << "stage " << s + 2 << " at the lowest grade";
    held -= price;
  }
}
