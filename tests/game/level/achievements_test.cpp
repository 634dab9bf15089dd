// Each achievement the controller awards, earned through its own path, and
// its bit in the player's progress after a save and a reload; and the level
// end's results written into the progress.
#include <algorithm>
#include <functional>

#include "controller_fixture.h"

namespace {

class AchievementsTest : public ControllerTest {
 public:
  void SetUp() override {
    ControllerTest::SetUp();
    AddStrings(u"path_blocked = PATH\nno_free_workers = NOWORK\nscore = Score\nnew_record = Record\n"
               u"you_got_crystal = Crystals %d\nyou_got_quest = Quest %d\n");
    AddObjectRecord(2, u"Tree").yield[1] = 1;
    AddObjectRecord(29, u"Chest").workTime = 1;
    AddObjectRecord(69, u"Seam").workTime = 1;
    AddObjectRecord(7, u"Thicket").workTime = 1;
    Road(1, 1, Point{-300, -200}, {2, 3});
    Road(2, 0, Point{-200, -200}, {}, 10);
    Road(3, 0, Point{-300, -120}, {}, 40);
    Add(10, ClassResource, 2, Point{-200, -160});  // closed: clicks are refused
    // A thicket that turns into a clearing, which links on to the fog piece 42.
    Add(40, ClassResource, 7, Point{-300, -80}, FlagAvailable | FlagPulsing, 41);
    Add(41, ClassPlain, 0, Point{-300, -80}, FlagHidden, 42);
    Add(42, ClassFog, 0, Point{-300, 0});
    Add(29, ClassResource, 29, Point{0, 0});
    Add(69, ClassResource, 69, Point{0, 0});
    Add(66, ClassPlain, 0, Point{0, 0}, FlagHidden);
    Finish();
  }
  // The level ends now with every objective done.
  void EndLevel() {
    hud.SetupLevelTimer(LevelInstance.LevelTime);
    logic.EndTimer = -1;
    logic.ResultComputed = false;
    logic.CheckLevelEnd();
    logic.UpdateLevelEnd();
  }
  // Every level of the stage but the tenth won, with one or all three stars.
  void WinStageButLast(int stage, int stars) {
    for (int level = 1; level <= 9; ++level) {
      for (int g = 0; g < stars; ++g) Progress().LevelRec(stage, level)->stars[g] = 1;
    }
    StageNum = stage;
    LevelNum = 10;
  }
  void Busy(LevelObject* worker) { worker->Set(FlagBusy); }
};

TEST_F(AchievementsTest, EachIsEarnedByItsOwnPathAndKept) {
  struct Row {
    int32_t achievement;
    std::function<void(AchievementsTest&)> earn;
    int32_t also = -1;  // a stage won with every star is also a stage won
  } rows[] = {
      {0, [](AchievementsTest& t) { t.WinStageButLast(1, 1), t.EndLevel(); }},
      {1, [](AchievementsTest& t) { t.WinStageButLast(2, 1), t.EndLevel(); }},
      {2, [](AchievementsTest& t) { t.WinStageButLast(3, 1), t.EndLevel(); }},
      {3, [](AchievementsTest& t) { t.WinStageButLast(4, 1), t.EndLevel(); }},
      {4, [](AchievementsTest& t) { t.WinStageButLast(1, 3), t.EndLevel(); }, 0},
      {5, [](AchievementsTest& t) { t.WinStageButLast(2, 3), t.EndLevel(); }, 1},
      {6, [](AchievementsTest& t) { t.WinStageButLast(3, 3), t.EndLevel(); }, 2},
      {7, [](AchievementsTest& t) { t.WinStageButLast(4, 3), t.EndLevel(); }, 3},
      {8, [](AchievementsTest& t) {
         LevelInstance.QuestRes[1] = 2;
         t.logic.QuestResCollect[1] = 2;
         t.logic.SetResult(LevelLost);  // a forced loss still earns it
         t.EndLevel();
       }},
      {9, [](AchievementsTest& t) {
         StageNum = 3;
         LevelNum = 4;
         t.EndLevel();
       }},
      {12, [](AchievementsTest& t) {
         for (int i = 0; i < 5; ++i) {
           t.logic.SelectedSite = t.Find(2);
           t.logic.CheckSiteState();
           t.logic.OnObjectClick(t.Find(2));
         }
       }},
      {13, [](AchievementsTest& t) { t.logic.ScoreWork(t.Find(29)); }},
      {14, [](AchievementsTest& t) { t.logic.ScoreWork(t.Find(69)); }},
      {15, [](AchievementsTest& t) {
         // A worker clears the thicket, with the level still running.
         LevelInstance.ObjectivesLeft += 1;
         t.logic.BeginPlay();
         t.logic.UpdateHint(t.Find(3));
         t.logic.OnObjectClick(t.Find(3));
         ASSERT_TRUE(t.Worker(0)->Has(FlagBusy));
         t.Frames(60);
         EXPECT_TRUE(t.Find(40)->Has(FlagDone));
         EXPECT_FALSE(t.Worker(0)->Has(FlagBusy));
         LevelInstance.ObjectivesLeft -= 1;
       }},
      {18, [](AchievementsTest& t) {
         LevelInstance.WorkerTypes = 0x3F;
         t.Busy(t.Worker(0));
         t.Busy(LevelInstance.GetSpecialWorker(1));
         t.Busy(LevelInstance.GetSpecialWorker(2));
         t.logic.FindFreeWorker(0);
       }},
      {19, [](AchievementsTest& t) {
         // The fifth worker is sent out to the thicket (open again).
         t.Find(40)->Unset(FlagDone | FlagOrdered);
         t.Find(40)->Set(FlagAvailable | FlagPulsing);
         LevelInstance.WorkersHired = 5;
         for (int n = 0; n < 4; ++n) t.Busy(t.Worker(n));
         LevelInstance.ObjectivesLeft += 1;
         t.logic.BeginPlay();
         t.logic.UpdateHint(t.Find(3));
         t.logic.OnObjectClick(t.Find(3));
         ASSERT_TRUE(t.Worker(4)->Has(FlagBusy));
         LevelInstance.ObjectivesLeft -= 1;
       }},
      {20, [](AchievementsTest& t) { t.logic.AddResources(LevelInstance.StorageSpace); }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.achievement);
    Progress().Clear();
    Progress().Save();
    hud.trophies.clear();
    row.earn(*this);
    EXPECT_NE(std::find(hud.trophies.begin(), hud.trophies.end(), row.achievement), hud.trophies.end());
    delete PlayerProfiles::instance;
    PlayerProfiles::Create();
    EXPECT_TRUE(Progress().HasAchievement(row.achievement));
    // Nothing else but what the path itself gives.
    for (int other = 0; other < kAchievementCount; ++other) {
      if (other != row.achievement && other != row.also) {
        EXPECT_FALSE(Progress().HasAchievement(other)) << other;
      }
    }
    for (LevelObject* worker : LevelInstance.Workers) worker->Unset(FlagBusy);
    for (int32_t& stock : LevelInstance.Resources) stock = 0;
    logic.EndTimer = -1;
    LevelInstance.QuestRes[1] = 0;
    logic.QuestResCollect[1] = 0;
    logic.ResultForced = false;
    logic.ForcedResult = LevelNone;
    StageNum = 1;
    LevelNum = 1;
  }
}

// Pointing at a site while four workers are out asks for a free worker, and
// the fifth is free; only sending it out earns the achievement.
TEST_F(AchievementsTest, TheFifthWorkerCountsWhenSentNotWhenAsked) {
  LevelInstance.WorkersHired = 5;
  for (int n = 0; n < 4; ++n) Busy(Worker(n));
  logic.BeginPlay();
  logic.UpdateHint(Find(3));
  logic.CheckSiteState();
  EXPECT_EQ(logic.SelectedSiteState, SiteReady);
  EXPECT_EQ(logic.FindFreeWorker(0), Worker(4));
  EXPECT_FALSE(Progress().HasAchievement(19));
  logic.OnObjectClick(Find(3));
  EXPECT_TRUE(Worker(4)->Has(FlagBusy));
  EXPECT_TRUE(Progress().HasAchievement(19));
}

TEST_F(AchievementsTest, AStageAchievementIsEarnedOnce) {
  WinStageButLast(1, 1);
  EndLevel();
  EXPECT_EQ(hud.trophies, std::deque<int32_t>{0});
  hud.trophies.clear();
  EndLevel();
  EXPECT_TRUE(hud.trophies.empty());
}

TEST_F(AchievementsTest, TheHiddenObjectMustStillBeHidden) {
  StageNum = 3;
  LevelNum = 4;
  Find(66)->Unset(FlagHidden);
  EndLevel();
  EXPECT_FALSE(Progress().HasAchievement(9));
}

TEST_F(AchievementsTest, TheTrophyCheatOnlyAnnounces) {
  logic.TrophyCheat = true;
  EndLevel();
  EXPECT_EQ(hud.trophies, std::deque<int32_t>{0});
  EXPECT_EQ(Progress().achievements, 0u);
  EXPECT_FALSE(logic.TrophyCheat);
}

TEST_F(AchievementsTest, AWonLevelKeepsItsResultAndDeletesItsSave) {
  const char text[] = "[Level]\n";
  WriteSavedGame(text, sizeof(text) - 1);
  Progress().crystals = 0;
  AddValues("ct_crystals_ep1_level_3 = 7\n");
  EndLevel();
  const LevelRecord& record = *Progress().LevelRec(1, 1);
  EXPECT_EQ(record.stars[0] + record.stars[1] + record.stars[2], 3);
  EXPECT_EQ(Progress().crystals, 7);
  EXPECT_EQ(record.bestScore[2], 10 * ((360000 / 200 + 2000) * 3 / 10));
  EXPECT_EQ(Progress().score, record.bestScore[2]);
  EXPECT_FALSE(SavedGameExists());
  ASSERT_TRUE(hud.winTexts);
  EXPECT_EQ(Narrow(hud.winTexts->crystals), "Crystals 7");
  EXPECT_EQ(Narrow(hud.winTexts->quest), "");
  EXPECT_EQ(Narrow(hud.winTexts->score), "Record:\\^1");
  EXPECT_EQ(hud.winTexts->starValue, 1);
  const std::vector<std::string> names = TakeNames();
  EXPECT_TRUE(Contains(names, "music win_theme"));
  EXPECT_TRUE(Contains(names, "sound firework"));
  // Reloaded from its file, the progress has the same record.
  const int32_t best = record.bestScore[2];
  delete PlayerProfiles::instance;
  PlayerProfiles::Create();
  EXPECT_EQ(Progress().LevelRec(1, 1)->bestScore[2], best);
}

}  // namespace
