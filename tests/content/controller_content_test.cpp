// The built content the level controller names: its texts, the achievement
// texts and pictures, its markers, the bird sheets and the effects it starts.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "engine/data/format.h"
#include "engine/data/string_table.h"
#include "engine/data/value_table.h"
#include "engine/render/sprite_atlas.h"
#include "game/level/level_result.h"
#include "game/world/game_data.h"
#include "support/built_content_fixture.h"
#include "support/temp_folder.h"
#include "support/texture_fixture.h"

namespace {

std::string Narrowed(const char16_t* key) { return std::string(key, key + std::char_traits<char16_t>::length(key)); }

// How many conversions a format text holds, and whether all of them are %d.
int IntConversions(const WString& text, bool& onlyInts) {
  int count = 0;
  onlyInts = true;
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != u'%') continue;
    if (text[i + 1] == u'%') {
      ++i;
      continue;
    }
    ++count;
    onlyInts = onlyInts && text[i + 1] == u'd';
  }
  return count;
}

class ControllerContent : public TextureTest {
 protected:
  void SetUp() override {
    TextureTest::SetUp();
    Mount(kContent);
    StringTable::Create();
    ASSERT_TRUE(StringTable::instance->Load("strings.txt"));
    ASSERT_TRUE(StringTable::instance->Load("achivements.txt"));
    SpriteAtlas::Create()->LoadAtlases();
  }
  void TearDown() override {
    delete StringTable::instance;
    TextureTest::TearDown();
  }
};

TEST_F(ControllerContent, EveryTextTheControllerShowsIsThere) {
  for (const char16_t* key : {u"score", u"new_record", u"path_blocked", u"insuf_res", u"no_free_workers", u"you_need",
                              u"income", u"willbe", u"unknown_blocker", u"objective", u"now_building", u"build",
                              u"upgrade"}) {
    EXPECT_FALSE(StringTable::instance->GetString(key).empty()) << Narrowed(key);
  }
  // The result texts are formats of exactly one number.
  for (const char16_t* key : {u"you_got_crystal", u"you_got_quest"}) {
    bool onlyInts = false;
    EXPECT_EQ(IntConversions(StringTable::instance->GetString(key), onlyInts), 1) << Narrowed(key);
    EXPECT_TRUE(onlyInts) << Narrowed(key);
  }
}

TEST_F(ControllerContent, EveryAchievementHasItsTextsAndPicture) {
  for (int n = 1; n <= 21; ++n) {
    for (const char16_t* part : {u"name", u"desc", u"earn"}) {
      const WString key = FormatW(u"ach_%02d_%s", n, part);
      EXPECT_FALSE(StringTable::instance->GetString(key).empty()) << Narrowed(key.c_str());
    }
    const std::string picture = Format("ach_%02d", n);
    const Sprite* sprite = SpriteAtlas::instance->GetSprite(picture);
    ASSERT_NE(sprite, nullptr) << picture;
    EXPECT_EQ(sprite->width, sprite->height) << picture;
  }
}

// Every crystal reward a won level reads, for every stage and grade, is in
// the costs: a whole number above 0 that a better grade does not lower; a
// level won again pays less than its first win.
TEST_F(ControllerContent, EveryCrystalRewardOfALevelEndIsThere) {
  ValueTable values;
  ASSERT_TRUE(values.Load("costs.txt"));
  for (int stage = 1; stage <= 4; ++stage) {
    float last[3] = {};
    for (int grade = 1; grade <= 3; ++grade) {
      int k = 0;
      for (const char* pattern : {kFirstWinCrystalsKey, kRepeatWinCrystalsKey, kQuestCrystalsKey}) {
        const std::string key = Format(pattern, stage, grade);
        const float value = values.GetFloat(key, -1);
        EXPECT_GE(value, 1.0f) << key << " is missing or pays nothing";
        EXPECT_EQ(value, std::floor(value)) << key;
        EXPECT_GE(value, last[k]) << key << " pays less than the grade below";
        last[k++] = value;
      }
      EXPECT_LT(values.GetFloat(Format(kRepeatWinCrystalsKey, stage, grade), 0),
                values.GetFloat(Format(kFirstWinCrystalsKey, stage, grade), 0))
          << "stage " << stage << " grade " << grade;
    }
  }
}

TEST_F(ControllerContent, MarkersAndBirdSheetsHaveTheirCells) {
  const Sprite* selection = SpriteAtlas::instance->GetSprite("selection");
  ASSERT_NE(selection, nullptr);
  EXPECT_EQ(selection->width, selection->height);
  const Sprite* queue = SpriteAtlas::instance->GetSprite("queue");
  ASSERT_NE(queue, nullptr);
  EXPECT_EQ(queue->width, queue->height);  // 2 x 2 square cells
  // Every record of the birds' table names a sheet of square cells.
  const std::string table = ReadWholeFile(kContent + "birds_anim.txt");
  TableTokens tokens;
  SplitTableTokens(table, tokens);
  ASSERT_GE(tokens.size(), 5u);
  for (size_t i = 0; i + 5 <= tokens.size();) {
    const std::string name = NextTokenString(tokens, i);
    NextTokenInt(tokens, i);
    const int32_t columns = NextTokenInt(tokens, i);
    const int32_t rows = NextTokenInt(tokens, i);
    NextTokenInt(tokens, i);
    const Sprite* sheet = SpriteAtlas::instance->GetSprite(name);
    ASSERT_NE(sheet, nullptr) << name;
    EXPECT_FLOAT_EQ(sheet->width / static_cast<float>(columns), sheet->height / static_cast<float>(rows)) << name;
  }
}

TEST(ControllerEffects, EveryEffectTheControllerStartsIsThere) {
  for (const char* name : {"rain", "snow", "sand", "leaves", "firework", "hh_click", "collectible", "build",
                           "objective_done", "worker_bonus"}) {
    EXPECT_TRUE(std::filesystem::is_regular_file(kContent + "effects/" + name + ".pyro")) << name;
  }
}

}  // namespace
