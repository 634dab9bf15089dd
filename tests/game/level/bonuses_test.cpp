// The six bonuses: what each does while it runs and undoes at its end, their
// sounds and the workers' sparkle; the extra worker's leave.
#include "controller_fixture.h"

namespace {

class BonusesTest : public ControllerTest {
 protected:
  void SetUp() override {
    // The worker_bonus effect is added before the base set-up. Workers that carry an effect are
    // counted by Sparkling.
    h.AddEffect("worker_bonus", "[effect]\nversion = 1\n[emitter]\nname = e\nspeed = 0\nsize = 10\nlife = 10\n");
    ControllerTest::SetUp();
    Road(1, 1, Point{-300, -200}, {});
    Finish();
    LevelInstance.StorageSpace = 50;
  }
  // Counts the entries of LevelInstance.Workers that have FlagHasEffect. Each timed bonus in these
  // tests gives 13.
  int Sparkling() const {
    int n = 0;
    for (const LevelObject* worker : LevelInstance.Workers) n += worker->Has(FlagHasEffect) ? 1 : 0;
    return n;
  }
};

// Each timed bonus raises ActiveBonusCount to 1 and sets every counted worker sparkling. The
// add-resources bonus plays its sound, adds 2 of resource 0, and neither counts nor sparkles.
// Every EndBonus must bring the count back to 0 before the next row.
TEST_F(BonusesTest, EachBonusAppliesAndEnds) {
  struct Row {
    int32_t bonus;
    const char* sound;
    bool timed;
  } rows[] = {
      {BonusRunSpeed, "sound bonus_run_speed", true},   {BonusWorkSpeed, "sound bonus_work_speed", true},
      {BonusExtraResources, "sound bonus_extra_res", true}, {BonusExtraWorker, "sound bonus_extra_worker", true},
      {BonusAddResources, "sound bonus_extra_res", false}, {BonusTimerStop, "sound bonus_timer_stop", true},
  };
  for (const Row& row : rows) {
    TakeNames();
    logic.ApplyBonus(row.bonus);
    EXPECT_TRUE(Contains(TakeNames(), row.sound)) << row.bonus;
    EXPECT_EQ(logic.state.ActiveBonusCount, row.timed ? 1 : 0) << row.bonus;
    EXPECT_EQ(Sparkling(), row.timed ? 13 : 0) << row.bonus;
    logic.EndBonus(row.bonus);
    EXPECT_EQ(logic.state.ActiveBonusCount, 0) << row.bonus;
    EXPECT_EQ(Sparkling(), 0) << row.bonus;
  }
  EXPECT_EQ(LevelInstance.Resources[0], 2);  // the gift of the add-resources bonus
}

TEST_F(BonusesTest, RunningBonusesChangeTheRules) {
  logic.ApplyBonus(BonusRunSpeed);
  // The run-speed bonus adds 10 to the base worker speed of 20.
  EXPECT_FLOAT_EQ(logic.GetWorkerSpeed(), 20 + 10);
  logic.ApplyBonus(BonusWorkSpeed);
  EXPECT_FLOAT_EQ(logic.GetTimerSpeed(), 2);
  logic.ApplyBonus(BonusTimerStop);
  EXPECT_TRUE(logic.IsTimerStopped());
  logic.ApplyBonus(BonusExtraResources);
  EXPECT_EQ(logic.state.ExtraResources, 1);
  EXPECT_EQ(logic.state.ActiveBonusCount, 4);
  logic.EndBonus(BonusRunSpeed);
  logic.EndBonus(BonusWorkSpeed);
  logic.EndBonus(BonusTimerStop);
  EXPECT_FLOAT_EQ(logic.GetWorkerSpeed(), 20);
  EXPECT_FLOAT_EQ(logic.GetTimerSpeed(), 1);
  EXPECT_FALSE(logic.IsTimerStopped());
  // The sparkle stays until the last running bonus ends.
  EXPECT_EQ(Sparkling(), 13);
  logic.EndBonus(BonusExtraResources);
  EXPECT_EQ(Sparkling(), 0);
  EXPECT_EQ(logic.state.ExtraResources, 0);
  // An EndBonus with nothing left running keeps the count at 0. An unknown bonus number (7) and an
  // end for -1 change nothing.
  logic.EndBonus(BonusRunSpeed);  // an end too many never goes below 0
  EXPECT_EQ(logic.state.ActiveBonusCount, 0);
  logic.ApplyBonus(7);
  logic.EndBonus(-1);
  EXPECT_EQ(logic.state.ActiveBonusCount, 0);
}

// With the extra worker hired (2 to 3) and all three busy, EndBonus only sets ExtraWorkerEnded.
// The next Tick after a worker is free lets it leave and clears the flag, and the two workers left
// are busy, so the HUD shows 0 free.
TEST_F(BonusesTest, TheExtraWorkerLeavesOnlyWhenOneIsFree) {
  LevelInstance.WorkersHired = 2;
  logic.ApplyBonus(BonusExtraWorker);
  EXPECT_EQ(LevelInstance.WorkersHired, 3);
  for (int n = 0; n < 3; ++n) Worker(n)->Set(FlagBusy);
  logic.EndBonus(BonusExtraWorker);
  logic.Tick();
  EXPECT_EQ(LevelInstance.WorkersHired, 3);
  EXPECT_TRUE(logic.state.ExtraWorkerEnded);
  Worker(1)->Unset(FlagBusy);
  logic.Tick();
  EXPECT_EQ(LevelInstance.WorkersHired, 2);
  EXPECT_FALSE(logic.state.ExtraWorkerEnded);
  EXPECT_EQ(hud.freeWorkers, 0);
}

// At 8 hired, the bonus adds no worker, so its end removes none.
TEST_F(BonusesTest, AtEightWorkersTheExtraOneNeitherComesNorLeaves) {
  LevelInstance.WorkersHired = 8;
  logic.ApplyBonus(BonusExtraWorker);
  EXPECT_EQ(LevelInstance.WorkersHired, 8);
  logic.EndBonus(BonusExtraWorker);
  logic.Tick();
  EXPECT_EQ(LevelInstance.WorkersHired, 8);
}

// PrepareLevel restores the saved bonus timers without sounds. Run speed is active again (30), but
// add-resources pays nothing twice.
TEST_F(BonusesTest, ARestoredBonusComesBackSilentlyAndPaysNothingAgain) {
  Level& level = LevelInstance;
  level.GameState = GameStateRestored;
  level.Timers = {LevelTimer{LevelTimer::Bonus, BonusRunSpeed, 1000, 10000},
                  LevelTimer{LevelTimer::Bonus, BonusAddResources, 1000, 10000}};
  TakeNames();
  logic.PrepareLevel();
  const std::vector<std::string> names = TakeNames();
  EXPECT_FALSE(Contains(names, "sound bonus_run_speed"));
  EXPECT_FALSE(Contains(names, "sound bonus_extra_res"));
  EXPECT_FLOAT_EQ(logic.GetWorkerSpeed(), 30);
  EXPECT_EQ(level.Resources[0], 0);
  // Bought before the first click of the continued level, a bonus is a new
  // one: it sounds and gives.
  logic.ApplyBonus(BonusAddResources);
  EXPECT_TRUE(Contains(TakeNames(), "sound bonus_extra_res"));
  EXPECT_EQ(level.Resources[0], 2);
}

// Repeats and numbers out of range (21, -1) are ignored. Only bit 12 is set, and it survives
// reloading the profiles.
TEST_F(BonusesTest, AchievementsAreAwardedOnceAndSaved) {
  logic.AwardAchievement(12);
  logic.AwardAchievement(12);
  logic.AwardAchievement(21);  // no such achievement
  logic.AwardAchievement(-1);
  EXPECT_EQ(hud.trophies, std::deque<int32_t>{12});
  delete PlayerProfiles::instance;
  PlayerProfiles::Create();
  EXPECT_EQ(Progress().achievements, 1u << 12);
}

}  // namespace
