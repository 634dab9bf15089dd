// The level's flow: entering, loading and resuming, the order of the frame
// update, picking and clicking, the time-scale keys, the cheat words, the
// level's end and the camera.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "controller_fixture.h"
#include "engine/app/input.h"
#include "engine/platform/save_files.h"
#include "engine/render/effect_manager.h"
#include "gui/gui_progress_bar.h"
#include "support/message_box_log.h"

namespace {

// One start node, a site with a tree (the objective) and a house with a next
// stage; the words of the flow tests are filled in by each.
const char* const kLevel = R"([Level]
GameMode=%MODE%
LevelTime=300
Deadline=200
Redline=120
StorageSpace=20
Resources=(10,10,0,0)
QuestRes=(%QUEST%,0,0,0)
Effect=%EFFECT%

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
ID=10
Class=2
ObjID=101
Pos=(200,100)
Size=(90,80)
ObjLink=11

[Object]
ID=11
Flags=i
Pos=(200,100)
Size=(90,80)
ObjLink=12

[Object]
ID=12
Class=2
ObjID=102
Flags=i
Pos=(200,100)
Size=(90,80)
)";

std::string LevelText(int mode = 0, int quest = 0, int effect = 0) {
  std::string text = kLevel;
  auto put = [&text](const std::string& key, int value) { text.replace(text.find(key), key.size(), std::to_string(value)); };
  put("%MODE%", mode);
  put("%QUEST%", quest);
  put("%EFFECT%", effect);
  return text;
}

class FlowTest : public ControllerTest {
 public:
  void SetUp() override {
    h.AddEffect("rain", kRunningEffect);
    h.AddEffect("firework", kRunningEffect);
    ControllerTest::SetUp();
    AddStrings(u"briefing_1_1 = Chop the tree.\nscore = Score\nnew_record = Record\n");
    ObjectRecord& tree = AddObjectRecord(2, u"Tree");
    tree.yield[1] = 3;
    tree.workTime = 2;
    tree.carry = 1;
    AddBuildingRecord(101, u"Hut", BuildingRecord::KindWorkers, 1);
    AddBuildingRecord(102, u"House", BuildingRecord::KindWorkers, 2).upgradeTime = 4;
  }
  void WriteLevelFile(const std::string& text) {
    h.WriteContent("levels/lvl_01_01.dat", text);
    h.Mount();
  }
  // Enters the level of the file as the in-game screen does, and closes
  // the briefing; the first click then starts play.
  void EnterAndStart(const std::string& text) {
    WriteLevelFile(text);
    logic.Enter();
    ASSERT_TRUE(hud.briefingShown);
    logic.OnBriefingClosed();
    hud.startOverlay = false;
    logic.BeginPlay();
  }
  static constexpr const char* kRunningEffect =
      "[effect]\nversion = 1\n[emitter]\nname = e\nspeed = 0\nsize = 10\nlife = 10\n";
  MessageBoxLog boxes;
};

namespace {

// A level text as the game saves it, with the extra [Level] keys.
std::string SavedText(const std::string& keys) {
  std::string text = LevelText();
  return text.insert(text.find('\n') + 1, "GameState=2\n" + keys);
}

std::string SaveFile() { return MakeSavePath(PlayerProfiles::instance->ProfileFileName("Game")); }

void Resume(FlowTest& t, const std::string& text) {
  WriteSavedGame(text.data(), static_cast<uint32_t>(text.size()));
  t.logic.ResumeSavedGame = true;
}

}  // namespace

TEST_F(FlowTest, EnteringALevelOrFailingTo) {
  // Every refusal says why on stderr, naming the file, and in an error box.
  // (A level without its start node used to go back to the menu without a
  // word; this table asserted that.)
  struct Row {
    const char* name;
    std::function<void(FlowTest&)> setup;
    bool starts;
    const char* why;  // the box's text; null for none
    std::string said;
  } rows[] = {
      {"no level file", [](FlowTest&) {}, false, nullptr, "olvani: lvl_01_01.dat: no such level file\n"},
      {"a good file", [](FlowTest& t) { t.WriteLevelFile(LevelText()); }, true, nullptr, ""},
      {"no start node", [](FlowTest& t) {
         std::string text = LevelText();
         text.replace(text.find("ObjID=1\n"), 8, "ObjID=0\n");
         t.WriteLevelFile(text);
       }, false, "no road node with ObjID 1 to start from",
       "olvani: lvl_01_01.dat: level refused: no road node with ObjID 1 to start from\n"},
      {"a level file cut inside [Level]", [](FlowTest& t) { t.WriteLevelFile("[Level]\nGameMode=0\nLevelTi"); },
       false, "no road node with ObjID 1 to start from",
       "olvani: lvl_01_01.dat: level refused: no road node with ObjID 1 to start from\n"},
      {"resume without a save", [](FlowTest& t) { t.logic.ResumeSavedGame = true; }, false, nullptr, ""},
      {"resume a save that is no level", [](FlowTest& t) { Resume(t, "Pos=(1,2)\n[Object]\n"); }, false,
       "Level section not found",
       "olvani: " + SaveFile() + ": level refused: Level section not found\n"
       "olvani: the saved level cannot be continued; it is deleted\n"},
      {"resume a save cut inside [Level]", [](FlowTest& t) { Resume(t, "[Level]\nGameState=2\nGameTime=40"); },
       false, "no road node with ObjID 1 to start from",
       "olvani: " + SaveFile() + ": level refused: no road node with ObjID 1 to start from\n"
       "olvani: the saved level cannot be continued; it is deleted\n"},
      {"resume a save whose timer is past its level's time",
       [](FlowTest& t) { Resume(t, SavedText("LevelTimeCur=1000000000\n")); }, false,
       "LevelTimeCur=1000000000 is beyond the level's 300 s",
       "olvani: " + SaveFile() + ": level refused: LevelTimeCur=1000000000 is beyond the level's 300 s\n"
       "olvani: the saved level cannot be continued; it is deleted\n"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    logic.Reset();
    DeleteSavedGame();
    hud.log.clear();
    boxes.texts.clear();
    logic.Score = 5;
    row.setup(*this);
    testing::internal::CaptureStderr();
    logic.Enter();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), row.said);
    EXPECT_FALSE(logic.ResumeSavedGame);
    EXPECT_EQ(Contains(hud.log, "ShowBriefing"), row.starts);
    EXPECT_EQ(Contains(hud.log, "LeaveToMainMenu"), !row.starts);
    // A level that starts is saved at once; one that cannot leaves no save.
    EXPECT_EQ(SavedGameExists(), row.starts);
    ASSERT_EQ(boxes.texts.size(), row.why ? 1u : 0u);
    if (row.why) {
      EXPECT_EQ(boxes.texts[0], std::u16string(row.why, row.why + std::strlen(row.why)));
    }
    if (!row.starts) {
      EXPECT_EQ(logic.Score, 0);
    }
  }
}

TEST_F(FlowTest, ALevelStartsInTheRightOrder) {
  WriteLevelFile(LevelText(0, 0, 1));
  logic.Enter();
  std::vector<std::string> calls;
  for (const std::string& line : hud.log) {
    for (const char* step : {"ResetHud", "PrepareHud", "SetupLevelTimer 300", "SetLevelTitle 1.1", "ShowBriefing"}) {
      if (line == step) calls.push_back(line);
    }
  }
  EXPECT_EQ(calls, (std::vector<std::string>{"ResetHud", "PrepareHud", "SetupLevelTimer 300", "SetLevelTitle 1.1",
                                             "ShowBriefing"}));
  EXPECT_EQ(LevelInstance.GameState, GameStateNotStarted);
  EXPECT_EQ(Narrow(hud.briefing), "Chop the tree.");
  EXPECT_TRUE(Contains(TakeNames(), "music main_menu"));
  ASSERT_EQ(logic.WeatherEffects.size(), 1u);
  EXPECT_EQ(logic.WeatherEffects[0]->Name, "rain");
  EXPECT_GE(logic.WeatherEffects[0]->Instance->time, 10.0f);  // already in full flow
  logic.OnBriefingClosed();
  EXPECT_TRUE(hud.startOverlay);
  EXPECT_TRUE(Find(30)->Has(FlagPulsing));  // revealed from the start node
}

TEST_F(FlowTest, WeatherByTheLevelsEffectNumber) {
  h.AddEffect("snow", kRunningEffect);
  h.AddEffect("sand", kRunningEffect);
  h.AddEffect("leaves", kRunningEffect);
  struct Row {
    int effect;
    const char* name;
    float x, y;
  } rows[] = {{0, "", 0, 0}, {1, "rain", 100, 400}, {2, "snow", 0, 400}, {3, "sand", -680, 0},
              {4, "leaves", 500, 0}, {5, "", 0, 0}};
  for (const Row& row : rows) {
    WriteLevelFile(LevelText(0, 0, row.effect));
    logic.Enter();
    ASSERT_EQ(logic.WeatherEffects.size(), row.name[0] ? 1u : 0u) << row.effect;
    if (!row.name[0]) continue;
    const ParticleEffect& weather = *logic.WeatherEffects[0];
    EXPECT_EQ(weather.Name, row.name);
    EXPECT_FLOAT_EQ(weather.Position.x, row.x);
    EXPECT_FLOAT_EQ(weather.Position.y, row.y);
  }
}

TEST_F(FlowTest, TheFrameUpdateDoesOnlyWhatTheStateAllows) {
  EnterAndStart(LevelText());
  Level& level = LevelInstance;
  Frames(3);
  EXPECT_EQ(level.GameTime, 300);
  hud.paused = true;
  Frames(3);
  EXPECT_EQ(level.GameTime, 300);
  hud.paused = false;
  hud.startOverlay = true;
  Frames(3);
  EXPECT_EQ(level.GameTime, 300);
  hud.startOverlay = false;
  hud.messageDim = true;
  Frames(3);
  EXPECT_EQ(level.GameTime, 300);
  hud.messageDim = false;
  // The end phase waits: game time stands, the controller's tick goes on.
  logic.StartUpgrade(Find(10));
  logic.EndTimer = 0;
  level.GameState = GameStateOver;
  Frames(2);
  EXPECT_EQ(level.GameTime, 300);
  EXPECT_FLOAT_EQ(hud.FindUpgradeTimer(10)->current, 2000);  // ten times faster
  EXPECT_FLOAT_EQ(logic.EndTimer, 0);                        // it waits for the upgrade
  Frames(3);
  EXPECT_GT(logic.EndTimer, 0);
  EXPECT_TRUE(logic.ResultComputed);
}

TEST_F(FlowTest, APickedObjectIsHoveredOnceAndTheTopOneWins) {
  EnterAndStart(LevelText());
  Find(30)->Set(FlagAvailable | FlagPulsing);
  const Point site = Find(21)->Centre();
  EXPECT_TRUE(logic.PickObject(site));
  EXPECT_EQ(logic.HoveredObject, Find(21));
  EXPECT_FALSE(logic.PickObject(site));  // no change
  EXPECT_TRUE(logic.PickObject(Find(10)->Centre()));
  EXPECT_EQ(logic.HoveredObject, Find(10));
  EXPECT_FALSE(logic.PickObject(Point{500, 300}));
  EXPECT_EQ(logic.HoveredObject, nullptr);
  // A done site is not pickable unless its target respawns.
  Find(30)->Set(FlagDone);
  EXPECT_FALSE(logic.PickObject(site));
  Find(30)->Set(FlagRespawning);
  EXPECT_TRUE(logic.PickObject(site));
  // Of two objects under the pointer the one drawn last, on top, wins.
  LevelObject* item = Add(40, ClassCollectible, 6, site);
  EXPECT_TRUE(logic.PickObject(site));
  EXPECT_EQ(logic.HoveredObject, item);
  item->Set(FlagOrdered);  // collected: the site beneath shows again
  EXPECT_TRUE(logic.PickObject(site));
  EXPECT_EQ(logic.HoveredObject, Find(21));
  // A plain road is never pickable, nor a hidden or busy object.
  LevelObject* road = Find(20);
  EXPECT_FALSE(logic.PickObject(road->Centre()));
  Find(10)->Set(FlagBusy);
  EXPECT_FALSE(logic.PickObject(Find(10)->Centre()));
  // While a character dialog dims the screen nothing is picked.
  Find(10)->Unset(FlagBusy);
  hud.messageDim = true;
  EXPECT_FALSE(logic.PickObject(Find(10)->Centre()));
}

TEST_F(FlowTest, ClickGamesPickTheirOwnThings) {
  EnterAndStart(LevelText(ModePopUp));
  EXPECT_TRUE(logic.PickObject(Find(21)->Centre()));  // a road with a target
  EXPECT_FALSE(logic.PickObject(Find(10)->Centre()));  // buildings are not
  EXPECT_FALSE(logic.PickObject(Find(20)->Centre()));  // nor a plain road
  logic.Reset();
  EnterAndStart(LevelText(ModeWalkers));
  LevelObject* walker = Level::CloneObject(*Find(30));
  walker->Class = ClassWorker;
  walker->Flags = 0;
  LevelInstance.Workers.Add(walker);
  EXPECT_TRUE(logic.PickObject(walker->Centre()));
  walker->Set(FlagDone);
  EXPECT_FALSE(logic.PickObject(walker->Centre()));
  EXPECT_FALSE(logic.PickObject(Find(21)->Centre()));
}

TEST_F(FlowTest, TheTimeScaleKeysWorkInCheatModeOnly) {
  struct Row {
    float before;
    int key;
    float after;
  } rows[] = {{1.0f, KeySubtract, 0.9f}, {1.5f, KeySubtract, 1.0f}, {0.5f, KeySubtract, 0.5f},
              {0.9f, KeyAdd, 1.0f},      {1.0f, KeyAdd, 1.5f},      {3.5f, KeyMultiply, 1.0f},
              {0.6f, KeySubtract, 0.5f}, {1.5f, KeyEscape, 1.5f}};
  App& app = *App::instance;
  app.cheatMode = true;
  for (const Row& row : rows) {
    app.timeScale = row.before;
    logic.OnKey(row.key);
    EXPECT_FLOAT_EQ(app.timeScale, row.after) << row.before << " " << row.key;
  }
  app.cheatMode = false;
  app.timeScale = 1.0f;
  logic.OnKey(KeyAdd);
  EXPECT_FLOAT_EQ(app.timeScale, 1.0f);
}

TEST_F(FlowTest, CheatWordsNeedTheCheatMode) {
  EnterAndStart(LevelText());
  App& app = *App::instance;
  auto type = [&app, this](const char* word) {
    for (const char* c = word; *c; ++c) app.OnInput(InputChar, *c);
    logic.CheatWords(0);
  };
  type("res");
  EXPECT_EQ(LevelInstance.Resources[0], 10);
  app.cheatMode = true;
  type("res");
  EXPECT_EQ(LevelInstance.Resources[0], 20);  // 20 more, capped by the storage
  EXPECT_EQ(Narrow(hud.info), "Resource added");
  type("trophy");
  EXPECT_TRUE(logic.TrophyCheat);
  type("win");
  EXPECT_EQ(Narrow(hud.info), "Cheat win");
  EXPECT_FLOAT_EQ(logic.EndTimer, -1);
  Frames(1);
  EXPECT_EQ(LevelInstance.GameState, GameStateOver);
  EXPECT_TRUE(logic.ResultComputed);
  ASSERT_TRUE(hud.winTexts);
  EXPECT_EQ(hud.winTexts->starValue, 2);
  app.cheatMode = false;
}

TEST_F(FlowTest, TheTypedWordsWinAndLooseDecideTheLevelOnTheNextFrame) {
  struct Row {
    const char* word;
    int32_t forced;
    bool lost;
    int32_t starValue;
    uint8_t stars;  // stars[0] of the level's record afterwards
  } rows[] = {{"win", LevelWonWithQuest, false, 2, 2}, {"loose", LevelLost, true, 0, 0}};
  App& app = *App::instance;
  app.cheatMode = true;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.word);
    logic.Reset();
    Progress().Clear();
    EnterAndStart(LevelText());
    // The in-game screen hands every typed character on.
    for (const char* c = row.word; *c; ++c) {
      app.OnInput(InputChar, *c);
      logic.CheatWords(*c);
    }
    EXPECT_EQ(logic.ForcedResult, row.forced);
    EXPECT_LT(logic.EndTimer, 0);  // nothing ends before the next frame
    Frames(1);
    EXPECT_EQ(LevelInstance.GameState, GameStateOver);
    ASSERT_TRUE(logic.ResultComputed);
    EXPECT_EQ(logic.Lost, row.lost);
    ASSERT_TRUE(hud.winTexts);
    EXPECT_EQ(hud.winTexts->starValue, row.starValue);
    EXPECT_EQ(Narrow(hud.winTexts->score), row.lost ? "" : "Record:\\^1");
    EXPECT_EQ(Progress().LevelRec(1, 1)->stars[0], row.stars);
    // A lost level's dialog opens 500 ms into the end phase, a won one's at 3 s.
    Frames(row.lost ? 4 : 29);
    EXPECT_EQ(hud.resultsShown, 1);
  }
  app.cheatMode = false;
}

TEST_F(FlowTest, TheEndPhaseWaitsThenOpensTheResultsAndAClickSkipsTheWait) {
  struct Row {
    const char* name;
    int32_t forced;
    float dialogMs;
  } rows[] = {{"won", LevelWon, 3000}, {"lost", LevelLost, 500}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    logic.Reset();
    EnterAndStart(LevelText());
    Worker(0)->Set(FlagBusy);
    logic.SetResult(row.forced);
    Frames(1);
    EXPECT_FLOAT_EQ(logic.EndTimer, 0);
    Frames(5);
    EXPECT_FLOAT_EQ(logic.EndTimer, 0);  // a worker is still out
    EXPECT_FALSE(logic.ResultComputed);
    Worker(0)->Unset(FlagBusy);
    Frames(1);
    EXPECT_TRUE(logic.ResultComputed);
    const int frames = static_cast<int>(row.dialogMs / 100) - 2;
    Frames(frames);
    EXPECT_EQ(hud.resultsShown, 0);
    Frames(1);
    EXPECT_EQ(hud.resultsShown, 1);
    Frames(5);
    EXPECT_EQ(hud.resultsShown, 1);  // once
  }
  // A click early in the end phase of a won level opens them at once; one
  // while the end still waits does not.
  logic.Reset();
  EnterAndStart(LevelText());
  Worker(0)->Set(FlagBusy);
  logic.SetResult(LevelWon);
  Frames(1);
  logic.OnMouseDown();
  EXPECT_FLOAT_EQ(logic.EndTimer, 0);
  Worker(0)->Unset(FlagBusy);
  Frames(1);
  EXPECT_FLOAT_EQ(logic.EndTimer, 100);
  logic.OnMouseDown();
  EXPECT_FLOAT_EQ(logic.EndTimer, 2999);
  Frames(1);
  EXPECT_EQ(hud.resultsShown, 1);
}

TEST_F(FlowTest, ALevelIsLostWhenItsTimeRunsOut) {
  struct Row {
    int mode;
    bool easy;
    bool lost;
  } rows[] = {{ModeObjectives, false, true}, {ModeQuest, false, true}, {ModeObjectives, true, false}};
  for (const Row& row : rows) {
    logic.Reset();
    Progress().flags = row.easy ? ProgressEasyDifficulty : 0;
    EnterAndStart(LevelText(row.mode, row.mode == ModeQuest ? 5 : 0));
    Frames(3001);  // 300 s and a frame: the timer has run out, the level goes on
    EXPECT_TRUE(hud.IsLevelTimerFinished());
    EXPECT_LT(logic.EndTimer, 0) << row.mode;
    if (row.mode == ModeQuest) {
      logic.QuestResCollect[0] = 5;
    } else {
      LevelInstance.ObjectivesLeft = 0;
    }
    Frames(2);
    EXPECT_TRUE(logic.ResultComputed) << row.mode;
    EXPECT_EQ(logic.Lost, row.lost) << row.mode;
    ASSERT_TRUE(hud.winTexts);
    EXPECT_EQ(hud.winTexts->starValue, row.lost ? 0 : 1);
    EXPECT_EQ(Narrow(hud.winTexts->score), row.lost ? "" : "Record:\\^1");
    EXPECT_EQ(Progress().LevelRec(1, 1)->stars[0], row.lost ? 0 : 1);
  }
}

TEST_F(FlowTest, ClickGamesEndWonAtGradeZero) {
  enum How { WalkerThrough, TimeOut, TimeOutThenLastWalkerCaught };
  struct Row {
    const char* name;
    int mode;
    How how;
    int32_t caught;  // at the end
  } rows[] = {
      {"a walker gets through", ModeWalkers, WalkerThrough, 25},
      {"the pop-up time runs out", ModePopUp, TimeOut, 2},
      {"the walkers' time runs out, the last one is caught", ModeWalkers, TimeOutThenLastWalkerCaught, 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    logic.Reset();
    Progress().Clear();
    std::string text = LevelText(row.mode);
    text.replace(text.find("StorageSpace=20"), 15, "WorkerSpeed=3\nStorageSpace=20");
    EnterAndStart(text);
    if (row.how == WalkerThrough) {
      logic.QuestObjects[1] = row.caught;
      // What the walker's behaviour does when it reaches the start node.
      logic.EndTimer = 0;
      logic.Lost = true;
      Frames(1);
    } else {
      const bool walkerOut = row.how == TimeOutThenLastWalkerCaught;
      logic.QuestObjects[1] = row.caught - (walkerOut ? 1 : 0);
      LevelObject* walker = nullptr;
      if (walkerOut) {
        walker = Level::CloneObject(*Find(30));
        walker->Class = ClassWorker;
        walker->Flags = 0;
        LevelInstance.Workers.Add(walker);
      }
      Frames(3001);  // 300 s and a frame
      ASSERT_TRUE(hud.IsLevelTimerFinished());
      if (walker) {
        // The level waits for its last walker: caught, it fades and goes.
        EXPECT_LT(logic.EndTimer, 0);
        logic.OnObjectClick(walker);
        Frames(15);
        EXPECT_TRUE(LevelInstance.Workers.empty());
      }
      Frames(2);
    }
    ASSERT_TRUE(logic.ResultComputed);
    EXPECT_FALSE(logic.Lost);
    EXPECT_EQ(LevelInstance.Difficulty, 0);
    ASSERT_TRUE(hud.winTexts);
    EXPECT_EQ(hud.winTexts->starValue, 1);
    EXPECT_EQ(hud.winTexts->points, row.caught * 100);
    EXPECT_EQ(Progress().LevelRec(1, 1)->stars[0], 1);
  }
}

TEST_F(FlowTest, APopUpLevelEndsWhenEveryTargetIsCaught) {
  std::string text = LevelText(ModePopUp);
  text.replace(text.find("StorageSpace=20"), 15, "WorkerSpeed=3\nStorageSpace=20");
  EnterAndStart(text);
  EXPECT_EQ(logic.QuestObjects[0], 3);
  logic.QuestObjects[1] = 2;
  Frames(1);
  EXPECT_LT(logic.EndTimer, 0);
  logic.QuestObjects[1] = 3;
  Frames(2);
  EXPECT_TRUE(logic.ResultComputed);
  EXPECT_EQ(hud.winTexts->starValue, 1);
}

TEST_F(FlowTest, ASavedLevelResumesAsItWasSaved) {
  EnterAndStart(LevelText());
  logic.StartUpgrade(Find(10));
  Frames(12);
  logic.AwardAchievement(13);
  logic.SaveGame();
  std::vector<uint8_t> first;
  ASSERT_TRUE(ReadSavedGame(first));
  const std::string saved(first.begin(), first.end());
  EXPECT_NE(saved.find("[Upgrade]\nId=10\nCurTime=1200\nMaxTime=4000\n"), std::string::npos);
  EXPECT_NE(saved.find("[Trophy]\nId=13\n"), std::string::npos);

  logic.Reset();
  logic.ResumeSavedGame = true;
  logic.Enter();
  EXPECT_FALSE(hud.briefingShown);
  EXPECT_TRUE(hud.startOverlay);
  EXPECT_EQ(LevelInstance.GameState, GameStateRestored);
  EXPECT_EQ(hud.FindUpgradeTimer(10)->GetTimeLeft(), 2800);
  EXPECT_EQ(hud.trophies, std::deque<int32_t>{13});  // once, not twice
  // The first click starts the workers' animations again, as they were.
  hud.startOverlay = false;
  logic.BeginPlay();
  logic.SaveGame();
  std::vector<uint8_t> second;
  ASSERT_TRUE(ReadSavedGame(second));
  EXPECT_EQ(std::string(second.begin(), second.end()), saved);
}

// Beside the hut (one worker, four seconds to the house of two): a store of
// 20 that grows to a barn of 30, and a lodge of two workers that a worker
// raises during play.
const char* const kStoreAndLodge = R"(
[Object]
ID=13
Class=2
ObjID=110
Pos=(350,100)
Size=(90,80)
ObjLink=14

[Object]
ID=14
Flags=i
Pos=(350,100)
Size=(90,80)
ObjLink=15

[Object]
ID=15
Class=2
ObjID=111
Flags=i
Pos=(350,100)
Size=(90,80)

[Object]
ID=16
Class=2
ObjID=103
Flags=i
Pos=(-100,100)
Size=(90,80)
)";

class FlowSaveTest : public FlowTest {
 public:
  void SetUp() override {
    FlowTest::SetUp();
    AddBuildingRecord(103, u"Lodge", BuildingRecord::KindWorkers, 2);
    AddBuildingRecord(110, u"Store", BuildingRecord::KindStorage, 20);
    AddBuildingRecord(111, u"Barn", BuildingRecord::KindStorage, 30).upgradeTime = 4;
  }
  // Saved as the screen saves it, and continued from the main menu.
  void SaveAndContinue() { ASSERT_TRUE(::SaveAndContinue(hud)); }
};

TEST_F(FlowSaveTest, ASaveInAnUpgradesLastTwoSecondsAppliesEachStageOnce) {
  EnterAndStart(LevelText() + kStoreAndLodge);
  ASSERT_EQ(LevelInstance.WorkersHired, 1);
  ASSERT_EQ(logic.state.YieldBonus, 0);
  logic.StartUpgrade(Find(10));
  logic.StartUpgrade(Find(13));
  Frames(25);  // 2.5 s of 4: the new stages already show, still busy
  ASSERT_FALSE(Find(12)->Has(FlagHidden));
  ASSERT_TRUE(Find(12)->Has(FlagBusy));
  ASSERT_TRUE(Find(10)->Has(FlagHidden));
  SaveAndContinue();
  EXPECT_EQ(LevelInstance.WorkersHired, 1);
  EXPECT_EQ(logic.state.YieldBonus, 0);
  EXPECT_EQ(LevelInstance.StorageSpace, 20);
  EXPECT_EQ(logic.state.HouseBuilding, Find(10));
  Frames(16);  // the last 1.5 s
  ASSERT_TRUE(hud.FindUpgradeTimer(10)->finished);
  EXPECT_EQ(LevelInstance.WorkersHired, 2);
  EXPECT_EQ(logic.state.YieldBonus, 1);
  EXPECT_EQ(LevelInstance.StorageSpace, 30);
  EXPECT_EQ(logic.state.HouseBuilding, Find(12));
}

TEST_F(FlowSaveTest, AContinuedLevelHasTheWorkersOfEveryWorkerBuilding) {
  EnterAndStart(LevelText() + kStoreAndLodge);
  logic.CompleteBuilding(Find(16));  // the lodge, raised by a worker
  ASSERT_EQ(LevelInstance.WorkersHired, 3);
  SaveAndContinue();
  EXPECT_EQ(LevelInstance.WorkersHired, 3);
}

// The tree's site raises the lodge (two workers): saved while the lodge
// already fades in over the work's last second, the continued level counts
// its workers once, when the work completes.
TEST_F(FlowSaveTest, ALodgeSavedAsItRisesBringsItsWorkersOnce) {
  std::string text = LevelText() + kStoreAndLodge;
  text.replace(text.find("Flags=o\n"), 8, "Flags=o\nObjLink=16\n");
  EnterAndStart(text);
  ASSERT_EQ(LevelInstance.WorkersHired, 1);
  LevelObject* plot = Find(30);
  logic.UpdateHint(Find(21));  // the pointer rests on the site, then clicks
  logic.OnObjectClick(Find(21));
  for (int k = 0; k < 200 && !plot->Has(FlagFinishing); ++k) Frames(1);
  ASSERT_TRUE(plot->Has(FlagFinishing));
  ASSERT_FALSE(Find(16)->Has(FlagHidden));
  SaveAndContinue();
  EXPECT_EQ(LevelInstance.WorkersHired, 1);
  plot = Find(30);
  for (int k = 0; k < 50 && !plot->Has(FlagDone); ++k) Frames(1);
  ASSERT_TRUE(plot->Has(FlagDone));
  EXPECT_EQ(LevelInstance.WorkersHired, 3);
}

// A store that a worker raises from its plot (a tree's record serves), and
// the barn it grows into.
const char* const kRaisedStore = R"(
[Object]
ID=41
Class=1
ObjID=2
Pos=(350,-100)
Size=(40,30)
ObjLink=42

[Object]
ID=42
Class=2
ObjID=110
Flags=i
Pos=(350,-100)
Size=(90,80)
ObjLink=43

[Object]
ID=43
Flags=i
Pos=(350,-100)
Size=(90,80)
ObjLink=44

[Object]
ID=44
Class=2
ObjID=111
Flags=i
Pos=(350,-100)
Size=(90,80)
)";

// The raise gives one more unit per delivery, the upgrade one more again;
// a continued level keeps both, and the store's hint says what it gives.
TEST_F(FlowSaveTest, AStoreRaisedByAWorkerKeepsItsYieldBonusWhenContinued) {
  auto hintOf = [this](uint16_t id) {
    hud.HideHint();
    logic.UpdateHint(Find(id));
    return hud.hint ? Narrow(*hud.hint) : std::string("-");
  };
  EnterAndStart(LevelText() + kRaisedStore);
  ASSERT_EQ(logic.state.YieldBonus, 0);
  logic.CompleteBuilding(Find(42));
  ASSERT_EQ(logic.state.YieldBonus, 1);
  EXPECT_NE(hintOf(42).find("^7+1 "), std::string::npos) << hintOf(42);
  EXPECT_NE(hintOf(42).find(" +2 "), std::string::npos) << hintOf(42);
  SaveAndContinue();
  EXPECT_EQ(logic.state.YieldBonus, 1);
  EXPECT_NE(hintOf(42).find("^7+1 "), std::string::npos) << hintOf(42);

  logic.StartUpgrade(Find(42));
  Frames(41);
  ASSERT_TRUE(hud.FindUpgradeTimer(42)->finished);
  ASSERT_EQ(logic.state.YieldBonus, 2);
  EXPECT_NE(hintOf(44).find("^7+2 "), std::string::npos) << hintOf(44);
  SaveAndContinue();
  EXPECT_EQ(logic.state.YieldBonus, 2);
  EXPECT_NE(hintOf(44).find("^7+2 "), std::string::npos) << hintOf(44);
}

// An upgrade of 10 s: from 3 s in the old stage has faded out under the
// construction and still stands, unseen, until its last two seconds; a
// level continued then shows it so, where it stood fully opaque.
TEST_F(FlowSaveTest, AStageUnderUpgradeStaysFadedOutWhenContinued) {
  EnterAndStart(LevelText() + kStoreAndLodge);
  for (BuildingRecord& r : BuildingTable) {
    if (r.id == 102) r.upgradeTime = 10;
  }
  logic.StartUpgrade(Find(10));
  Frames(50);
  ASSERT_FALSE(Find(10)->Has(FlagHidden));
  ASSERT_EQ(Find(10)->AlphaMode, 0);
  ASSERT_EQ(Find(10)->GetAlpha(), 0);
  ASSERT_EQ(Find(11)->GetAlpha(), 255);
  SaveAndContinue();
  EXPECT_EQ(Find(10)->GetAlpha(), 0) << "the old stage";
  EXPECT_EQ(Find(11)->GetAlpha(), 255) << "the construction";
  Frames(2);
  EXPECT_EQ(Find(10)->GetAlpha(), 0);
  Frames(30);  // into the last two seconds: the new stage comes in as in play
  EXPECT_TRUE(Find(10)->Has(FlagHidden));
  EXPECT_FALSE(Find(12)->Has(FlagHidden));
}

// A worked tree that waits to grow again stands pale, in play and when
// continued, until it is back.
TEST_F(FlowSaveTest, AResourceWaitingToRespawnStaysPaleWhenContinued) {
  std::string text = LevelText();
  text.replace(text.find("Flags=o\n"), 8, "Flags=o\nRespawn=(20,30)\n");
  EnterAndStart(text);
  LevelObject* tree = Find(30);
  tree->Set(FlagDone);
  tree->StartRespawn();
  Frames(2);
  ASSERT_EQ(tree->GetAlpha(), 90);
  SaveAndContinue();
  tree = Find(30);
  EXPECT_TRUE(tree->Has(FlagRespawning));
  EXPECT_EQ(tree->GetAlpha(), 90);
  Frames(2);
  EXPECT_EQ(tree->GetAlpha(), 90);
}

// What the objects show: each one's alpha (-1 hidden) and whether it wears
// a pennant (which shows over a hidden one too), by id, the workers' frame
// timers beside.
struct ObjectsShown {
  std::map<uint16_t, std::pair<int, bool>> objects;
  std::vector<int> workerTimers;
};
ObjectsShown TakeObjectsShown() {
  ObjectsShown shown;
  for (const auto* list : {&LevelInstance.Objects, &LevelInstance.Workers}) {
    for (const LevelObject* o : *list) {
      const bool pennant = o->AttachedEffect && o->AttachedEffect->Name == "objective";
      shown.objects[o->ID] = {o->Has(FlagHidden) ? -1 : o->GetAlpha(), pennant};
    }
  }
  for (const LevelObject* w : LevelInstance.Workers) {
    shown.workerTimers.push_back(w->Anim ? TruncateToInt(w->Anim->Elapsed) : -1);
  }
  return shown;
}

// The objective tree played straight from the level's start to a moment
// of its work, saved and continued: under the start overlay every object
// shows the alpha and the pennant it showed in play (the tree pulsing, the
// tree in its last fade, its goods on their way home), the workers go on
// with their frame timers once the click starts play, and a work bar in its
// last moments goes on fading.
TEST_F(FlowSaveTest, EachObjectShowsUnderTheOverlayWhatPlayShowedWhenSaved) {
  h.AddEffect("objective", kRunningEffect);
  auto carrying = [] {
    for (const LevelObject* w : LevelInstance.Workers) {
      if (w->Has(FlagBusy) && w->ObjLink == 30) return true;
    }
    return false;
  };
  const struct {
    const char* moment;
    bool ordered;
    std::function<bool(const LevelObject&)> reached;
  } rows[] = {
      {"the tree pulses", false,
       [](const LevelObject& tree) { return LevelInstance.GameTime >= 700 && tree.Has(FlagPulsing); }},
      {"the tree in its last fade", true,
       [](const LevelObject& tree) { return tree.Has(FlagFinishing) && tree.GetAlpha() < 200; }},
      {"its goods on their way home", true,
       [&](const LevelObject& tree) { return !tree.Has(FlagFinishing) && carrying(); }},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.moment);
    logic.Reset();
    EnterAndStart(LevelText());
    if (row.ordered) {
      logic.UpdateHint(Find(21));  // the pointer rests on the site, then clicks
      logic.OnObjectClick(Find(21));
    }
    for (int k = 0; k < 300 && !row.reached(*Find(30)); ++k) Frames(1);
    ASSERT_TRUE(row.reached(*Find(30)));
    const ObjectsShown played = TakeObjectsShown();
    const bool barFading = Find(30)->Has(FlagFinishing);
    hud.log.clear();
    logic.SaveGame();
    logic.Reset();
    logic.ResumeSavedGame = true;
    logic.Enter();
    ASSERT_EQ(LevelInstance.GameState, GameStateRestored);
    ASSERT_TRUE(hud.startOverlay);
    const ObjectsShown continued = TakeObjectsShown();
    for (const auto& [id, look] : played.objects) {
      const auto found = continued.objects.find(id);
      ASSERT_NE(found, continued.objects.end()) << id;
      EXPECT_EQ(found->second.first, look.first) << "the alpha of " << id;
      EXPECT_EQ(found->second.second, look.second) << "the pennant of " << id;
    }
    EXPECT_EQ(continued.objects.size(), played.objects.size());
    const bool fadeGoesOn = std::find(hud.log.begin(), hud.log.end(), "FadeWorkTimer 30") != hud.log.end();
    EXPECT_EQ(fadeGoesOn, barFading) << "the work bar's fade";
    hud.startOverlay = false;
    logic.BeginPlay();
    EXPECT_EQ(TakeObjectsShown().workerTimers, played.workerTimers);
  }
}

TEST_F(FlowTest, ClosingTheBriefingShowsTheStartOverlayOnlyBeforePlay) {
  struct Row {
    int32_t state;
    bool overlay;
  } rows[] = {{GameStateNotStarted, true}, {GameStatePlaying, false}, {GameStateRestored, true},
              {GameStateOver, false}};
  WriteLevelFile(LevelText());
  logic.Enter();
  for (const Row& row : rows) {
    hud.startOverlay = false;
    LevelInstance.GameState = row.state;
    logic.OnBriefingClosed();
    EXPECT_EQ(hud.startOverlay, row.overlay) << row.state;
    EXPECT_EQ(LevelInstance.GameState, row.state);
  }
}

// The click games keep their state in the objects and walkers: saved in
// play, continued, and saved again, the text is the same. The fox that the
// tree sends out in the walkers' game is a still picture, without a Sprite.
TEST_F(FlowTest, AClickGameSavedInPlayIsContinuedAsItWas) {
  struct Row {
    const char* name;
    int mode;
    size_t walkers;
  } rows[] = {{"pop-up", ModePopUp, 0}, {"walkers", ModeWalkers, 1}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    logic.Reset();
    std::string text = LevelText(row.mode, 2);
    text.replace(text.find("Flags=o\n"), 8, "Flags=o\nObjLink=40\n");
    text += "\n[Object]\nID=40\nTex=fox\nFlags=i\nPos=(-700,-500)\nSize=(40,30)\n";
    EnterAndStart(text);
    Frames(4);  // the tree's first wait of 200 ms is over
    ASSERT_EQ(LevelInstance.Workers.size(), row.walkers);
    logic.SaveGame();
    std::vector<uint8_t> first;
    ASSERT_TRUE(ReadSavedGame(first));

    logic.Reset();
    logic.ResumeSavedGame = true;
    testing::internal::CaptureStderr();
    logic.Enter();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    ASSERT_EQ(LevelInstance.GameState, GameStateRestored);
    EXPECT_TRUE(hud.startOverlay);
    EXPECT_EQ(LevelInstance.Workers.size(), row.walkers);
    logic.SaveGame();
    std::vector<uint8_t> second;
    ASSERT_TRUE(ReadSavedGame(second));
    EXPECT_EQ(std::string(second.begin(), second.end()), std::string(first.begin(), first.end()));
  }
}

// Values at the ends of their range do not overflow: a pop-up level's
// number of targets in WorkerSpeed, and a saved clock at its end, which
// stays there.
TEST_F(FlowTest, LevelValuesAtTheEndOfTheirRangeAreHeldThere) {
  std::string text = LevelText(ModePopUp);
  text.replace(text.find("StorageSpace=20"), 15, "WorkerSpeed=2147483647\nStorageSpace=20");
  EnterAndStart(text);
  EXPECT_EQ(logic.QuestObjects[0], 2147483647);

  logic.Reset();
  EnterAndStart(LevelText());
  logic.SaveGame();
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(ReadSavedGame(bytes));
  std::string saved(bytes.begin(), bytes.end());
  const size_t at = saved.find("GameTime=");
  ASSERT_NE(at, std::string::npos);
  saved.replace(at, saved.find('\n', at) - at, "GameTime=2147483600");
  WriteSavedGame(saved.data(), static_cast<uint32_t>(saved.size()));
  logic.Reset();
  logic.ResumeSavedGame = true;
  logic.Enter();
  ASSERT_EQ(LevelInstance.GameState, GameStateRestored);
  hud.startOverlay = false;
  logic.BeginPlay();
  Frames(3);
  EXPECT_EQ(LevelInstance.GameTime, 2147483647);
}

TEST_F(FlowTest, ASaveWhoseTimerRanOutResumesFinished) {
  EnterAndStart(LevelText());
  Frames(3001);
  ASSERT_TRUE(hud.IsLevelTimerFinished());
  logic.SaveGame();
  logic.Reset();
  logic.ResumeSavedGame = true;
  logic.Enter();
  EXPECT_TRUE(hud.IsLevelTimerFinished());
  EXPECT_EQ(hud.GetLevelTimerValue(), 0);
}

TEST_F(FlowTest, AnEndedLevelIsNeverSavedAgain) {
  EnterAndStart(LevelText());
  logic.SetResult(LevelWon);
  Frames(2);
  ASSERT_TRUE(logic.ResultComputed);
  EXPECT_FALSE(SavedGameExists());
  logic.SaveGame();
  EXPECT_FALSE(SavedGameExists());
}

TEST_F(FlowTest, TheCameraShowsTheLogicalScreen) {
  EnterAndStart(LevelText());
  EXPECT_FALSE(logic.SetupCamera());
  const Rect& view = logic.ViewRect;
  EXPECT_FLOAT_EQ(view.x0, -512);
  EXPECT_FLOAT_EQ(view.y0, 384);  // the top edge is the larger y
  EXPECT_FLOAT_EQ(view.x1, 512);
  EXPECT_FLOAT_EQ(view.y1, -384);
  logic.CameraOffset = Point{100, 0};
  logic.CameraScale = 1;
  EXPECT_TRUE(logic.SetupCamera());
  EXPECT_FLOAT_EQ(logic.ViewRect.x0, -100 - 1024);
  EXPECT_FLOAT_EQ(logic.ViewRect.y0, 768);
}

TEST_F(FlowTest, TheQueueComesOnlyFromTheSavedQueue) {
  // A site flagged as queued in the text, with no CommandQueue key.
  std::string text = LevelText();
  text.replace(text.find("ID=21\nClass=3\n"), 15, "ID=21\nClass=3\nFlags=q\n");
  WriteLevelFile(text);
  logic.Enter();
  EXPECT_FALSE(Find(21)->Has(FlagQueued));
  EXPECT_TRUE(logic.state.CommandQueue.empty());
}

}  // namespace
