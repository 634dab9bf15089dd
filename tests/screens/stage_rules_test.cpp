/*
 * Checks the stage rules as plain functions over progress records built by ProgressWithWins from
 * (stage, level) wins and flag bits: panel lock and bought states, prices, buying with crystals,
 * flag repair, crystal counts and the drag and scroll thresholds of the stage select. Prices and
 * crystal values come from whatever the fixture's ValueTable has parsed, so each test writes only
 * the keys it needs. Some cases set the global UnlockAll, which TearDown clears so that no later
 * test inherits it.
 */
#include "screens/stage_rules.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>

#include "engine/data/player_profiles.h"
#include "engine/data/value_table.h"
#include "screens/screen_state.h"
#include "support/harness.h"

namespace {

// One bit per stage, counted from stage 1: Bought(3) is ProgressStageBought << 2, and Started
// follows the same layout, so the expected flags below are exact bit patterns.
constexpr uint32_t Bought(int stage) { return ProgressStageBought << (stage - 1); }
constexpr uint32_t Started(int stage) { return ProgressStageStarted << (stage - 1); }

// UnlockAll is global state, so it must be cleared after every test; otherwise a test that set it
// would open stages in the tests that follow.
class StageRules : public ::testing::Test {
 protected:
  void TearDown() override { UnlockAll = false; }
  // The size is passed explicitly, so parsing does not depend on a terminating zero after the
  // text.
  void Values(const std::string& text) { values.Parse(text.data(), static_cast<uint32_t>(text.size())); }
  ValueTable values;
};

}  // namespace

// A panel opens once level 10 of the stage before it is won; level 9 is not enough, and stage 3
// needs stage 2, not stage 1. Stage 1 counts as bought with no flag set. Panel 5 and the end walls
// 0 and 6 report locked and bought whatever the progress or the unlock word.
TEST_F(StageRules, PanelLockAndBoughtStatesOverProgress) {
  struct Case {
    const char* what;
    WonLevels won;
    uint32_t flags;
    bool unlockAll;
    int panel;
    bool locked, bought;
  } cases[] = {
      {"stage 1 of a fresh player", {}, 0, false, 1, false, true},
      {"stage 2 before stage 1 is done", {}, Bought(2), false, 2, true, true},
      {"stage 2 after level 10 of stage 1", {{1, 10}}, 0, false, 2, false, false},
      {"stage 2 opened and bought", {{1, 10}}, Bought(2), false, 2, false, true},
      {"level 9 does not open the next stage", {{1, 9}}, 0, false, 2, true, false},
      {"stage 4 after stage 3", {{3, 10}}, Bought(4), false, 4, false, true},
      {"stage 3 needs stage 2, not stage 1", {{1, 10}}, 0, false, 3, true, false},
      {"the unlock word opens stage 4", {}, 0, true, 4, false, false},
      {"panel 5 stays locked", {{4, 10}}, 0, false, 5, true, true},
      {"panel 5 even with the unlock word", {}, 0, true, 5, true, true},
      {"the end walls", {}, 0, false, 0, true, true},
      {"the end walls", {}, 0, false, 6, true, true},
  };
  for (const Case& c : cases) {
    UnlockAll = c.unlockAll;
    const StagePanelState state = GetStagePanelState(ProgressWithWins(c.won, c.flags), c.panel);
    EXPECT_EQ(state.locked, c.locked) << c.what;
    EXPECT_EQ(state.bought, c.bought) << c.what;
  }
}

// With no key, a stage costs 100 times its number, so stage 4 costs 400. A value of 150.9 gives
// 150 with the fraction dropped, and an explicit 0 makes the stage free instead of falling back to
// the default.
TEST_F(StageRules, PricesComeFromTheValuesOrAHundredPerStage) {
  EXPECT_EQ(StagePrice(2), 200);
  EXPECT_EQ(StagePrice(5), 500);  // the to-be-continued panel's price is formatted too
  Values("ct_stage_cost_2 = 150.9\nct_stage_cost_3 = 0\n");
  EXPECT_EQ(StagePrice(2), 150);
  EXPECT_EQ(StagePrice(3), 0);
  EXPECT_EQ(StagePrice(4), 400);
}

// A purchase succeeds only if crystals are at least the price: 200 for 200 leaves 0, while 199 for
// 200 changes nothing. Stages 0 and 5 cannot be bought at any price.
TEST_F(StageRules, BuyingPaysAndMarksOnlyWithEnoughCrystals) {
  struct Case {
    int32_t crystals, price;
    int stage;
    bool bought;
    int32_t left;
  } cases[] = {
      {500, 200, 2, true, 300},
      {200, 200, 3, true, 0},    // exactly enough
      {199, 200, 3, false, 199},  // one short: nothing changes
      {0, 0, 4, true, 0},        // a free stage
      {500, 100, 5, false, 500},  // no stage to buy
      {500, 100, 0, false, 500},
  };
  for (const Case& c : cases) {
    ProgressRecord p = ProgressWithWins({});
    p.crystals = c.crystals;
    EXPECT_EQ(BuyStage(p, c.stage, c.price), c.bought) << c.crystals << " for " << c.price;
    EXPECT_EQ(p.crystals, c.left);
    // The whole flag word is compared, so a purchase must set only its own stage's bought bit, and
    // a refused purchase must leave the word at 0.
    EXPECT_EQ(p.flags, c.bought ? Bought(c.stage) : 0u);
  }
}

// Repair gives every started stage its bought bit and keeps all other bits, such as
// ProgressCompleteShown. It returns true only when a bit actually changed, so a second call, or a
// call on a fresh record, returns false.
TEST_F(StageRules, RepairMarksStartedStagesBought) {
  ProgressRecord p = ProgressWithWins({}, Started(1) | Started(3) | Bought(3) | ProgressCompleteShown);
  EXPECT_TRUE(RepairStageFlags(p));
  EXPECT_EQ(p.flags, Started(1) | Bought(1) | Started(3) | Bought(3) | ProgressCompleteShown);
  EXPECT_FALSE(RepairStageFlags(p));  // nothing left to repair: no save needed
  ProgressRecord fresh = ProgressWithWins({});
  EXPECT_FALSE(RepairStageFlags(fresh));
  EXPECT_EQ(fresh.flags, 0u);
}

// The ct_crystals_ep2_level_N keys are per-grade values, not per-level values. The best possible
// count is ten levels at the top grade, 10 * 12 = 120. A level's grade is its highest set stars
// slot: level 2 (slots 0 and 1) pays 8, and level 3 (slot 2 holding 2) pays 12 once, giving 5 + 8
// + 12. Level 11 and other stages do not count.
TEST_F(StageRules, CrystalsReceivedCountTheBestGradeOfLevelsOneToTen) {
  Values("ct_crystals_ep2_level_1 = 5\nct_crystals_ep2_level_2 = 8\nct_crystals_ep2_level_3 = 12\n");
  const StageCrystalValues v = GetStageCrystalValues(2);
  EXPECT_EQ(CrystalsPossible(v), 120);
  ProgressRecord p = ProgressWithWins({});
  EXPECT_EQ(CrystalsReceived(p, 2, v), 0);
  p.LevelRec(2, 1)->stars[0] = 1;  // one star
  p.LevelRec(2, 2)->stars[0] = p.LevelRec(2, 2)->stars[1] = 1;
  p.LevelRec(2, 3)->stars[2] = 2;  // three stars with the quest; counts once
  p.LevelRec(2, 11)->stars[2] = 1;  // the bonus level pays nothing here
  p.LevelRec(1, 4)->stars[2] = 1;   // nor does another stage
  EXPECT_EQ(CrystalsReceived(p, 2, v), 5 + 8 + 12);
  EXPECT_EQ(CrystalsPossible(GetStageCrystalValues(3)), 0);  // missing keys give 0
  EXPECT_EQ(CrystalsReceived(p, 7, v), 0);                  // no such stage
}

// Ten levels at INT_MAX would overflow, so the count clamps to 2147483647. A negative grade value,
// here INT_MIN, pays nothing rather than subtracting.
TEST_F(StageRules, HugeCrystalValuesGiveTheLargestCountRatherThanAnOverflow) {
  Values("ct_crystals_ep1_level_1 = -2147483648\nct_crystals_ep1_level_3 = 2147483647\n");
  const StageCrystalValues v = GetStageCrystalValues(1);
  EXPECT_EQ(CrystalsPossible(v), 2147483647);
  ProgressRecord p = ProgressWithWins({});
  for (int level = 1; level <= 10; ++level) p.LevelRec(1, level)->stars[0] = 1;
  EXPECT_EQ(CrystalsReceived(p, 1, v), 0) << "ten levels at the lowest grade, which pays nothing rather than takes";
  for (int level = 1; level <= 10; ++level) p.LevelRec(1, level)->stars[2] = 1;
  EXPECT_EQ(CrystalsReceived(p, 1, v), 2147483647) << "ten levels at the highest grade";
}

// A press becomes a drag only when it is held for more than 200 ms or moves by more than 10 in
// either direction: 200 ms with a move of 10 is still a tap. A pull beyond 150 in either direction
// scrolls one stage. At stage 1 a pull of -151 is held to -100 and does not scroll, while +151
// still scrolls by 1.
TEST_F(StageRules, GestureThresholds) {
  struct DragCase {
    uint32_t heldMs;
    float dx;
    bool drag;
  } drags[] = {
      {0, 0, false}, {200, 10, false}, {201, 0, true}, {0, 10.5f, true}, {0, -10.5f, true}, {150, -9, false},
  };
  for (const DragCase& c : drags) EXPECT_EQ(IsStageDrag(c.heldMs, c.dx), c.drag) << c.heldMs << " ms, " << c.dx;

  struct ScrollCase {
    float dx;
    int anchor;
    int scroll;
    float pull;
  } scrolls[] = {
      {150, 2, 0, 150},   {151, 2, 1, 151},    {-151, 2, -1, -151},  // pointer right: towards stage 1
      {-151, 1, 0, -100}, {-99, 1, 0, -99},    {151, 1, 1, 151},     // stage 1 pulls right 100 at most
      {151, 5, 1, 151},   {-400, 3, -1, -400},
  };
  for (const ScrollCase& c : scrolls) {
    EXPECT_EQ(StageDragScroll(c.dx, c.anchor), c.scroll) << c.dx << " at stage " << c.anchor;
    EXPECT_EQ(ClampStagePull(c.dx, c.anchor), c.pull) << c.dx << " at stage " << c.anchor;
  }

  // The wait passes after 500 ms and is measured with unsigned subtraction. Across the clock's
  // wrap, 300 - 0xFFFFFF00 gives 556, which passes, and 200 - 0xFFFFFF00 gives 456, which does
  // not.
  EXPECT_FALSE(ScrollLockPassed(1499, 1000));
  EXPECT_TRUE(ScrollLockPassed(1500, 1000));
  EXPECT_TRUE(ScrollLockPassed(300, 0xFFFFFF00u));  // 556 ms, across the clock's wrap
  EXPECT_FALSE(ScrollLockPassed(200, 0xFFFFFF00u));  // 456 ms
}
