// The level lint over the fixture level and every shipped level, and the
// faults it must find.
#include "level_lint.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "engine/data/string_table.h"
#include "engine/render/effect_manager.h"
#include "engine/render/font_manager.h"
#include "engine/render/sprite_atlas.h"
#include "game/world/game_data.h"
#include "game/world/level.h"
#include "support/built_content_fixture.h"

namespace {

namespace fs = std::filesystem;

// The fixture comes from the source tree, not the built content, but it is still linted against
// the built content's tables, sprites and strings.
std::string FixtureLevel() {
  return ReadWholeFile(std::string(OLVANI_SOURCE_DIR) + "/tests/fixtures/levels/lvl_fixture.dat");
}

// Each fault ends with a newline, so no faults compare equal to "" and a failure prints one fault
// per line.
std::string Joined(const std::vector<std::string>& lines) {
  std::string all;
  for (const std::string& line : lines) all += line + "\n";
  return all;
}

// The content as the game starts it, with the level strings.
class LevelLint : public BuiltContentTest {
 protected:
  // Adds the briefing and dialog strings that CheckNames looks up; their load results are not
  // checked here.
  void SetUp() override {
    BuiltContentTest::SetUp();
    for (const char* file : {"briefings.txt", "dialogs.txt"}) StringTable::instance->Load(file);
  }
};

}  // namespace

TEST_F(LevelLint, TheFixtureLevelIsClean) {
  const std::string text = FixtureLevel();
  ASSERT_FALSE(text.empty());
  EXPECT_EQ(Joined(LintLevel("lvl_fixture.dat", text)), "");
}

TEST_F(LevelLint, EveryShippedLevelIsClean) {
  int levels = 0;
  // Walks all the built content but lints only files named like lvl_01_02.dat; every other file is
  // skipped.
  for (const auto& entry : fs::recursive_directory_iterator(kContent)) {
    const std::string name = entry.path().filename().string();
    if (!std::regex_match(name, std::regex("lvl_\\d\\d_\\d\\d\\.dat"))) continue;
    SCOPED_TRACE(name);
    EXPECT_EQ(Joined(LintLevel(name, ReadWholeFile(entry.path().string()))), "");
    ++levels;
  }
  // The count is recorded as a test property, so a run that found no levels, and so passed, still
  // shows 0.
  RecordProperty("levels", levels);
}

TEST_F(LevelLint, FindsTheFaultsOfTheReference) {
  struct Case {
    const char* pattern;
    const char* with;
    const char* fault;
  };
  // Each case edits the fixture once, replacing the first match of a regular expression (hence the
  // escaped brackets), and expects the given fault text among the results.
  const Case cases[] = {
      {"LevelTime=300", "LevelTime=0", "not LevelTime > Deadline > Redline > 0"},
      {"Redline=120", "Redline=250", "not LevelTime > Deadline > Redline > 0"},
      {"Flags=o", "Flags=", "without an objective"},
      {"GameMode=0", "GameMode=1", "without a QuestRes goal"},
      {"ObjID=101", "ObjID=110", "no visible house"},
      {"ObjID=101", "ObjID=999", "no buildings.txt record 999"},
      {"ObjID=11\n", "ObjID=77\n", "no objects.txt record 77"},
      {"Tex=tree", "Tex=no_such_tree", "no sprite or picture \"no_such_tree\""},
      {"Tex=meadow_bg", "Tex=tree", "no 1280 x 768 picture"},
      {"ID=33", "ID=31", "share the ID 31"},  // the reader's own rule
      {"ID=50", "ID=1", "2 objects carry the ID 1"},
      {"ObjLink=33", "ObjLink=34", "ObjLink 34 names no object"},
      {"Links=\\(24\\)", "Links=(30)", "link 30 names no road object"},
      {"Class=3\nObjID=1", "Class=3\nObjID=0", "no start node"},
      // Three roads more lead to road 21, which the start node names already:
      // the reader keeps three back links of a road.
      {"Size=\\(200,160\\)",
       "Size=(200,160)\n[Object]\nID=70\nClass=3\nPos=(-240,-180)\nSize=(8,8)\nLinks=(21)\n"
       "[Object]\nID=71\nClass=3\nPos=(-200,-180)\nSize=(8,8)\nLinks=(21)\n"
       "[Object]\nID=72\nClass=3\nPos=(-220,-220)\nSize=(8,8)\nLinks=(21,22)",
       "the road from 72 to 21 goes one way only"},
      {"Size=\\(50,60\\)\nObjLink=33", "Size=(50,60)", "road 25 leads nowhere"},
      {"Size=\\(55,75\\)", "Size=(0,75)", "a zero Size"},
      {"Size=\\(48,18\\)\nRot=-12\n", "Rot=-12\n", "no Size"},
      {"Flags=o", "Flags=ot", "flag letter 't' is not for authors"},
      {"Flags=o", "Flags=o,i", "flag letter ',' is not for authors"},
      {"Flags=i\nPos=\\(-440", "Flags=im\nDialog=(4,9,0,0,0,0,0)\nPos=(-440", "no text \"dialog_004\""},
      {"Music=1", "Music=77", "no music \"level_music_77\""},
      {"ObjID=1\nPos=\\(280", "ObjID=44\nPos=(280", "no effect \"fog44\""},
      {"GameMode=0", "GameMode=0\nStageNum=2", "StageNum belongs in saved levels only"},
      {"\\[Object\\]        ; 16", "[Trophy]\nId=3\n[Object]", "[Trophy] belongs in saved levels only"},
      {"Flags=b", "Flags=", "the first object is not the background"},
      {"ObjID=2\nFlags=o", "ObjID=14\nFlags=o", "needs special workers of type 1"},
      {"Resources=\\(10,10,0,0\\)", "Resources=(10,10,0,0)\nQuestRes=(5,5,5,0)", "3 quest parts"},
      {"Class=5", "Class=9", "the reader refuses it"},
      {"Size=\\(200,160\\)", "Size=(200,160)\n[Object]\nID=60\nClass=4\nObjID=11\nFlags=i\nSize=(30,30)\nRespawn=(5,9)",
       "collectible 11 rides, and has no ObjLink"},
      // The second tree's ring is 96 across, 60 below the tree: too low for
      // a screen 720 high, too far right for one 1024 wide.
      {"Pos=\\(340,-10\\)", "Pos=(340,-255)", "site 25: the ring over object 33 at (340, -315) leaves the 1080 x 720 screen"},
      {"Pos=\\(340,-10\\)", "Pos=(470,-10)", "site 25: the ring over object 33 at (470, -70) leaves the 1024 x 768 screen"},
  };
  const std::string fixture = FixtureLevel();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.with);
    const std::string text = std::regex_replace(fixture, std::regex(c.pattern), c.with, std::regex_constants::format_first_only);
    // A pattern that no longer matches would leave the fixture unchanged and lint it clean, so
    // each case first asserts that the text changed.
    ASSERT_NE(text, fixture) << "the pattern does not match";
    const std::string faults = Joined(LintLevel("lvl_fixture.dat", text));
    // A substring match, so a case passes even when the edit causes further faults.
    EXPECT_NE(faults.find(c.fault), std::string::npos) << faults;
  }
  // A shipped level needs its briefing (no stage 5 has one).
  EXPECT_NE(Joined(LintLevel("lvl_05_01.dat", fixture)).find("no text \"briefing_5_1\""), std::string::npos);
}

// In the walkers' game the boulder sends out its ObjLink, the road it
// leaves behind, as the walker.
TEST_F(LevelLint, FindsWalkerTemplatesThatAreNoWalkers) {
  struct Case {
    const char* pattern;
    const char* with;
    const char* fault;  // "" for none
  };
  const Case cases[] = {
      {"Flags=i\nPos=\\(0,-205\\)", "Flags=i\nPos=(0,-205)\nSprite=(4,1,110,0,0,0)", ""},
      {"Flags=i\nPos=\\(0,-205\\)", "Flags=i\nPos=(0,-206)", "walker template 32 of spawner 31: no Sprite"},
      {"Flags=i\nPos=\\(0,-205\\)", "Pos=(0,-205)\nSprite=(4,1,110,0,0,0)", "walker template 32 of spawner 31: not hidden"},
      {"Flags=i\nPos=\\(0,-205\\)", "Class=4\nObjID=6\nFlags=i\nPos=(0,-205)\nSprite=(4,1,110,0,0,0)",
       "walker template 32 of spawner 31: class 4, not 0"},
  };
  // Here every GameMode=0 is replaced, not only the first.
  const std::string walkers = std::regex_replace(FixtureLevel(), std::regex("GameMode=0"), "GameMode=3");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.with);
    const std::string text = std::regex_replace(walkers, std::regex(c.pattern), c.with, std::regex_constants::format_first_only);
    ASSERT_NE(text, walkers) << "the pattern does not match";
    const std::string faults = Joined(LintLevel("lvl_fixture.dat", text));
    // An empty expected fault means the case must give no walker template fault at all.
    if (*c.fault) {
      EXPECT_NE(faults.find(c.fault), std::string::npos) << faults;
    } else {
      EXPECT_EQ(faults.find("walker template"), std::string::npos) << faults;
    }
  }
}

// Workers are drawn in a 64 x 64 box: every sheet the tables name is there,
// in cells of that size.
// The walkers' game always lasts its whole time and is graded by it: a
// Redline shorter than the level left its best grade out of reach and its
// silver crown off the timer's bar.
TEST_F(LevelLint, WantsTheWalkersGamesRedlineNoShorterThanTheLevel) {
  struct Case {
    const char* times;  // LevelTime, Deadline, Redline
    bool fault;
  };
  // A Redline of 120 falls short of the level's 300 and is a fault, while 300 and 360 pass; a
  // Deadline equal to LevelTime, or of 0, is a fault.
  const Case cases[] = {
      {"LevelTime=300\nDeadline=200\nRedline=120", true},  {"LevelTime=300\nDeadline=200\nRedline=300", false},
      {"LevelTime=300\nDeadline=200\nRedline=360", false}, {"LevelTime=300\nDeadline=300\nRedline=300", true},
      {"LevelTime=300\nDeadline=0\nRedline=300", true},
  };
  const std::string walkers = std::regex_replace(FixtureLevel(), std::regex("GameMode=0"), "GameMode=3");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.times);
    // Replaces the fixture's time block; the next line checks that the case's times landed, i.e.
    // the block was found.
    const std::string text = std::regex_replace(walkers, std::regex("LevelTime=300\nDeadline=200\nRedline=120"), c.times);
    ASSERT_NE(text.find(c.times), std::string::npos);
    const std::string faults = Joined(LintLevel("lvl_fixture.dat", text));
    // Only faults carrying the walkers' game marker count, so other time rules do not affect these
    // cases.
    EXPECT_EQ(faults.find("(the walkers' game)") != std::string::npos, c.fault) << faults;
  }
}

TEST_F(LevelLint, EveryWorkerSheetOfTheTablesExists) {
  std::vector<const AnimRecord*> records;
  for (const AnimRecord& r : WorkerAnims) records.push_back(&r);
  // As in the table test, special worker animations start at index 2.
  for (int k = 2; k < kSpecialWorkerAnimCount; ++k) records.push_back(&SpecialWorkerAnims[k]);
  for (const AnimRecord* r : records) {
    SCOPED_TRACE(r->sprite);
    Sprite* sheet = SpriteAtlas::instance->GetSprite(r->sprite);
    ASSERT_NE(sheet, nullptr);
    // A sheet must be exactly 64 pixels per column and per row: 4 columns by 4 rows need 256 x
    // 256.
    EXPECT_EQ(sheet->width, 64.0f * static_cast<float>(r->columns));
    EXPECT_EQ(sheet->height, 64.0f * static_cast<float>(r->rows));
    // Those 16 cells hold 2 frames for each of 8 headings.
    EXPECT_EQ(r->frames * 8, r->columns * r->rows);  // eight headings
  }
}

TEST_F(LevelLint, EveryBirdSheetOfTheTablesExists) {
  ASSERT_FALSE(BirdAnims.empty());
  for (const AnimRecord& r : BirdAnims) {
    SCOPED_TRACE(r.sprite);
    Sprite* sheet = SpriteAtlas::instance->GetSprite(r.sprite);
    ASSERT_NE(sheet, nullptr);
    // Birds use every cell as a frame, and the cell size is whatever divides the sheet evenly;
    // there is no 64-pixel rule.
    EXPECT_EQ(r.frames, r.columns * r.rows);
    EXPECT_EQ(static_cast<int>(sheet->width) % r.columns, 0);
    EXPECT_EQ(static_cast<int>(sheet->height) % r.rows, 0);
  }
}
