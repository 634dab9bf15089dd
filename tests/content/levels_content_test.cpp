// The shipped levels as a set: all forty-four are there, and every picture,
// icon and message chain they rely on beyond the level lint exists.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <string>

#include "engine/data/string_table.h"
#include "engine/data/vfs.h"
#include "engine/render/effect_manager.h"
#include "engine/render/font_manager.h"
#include "engine/render/sprite_atlas.h"
#include "game/world/game_data.h"
#include "game/world/level.h"
#include "support/message_box_log.h"
#include "support/temp_folder.h"
#include "support/built_content_fixture.h"

namespace {

namespace fs = std::filesystem;

std::string LevelFile(int stage, int level) {
  char name[32];
  snprintf(name, sizeof name, "lvl_%02d_%02d.dat", stage, level);
  return name;
}

class ShippedLevels : public BuiltContentTest {
 protected:
  bool Load(int stage, int level) {
    const std::string text = ReadWholeFile(kContent + "levels/" + LevelFile(stage, level));
    MessageBoxLog boxes;
    return !text.empty() && LevelInstance.Load(text.data(), static_cast<uint32_t>(text.size()));
  }
  static bool HasSprite(const std::string& name) {
    const Sprite* s = SpriteAtlas::instance->GetSprite(name);
    return s && s->width > 0;
  }
};

}  // namespace

// Four stages of ten levels and a bonus level, each stage playing its own tune;
// the bonus levels are the click games.
TEST_F(ShippedLevels, EveryStageHasItsElevenLevels) {
  for (int stage = 1; stage <= 4; ++stage) {
    for (int level = 1; level <= 11; ++level) {
      SCOPED_TRACE(LevelFile(stage, level));
      ASSERT_TRUE(Load(stage, level));
      EXPECT_EQ(LevelInstance.Music, stage);
      if (level == 11) {
        EXPECT_GE(LevelInstance.GameMode, ModePopUp);
      } else {
        EXPECT_LE(LevelInstance.GameMode, ModeQuest);
      }
    }
  }
}

// What the HUD and the messages show for a level: the icons of its quest
// entries, the speakers' pictures, the work pictures of animated sites, and
// the continuation every message chain names.
TEST_F(ShippedLevels, WhatTheirQuestsAndMessagesShowExists) {
  for (int stage = 1; stage <= 4; ++stage) {
    for (int level = 1; level <= 11; ++level) {
      SCOPED_TRACE(LevelFile(stage, level));
      ASSERT_TRUE(Load(stage, level));
      for (const LevelObject* o : LevelInstance.Objects) {
        SCOPED_TRACE(o->ID);
        if (o->Class == ClassCollectible || o->Has(FlagQuestObject)) {
          const CollectibleRecord* r = FindCollectibleRecord(o->ObjID);
          ASSERT_NE(r, nullptr) << "the quest panel finds no icon for kind " << o->ObjID;
          EXPECT_TRUE(HasSprite("icon_" + r->icon)) << r->icon;
        }
        if (o->Dialog) {
          const DialogPicRecord* speaker = FindDialogPicRecord(o->Dialog->picture);
          if (o->Dialog->placement >= 4) {
            ASSERT_NE(speaker, nullptr);
          }
          if (speaker) {
            EXPECT_TRUE(HasSprite(speaker->picture + "_head"));
            EXPECT_TRUE(HasSprite(speaker->picture + "_figure"));
          }
          if (o->Dialog->next) {
            const LevelObject* next = LevelInstance.FindObject(o->Dialog->next);
            ASSERT_NE(next, nullptr);
            ASSERT_TRUE(next->Dialog);
            EXPECT_EQ(next->Dialog->trigger, 4);
          }
        }
        // A worked sheet switches to its "_a" sheet, which must have the same cells.
        if (o->Class == ClassResource && o->Anim && HasSprite(o->Tex + "_a")) {
          const Sprite* idle = SpriteAtlas::instance->GetSprite(o->Tex);
          const Sprite* work = SpriteAtlas::instance->GetSprite(o->Tex + "_a");
          EXPECT_EQ(idle->width, work->width) << o->Tex;
          EXPECT_EQ(idle->height, work->height) << o->Tex;
        }
      }
    }
  }
}

// The speakers of the tables, whether or not a level names them yet.
TEST_F(ShippedLevels, EverySpeakerHasBothPictures) {
  ASSERT_FALSE(DialogPicTable.empty());
  for (const DialogPicRecord& r : DialogPicTable) {
    EXPECT_TRUE(HasSprite(r.picture + "_head")) << r.picture;
    EXPECT_TRUE(HasSprite(r.picture + "_figure")) << r.picture;
  }
}

// Achievement 9 is won in level 4 of stage 3 with object 66 still hidden:
// its texts name what that object is, as the level shows it.
TEST_F(ShippedLevels, TheHiddenObjectsAchievementNamesWhatItHides) {
  ASSERT_TRUE(StringTable::instance->Load("achivements.txt"));
  ASSERT_TRUE(Load(3, 4));
  const LevelObject* hidden = LevelInstance.FindObject(66);
  ASSERT_NE(hidden, nullptr);
  EXPECT_TRUE(hidden->Has(FlagHidden));
  const WString what(hidden->Tex.begin(), hidden->Tex.end());
  for (const char16_t* key : {u"ach_10_desc", u"ach_10_earn"}) {
    const WString text = StringTable::instance->GetString(key);
    EXPECT_NE(text.find(what), WString::npos) << std::string(text.begin(), text.end());
  }
}
