// A building's upgrade through its stages, the effects of each stage kind,
// buildings raised by a worker, and the upgrade arrows.
#include "controller_fixture.h"
#include "gui/gui_progress_bar.h"

namespace {

// Fixture for upgrades: Build lays out a two-stage chain and leaves the level exactly the
// stage-two cost, and Ticks advances the controller at a fixed frame time; Timer, b, c and n all
// look up objects that Build creates.
class UpgradesTest : public ControllerTest {
 protected:
  // A building b (20) -> construction c (21) -> next stage n (22).
  void Build(int32_t kind, int32_t before, int32_t after, int32_t seconds, uint32_t nextFlags = 0) {
    // Stage one earns 1 of resource 0, matching the level income set below, so the finished
    // upgrade can be checked as 1 - 1 + 3.
    AddBuildingRecord(101, u"Stage one", kind, before).income[0] = 1;
    BuildingRecord& next = AddBuildingRecord(102, u"Stage two", kind, after);
    next.upgradeTime = seconds;
    // Stage two costs 4 of resource 1, exactly the stock that Build leaves.
    next.cost[1] = 4;
    next.income[0] = 3;
    Road(1, 1, Point{-300, -200}, {});
    Add(20, ClassBuilding, 101, Point{100, 100}, 0, 21);
    Add(21, ClassPlain, 0, Point{100, 100}, FlagHidden, 22);
    Add(22, ClassBuilding, 102, Point{100, 100}, FlagHidden | nextFlags);
    Finish();
    // Creates the upgrade timer for 20 that Timer() returns; Timer() dereferences it without a
    // check.
    hud.AddUpgradeControls(*Find(20));
    LevelInstance.Income[0] = 1;
    LevelInstance.Resources[1] = 4;
  }
  void Ticks(int count, float ms = 100) {
    // Sets the frame time before ticking; ten ticks at the default 100 ms make one second.
    App::instance->frameMs = ms;
    for (int i = 0; i < count; ++i) logic.Tick();
  }
  GUIProgressBar& Timer() { return *hud.FindUpgradeTimer(20); }
  LevelObject* b() { return Find(20); }
  LevelObject* c() { return Find(21); }
  LevelObject* n() { return Find(22); }
};

TEST_F(UpgradesTest, AnUpgradeRunsThroughItsStages) {
  Build(BuildingRecord::KindWorkers, 2, 3, 5, FlagObjective);
  LevelInstance.WorkersHired = 2;
  logic.StartUpgrade(b());
  // The cost of 4 is taken from the stock of 4 at the start, leaving 0.
  EXPECT_EQ(LevelInstance.Resources[1], 0);
  EXPECT_TRUE(b()->Has(FlagDone));
  EXPECT_TRUE(Contains(TakeNames(), "sound upgrade_start"));
  // Five seconds become 5000 ms.
  EXPECT_EQ(Timer().total, 5000);

  Ticks(10);  // 1 s: the construction does not show yet
  EXPECT_TRUE(c()->Has(FlagHidden));
  // At 1.1 s the construction shows and fades in, while stage one fades out over 2000 ms.
  Ticks(1);  // just past one second
  EXPECT_FALSE(c()->Has(FlagHidden));
  EXPECT_TRUE(c()->Has(FlagBusy));
  EXPECT_EQ(c()->AlphaMode, 1);
  EXPECT_EQ(b()->AlphaMode, -1);
  EXPECT_FLOAT_EQ(b()->AlphaMs, 2000);

  Ticks(19);  // 3 s: still more than two seconds left
  EXPECT_FALSE(b()->Has(FlagHidden));
  EXPECT_TRUE(n()->Has(FlagHidden));
  // At 3.1 s, 1.9 s are left, below two seconds, so stage two shows and the construction starts
  // fading out.
  Ticks(1);  // less than two seconds left: the new stage comes in
  EXPECT_TRUE(b()->Has(FlagHidden));
  EXPECT_FALSE(n()->Has(FlagHidden));
  EXPECT_TRUE(n()->Has(FlagBusy));
  EXPECT_EQ(n()->AlphaMode, 1);
  EXPECT_EQ(c()->AlphaMode, -1);
  EXPECT_TRUE(Contains(hud.log, "FadeUpgradeTimer 20"));
  std::vector<std::string> names = TakeNames();
  EXPECT_TRUE(Contains(names, "effect build"));
  EXPECT_TRUE(Contains(names, "sound objective"));  // the stage is an objective
  // Income and workers stay as they were until the timer ends.
  EXPECT_EQ(LevelInstance.Income[0], 1);
  EXPECT_EQ(LevelInstance.WorkersHired, 2);

  // At 5.0 s a timer that has exactly run out is not finished yet; the next tick, at 5.1 s,
  // finishes it.
  Ticks(19);  // the timer has exactly run out
  EXPECT_FALSE(Timer().finished);
  Ticks(1);
  EXPECT_TRUE(Timer().finished);
  EXPECT_FALSE(Timer().visible);
  // Stage one's income of 1 goes and stage two's 3 comes; the workers go from stage one's 2 to
  // stage two's 3, and the new stage becomes the house.
  EXPECT_EQ(LevelInstance.Income[0], 1 - 1 + 3);
  EXPECT_EQ(hud.income[0], 3);
  EXPECT_EQ(LevelInstance.WorkersHired, 3);
  EXPECT_EQ(logic.state.HouseBuilding, n());
  EXPECT_TRUE(b()->Has(FlagHidden) && c()->Has(FlagHidden));
  EXPECT_FALSE(n()->Has(FlagHidden) || n()->Has(FlagBusy));
  // Stage two's objective flag is cleared on completion, leaving no objectives.
  EXPECT_FALSE(n()->Has(FlagObjective));
  EXPECT_EQ(LevelInstance.ObjectivesLeft, 0);
}

TEST_F(UpgradesTest, AShortUpgradeSwapsAtOnceAndTheEndPhaseRunsItTenTimesFaster) {
  // After the first 100 ms tick of a 2 s upgrade, 1.9 s are left, below two seconds, so the next
  // stage shows at once and the construction stays hidden.
  Build(BuildingRecord::KindSpeed, 20, 25, 2);
  logic.StartUpgrade(b());
  Ticks(1);
  EXPECT_FALSE(n()->Has(FlagHidden));
  EXPECT_TRUE(c()->Has(FlagHidden));
  EXPECT_TRUE(Contains(TakeNames(), "sound upgrade_complete"));
  Ticks(9);
  EXPECT_TRUE(c()->Has(FlagHidden));
  Ticks(1);  // a second after the start the construction still fades in
  EXPECT_EQ(c()->AlphaMode, 1);
  // With EndTimer at 0 the single 100 ms tick counts as 1000 ms, so 1.1 s + 1.0 s passes the 2 s
  // total and the timer finishes.
  logic.EndTimer = 0;
  Ticks(1);
  EXPECT_TRUE(Timer().finished);
  // A speed stage adds its after minus its before, 25 - 20, to the base speed of 20.
  EXPECT_FLOAT_EQ(LevelInstance.WorkerSpeed, 20 + 5);
}

TEST_F(UpgradesTest, NothingStartsWithoutTheCostOrWhileTheTimerRuns) {
  Build(BuildingRecord::KindWorkers, 1, 2, 5);
  // With 3 of the 4 needed, no timer shows and stage one is not marked done.
  LevelInstance.Resources[1] = 3;
  logic.StartUpgrade(b());
  EXPECT_FALSE(Timer().visible);
  EXPECT_FALSE(b()->Has(FlagDone));
  LevelInstance.Resources[1] = 8;
  logic.StartUpgrade(b());
  // A second start while the timer runs is ignored: only one cost of 4 is taken from 8.
  logic.StartUpgrade(b());
  EXPECT_EQ(LevelInstance.Resources[1], 4);
}

TEST_F(UpgradesTest, AStockBelowZeroHoldsBackOnlyWhatCostsThatResource) {
  // A level text may start the food below 0; the next stage costs no food.
  Build(BuildingRecord::KindWorkers, 1, 2, 5);
  LevelInstance.Resources[0] = -5;
  // A food stock of -5 does not disable the arrow, since stage two costs no food.
  logic.UpdateUpgradeArrows();
  EXPECT_TRUE(hud.arrows[20].enabled);
  // Clicking the building starts the upgrade without flashing the food icon, takes the 4 of
  // resource 1 and leaves the food at -5.
  logic.OnObjectClick(b());
  EXPECT_FALSE(Contains(hud.log, "FlashResourceIcon 0"));
  EXPECT_TRUE(Timer().visible);
  EXPECT_EQ(LevelInstance.Resources[0], -5);
  EXPECT_EQ(LevelInstance.Resources[1], 0);
}

// Each row runs a 1 s upgrade with one 2000 ms tick. A stage adds after minus before: storage 20 +
// (60 - 40), workers 1 + (3 - 2), speed 20 + (25 - 20); a worker-type stage adds bit 1 << 3 = 8;
// only the storage kind gives a yield bonus of 1 and clears the hovered object; the raw kind 3
// changes none of them.
TEST_F(UpgradesTest, EveryKindOfStageHasItsEffect) {
  struct Row {
    int32_t kind, before, after;
    int32_t storage, workers, types;
    float speed;
    int32_t yieldBonus;
  } rows[] = {
      {BuildingRecord::KindStorage, 40, 60, 20 + 20, 1, 1, 20, 1},
      {BuildingRecord::KindWorkers, 2, 3, 20, 2, 1, 20, 0},
      {BuildingRecord::KindSpeed, 20, 25, 20, 1, 1, 25, 0},
      {BuildingRecord::KindWorkerType, 0, 3, 20, 1, 1 | 8, 20, 0},
      {3, 5, 9, 20, 1, 1, 20, 0},
  };
  for (const Row& row : rows) {
    // Reset and GameData::Clear drop the previous row's objects and records before Build adds them
    // again.
    logic.Reset();
    GameData::Clear();
    Build(row.kind, row.before, row.after, 1);
    logic.HoveredObject = b();
    logic.StartUpgrade(b());
    Ticks(1, 2000);
    ASSERT_TRUE(Timer().finished) << row.kind;
    EXPECT_EQ(LevelInstance.StorageSpace, row.storage) << row.kind;
    EXPECT_EQ(LevelInstance.WorkersHired, row.workers) << row.kind;
    EXPECT_EQ(LevelInstance.WorkerTypes, row.types) << row.kind;
    EXPECT_FLOAT_EQ(LevelInstance.WorkerSpeed, row.speed) << row.kind;
    EXPECT_EQ(logic.state.YieldBonus, row.yieldBonus) << row.kind;
    EXPECT_EQ(logic.HoveredObject == nullptr, row.kind == BuildingRecord::KindStorage) << row.kind;
  }
}

// Unlike an upgrade, a building raised by a worker adds its full value: storage 20 + 30, workers 1
// + 2, speed 20 + 5, worker-type bit 1 << 2 = 4, plus the record's income of 2 for resource 2; the
// raw kind 7 changes none of them.
TEST_F(UpgradesTest, ABuildingRaisedByAWorkerAddsItsWholeValue) {
  struct Row {
    int32_t kind, value;
    int32_t storage, workers, types;
    float speed;
  } rows[] = {
      {BuildingRecord::KindStorage, 30, 20 + 30, 1, 1, 20},
      {BuildingRecord::KindWorkers, 2, 20, 3, 1, 20},
      {BuildingRecord::KindSpeed, 5, 20, 1, 1, 25},
      {BuildingRecord::KindWorkerType, 2, 20, 1, 1 | 4, 20},
      {7, 9, 20, 1, 1, 20},
  };
  for (const Row& row : rows) {
    logic.Reset();
    GameData::Clear();
    AddBuildingRecord(150, u"Raised", row.kind, row.value).income[2] = 2;
    Road(1, 1, Point{-300, -200}, {});
    Add(20, ClassBuilding, 150, Point{0, 0}, FlagHidden | FlagBusy | FlagObjective);
    Finish();
    // Completing it clears the hidden and busy flags, counts off its objective and plays the
    // objective sound.
    logic.CompleteBuilding(Find(20));
    EXPECT_EQ(LevelInstance.StorageSpace, row.storage) << row.kind;
    EXPECT_EQ(LevelInstance.WorkersHired, row.workers) << row.kind;
    EXPECT_EQ(LevelInstance.WorkerTypes, row.types) << row.kind;
    EXPECT_FLOAT_EQ(LevelInstance.WorkerSpeed, row.speed) << row.kind;
    EXPECT_EQ(LevelInstance.Income[2], 2) << row.kind;
    EXPECT_FALSE(Find(20)->Has(FlagHidden) || Find(20)->Has(FlagBusy)) << row.kind;
    EXPECT_EQ(LevelInstance.ObjectivesLeft, 0) << row.kind;
    EXPECT_TRUE(Contains(TakeNames(), "sound objective")) << row.kind;
  }
}

TEST_F(UpgradesTest, ArrowsShowWhenNoUpgradeRunsAndLightUpWhenAffordable) {
  Build(BuildingRecord::KindWorkers, 1, 2, 5);
  LevelInstance.Resources[1] = 3;
  logic.UpdateUpgradeArrows();
  EXPECT_TRUE(hud.arrows[20].visible);
  EXPECT_FALSE(hud.arrows[20].enabled);
  // One more of resource 1 reaches the cost of 4 and enables the arrow without a separate
  // UpdateUpgradeArrows call.
  logic.AddResources(1);
  EXPECT_TRUE(hud.arrows[20].enabled);
  logic.StartUpgrade(b());
  // A running upgrade hides the arrow.
  EXPECT_FALSE(hud.arrows[20].visible);
}

// A building that a worker raised fades in as its work bar ends; its arrow
// shows at once, while a stage that fades out keeps none.
TEST_F(UpgradesTest, ARaisedBuildingShowsItsArrowWhileItFadesIn) {
  Build(BuildingRecord::KindWorkers, 1, 2, 5);
  b()->SetVisible(false);
  b()->Set(FlagBusy);
  // The arrow is cleared, so the checks below see only what CompleteBuilding sets.
  hud.arrows[20] = {false, false};
  b()->SetVisible(true);
  // The 4 of resource 1 left by Build covers the cost, so the arrow comes back enabled as well as
  // visible.
  b()->SetAlphaState(1, 0);
  logic.CompleteBuilding(b());
  EXPECT_TRUE(hud.arrows[20].visible);
  EXPECT_TRUE(hud.arrows[20].enabled);
  hud.arrows[20] = {false, false};
  // Fading out over 2000 ms, the stage gets no arrow on the next refresh.
  b()->SetAlphaState(-1, 2000);
  logic.UpdateUpgradeArrows();
  EXPECT_FALSE(hud.arrows[20].visible);
}

}  // namespace
