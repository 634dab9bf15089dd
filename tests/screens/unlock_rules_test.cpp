/*
 * Checks the unlock rules as pure functions of a progress record built from won levels: which
 * levels, story icons and stages are open, when the market opens, plus LevelOpener and Sign. Some
 * tests set the global UnlockAll, and TearDown clears it so it does not leak into later tests.
 */
#include "screens/unlock_rules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <utility>

#include "engine/data/player_profiles.h"
#include "screens/screen_state.h"
#include "support/harness.h"

namespace {

class UnlockRules : public ::testing::Test {
 protected:
  void TearDown() override { UnlockAll = false; }
};

}  // namespace

// Level n opens when level n - 1 of the same stage is won. The bonus level 11 opens after level 5,
// so a stage with only level 10 won keeps 11 closed. A won level stays open. Stages 0 and 5, level
// 0 and level 12 are always closed.
TEST_F(UnlockRules, LevelsOpenAfterTheLevelBeforeAndTheBonusLevelAfterLevelFive) {
  struct Case {
    WonLevels won;
    int stage, level;
    bool open;
  } cases[] = {
      {{}, 1, 1, true},           {{}, 4, 1, true},          {{}, 1, 2, false},
      {{{1, 1}}, 1, 2, true},     {{{1, 1}}, 1, 3, false},   {{{1, 1}}, 2, 2, false},  // per stage
      {{{2, 9}}, 2, 10, true},    {{{2, 7}}, 2, 7, true},    // a won level stays open
      {{{3, 5}}, 3, 11, true},    {{{3, 10}}, 3, 11, false}, {{{3, 11}}, 3, 11, true},
      {{}, 0, 1, false},          {{}, 5, 1, false},         {{}, 1, 12, false},  // outside the table
      {{}, 1, 0, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsLevelOpen(ProgressWithWins(c.won), c.stage, c.level), c.open) << "stage " << c.stage << " level " << c.level;
  }
  // The unlock word opens every level of stages 1 to 4, but it cannot create a level in stage 5.
  UnlockAll = true;
  EXPECT_TRUE(IsLevelOpen(ProgressWithWins({}), 2, 10));
  EXPECT_TRUE(IsLevelOpen(ProgressWithWins({}), 4, 11));
  EXPECT_FALSE(IsLevelOpen(ProgressWithWins({}), 5, 1));  // still no such level
}

// Icons 1 to 7 are open from the start. In stage 1, icon 8 waits for level 10. In stage 4, icon 8
// opens after level 9 and icon 9 after level 10. A stage opens once level 10 of the stage before
// it is won. The market opens only with level 10 of stage 1; level 10 of stage 2 alone does not
// open it.
TEST_F(UnlockRules, StoryPagesStagesAndTheMarket) {
  const ProgressRecord none = ProgressWithWins({});
  EXPECT_TRUE(IsComicIconOpen(none, 1, 7));
  EXPECT_FALSE(IsComicIconOpen(none, 1, 8));
  EXPECT_TRUE(IsComicIconOpen(ProgressWithWins({{1, 10}}), 1, 8));
  EXPECT_FALSE(IsComicIconOpen(ProgressWithWins({{1, 9}}), 1, 8));
  EXPECT_FALSE(IsComicIconOpen(ProgressWithWins({{1, 10}}), 1, 9));  // stages 1-3 have two icons
  EXPECT_TRUE(IsComicIconOpen(ProgressWithWins({{4, 9}}), 4, 8));     // the page before level 10
  EXPECT_FALSE(IsComicIconOpen(ProgressWithWins({{4, 9}}), 4, 9));
  EXPECT_TRUE(IsComicIconOpen(ProgressWithWins({{4, 10}}), 4, 9));

  EXPECT_TRUE(IsStageOpen(none, 1));
  EXPECT_FALSE(IsStageOpen(none, 2));
  EXPECT_TRUE(IsStageOpen(ProgressWithWins({{1, 10}}), 2));
  EXPECT_FALSE(IsStageOpen(ProgressWithWins({{1, 10}}), 3));
  EXPECT_TRUE(IsStageOpen(ProgressWithWins({{3, 10}}), 4));
  EXPECT_FALSE(IsStageOpen(none, 5));

  EXPECT_FALSE(IsMarketUnlocked(none));
  EXPECT_TRUE(IsMarketUnlocked(ProgressWithWins({{1, 10}})));
  EXPECT_FALSE(IsMarketUnlocked(ProgressWithWins({{2, 10}})));

  UnlockAll = true;
  EXPECT_TRUE(IsStageOpen(none, 4));
  EXPECT_TRUE(IsComicIconOpen(none, 4, 9));
  EXPECT_FALSE(IsMarketUnlocked(none));  // the unlock word never opens the market
}

// LevelOpener gives the level whose win opens the given level: 0 for level 1 and for the unknown
// level 12, n - 1 for levels 2 to 10, and 5 for the bonus level 11. Sign returns 0 for both zeros
// and for NaN.
TEST_F(UnlockRules, OpenersAndSign) {
  EXPECT_EQ(LevelOpener(1), 0);
  EXPECT_EQ(LevelOpener(2), 1);
  EXPECT_EQ(LevelOpener(10), 9);
  EXPECT_EQ(LevelOpener(11), 5);
  EXPECT_EQ(LevelOpener(12), 0);
  EXPECT_EQ(Sign(2.5f), 1);
  EXPECT_EQ(Sign(-0.1f), -1);
  EXPECT_EQ(Sign(0.0f), 0);
  EXPECT_EQ(Sign(-0.0f), 0);
  EXPECT_EQ(Sign(std::nanf("")), 0);
}
