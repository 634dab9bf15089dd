// Levels played by scripted clicks through the controller and the real
// world, every frame updated and drawn: from the briefing to the win, and a
// queue of sites worked off by one worker.
#include "controller_fixture.h"

namespace {

// Two trees on two sites off one road; each is an objective.
const char* const kTwoTrees = R"([Level]
GameMode=0
LevelTime=300
Deadline=200
Redline=120
StorageSpace=20
Resources=(10,10,0,0)

[Object]
ID=20
Class=3
ObjID=1
Pos=(-360,-250)
Size=(8,8)
Links=(21)

[Object]
ID=21
Class=3
Pos=(-220,-200)
Size=(8,8)
Links=(22,23)

[Object]
ID=22
Class=3
Pos=(-200,-70)
Size=(50,60)
ObjLink=30

[Object]
ID=30
Class=1
ObjID=2
Flags=o
Pos=(-190,-20)
Size=(55,75)

[Object]
ID=23
Class=3
Pos=(0,-200)
Size=(50,60)
ObjLink=31

[Object]
ID=31
Class=1
ObjID=2
Flags=o
Pos=(10,-150)
Size=(55,75)
)";

class ScriptedPlayTest : public ControllerTest {
 public:
  void SetUp() override {
    ControllerTest::SetUp();
    AddStrings(u"score = Score\nnew_record = Record\nyou_got_crystal = Crystals %d\n");
    AddValues("ct_crystals_ep1_level_3 = 6\n");
    ObjectRecord& tree = AddObjectRecord(2, u"Tree");
    tree.yield[1] = 3;
    tree.workTime = 2;
    tree.carry = 1;
    h.WriteContent("levels/lvl_01_01.dat", kTwoTrees);
    h.Mount();
  }
  // The briefing closes, the pointer rests on the object for a frame, and
  // the click dismisses the start overlay and reaches the controller, as
  // the in-game screen passes it on.
  void ClickAt(uint16_t id) {
    h.SetPointer(Find(id)->Box.x, Find(id)->Box.y);
    Frames(1);
    if (hud.startOverlay) {
      hud.startOverlay = false;
      logic.BeginPlay();
    }
    logic.OnMouseDown();
  }
  // Frames until the result dialogs open, at most the given number.
  int PlayUntilResults(int most) {
    int frames = 0;
    while (hud.resultsShown == 0 && frames < most) {
      Frames(1);
      ++frames;
    }
    return frames;
  }
};

TEST_F(ScriptedPlayTest, ALevelPlayedByClicksFromTheBriefingToTheWin) {
  logic.Enter();
  ASSERT_TRUE(hud.briefingShown);
  ASSERT_TRUE(SavedGameExists());
  logic.OnBriefingClosed();
  ASSERT_TRUE(hud.startOverlay);
  TakeNames();
  ClickAt(22);
  EXPECT_TRUE(Contains(hud.log, "ShowCommandIcon ok 22 (-190,-20)"));
  EXPECT_TRUE(Worker(0)->Has(FlagBusy));
  Frames(200);
  EXPECT_EQ(LevelInstance.Resources[1], 13);  // the first tree is home
  EXPECT_EQ(LevelInstance.ObjectivesLeft, 1);
  ClickAt(23);
  const int frames = PlayUntilResults(400);
  ASSERT_EQ(hud.resultsShown, 1) << frames;
  EXPECT_EQ(LevelInstance.Resources[1], 16);
  EXPECT_FALSE(logic.Lost);

  // The result by the formulas: a gold grade in well under two minutes.
  const int32_t remaining = hud.GetLevelTimerValue();
  EXPECT_GT(remaining, 300000 - 120000);
  const LevelRecord& record = *Progress().LevelRec(1, 1);
  EXPECT_EQ(record.stars[0] + record.stars[1] + record.stars[2], 3);
  EXPECT_EQ(Progress().crystals, kStartCrystals + 6);
  const int32_t score = 10 * ((remaining / 200 + 2000) * 3 / 10);
  EXPECT_EQ(record.bestScore[2], score);
  EXPECT_EQ(hud.winTexts->points, score);
  EXPECT_EQ(Narrow(hud.winTexts->crystals), "Crystals 6");
  EXPECT_FALSE(SavedGameExists());
  const std::vector<std::string> names = TakeNames();
  EXPECT_TRUE(Contains(names, "sound worker_out"));
  EXPECT_TRUE(Contains(names, "music win_theme"));
  EXPECT_TRUE(Contains(names, "sound firework"));
  // The work scored on the way: 10 x 2 s per tree.
  EXPECT_EQ(logic.Score, 40);
}

TEST_F(ScriptedPlayTest, AQueueOfSitesIsWorkedOffByOneWorker) {
  *Progress().MarketLevel(1, 1) = 2;
  logic.Enter();
  logic.OnBriefingClosed();
  ClickAt(22);
  ClickAt(23);
  EXPECT_TRUE(Find(23)->Has(FlagQueued));
  EXPECT_EQ(logic.state.CommandQueue.size(), 1u);
  // Saved and read back, the queue is the same.
  std::string text;
  logic.WriteCommandQueue(text);
  EXPECT_EQ(text, "CommandQueue=(23)\n");
  PlayUntilResults(800);
  EXPECT_EQ(hud.resultsShown, 1);
  EXPECT_TRUE(logic.state.CommandQueue.empty());
  EXPECT_EQ(LevelInstance.Resources[1], 16);
}

TEST_F(ScriptedPlayTest, TheQueueSurvivesASaveAndAResume) {
  *Progress().MarketLevel(1, 1) = 2;
  logic.Enter();
  logic.OnBriefingClosed();
  ClickAt(22);
  ClickAt(23);
  Frames(5);
  logic.SaveGame();
  logic.Reset();
  logic.ResumeSavedGame = true;
  logic.Enter();
  ASSERT_EQ(logic.state.CommandQueue.size(), 1u);
  EXPECT_EQ(logic.state.CommandQueue[0], Find(23));
  EXPECT_TRUE(Find(23)->Has(FlagQueued));
  hud.startOverlay = false;
  logic.BeginPlay();
  PlayUntilResults(800);
  EXPECT_EQ(hud.resultsShown, 1);
}

}  // namespace
