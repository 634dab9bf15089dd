// The end of a level start, for a new level and for a restored one: the
// state derived from the objects and the market, the HUD's counters and
// quests, the briefing or the restored timers; and the birds and fireworks.
#include <cmath>

#include "controller_fixture.h"
#include "engine/data/random.h"
#include "game/level/ambience.h"
#include "gui/gui_progress_bar.h"

namespace {

// Fixture for the end of a level start: SetUp registers one tree record, five building records and
// two bird animations, and Map lays out the objects whose counts the tests check, so Map must run
// before PrepareLevel.
class PreparationTest : public ControllerTest {
 protected:
  void SetUp() override {
    ControllerTest::SetUp();
    AddStrings(u"briefing_1_1 = Gather wood.\n");
    AddObjectRecord(2, u"Tree").workTime = 8;
    // The hut brings 2 workers and the map's only income, 1 of resource 3, which the new-level
    // test expects in both the level and the HUD.
    AddBuildingRecord(101, u"Hut", BuildingRecord::KindWorkers, 2).income[3] = 1;
    AddBuildingRecord(103, u"House", BuildingRecord::KindWorkers, 4);
    AddBuildingRecord(112, u"Store", BuildingRecord::KindStorage, 30);
    // Only this record has an upgrade time, so the store 30, whose chain ends at object 32 of this
    // record, is the one building that gets an upgrade timer.
    AddBuildingRecord(113, u"Big store", BuildingRecord::KindStorage, 40).upgradeTime = 10;
    // A worker-type building of value 2 adds bit 1 << 2 to the starting type mask of 1, giving
    // WorkerTypes of 1 | 4.
    AddBuildingRecord(220, u"Lodge", BuildingRecord::KindWorkerType, 2);
    // Each bird record yields one bird; the bird test accepts frame times from the record's value
    // up to but not including twice it, so 70..139 and 60..119 ms.
    BirdAnims.push_back(AnimRecord{"bird_a", 8, 4, 2, 70});
    BirdAnims.push_back(AnimRecord{"bird_b", 8, 4, 2, 60});
  }
  void Map() {
    Road(1, 1, Point{-300, -200}, {2});
    Road(2, 0, Point{-200, -200}, {}, 10);
    Add(10, ClassResource, 2, Point{-200, -160});
    // Two collectibles of kind 7 make the first quest: Collectibles holds 7 and 2, and the HUD
    // quest names the kind negated, as -7.
    Add(11, ClassCollectible, 7, Point{0, 0});
    Add(12, ClassCollectible, 7, Point{10, 0});
    // The two flagged resources of kind 2 set QuestObjectKind to 2 and the second quest's target
    // to 2.
    Add(13, ClassResource, 2, Point{0, 50}, FlagQuestObject);
    Add(14, ClassResource, 2, Point{0, 60}, FlagQuestObject);
    Add(20, ClassBuilding, 101, Point{100, 100});
    Add(21, ClassBuilding, 103, Point{200, 100});  // both houses bring workers; the later one is home
    // Hidden, this third house adds no workers: the hired count is 2 + 4 = 6, not 10.
    Add(22, ClassBuilding, 103, Point{250, 100}, FlagHidden);
    Add(30, ClassBuilding, 112, Point{300, 100}, 0, 31);
    Add(31, ClassPlain, 0, Point{300, 100}, FlagHidden, 32);
    Add(32, ClassBuilding, 113, Point{300, 100}, FlagHidden);
    Add(40, ClassBuilding, 220, Point{350, 100});
    Finish();
    // Set after Finish, so PrepareLevel sees a storage capacity of 30.
    LevelInstance.StorageSpace = 30;
  }
};

TEST_F(PreparationTest, ANewLevelIsDerivedFromItsObjectsAndShowsItsBriefing) {
  Map();
  logic.PrepareLevel();
  const Level& level = LevelInstance;
  EXPECT_EQ(logic.Collectibles[0], 7);
  EXPECT_EQ(logic.Collectibles[1], 2);
  EXPECT_EQ(logic.QuestObjects[0], 2);
  EXPECT_EQ(logic.state.QuestObjectKind, 2);
  EXPECT_EQ(level.Income[3], 1);
  EXPECT_EQ(level.WorkersHired, 6);
  EXPECT_EQ(logic.state.HouseBuilding, Find(21));
  EXPECT_EQ(level.WorkerTypes, 1 | 4);
  EXPECT_EQ(logic.state.YieldBonus, 2);
  // The store 30 links through the plain object 31 to the big store 32, which has an upgrade time;
  // the hut 20 links to nothing, so it gets no timer.
  ASSERT_NE(hud.FindUpgradeTimer(30), nullptr);
  EXPECT_EQ(hud.FindUpgradeTimer(20), nullptr);
  EXPECT_EQ(hud.income[3], 1);
  EXPECT_EQ(hud.freeWorkers, 6);
  EXPECT_EQ(hud.score, 0);
  ASSERT_EQ(hud.quests.size(), 2u);
  // The collectibles quest comes first and the quest-object quest second, each naming its kind
  // negated.
  EXPECT_EQ(hud.quests[0].what, -7);
  EXPECT_EQ(hud.quests[1].what, -2);
  EXPECT_EQ(hud.quests[1].target, 2);
  EXPECT_EQ(Narrow(hud.briefing), "Gather wood.");
  EXPECT_TRUE(hud.briefingShown);
  EXPECT_TRUE(Contains(hud.log, "CollectObjectives"));
  // A new level is saved at once and waits behind the briefing with no start overlay; the restored
  // level in the next test does the opposite on all three counts.
  EXPECT_TRUE(SavedGameExists());
  EXPECT_FALSE(hud.startOverlay);
  ASSERT_NE(SelectionMarker, nullptr);
  ASSERT_NE(QueueMarker, nullptr);
  // The queue marker's sheet has four frames in all, counted as columns times rows.
  EXPECT_EQ(QueueMarker->Anim->Columns * QueueMarker->Anim->Rows, 4);
  EXPECT_EQ(logic.state.Birds.size(), 2u);
}

// Each row resets the level to one road, a store of 9 and 2 of resource 2, then prepares it. Help
// levels 1, 2 and 3 add 4, 8 and 8 to each resource, level 3 also adds 1 income of resource 1, and
// level 4 adds nothing; the queue capacity follows the queue level up to 3, and easy difficulty
// alone gives 3.
TEST_F(PreparationTest, MarketHelpAndTheQueueComeFromThePurchases) {
  struct Row {
    int32_t help;       // market level of every starting-help item
    int32_t queue;      // market level of the queue
    bool easy;
    int32_t resource;   // what a store of 10 holds after the help
    int32_t income;
    int32_t capacity;
  } rows[] = {
      {0, 0, false, 0, 0, 0}, {1, 1, false, 4, 0, 1}, {2, 2, false, 8, 0, 2},
      {3, 3, false, 8, 1, 3}, {4, 5, false, 0, 0, 3}, {0, 0, true, 0, 0, 3},
  };
  for (const Row& row : rows) {
    // Reset and Clear keep one row's objects and purchases from reaching the next row.
    logic.Reset();
    Progress().Clear();
    // All four starting-help items, MarketLevel(2, 1..4), take the row's level.
    for (int r = 1; r <= 4; ++r) *Progress().MarketLevel(2, r) = row.help;
    *Progress().MarketLevel(1, 1) = row.queue;
    if (row.easy) Progress().flags |= ProgressEasyDifficulty;
    Road(1, 1, Point{-300, -200}, {});
    Finish();
    // With 2 already in stock and room for 9, help level 2 gives Resources[0] = min(8, 9) = 8 and
    // Resources[2] = min(2 + 8, 9) = 9, and the excess is not counted in ResourcesLost.
    LevelInstance.Resources[2] = 2;
    LevelInstance.StorageSpace = 9;
    logic.PrepareLevel();
    EXPECT_EQ(LevelInstance.Resources[0], std::min(row.resource, 9)) << row.help;
    EXPECT_EQ(LevelInstance.Resources[2], std::min(2 + row.resource, 9)) << row.help;  // capped, never lost
    EXPECT_EQ(logic.state.ResourcesLost[2], 0) << row.help;
    EXPECT_EQ(LevelInstance.Income[1], row.income) << row.help;
    EXPECT_EQ(logic.state.QueueCapacity, row.capacity) << row.queue;
  }
}

TEST_F(PreparationTest, ARestoredLevelContinuesItsTimersWithoutABriefing) {
  *Progress().MarketLevel(2, 1) = 2;
  Map();
  Level& level = LevelInstance;
  // A restored level keeps the saved Collectibles and QuestObjects set here instead of recounting
  // them from the map, though QuestObjectKind is still derived as 2.
  level.GameState = GameStateRestored;
  level.WorkersFree = 1;
  logic.Collectibles[0] = 7;
  logic.Collectibles[1] = 2;
  logic.Collectibles[2] = 1;
  logic.QuestObjects[0] = 2;
  logic.QuestObjects[1] = 2;
  // Each timer carries its kind, target, elapsed and total ms: the upgrade on 30 resumes with
  // 10000 - 4000 = 6000 left, the work on 10 with 8000 - 3000 = 5000, the run-speed bonus with
  // 20000 - 2500 = 17500. Entries naming no known bonus, building or object are dropped, and the
  // list ends up empty.
  level.Timers = {
      LevelTimer{LevelTimer::Upgrade, 30, 4000, 10000},
      LevelTimer{LevelTimer::Obstacle, 10, 3000, 8000},
      LevelTimer{LevelTimer::Bonus, BonusRunSpeed, 2500, 20000},
      LevelTimer{LevelTimer::Bonus, 9, 100, 1000},       // no such bonus
      LevelTimer{LevelTimer::Upgrade, 99, 100, 1000},    // no such building
      LevelTimer{LevelTimer::Obstacle, 98, 100, 1000},
  };
  // The saved message comes back as the HUD message with text 5 and an arrow.
  level.RestoredMessage = DialogRecord{5, 0, 1, 0, 0, 20, 0};
  // Twenty seconds, matching the bonus timer's total of 20000 ms.
  BonusTimes[BonusRunSpeed] = 20;
  WorkSoundTable.push_back(WorkSoundRecord{0, 1, "work_wood"});
  TakeNames();
  logic.PrepareLevel();
  EXPECT_EQ(level.Resources[0], 0);  // the market help came with the first start
  EXPECT_EQ(level.Income[3], 0);     // the saved income already holds the buildings'
  // One more than the 6 that a new level counts from the same map.
  EXPECT_EQ(level.WorkersHired, 7);
  EXPECT_EQ(logic.Collectibles[2], 1);
  EXPECT_EQ(logic.QuestObjects[1], 2);
  EXPECT_EQ(logic.state.QuestObjectKind, 2);
  EXPECT_EQ(hud.FindUpgradeTimer(30)->GetTimeLeft(), 6000);
  EXPECT_TRUE(hud.FindUpgradeTimer(30)->visible);
  EXPECT_EQ(hud.GetWorkTimeLeft(10), 5000);
  EXPECT_EQ(hud.FindBonusTimer(BonusRunSpeed)->GetTimeLeft(), 17500);
  // The resumed run-speed bonus adds 10 to the worker speed without replaying its start sound.
  EXPECT_FLOAT_EQ(logic.GetWorkerSpeed(), level.WorkerSpeed + 10);
  EXPECT_TRUE(level.Timers.empty());
  const std::vector<std::string> names = TakeNames();
  EXPECT_FALSE(Contains(names, "sound bonus_run_speed"));
  EXPECT_TRUE(Contains(names, "sound work_wood"));  // the work goes on
  EXPECT_FALSE(hud.briefingShown);
  EXPECT_FALSE(SavedGameExists());
  EXPECT_TRUE(hud.startOverlay);
  ASSERT_TRUE(hud.message);
  EXPECT_EQ(hud.message->text, 5);
  EXPECT_TRUE(hud.messageArrow);
  ASSERT_EQ(hud.quests.size(), 2u);
  // The quest counts come from the saved Collectibles[2] = 1 and QuestObjects[1] = 2.
  EXPECT_EQ(hud.quests[0].count, 1);
  EXPECT_EQ(hud.quests[1].count, 2);
}

TEST_F(PreparationTest, BirdsComeInFromBothEdgesAndComeBackWhenTheyLeave) {
  Map();
  // A fixed seed makes the random edges, positions and frame times the same on every run.
  SeedRand(7);
  logic.PrepareLevel();
  const float hw = h.renderer->GetHalfWidth();
  const float hh = h.renderer->GetHalfHeight();
  const LevelObject* rising = logic.state.Birds[0];
  const LevelObject* falling = logic.state.Birds[1];
  // The rising bird starts 30 units below the bottom edge and the falling one 30 above the top,
  // each at an x inside the screen.
  EXPECT_FLOAT_EQ(rising->Box.y, -hh - 30);
  EXPECT_FLOAT_EQ(falling->Box.y, hh + 30);
  for (const LevelObject* bird : {rising, falling}) {
    EXPECT_EQ(bird->Class, ClassBird);
    EXPECT_TRUE(bird->Has(FlagShadow) && bird->Has(FlagAnimated));
    EXPECT_GE(bird->Box.x, -hw);
    EXPECT_LT(bird->Box.x, hw);
    const int32_t ms = bird->Anim->FrameMs;
    EXPECT_TRUE((ms >= 70 && ms < 140) || (ms >= 60 && ms < 120)) << ms;
    // The sign of the velocity's y matches the bird: positive for the rising one, negative for the
    // falling one.
    EXPECT_GT(bird->Payload.Bird()->y * (bird == rising ? 1 : -1), 0);
    // The sheet faces left: turned half round from the heading it flies.
    const float heading = HeadingDegrees(Point{bird->Payload.Bird()->x, bird->Payload.Bird()->y});
    EXPECT_NEAR(std::remainder(bird->Box.rotation - (heading + 180), 360.0f), 0, 1e-3);
  }
  // Flying on, the rising bird leaves the screen and comes back at its edge.
  float last = rising->Box.y;
  bool back = false;
  // Up to 20000 steps; a drop in y means the rising bird has wrapped back to its starting edge.
  for (int i = 0; i < 20000 && !back; ++i) {
    logic.MoveBirds();
    back = logic.state.Birds[0]->Box.y < last;
    last = logic.state.Birds[0]->Box.y;
  }
  EXPECT_TRUE(back);
  // It re-enters at the same height it first started from, 30 below the bottom edge.
  EXPECT_FLOAT_EQ(logic.state.Birds[0]->Box.y, -hh - 30);
}

TEST_F(PreparationTest, FireworksBurstLowOverTheScreenOnceASecondUnlessTheLevelIsLost) {
  // A still, short-lived effect registered under the name that the level end launches.
  h.AddEffect("firework", "[effect]\nversion = 1\n[emitter]\nname = e\nspeed = 0\nsize = 10\nlife = 10\n");
  h.Mount();
  Map();
  logic.PrepareLevel();
  SeedRand(5);
  App& app = *App::instance;
  const float hw = h.renderer->GetHalfWidth();
  const float hh = h.renderer->GetHalfHeight();
  // Ten seconds of a won level's end phase, as the level end leaves it.
  logic.EndTimer = 500;
  // A last launch time of 0 lets the first frame launch at once.
  logic.LastFireworkTime = 0;
  // Each frame draws the overlay, records the clock if the firework effect was started, then moves
  // the clock 100 ms on.
  auto play = [&](int frames) {
    std::vector<uint32_t> launched;
    for (int i = 0; i < frames; ++i) {
      TakeNames();
      h.renderer->BeginScene();
      logic.DrawOverlay();
      h.renderer->EndScene();
      if (Contains(TakeNames(), "effect firework")) {
        launched.push_back(app.lastTime);
        const Point at = logic.EndEffects.back()->Position;
        // Bursts keep at least 100 units from each side edge.
        EXPECT_LE(std::fabs(at.x), hw - 100) << at.x;
        EXPECT_GE(at.y, -hh) << at.y;  // within 100 units above the bottom edge
        EXPECT_LE(at.y, -hh + 100) << at.y;
      }
      app.lastTime += 100;
    }
    return launched;
  };
  const std::vector<uint32_t> launched = play(100);
  // A hundred frames span ten seconds: ten launches, the first at the starting clock of 100000 ms
  // and each later one 1100 ms after the last on this 100 ms step, the tenth at 100000 + 9 * 1100
  // = 109900, the last frame.
  ASSERT_EQ(launched.size(), 10u);
  EXPECT_EQ(launched[0], 100000u);  // the first one at once
  for (size_t i = 1; i < launched.size(); ++i) EXPECT_EQ(launched[i] - launched[i - 1], 1100u);
  // A lost level only darkens.
  logic.Lost = true;
  // Even with the launch time reset, a lost level launches nothing in 30 frames.
  logic.LastFireworkTime = 0;
  EXPECT_TRUE(play(30).empty());
}

TEST_F(PreparationTest, WithoutBirdRecordsThereAreNoBirds) {
  BirdAnims.clear();
  Map();
  logic.PrepareLevel();
  EXPECT_TRUE(logic.state.Birds.empty());
  // MoveBirds must also run on an empty bird list.
  logic.MoveBirds();
}

TEST(AmbienceTest, HeadingsDimmingAndSignedRandomValues) {
  EXPECT_FLOAT_EQ(HeadingDegrees(Point{1, 0}), 0);
  EXPECT_FLOAT_EQ(HeadingDegrees(Point{0, 1}), 90);
  EXPECT_FLOAT_EQ(HeadingDegrees(Point{-1, 0}), 180);
  EXPECT_FLOAT_EQ(HeadingDegrees(Point{0, -1}), 270);
  // A heading just past 1 on the x axis still gives 0, not a value near 360.
  EXPECT_FLOAT_EQ(HeadingDegrees(Point{1.0000001f, 0}), 0);
  struct Row {
    float ms;
    int alpha;
  } rows[] = {{0, 0}, {200, 100}, {384, 192}, {1000, 192}};
  // The dimming alpha is half the elapsed ms, capped at 192: 200 ms gives 100, and 384 ms reaches
  // the cap.
  for (const Row& row : rows) EXPECT_EQ(EndDimmingAlpha(row.ms), row.alpha) << row.ms;
  SeedRand(3);
  for (int i = 0; i < 1000; ++i) {
    // A thousand draws from seed 3 all lie within plus or minus 50.
    const float v = RandomSigned(50);
    EXPECT_LE(std::fabs(v), 50.0f);
  }
}

}  // namespace
