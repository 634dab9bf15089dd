// The game data tables: the token reader, each table's records, the checks
// of values used as indexes, missing and empty files, and the look-ups.
#include "game/world/game_data.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <map>

#include "engine/data/player_profiles.h"
#include "engine/render/font_manager.h"
#include "game/world/level.h"
#include "support/save_folder.h"
#include "support/world_fixture.h"

namespace {

// One to three records per file.
const std::map<std::string, std::string> kTables = {
    {"collectibles.txt", "1 crystal 0 0\n2 res 0 0\n6 apple 4000 0\n"},
    {"buildings.txt", "101 0 30 2 2  0 0 0 0  0 0 0 0\n102 20 40 2 3  0 10 5 0  0 0 0 0\n110 0 20 1 20 0 0 0 0 1 2 3 4\n"},
    {"objects.txt", "1 40 3 0 1 1 1 1 0 0  0 0 0 0  0 2 0 0\n2 30 2 1 1 1 2 2 0 0  0 0 0 0  2 0 0 0\n"},
    {"worker_anim.txt", "w_walk 4 4 8 60\n"},
    {"birds_anim.txt", "bird_a 8 4 2 70\n"},
    {"clouds.txt", "0 0\n"},
    {"dlg_pic.txt", "1 elder\n2 scout\n"},
    {"work_sounds.txt", "0 work_loop 1\n1 chop 0\n"},
    {"bonus_time.txt", "3 25\n"},
    {"bonus_levels.txt", "0 103 4 102\n"},
    {"obj_par.txt", "torch flame 0 30\ncampfire fire 2 6\ntorch glow -4 12\n"},
};

// Fixture that adds the font manager to the world services: loading the collectibles registers
// their icon characters with it, and TearDown deletes it before the world is torn down.
class GameDataTest : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    FontManager::Create();
  }
  void TearDown() override {
    delete FontManager::instance;
    WorldTest::TearDown();
  }
  // Every table of kTables with the replacements, and the two name files.
  void WriteTables(const std::map<std::string, std::string>& replaced = {}) {
    for (const auto& [file, text] : kTables) {
      auto other = replaced.find(file);
      WriteContent(file, other == replaced.end() ? text : other->second);
    }
    // The cottage's %APPLE% becomes the apple's icon code 3; building 110 has no key and stays
    // nameless.
    WriteStrings("bld_names.txt", u"BldName101 = Tent\nBldName102 = Cottage %APPLE%\n");
    // Object 1 reads its name from the key ObjName001.
    WriteStrings("obj_names.txt", u"ObjName001 = Tree\n");
  }
  // Starts the services before each load and returns whether every table loaded.
  bool Load() {
    StartServices();
    return GameData::Load();
  }
};

}  // namespace

TEST(TableTokens, SplitAtSeparatorsAndReadLeadingNumbers) {
  TableTokens tokens;
  // Tokens split at '=', '(', ',', ')' and whitespace including CR, LF and tab; any other
  // character stays inside its token.
  SplitTableTokens("a=(1,2)\r\n\t 12x  x -7 +5 99999999999999999999 -99999999999", tokens);
  const TableTokens expected = {"a", "1", "2", "12x", "x", "-7", "+5", "99999999999999999999", "-99999999999"};
  EXPECT_EQ(tokens, expected);
  size_t index = 0;
  EXPECT_EQ(NextTokenString(tokens, index), "a");
  const int32_t values[] = {1, 2, 12, 0, -7, 5, INT32_MAX, INT32_MIN};
  // Only the leading number counts: 12x reads 12, x reads 0 and +5 reads 5, while out-of-range
  // values saturate at INT32_MAX and INT32_MIN.
  for (int32_t value : values) EXPECT_EQ(NextTokenInt(tokens, index), value);
  EXPECT_EQ(index, tokens.size());
  EXPECT_EQ(NextTokenInt(tokens, index), 0);  // past the end
  EXPECT_EQ(NextTokenString(tokens, index), "");
}

TEST_F(GameDataTest, ReadsEveryTableInFileOrder) {
  WriteTables();
  ASSERT_TRUE(Load());

  ASSERT_EQ(BuildingTable.size(), 3u);
  const BuildingRecord& cottage = BuildingTable[1];
  EXPECT_EQ(cottage.id, 102);
  EXPECT_EQ(cottage.upgradeTime, 20);
  EXPECT_EQ(cottage.indicatorOffset, 40);
  EXPECT_EQ(cottage.kind, BuildingRecord::KindWorkers);
  EXPECT_EQ(cottage.value, 3);
  EXPECT_EQ(cottage.cost[1], 10);
  EXPECT_EQ(cottage.cost[2], 5);
  EXPECT_EQ(BuildingTable[2].income[3], 4);
  EXPECT_EQ(BuildingTable[0].name, u"Tent");
  EXPECT_EQ(cottage.name, u"Cottage \x03");  // icons are known before the names load
  EXPECT_EQ(BuildingTable[2].name, u"");     // no key

  // Objects take 18 numbers: id, indicator offset, work time, work animation, carry, kind, param,
  // work sound and worker slot first, then costs in columns 10 to 13 and yields in 14 to 17, so
  // object 2's 2 at column 14 is yield[0].
  ASSERT_EQ(ObjectTable.size(), 2u);
  const ObjectRecord& gold = ObjectTable[1];
  EXPECT_EQ(gold.id, 2);
  EXPECT_EQ(gold.indicatorOffset, 30);
  EXPECT_EQ(gold.workTime, 2);
  EXPECT_EQ(gold.workAnim, 1);
  EXPECT_EQ(gold.carry, 1);
  EXPECT_EQ(gold.kind, ObjectRecord::KindGather);
  EXPECT_EQ(gold.param, 2);
  EXPECT_EQ(gold.workSound, 2);
  EXPECT_EQ(gold.cost[0], 0);
  EXPECT_EQ(gold.yield[0], 2);
  EXPECT_EQ(ObjectTable[0].yield[1], 2);
  EXPECT_EQ(ObjectTable[0].name, u"Tree");

  EXPECT_EQ(WorkerAnims[0].sprite, "w_walk");
  EXPECT_EQ(WorkerAnims[0].frames, 4);
  EXPECT_EQ(WorkerAnims[0].rows, 8);
  EXPECT_EQ(WorkerAnims[0].frameMs, 60);
  // The bird table has one record, so index 1 gives null.
  ASSERT_NE(GetBirdAnim(0), nullptr);
  EXPECT_EQ(GetBirdAnim(0)->columns, 4);
  EXPECT_EQ(GetBirdAnim(1), nullptr);
  EXPECT_EQ(CloudTable.size(), 1u);
  ASSERT_NE(FindDialogPicRecord(2), nullptr);
  EXPECT_EQ(FindDialogPicRecord(2)->picture, "scout");

  // Icon codes follow file order whatever the ids; resources are 156..159.
  ASSERT_EQ(CollectibleTable.size(), 3u);
  // The apple, third in the file, gets icon code 3 although its id is 6; its 4000 is read as
  // rideMs.
  EXPECT_EQ(FindCollectibleRecord(6)->iconCode, 3);
  EXPECT_EQ(FindCollectibleRecord(6)->rideMs, 4000);
  EXPECT_EQ(FontManager::instance->GetIconChar(u"%APPLE%"), 3);
  EXPECT_EQ(FontManager::instance->GetIconChar(u"%CRYSTAL%"), 1);
  const char16_t* resources[] = {u"%FOOD%", u"%WOOD%", u"%STONE%", u"%GOLD%"};
  for (int k = 0; k < 4; ++k) EXPECT_EQ(FontManager::instance->GetIconChar(resources[k]), 156 + k);

  // Bonus pairs set only the entries they name.
  const int32_t times[] = {10, 10, 10, 25, 10, 10};
  // The bonus_levels.txt pairs 0 103 and 4 102 set just those two entries, and bonus_time.txt's 3
  // 25 sets one time, leaving the rest at 10.
  const int32_t levels[] = {103, 0, 0, 0, 102, 0};
  for (int k = 0; k < kBonusCount; ++k) {
    EXPECT_EQ(BonusTimes[k], times[k]) << k;
    EXPECT_EQ(BonusLevels[k], levels[k]) << k;
  }

  // A later obj_par line for one texture wins.
  LevelObject torch("torch");
  ASSERT_NE(FindObjParRecord(torch), nullptr);
  EXPECT_EQ(FindObjParRecord(torch)->effect, "glow");
  EXPECT_EQ(FindObjParRecord(torch)->offsetX, -4);
  EXPECT_EQ(FindObjParRecord(torch)->offsetY, 12);
  // A texture with no obj_par line gives null.
  EXPECT_EQ(FindObjParRecord(LevelObject("tree")), nullptr);
}

TEST_F(GameDataTest, ATableWithAByteOrderMarkReadsAsWithout) {
  // The UTF-8 byte order mark before the first id must not spoil that id.
  WriteTables({{"buildings.txt", "\xEF\xBB\xBF" "101 0 30 2 2  0 0 0 0  0 0 0 0\n"}});
  ASSERT_TRUE(Load());
  ASSERT_EQ(BuildingTable.size(), 1u);
  EXPECT_EQ(BuildingTable[0].id, 101);
  EXPECT_EQ(BuildingTable[0].indicatorOffset, 30);
}

TEST_F(GameDataTest, ShortTailsAndOddTablesAreRead) {
  WriteTables({
      // 27 numbers: two records, the last token is dropped.
      {"buildings.txt", "1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24 25 26 27"},
      {"bonus_time.txt", "3 25 9 40 -1 5 2"},
      {"clouds.txt", ""},  // present, with no records
  });
  ASSERT_TRUE(Load());
  ASSERT_EQ(BuildingTable.size(), 2u);
  // The second record starts at the 14th number, so its income[3], the 13th field, is 26.
  EXPECT_EQ(BuildingTable[1].id, 14);
  EXPECT_EQ(BuildingTable[1].income[3], 26);
  // Pairs in bonus_time.txt: 3 25 sets entry 3, 9 40 and -1 5 name no entry and are skipped, and
  // the lone 2 is dropped.
  EXPECT_EQ(BonusTimes[3], 25);
  for (int k : {0, 1, 2, 4, 5}) EXPECT_EQ(BonusTimes[k], 10);
  // An empty file that is present loads with no records and no failure.
  EXPECT_TRUE(CloudTable.empty());
}

TEST_F(GameDataTest, SpecialWorkerSheetsFollowTheSixRegularOnes) {
  std::string anims;
  // Seventeen sheets named sheet0 to sheet16, with frame times 50 to 66.
  for (int k = 0; k < 17; ++k) anims += "sheet" + std::to_string(k) + " 4 4 8 " + std::to_string(50 + k) + "\n";
  WriteTables({{"worker_anim.txt", anims}});
  ASSERT_TRUE(Load());
  EXPECT_EQ(WorkerAnims[5].sprite, "sheet5");
  EXPECT_TRUE(SpecialWorkerAnims[0].sprite.empty());
  EXPECT_TRUE(SpecialWorkerAnims[1].sprite.empty());
  // Special slots 0 and 1 stay empty; worker type t takes records 4 + 2t and 5 + 2t, so t = 1 gets
  // sheet6 and sheet7 and t = 5 gets sheet14 and sheet15.
  for (int t = 1; t <= 5; ++t) {
    EXPECT_EQ(SpecialWorkerAnims[2 * t].sprite, "sheet" + std::to_string(4 + 2 * t));      // walk
    EXPECT_EQ(SpecialWorkerAnims[2 * t + 1].sprite, "sheet" + std::to_string(5 + 2 * t));  // work
  }
  // The seventeenth record is ignored.
  for (const AnimRecord& r : SpecialWorkerAnims) EXPECT_NE(r.sprite, "sheet16");
}

// Each case loads one out-of-range record and looks in stderr for the file name and the message,
// which names the range and, where the value is clamped, the value used; the load still succeeds.
TEST_F(GameDataTest, ValuesUsedAsIndexesOrDivisorsAreBroughtIntoRange) {
  struct Case {
    const char* file;
    const char* text;
    const char* message;
  };
  const Case cases[] = {
      {"objects.txt", "1 0 0 7 0 0 0 0 0 0 0 0 0 0 0 0 0 0", "work animation 7 is not 0..3; 3 is used"},
      {"objects.txt", "1 0 0 0 0 0 0 0 9 0 0 0 0 0 0 0 0 0", "worker slot 9 is not 0..5; 5 is used"},
      {"objects.txt", "1 0 0 0 0 0 0 0 -1 0 0 0 0 0 0 0 0 0", "worker slot -1 is not 0..5; 0 is used"},
      {"objects.txt", "1 0 0 0 0 2 8 0 0 0 0 0 0 0 0 0 0 0", "hired worker type 8 is not 0..5; 5 is used"},
      {"worker_anim.txt", "w 0 4 8 60", "frame count 0 is not 1.."},
      {"worker_anim.txt", "w 4 0 8 60", "columns 0 is not 1.."},
      {"worker_anim.txt", "w 4 4 -3 60", "rows -3 is not 1.."},
      {"birds_anim.txt", "b 4 4 8 0", "frame time 0 is not 1.."},
      // Products and sums of these stay within 32 bits.
      {"worker_anim.txt", "w 400000000 4 8 60", "frame count 400000000 is not 1..1048576; 1048576 is used"},
      {"worker_anim.txt", "w 4 2000 8 60", "columns 2000 is not 1..1024; 1024 is used"},
      {"birds_anim.txt", "b 4 4 5000 60", "rows 5000 is not 1..1024"},
      {"birds_anim.txt", "b 4 4 8 2000000000", "frame time 2000000000 is not 1..1073741823"},
      {"bonus_time.txt", "3 3000000", "record 3: seconds 3000000 is not -2147483..2147483; 2147483 is used"},
      {"buildings.txt", "130 3000000 0 0 0 0 0 0 0 0 0 0 0", "upgrade time 3000000 is not 0..2147483; 2147483 is used"},
      {"buildings.txt", "130 -5 0 0 0 0 0 0 0 0 0 0 0", "upgrade time -5 is not 0..2147483; 0 is used"},
      {"objects.txt", "1 0 -300000000 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0", "work time -300000000 is not -2147483..2147483"},
      {"objects.txt", "1 0 -2147483648 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0", "work time -2147483648 is not -2147483.."},
      // Amounts never pay out or take below 0.
      {"buildings.txt", "130 0 0 0 0 0 -4 0 0 0 0 0 0", "cost -4 is not 0..2147483647; 0 is used"},
      {"buildings.txt", "130 0 0 0 0 0 0 0 0 0 0 -1 0", "income -1 is not 0.."},
      {"objects.txt", "1 0 0 0 0 0 0 0 0 0 0 0 -2 0 0 0 0 0", "cost -2 is not 0.."},
      {"objects.txt", "1 0 0 0 0 0 0 0 0 0 0 0 0 0 0 -3 0 0", "yield -3 is not 0.."},
      {"buildings.txt", "130 0 0 5 9 0 0 0 0 0 0 0 0", "worker type 9 is not 1..5; the stage gives none"},
      {"buildings.txt", "130 0 0 5 0 0 0 0 0 0 0 0 0", "worker type 0 is not 1..5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // Each round clears the tables and, after loading, deletes the atlas and effect manager
    // instances before the next round's Load.
    GameData::Clear();
    WriteTables({{c.file, c.text}});
    testing::internal::CaptureStderr();
    ASSERT_TRUE(Load());
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find(c.file), std::string::npos) << said;
    EXPECT_NE(said.find(c.message), std::string::npos) << said;
    delete SpriteAtlas::instance;
    delete EffectManager::instance;
  }
  // The last case's worker type of 0 leaves the stage with kind 0.
  EXPECT_EQ(BuildingTable[0].kind, 0);
  GameData::Clear();
  // All the bad values in one load: work animation 7, hired worker type 8 and worker slot 9 clamp
  // to 3, 5 and 5, and the all-zero animation becomes 1 in every field.
  WriteTables({{"objects.txt", "1 0 0 7 0 2 8 0 9 0 0 0 0 0 0 0 0 0"}, {"worker_anim.txt", "w 0 0 0 0"}});
  testing::internal::CaptureStderr();
  ASSERT_TRUE(Load());
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(ObjectTable[0].workAnim, 3);
  EXPECT_EQ(ObjectTable[0].param, 5);
  EXPECT_EQ(ObjectTable[0].workerSlot, 5);
  EXPECT_EQ(WorkerAnims[0].frames, 1);
  EXPECT_EQ(WorkerAnims[0].columns, 1);
  EXPECT_EQ(WorkerAnims[0].rows, 1);
  EXPECT_EQ(WorkerAnims[0].frameMs, 1);
}

TEST_F(GameDataTest, OnlyThirtyOneCollectiblesGetIcons) {
  std::string items;
  // Thirty-two collectibles, one more than have icons.
  for (int k = 1; k <= 32; ++k) items += std::to_string(100 + k) + " item" + std::to_string(k) + " 0 0\n";
  WriteTables({{"collectibles.txt", items}});
  testing::internal::CaptureStderr();
  ASSERT_TRUE(Load());
  EXPECT_NE(testing::internal::GetCapturedStderr().find("only 31 collectibles have icons"), std::string::npos);
  ASSERT_EQ(CollectibleTable.size(), 32u);
  // Icon codes run 1 to 31 in file order; the 32nd gets code 0, and its placeholder maps to 32.
  EXPECT_EQ(CollectibleTable[30].iconCode, 31);
  EXPECT_EQ(CollectibleTable[31].iconCode, 0);
  EXPECT_EQ(FontManager::instance->GetIconChar(u"%ITEM32%"), 32);  // no icon: a space
}

// Load stops at the missing dlg_pic.txt: the clouds and birds read before it are filled, while the
// dialog pictures, work sounds and obj_par after it stay empty.
TEST_F(GameDataTest, AMissingFileStopsAtItsStepWithEarlierTablesFilled) {
  WriteTables();
  std::filesystem::remove(tmp.path() + "content/dlg_pic.txt");
  EXPECT_FALSE(Load());
  EXPECT_EQ(CloudTable.size(), 1u);
  EXPECT_FALSE(BirdAnims.empty());
  EXPECT_TRUE(DialogPicTable.empty());
  EXPECT_TRUE(WorkSoundTable.empty());
  EXPECT_TRUE(ObjParTable.empty());

  GameData::Clear();
  delete SpriteAtlas::instance;
  delete EffectManager::instance;
  // Without the building names the load fails earlier, at the buildings step, before it reaches
  // the still-missing dlg_pic.txt: the collectibles are loaded and the building table stays empty.
  std::filesystem::remove(tmp.path() + "content/bld_names.txt");
  EXPECT_FALSE(Load());
  EXPECT_EQ(CollectibleTable.size(), 3u);
  EXPECT_TRUE(BuildingTable.empty());
}

TEST_F(GameDataTest, WorkSoundsFallBackToIdZero) {
  WriteTables();
  ASSERT_TRUE(Load());
  EXPECT_EQ(FindWorkSoundRecord(1)->name, "chop");
  EXPECT_EQ(FindWorkSoundRecord(1)->loop, 0);
  // An unknown id falls back to the id 0 record, work_loop; with that record erased there is no
  // fallback, and the look-up returns null.
  EXPECT_EQ(FindWorkSoundRecord(77)->name, "work_loop");
  WorkSoundTable.erase(WorkSoundTable.begin());
  EXPECT_EQ(FindWorkSoundRecord(77), nullptr);
}

// With BonusLevels[0] = 102, bonus 0 is introduced at stage 1, level 2, as the case comments label
// it. The result is 1 for later levels, 0 at that level until it is won and then 1, and -1 before
// it unless the asked level was won.
TEST_F(GameDataTest, BonusAvailabilityByLevelAndStars) {
  TempSaveFolder saves;
  PlayerProfiles profiles;
  BonusLevels[0] = 102;
  struct Case {
    int32_t stage, level;
    bool won;
    int32_t expected;
  };
  const Case cases[] = {
      {1, 3, false, 1},   // introduced earlier
      {1, 2, false, 0},   // introduced here
      {1, 2, true, 1},    // and the level was won before
      {1, 1, false, -1},  // not yet offered
      {1, 1, true, 1},
      {0, 0, false, -1},  // no such level: no record is read
      {9, 40, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.stage << "/" << c.level);
    StageNum = c.stage;
    LevelNum = c.level;
    // Only a level that has a progress record gets its first star set; stage 0, level 0 has none.
    if (LevelRecord* record = profiles.progress.LevelRec(c.stage, c.level)) record->stars[0] = c.won ? 1 : 0;
    EXPECT_EQ(IsBonusAvailable(0), c.expected);
  }
  // Indexes outside the bonus table give -1.
  EXPECT_EQ(IsBonusAvailable(6), -1);
  EXPECT_EQ(IsBonusAvailable(-1), -1);
}
