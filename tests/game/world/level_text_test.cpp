// The level text: reading the fixture level, the reader's rules and
// defaults, malformed and invalid texts, the writer, and round trips.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <regex>
#include <string>

#include "engine/data/vfs.h"
#include "game/world/level.h"
#include "engine/render/geometry.h"
#include "game/world/level_text.h"
#include "game/world/road_graph.h"
#include "support/message_box_log.h"
#include "support/world_fixture.h"

namespace {

// Reads the fixture from the source tree through the build's source directory, not from the
// mounted content.
std::string FixtureLevel() {
  return ReadWholeFile(std::string(OLVANI_SOURCE_DIR) + "/tests/fixtures/levels/lvl_fixture.dat");
}

// The length is passed explicitly, so Load reads exactly the string's bytes.
bool LoadText(const std::string& text) { return LevelInstance.Load(text.data(), static_cast<uint32_t>(text.size())); }

// A failed save marks the test as failed but still returns whatever text was written.
std::string SaveText() {
  std::string out;
  EXPECT_TRUE(LevelInstance.Save(out));
  return out;
}

// The text with the first match of pattern replaced.
std::string Replaced(const std::string& text, const std::string& pattern, const std::string& with) {
  // Only the first match is replaced; the invalid-value cases below rely on this, for example to
  // change only the first "ID=31".
  return std::regex_replace(text, std::regex(pattern), with, std::regex_constants::format_first_only);
}

// The smallest header the tests build on; its LevelTime of 300 s bounds the saved LevelTimeCur.
constexpr const char* kHeader = "[Level]\nLevelTime=300\n";

class LevelTextTest : public WorldTest {
 protected:
  // Records a failure naming the ID when no object has it.
  LevelObject& Object(uint16_t id) {
    LevelObject* object = LevelInstance.FindObject(id);
    EXPECT_NE(object, nullptr) << id;
    return *object;
  }
  // The fixture in play: thirteen workers, two of them out with paths, a
  // queue, HUD timers and controller counters, then saved.
  std::string MidPlaySave() {
    EXPECT_TRUE(LoadText(FixtureLevel()));
    Level& l = LevelInstance;
    l.GameTime = 51234;
    l.Resources[1] = 17;
    l.WorkersFree = 1;
    // Types 1 | 4 are 5, which is what the reload expects.
    l.WorkerTypes = 1 | 4;
    // The count is expected to come back as 13 after reloading.
    for (int n = 0; n < kSavedWorkerCount; ++n) {
      LevelObject* w = l.Workers.Create(0, "w_walk", {});
      w->Class = ClassWorker;
      // Same type pattern as Start: workers 0 to 7 get type 0, and then 1 upwards, so worker 12
      // gets 5.
      w->ObjID = static_cast<uint16_t>(n < 8 ? 0 : n - 7);
      w->Flags = FlagHidden | FlagAnimated;
      w->Anim = std::make_unique<SpriteAnim>();
      w->Anim->Frame = n;
      // Worker 0 is saved at step 1, but it reads back at step 0, because loaded workers stand
      // still.
      w->Anim->Step = n == 0 ? 1 : 0;
      w->Payload.MakeTask();
    }
    LevelObject* out = l.Workers[0];
    out->Flags = FlagBusy | FlagAnimated;
    // Fractional coordinates that the writer truncates to (-215, -123).
    out->Box.Set({-215.25f, -123.5f}, {32, 32}, 0);
    WorkerTask& task = *out->Payload.Task();
    task.WorkAngle = 3;
    task.WorkAnim = 1;
    task.WorkDest = {-220, -200};
    task.WorkPath = {2, 1};
    task.WorkRevPath = {0, 1, 2};
    l.Workers[1]->Payload.Task()->WorkPath = {4};  // hidden: its path is not saved
    Object(30).Flags |= FlagOrdered | FlagBusy;
    Object(30).RespTime = 60000;
    // A fade of -1 at 812.7 ms, expected in the text as AlphaState=(-1,812).
    Object(31).AlphaMode = -1;
    Object(31).AlphaMs = 812.7f;
    // The writer copies this host text into the save, and the reload hands the IDs 22 and 25 back
    // to the host.
    host.commandQueue = "CommandQueue=(22,25)\n";
    // HUD sections the save carries: two timers, a trophy and an objective, each of which the
    // reload checks.
    host.hudState = "\n[Upgrade]\nId=10\nCurTime=1500\nMaxTime=20000\n\n[Bonus]\nId=3\nCurTime=200\nMaxTime=30000\n"
                    "\n[Trophy]\nId=7\n\n[Objective]\nId=30\n";
    host.levelTimer = 123456;
    host.incomeTimer = 4000;
    host.counters.QuestResCollect[2] = 5;
    return SaveText();
  }
  MessageBoxLog boxes;
};

}  // namespace

TEST_F(LevelTextTest, TheFixtureReadsAsDesigned) {
  WriteEffect("fog01");
  StartServices();
  // Set beforehand, to prove that loading a fixture without GameState=2 leaves them alone.
  StageNum = 3;
  LevelNum = 7;
  ASSERT_TRUE(LoadText(FixtureLevel()));
  Level& l = LevelInstance;
  EXPECT_EQ(StageNum, 3);  // a level file never changes the current level
  EXPECT_EQ(LevelNum, 7);
  EXPECT_EQ(l.GameState, GameStateNotStarted);
  EXPECT_EQ(l.Music, 1);
  EXPECT_EQ(l.LevelTime, 300);
  EXPECT_EQ(l.Deadline, 200);
  EXPECT_EQ(l.Redline, 120);
  EXPECT_EQ(l.WorkerSpeed, 20.0f);
  EXPECT_EQ(l.Resources[0], 10);
  EXPECT_EQ(l.Income[0], 1);
  ASSERT_EQ(l.Objects.size(), 16u);
  EXPECT_EQ(l.ObjectsFromFile, 16);
  EXPECT_EQ(l.NextId, 51);
  EXPECT_EQ(l.WorkerLayer, 6);  // the start node is object 5
  EXPECT_EQ(l.ObjectivesLeft, 1);
  EXPECT_TRUE(l.Workers.empty());
  EXPECT_EQ(l.MaskCompanion, nullptr);

  // The fixture's six road nodes; the fork, object 21, is node 1, with two outgoing nodes and the
  // first node as its input.
  ASSERT_EQ(l.Nodes.size(), 6u);
  EXPECT_EQ(l.Nodes[0]->Object, &Object(20));
  RoadNode* fork = Object(21).Payload.Node();
  ASSERT_NE(fork, nullptr);
  EXPECT_EQ(fork->Index, 1);
  EXPECT_EQ(fork->Out[0], Object(22).Payload.Node());
  EXPECT_EQ(fork->Out[1], Object(23).Payload.Node());
  EXPECT_EQ(fork->In[0], l.Nodes[0]);
  EXPECT_EQ(Object(21).BackLinks[0], 20);
  EXPECT_EQ(Object(22).Linked, &Object(30));
  EXPECT_EQ(Object(30).Back, &Object(22));
  EXPECT_EQ(Object(31).Linked, &Object(32));
  EXPECT_EQ(Object(32).Linked, &Object(40));
  // Node 1 is the fork, object 21.
  EXPECT_EQ(l.GetNodePosition(1).x, -220);

  EXPECT_TRUE(Object(1).Has(FlagBackground));
  EXPECT_TRUE(Object(11).Has(FlagHidden));
  EXPECT_EQ(Object(10).Class, ClassBuilding);
  EXPECT_EQ(Object(10).ObjID, 101);
  EXPECT_EQ(Object(30).Respawn[1], 30);
  EXPECT_NEAR(Object(50).Box.rotation, -12, 1e-4f);
  EXPECT_EQ(Object(30).Box.hw, 55);
  // The fog piece carries its effect; the hidden road piece no fire.
  EXPECT_TRUE(Object(40).Has(FlagHasEffect));
  ASSERT_TRUE(Object(40).AttachedEffect);
  EXPECT_EQ(Object(40).AttachedEffect->Name, "fog01");
  EXPECT_TRUE(boxes.texts.empty());
}

TEST_F(LevelTextTest, MissingKeysTakeTheReadersDefaults) {
  // A level that sets only GameMode and an object with only an ID, so every other key takes the
  // reader's default.
  ASSERT_TRUE(LoadText("[Level]\nGameMode=1\n[Object]\nID=3\n"));
  const Level& l = LevelInstance;
  EXPECT_EQ(l.WorkerSpeed, 15.0f);  // not the 20 of a cleared level
  EXPECT_EQ(l.FogColor, 0u);        // not 0xFF000000
  EXPECT_EQ(l.LevelTime, 0);
  EXPECT_EQ(l.Deadline, 0);
  EXPECT_EQ(l.Redline, 0);
  EXPECT_EQ(l.PeriodTime, 10);
  EXPECT_EQ(l.StorageSpace, 20);
  EXPECT_EQ(l.WorkerTypes, 1);
  EXPECT_EQ(l.GameMode, 1);
  const LevelObject& o = *l.Objects[0];
  EXPECT_EQ(o.ObjID, 0);
  EXPECT_EQ(o.Class, ClassPlain);
  EXPECT_EQ(o.Box.hw, 0);
  EXPECT_EQ(o.Flags, 0u);
  EXPECT_EQ(l.WorkerLayer, 0);
  // A second load over the first: a hex colour parses fully, and a number with trailing junk keeps
  // its leading digits, so "12abc" gives 12.
  ASSERT_TRUE(LoadText("[Level]\nFogColor=80112233\nWorkerSpeed=12abc\nStorageSpace=abc\n"));
  EXPECT_EQ(l.FogColor, 0x80112233u);
  EXPECT_EQ(l.WorkerSpeed, 12.0f);
  EXPECT_EQ(l.StorageSpace, 0);  // like atoi: no number is 0, not the default
}

// The game counts time limits in 32-bit milliseconds: beyond 2147483 s they
// are held there, with a line that says so.
TEST_F(LevelTextTest, TimeLimitsAreHeldToWhatMillisecondsHold) {
  testing::internal::CaptureStderr();
  // 2147483 s is 2147483000 ms, just within INT32_MAX of 2147483647, so Redline passes unchanged,
  // while the other two are held at plus or minus 2147483.
  ASSERT_TRUE(LoadText("[Level]\nLevelTime=3000000\nDeadline=-2147483648\nRedline=2147483\n"));
  const std::string said = testing::internal::GetCapturedStderr();
  const Level& l = LevelInstance;
  EXPECT_EQ(l.LevelTime, 2147483);
  EXPECT_EQ(l.Deadline, -2147483);
  EXPECT_EQ(l.Redline, 2147483);
  EXPECT_NE(said.find("olvani: level text: LevelTime=3000000 s is beyond 2147483 s; 2147483 is used\n"),
            std::string::npos)
      << said;
  EXPECT_NE(said.find("Deadline=-2147483648 s"), std::string::npos) << said;
  // Redline sits exactly at the limit, so no line is written about it.
  EXPECT_EQ(said.find("Redline"), std::string::npos) << said;
}

// A scroll speed beyond a whole turn of the texture a millisecond, and
// frame numbers off the sheet, are held, with a line that says so: the
// scroll stays a number, and the frame before the end is one.
TEST_F(LevelTextTest, ScrollSpeedsAndFrameNumbersAreHeld) {
  testing::internal::CaptureStderr();
  ASSERT_TRUE(LoadText(std::string(kHeader) +
                       "[Object]\nID=1\nFlags=x\nTexSpeed=(3e38,-3e38)\nSprite=(4,4,50,-1,-2147483648,-7)\n"));
  const std::string said = testing::internal::GetCapturedStderr();
  LevelObject& water = Object(1);
  EXPECT_FLOAT_EQ(water.TexSpeed[0], 100000);
  EXPECT_FLOAT_EQ(water.TexSpeed[1], -100000);
  EXPECT_NE(said.find("olvani: level text: TexSpeed 3e+38 is beyond 100000; 100000 is used\n"), std::string::npos)
      << said;
  host.frameMs = 16;
  // Even with the held speed of 100000 at 16 ms, the scroll must stay a finite number.
  water.UpdateTexScroll();
  EXPECT_TRUE(std::isfinite(water.TexScroll[0]) && std::isfinite(water.TexScroll[1]));
  ASSERT_TRUE(water.Anim);
  EXPECT_EQ(water.Anim->FirstFrame, 0);
  EXPECT_EQ(water.Anim->EndFrame, 0);
  EXPECT_EQ(water.Anim->RestFrame, 0);
  EXPECT_EQ(water.Anim->End() - 1, 15);
  EXPECT_NE(said.find("olvani: level text: Sprite end frame -2147483648 is not on a sheet of 16 cells; 0 is used\n"),
            std::string::npos)
      << said;
}

TEST_F(LevelTextTest, OnlyASavedLevelNamesTheStageAndLevel) {
  struct Case {
    const char* keys;
    int32_t stage, level, difficulty;
  };
  const Case cases[] = {
      {"StageNum=3\nLevelNum=4\nDifficulty=2\n", 1, 1, 0},
      {"GameState=2\nStageNum=3\nLevelNum=4\nDifficulty=2\n", 3, 4, 2},
      {"GameState=2\nStageNum=3\n", 1, 1, 0},  // both keys or neither
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    // Reset before every case, so a case that ignores the keys can be told apart from one that
    // read them.
    StageNum = LevelNum = 1;
    ASSERT_TRUE(LoadText(std::string("[Level]\n") + c.keys));
    EXPECT_EQ(StageNum, c.stage);
    EXPECT_EQ(LevelNum, c.level);
    EXPECT_EQ(LevelInstance.Difficulty, c.difficulty);
  }
}

TEST_F(LevelTextTest, MalformedTextsAreRefusedWithTheirMessage) {
  struct Case {
    const char* text;
    const char16_t* message;
  };
  const Case cases[] = {
      {"GameMode=1\n[Level]\n", u"Level section not found"},  // a key before the first header
      {"[level]\n", u"Level section not found"},              // names are case-sensitive
      {"", u"Level section not found"},
      {"[Level]\n[Object]\nID=4\n[Object ]\nID=5\n", u"Object section expected"},
      {"[Level]\n[Thing]\n", u"Object section expected"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    boxes.texts.clear();
    EXPECT_FALSE(LoadText(c.text));
    ASSERT_EQ(boxes.texts.size(), 1u);
    EXPECT_EQ(boxes.texts[0], c.message);
  }
  // Objects read before a wrong section stay until the next Clear.
  EXPECT_EQ(LevelInstance.Objects.size(), 0u);
  EXPECT_FALSE(LoadText("[Level]\n[Object]\nID=4\n[Object ]\n"));
  EXPECT_EQ(LevelInstance.Objects.size(), 1u);
}

TEST_F(LevelTextTest, ListsFillOnlyTheirPlaces) {
  ASSERT_TRUE(LoadText(
      "[Level]\nResources=(1,2,3,4,5,6,7,8)\nIncome=(9)\nCommandQueue=(22,0,0,7,8)\n"
      "[Object]\nID=21\nClass=3\nLinks=(22,1,2,3,4,5)\n"
      "[Object]\nID=22\nClass=3\nObjLink=9\nRespawn=(5,6,7)\nFlags=m\nDialog=(1,2,3,4,5,6,7,8,9,10)\n"
      "Sprite=(4,8,50,0,0,0,9,9,9)\nSpriteState=(3,20,1,7,7)\n[Object]\nID=9\nClass=1\n"));
  const Level& l = LevelInstance;
  EXPECT_EQ(l.Resources[3], 4);
  EXPECT_EQ(l.Income[0], 9);
  EXPECT_EQ(l.Income[1], 0);
  const LevelObject& road = *l.FindObject(21);
  EXPECT_EQ(road.Links[2], 2);
  const LevelObject& site = *l.FindObject(22);
  EXPECT_EQ(site.Respawn[1], 6);
  ASSERT_TRUE(site.Dialog);
  EXPECT_EQ(site.Dialog->seconds, 7);
  ASSERT_TRUE(site.Anim);
  EXPECT_EQ(site.Anim->Frame, 3);
  EXPECT_EQ(site.Anim->Elapsed, 20);
  // Of CommandQueue=(22,0,0,7,8), only 22 is expected to reach the host.
  EXPECT_EQ(host.restoredQueue, std::vector<int32_t>{22});
}

TEST_F(LevelTextTest, FlagsFollowWhatTheObjectReallyCarries) {
  // Object 1's letters need data that the object lacks, and objects 2 and 3 have a frame time of 0
  // and of -5.
  ASSERT_TRUE(LoadText(std::string(kHeader) +
                       "[Object]\nID=1\nFlags=dvtm\n"                                       // nothing behind them
                       "[Object]\nID=2\nFlags=h\nSprite=(4,8,0,0,0,0)\nDialog=(1,0,0,0,0,0,0)\n"  // no frame time
                       "[Object]\nID=3\nFlags=m\nSprite=(2,2,-5,0,0,0)\nDialog=(6,1,4,2,0,0,9)\n"
                       "[Object]\nID=4\nSprite=(2,3,40,1,5,2)\n"));
  const Level& l = LevelInstance;
  EXPECT_EQ(l.FindObject(1)->Flags, 0u);
  const LevelObject& noAnim = *l.FindObject(2);
  EXPECT_FALSE(noAnim.Anim);
  EXPECT_FALSE(noAnim.Has(FlagAnimated));
  EXPECT_FALSE(noAnim.Dialog);  // Dialog is read only with m
  EXPECT_FALSE(noAnim.Has(FlagHasEffect));  // no effect system: no fire
  const LevelObject& talker = *l.FindObject(3);
  EXPECT_FALSE(talker.Anim);  // a frame time below 1 makes no animation either
  ASSERT_TRUE(talker.Dialog);
  // With m, all seven Dialog values are kept in their order.
  EXPECT_EQ(*talker.Dialog, (DialogRecord{6, 1, 4, 2, 0, 0, 9}));
  const LevelObject& animated = *l.FindObject(4);
  ASSERT_TRUE(animated.Anim);
  EXPECT_TRUE(animated.Has(FlagAnimated));
  EXPECT_EQ(animated.Anim->Rows, 3);
  EXPECT_EQ(animated.Anim->EndFrame, 5);
  EXPECT_EQ(animated.Anim->RestFrame, 2);
  // From Sprite=(2,3,40,1,5,2): Rows 3, EndFrame 5, RestFrame 2 and Step 1.
  EXPECT_EQ(animated.Anim->Step, 1);
}

TEST_F(LevelTextTest, TheWorkerLayerFollowsTheFirstStartNode) {
  // The Trophy section before the objects is no object, so it does not shift the layer count.
  std::string text = std::string(kHeader) + "[Trophy]\nId=2\n";  // a section that is no object
  for (int k = 1; k <= 12; ++k) {
    text += "[Object]\nID=" + std::to_string(k) + "\nClass=3\nObjID=" + std::to_string(k == 10 || k == 12 ? 1 : 0) + "\n";
  }
  ASSERT_TRUE(LoadText(text));
  // ObjID 1 first appears on object 10 and again on 12; the layer goes right after the first, at
  // 11.
  EXPECT_EQ(LevelInstance.WorkerLayer, 11);  // drawn right before object 11
}

TEST_F(LevelTextTest, TheMaskCompanionExistsOnlyWithItsTexture) {
  WritePicture("dusk_bg", 1280, 768);
  WritePicture("dusk_bg_mask", 1280, 768);
  WritePicture("noon_bg", 1280, 768);
  StartServices();
  // Dusk_bg has a "_mask" picture written next to it, while noon_bg below has none.
  const std::string dusk = std::string(kHeader) + "[Object]\nID=7\nTex=dusk_bg\nFlags=b\n[Object]\nID=40\nTex=tree\n";
  ASSERT_TRUE(LoadText(dusk));
  Level& l = LevelInstance;
  ASSERT_EQ(l.Objects.size(), 3u);
  EXPECT_EQ(l.ObjectsFromFile, 2);
  LevelObject* mask = l.Objects[2];
  EXPECT_EQ(l.MaskCompanion, mask);
  EXPECT_EQ(mask->Tex, "dusk_bg_mask");
  // The companion takes the ID after the highest one read, 40 + 1 = 41, and NextId moves on to 42.
  EXPECT_EQ(mask->ID, 41);
  EXPECT_TRUE(mask->Has(FlagBackground));
  EXPECT_EQ(l.NextId, 42);
  // Saved without it, so resuming makes exactly one again.
  const std::string saved = SaveText();
  EXPECT_EQ(saved.find("dusk_bg_mask"), std::string::npos);
  // If the companion were saved, resuming would make a fourth object; the count of 3 shows that
  // exactly one is made again.
  ASSERT_TRUE(LoadText(saved));
  EXPECT_EQ(l.Objects.size(), 3u);
  ASSERT_TRUE(LoadText(std::string(kHeader) + "[Object]\nID=7\nTex=noon_bg\nFlags=b\n"));
  EXPECT_EQ(l.Objects.size(), 1u);
  EXPECT_EQ(l.MaskCompanion, nullptr);
}

TEST_F(LevelTextTest, TheWriterRoundsTruncatesAndLeavesOutWhatIsUnset) {
  ASSERT_TRUE(LoadText(std::string(kHeader) +
                       "Effect=2\nFogColor=FF102030\n[Object]\nID=5\nClass=3\nLinks=(0,9)\n"
                       "[Object]\nID=9\nClass=3\n[Object]\nID=6\nFlags=x\nTexSpeed=(12.9,-3.7)\n"));
  LevelObject& moved = *LevelInstance.FindObject(6);
  // Size is written to two decimals: 5.005 becomes 5.01 and 2.4449 becomes 2.44. The position is
  // truncated to (10, -3) and the rotation written as 33.33.
  moved.Box.Set({10.567f, -3.2f}, {5.005f, 2.4449f}, 33.333f);
  // An empty queue from the host means no CommandQueue key is written.
  host.commandQueue = "";
  const std::string saved = SaveText();
  EXPECT_NE(saved.find("[Level]\nStageNum=1\nLevelNum=1\nGameMode=0\nMusic=0\nFogColor=FF102030\nFogHeight=0\n"
                       "Effect=2\nLevelTime=300\n"),
            std::string::npos)
      << saved;
  EXPECT_NE(saved.find("GameState=2\n"), std::string::npos);
  // Unset keys are left out, while QuestResCollect is always written, even when it is all zeros.
  EXPECT_EQ(saved.find("CommandQueue"), std::string::npos);
  EXPECT_EQ(saved.find("Collectibles="), std::string::npos);
  EXPECT_EQ(saved.find("QuestObjects="), std::string::npos);
  EXPECT_NE(saved.find("QuestResCollect=(0,0,0,0)\n"), std::string::npos);
  EXPECT_NE(saved.find("ID=5\nTex=\nClass=3\nObjID=0\nPos=(0,0)\nSize=(0.00,0.00)\nRot=0.00\nLinks=(9)\n"),
            std::string::npos)
      << saved;
  EXPECT_NE(saved.find("ID=9\nTex=\nClass=3\nObjID=0\nPos=(0,0)\nSize=(0.00,0.00)\nRot=0.00\n\n"), std::string::npos);
  EXPECT_NE(saved.find("ID=6\nTex=\nClass=0\nObjID=0\nFlags=x\nPos=(10,-3)\nSize=(5.01,2.44)\n"
                       "TexSpeed=(12,-3)\nRot=33.33\n"),
            std::string::npos)
      << saved;
  // Saving rounds the live object.
  EXPECT_FLOAT_EQ(moved.Box.x, 10.57f);
  EXPECT_FLOAT_EQ(moved.Box.y, -3.2f);
  EXPECT_FLOAT_EQ(moved.TexSpeed[0], 12.9f);

  // Once the host reports values, each one is written in the order the busy text checks.
  host.commandQueue = "CommandQueue=(12,15)\n";
  host.counters.Collectibles[1] = 4;
  host.counters.QuestObjects[0] = 2;
  host.currentMessage = DialogRecord{5, 1, 2, 3, 4, 5, 6};
  const std::string busy = SaveText();
  EXPECT_NE(busy.find("Collectibles=(0,4,0)\nQuestResCollect=(0,0,0,0)\nQuestObjects=(2,0)\n"
                      "Dialog=(5,1,2,3,4,5,6)\nWorkersFree=0\nWorkerTypes=1\nCommandQueue=(12,15)\n"),
            std::string::npos)
      << busy;
}

TEST_F(LevelTextTest, ASavedLevelReadsBackAsItWasSaved) {
  const std::string saved = MidPlaySave();
  EXPECT_NE(saved.find("[Worker]\nID=0\nTex=w_walk\nClass=6\nObjID=0\nFlags=pt\nPos=(-215,-123)\n"), std::string::npos)
      << saved;
  EXPECT_NE(saved.find("WorkAngle=3\nWorkAnim=1\nWorkDest=(-220.00,-200.00)\nWorkPath=(2,1)\nWorkRevPath=(0,1,2)\n"),
            std::string::npos);
  // Worker 1 is hidden, so its path of (4) must not appear.
  EXPECT_EQ(saved.find("WorkPath=(4)"), std::string::npos);  // a hidden worker writes no task
  EXPECT_NE(saved.find("AlphaState=(-1,812)\n"), std::string::npos);

  host.restoredQueue.clear();
  host.objectives.clear();
  host.counters = {};
  // Changed beforehand, to show that a saved level sets StageNum back to its own value of 1.
  StageNum = 4;
  ASSERT_TRUE(LoadText(saved));
  const Level& l = LevelInstance;
  EXPECT_EQ(StageNum, 1);
  EXPECT_EQ(l.GameState, GameStateRestored);
  EXPECT_EQ(l.GameTime, 51234);
  // The host's level and income timers come back as the level's current timers.
  EXPECT_EQ(l.LevelTimeCur, 123456);
  EXPECT_EQ(l.PeriodTimeCur, 4000);
  EXPECT_EQ(l.Resources[1], 17);
  EXPECT_EQ(l.WorkersFree, 1);
  EXPECT_EQ(l.WorkerTypes, 5);
  EXPECT_EQ(host.restoredQueue, (std::vector<int32_t>{22, 25}));
  EXPECT_EQ(host.objectives, std::vector<int32_t>{30});
  EXPECT_EQ(host.trophies, std::vector<int32_t>{7});
  EXPECT_EQ(host.counters.QuestResCollect[2], 5);
  ASSERT_EQ(l.Timers.size(), 2u);
  EXPECT_EQ(l.Timers[0], (LevelTimer{LevelTimer::Upgrade, 10, 1500, 20000}));
  EXPECT_EQ(l.Timers[1], (LevelTimer{LevelTimer::Bonus, 3, 200, 30000}));

  ASSERT_EQ(l.Workers.size(), 13u);
  const LevelObject& w = *l.Workers[0];
  EXPECT_EQ(w.Class, ClassWorker);
  // The saved truncated position comes back as it was written.
  EXPECT_EQ(w.Box.x, -215);  // positions come back truncated
  EXPECT_EQ(w.Box.y, -123);
  EXPECT_EQ(w.Anim->Step, 0);  // workers stand until play begins
  const WorkerTask& task = *w.Payload.Task();
  EXPECT_EQ(task.WorkAngle, 3);
  EXPECT_EQ(task.WorkPath, (std::vector<int32_t>{2, 1}));
  EXPECT_EQ(task.WorkRevPath, (std::vector<int32_t>{0, 1, 2}));
  EXPECT_TRUE(l.Workers[1]->Payload.Task()->WorkPath.empty());
  EXPECT_EQ(l.Workers[12]->ObjID, 5);
  EXPECT_EQ(l.FindObject(30)->RespTime, 60000);
  EXPECT_EQ(l.FindObject(31)->AlphaMs, 812);

  // Everything else is as it was: a second save writes the same text.
  host.levelTimer = l.LevelTimeCur;
  host.incomeTimer = l.PeriodTimeCur;
  // The only difference is worker 0's step: saved as 1, read back as 0, and therefore written as
  // 0.
  EXPECT_EQ(SaveText(), Replaced(saved, "SpriteState=\\(0,0,1\\)", "SpriteState=(0,0,0)"));
}

TEST_F(LevelTextTest, InvalidSavedValuesAreRefused) {
  const std::string saved = MidPlaySave();
  struct Case {
    const char* pattern;
    const char* with;
    const char* why;
  };
  // Each case replaces the first match only; why is a text that the refusal line must contain.
  const Case cases[] = {
      {"WorkPath=\\(2,1\\)", "WorkPath=(2,99)", "node 99"},
      {"WorkRevPath=\\(0,1,2\\)", "WorkRevPath=(0,-1,2)", "node -1"},
      {"StageNum=1", "StageNum=5", "no level of the game"},
      {"LevelNum=1", "LevelNum=12", "no level of the game"},
      {"GameMode=0", "GameMode=4", "GameMode 4"},
      {"Difficulty=0", "Difficulty=3", "Difficulty 3"},
      {"\\[Bonus\\]\nId=3", "[Bonus]\nId=6", "Id=6 is no bonus"},
      {"\\[Upgrade\\]\nId=10", "[Upgrade]\nId=30", "timer of object 30"},
      {"\\[Upgrade\\]\nId=10", "[Obstacle]\nId=99", "timer of object 99"},
      {"CommandQueue=\\(22,25\\)", "CommandQueue=(22,21)", "queued object 21"},
      {"\\[Objective\\]\nId=30", "[Objective]\nId=77", "objective 77"},
      {"Class=6\nObjID=5\n", "Class=6\nObjID=6\n", "type 6"},
      {"Class=6\nObjID=0\nFlags=pt\n", "Class=6\nObjID=1\nFlags=pt\n", "type 1, not 0"},
      {"WorkAnim=1", "WorkAnim=6", "WorkAnim 6"},
      {"WorkAngle=3", "WorkAngle=8", "WorkAngle 8"},
      {"Sprite=\\(4,8,50,0,0,0\\)\nSpriteState=\\(0,", "SpriteState=(0,", "no Sprite"},
      {"\n\\[Worker\\]", "\n[Thing]", ""},  // section error, not validation
      {"ID=31\n", "ID=30\n", "share the ID 30"},
      {"ID=31\n", "ID=70000\n", "ID=70000"},
      {"ObjLink=31", "ObjLink=-2", "ObjLink=-2"},
      {"Class=1\nObjID=11", "Class=7\nObjID=11", "Class 7"},
      {"Tex=boulder", "Tex=../boulder", "plain resource name"},
      {"Tex=tree", "Tex=art\\\\tree", "plain resource name"},
      {"SpriteState=\\(0,0,1\\)", "SpriteState=(0,0,9)", "step of 9"},
      {"LevelTime=300", "LevelTime=-5", "LevelTime=-5 s is below 0"},
      {"LevelTime=300", "LevelTime=-2147483648", "LevelTime=-2147483648 s is below 0"},
      // Values with which the level could not be won.
      {"WorkerSpeed=20", "WorkerSpeed=0", "WorkerSpeed=0 is below 1"},
      {"WorkerSpeed=20", "WorkerSpeed=-2147483648", "WorkerSpeed=-2147483648 is below 1"},
      {"StorageSpace=20", "StorageSpace=-1", "StorageSpace=-1 is below 0"},
      {"GameTime=[0-9]+", "GameTime=-1", "GameTime=-1 is below 0"},
      // Timers beyond the spans they count.
      {"LevelTimeCur=123456", "LevelTimeCur=1000000000", "LevelTimeCur=1000000000 is beyond the level's 300 s"},
      {"PeriodTimeCur=4000", "PeriodTimeCur=100000000", "PeriodTimeCur=100000000 is beyond the income period"},
      {"CurTime=1500", "CurTime=20001", "a timer of 10 at CurTime=20001 of its MaxTime=20000"},
      {"CurTime=1500", "CurTime=-5", "CurTime=-5"},
      {"MaxTime=20000", "MaxTime=0", "a timer of 10 with MaxTime=0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.with);
    const std::string bad = Replaced(saved, c.pattern, c.with);
    // Stops the case if its pattern no longer matches the saved text, so that it cannot pass
    // without testing anything.
    ASSERT_NE(bad, saved) << "the pattern does not match";
    host.restoredQueue.clear();
    host.trophies.clear();
    testing::internal::CaptureStderr();
    EXPECT_FALSE(LoadText(bad));
    const std::string said = testing::internal::GetCapturedStderr();
    if (*c.why) {
      EXPECT_NE(said.find("olvani: level text: level refused: "), std::string::npos) << said;
      EXPECT_NE(said.find(c.why), std::string::npos) << said;
      // A refused text leaves no objects behind, unlike the malformed section case, which keeps
      // the objects it had read.
      EXPECT_TRUE(LevelInstance.Objects.empty());  // nothing half-read stays
    }
    // A refused level must not hand its queue or its trophies to the host.
    EXPECT_TRUE(host.restoredQueue.empty());  // nothing reaches the controller
    EXPECT_TRUE(host.trophies.empty());
  }
  // The same text, unchanged, is accepted.
  EXPECT_TRUE(LoadText(saved));
  // Twelve workers in a worker level is no saved level of ours.
  const size_t last = saved.rfind("\n[Worker]");
  const size_t hud = saved.find("\n[Upgrade]");
  ASSERT_NE(last, std::string::npos);
  testing::internal::CaptureStderr();
  // Everything from the last Worker section up to the first HUD section is cut, leaving 12 of the
  // 13 workers.
  EXPECT_FALSE(LoadText(saved.substr(0, last) + saved.substr(hud)));
  EXPECT_NE(testing::internal::GetCapturedStderr().find("12 workers instead of 13"), std::string::npos);
}

// A ride's start is a time of the game's clock, saved as the time ridden so
// far; the App's clock of the run that saved it does not matter.
TEST_F(LevelTextTest, AShownCollectibleResumesItsRideAfterARestart) {
  ASSERT_TRUE(LoadText(std::string(kHeader) + "GameTime=50000\n[Object]\nID=1\nClass=4\n[Object]\nID=2\nClass=4\nFlags=i\n"));
  LevelObject& riding = *LevelInstance.FindObject(1);
  LevelObject& waiting = *LevelInstance.FindObject(2);
  // The game time is 50000, so the riding object set off 3000 ms ago.
  riding.StartTime = 47000;   // it set off 3 s ago
  waiting.StartTime = 12000;  // its respawn wait
  host.appTime = 500000;
  const std::string saved = SaveText();
  // The ride is saved as the time ridden, 50000 - 47000 = 3000, while the waiting object (Flags=i)
  // keeps its 12000.
  EXPECT_NE(saved.find("StartTime=3000\n"), std::string::npos);
  EXPECT_NE(saved.find("StartTime=12000\n"), std::string::npos);
  host.appTime = 2000;  // the program was started again
  ASSERT_TRUE(LoadText(saved));
  // On load the ride start is rebuilt from the game time, 50000 - 3000 = 47000, whatever the
  // host's app clock says.
  EXPECT_EQ(LevelInstance.FindObject(1)->StartTime, 47000);
  EXPECT_EQ(LevelInstance.FindObject(2)->StartTime, 12000);
}

TEST_F(LevelTextTest, ARestoredMessageIsHeldForTheController) {
  // With GameState=2, the dialog is held on the level and not shown through the host.
  ASSERT_TRUE(LoadText("[Level]\nGameState=2\nDialog=(12,1,4,0,0,30,0)\n[Object]\nID=30\n"));
  EXPECT_EQ(LevelInstance.RestoredMessage, (DialogRecord{12, 1, 4, 0, 0, 30, 0}));
  EXPECT_TRUE(host.messages.empty());
  // A dialog with text 0 leaves the held message empty.
  ASSERT_TRUE(LoadText("[Level]\nDialog=(0,1,4,0,0,30,0)\n"));
  EXPECT_EQ(LevelInstance.RestoredMessage.text, 0);
}

TEST_F(LevelTextTest, LoadLevelFileReadsTheFileOfTheCurrentLevel) {
  WriteContent("levels/lvl_02_11.dat", FixtureLevel());
  StartServices();
  StageNum = 2;
  LevelNum = 11;
  // Stage and level are written as two digits each, so stage 2, level 11 gives lvl_02_11.dat.
  EXPECT_EQ(GetLevelFileName(), "lvl_02_11.dat");
  EXPECT_TRUE(LevelInstance.LoadLevelFile());
  EXPECT_EQ(LevelInstance.Objects.size(), 16u);
  LevelNum = 10;
  testing::internal::CaptureStderr();
  // No file exists for level 10, so loading fails, the level is emptied, and only a stderr line is
  // written.
  EXPECT_FALSE(LevelInstance.LoadLevelFile());
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "olvani: lvl_02_10.dat: no such level file\n");
  EXPECT_TRUE(LevelInstance.Objects.empty());
  EXPECT_TRUE(boxes.texts.empty());  // a missing file shows no box
}

TEST_F(LevelTextTest, ARefusedTextNamesItsFileAndWhy) {
  struct Case {
    const char* text;
    const char* why;
  };
  const Case cases[] = {
      {"GameMode=1\n", "Level section not found"},
      {"[Level]\n[Thing]\n", "Object section expected"},
      {"[Level]\nGameMode=7\n", "GameMode 7 is not 0..3"},
      {"[Level]\nWorkerSpeed=0\n", "WorkerSpeed=0 is below 1"},
      {"[Level]\nStorageSpace=-20\n", "StorageSpace=-20 is below 0"},
      {"[Level]\nGameTime=-5\n", "GameTime=-5 is below 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    boxes.texts.clear();
    testing::internal::CaptureStderr();
    // The file name given to Load prefixes every refusal line on stderr.
    EXPECT_FALSE(LevelInstance.Load(c.text, static_cast<uint32_t>(strlen(c.text)), "lvl_03_04.dat"));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              std::string("olvani: lvl_03_04.dat: level refused: ") + c.why + "\n");
    // The player sees the same reason in an error box.
    ASSERT_EQ(boxes.texts.size(), 1u);
    // The reasons are ASCII, so widening them byte by byte gives the expected UTF-16 box text.
    EXPECT_EQ(boxes.texts[0], std::u16string(c.why, c.why + strlen(c.why)));
  }
}

TEST_F(LevelTextTest, ALevelFileWithAByteOrderMarkLoadsAsWithout) {
  // The three bytes are the UTF-8 byte order mark, placed in front of the whole fixture.
  WriteContent("levels/lvl_01_01.dat", "\xEF\xBB\xBF" + FixtureLevel());
  StartServices();
  StageNum = LevelNum = 1;
  EXPECT_TRUE(LevelInstance.LoadLevelFile());
  EXPECT_EQ(LevelInstance.Objects.size(), 16u);
  EXPECT_EQ(LevelInstance.LevelTime, 300);
  EXPECT_TRUE(boxes.texts.empty());
}

TEST(LevelTextNumbers, RoundingAndTruncation) {
  struct Round {
    float v, rounded;
  };
  // Halves round upward: 2.345 gives 2.35 but -2.345 gives -2.34, and 0.004 gives 0. Values too
  // large for two decimals pass through unchanged.
  const Round rounds[] = {{10.567f, 10.57f}, {-3.2f, -3.2f}, {2.345f, 2.35f}, {-2.345f, -2.34f},
                          {0.004f, 0.0f},    {1e20f, 1e20f}, {-1e20f, -1e20f}};
  for (const Round& r : rounds) EXPECT_FLOAT_EQ(RoundToDecimals(r.v, 2), r.rounded) << r.v;
  // With 0 decimals, 7.25 becomes 7.
  EXPECT_FLOAT_EQ(RoundToDecimals(7.25f, 0), 7.0f);
  EXPECT_EQ(TruncateToInt(10.9f), 10);
  // Truncation goes toward zero: -3.9 gives -3.
  EXPECT_EQ(TruncateToInt(-3.9f), -3);
  // Values beyond the int32 range clamp to its limits, and NaN gives 0.
  EXPECT_EQ(TruncateToInt(1e20f), INT32_MAX);
  EXPECT_EQ(TruncateToInt(-1e20f), INT32_MIN);
  EXPECT_EQ(TruncateToInt(std::nanf("")), 0);
}
