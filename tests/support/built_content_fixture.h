#pragma once
// The built content tree (build/run/content) as the game starts it: the Vfs,
// the sprite atlases, every effect, the string table with the fonts' icon
// tables, and the game data. For the content tests that read shipped levels.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/data/string_table.h"
#include "engine/render/effect_manager.h"
#include "engine/render/font_manager.h"
#include "engine/render/sprite_atlas.h"
#include "game/world/game_data.h"
#include "game/world/level.h"
#include "support/texture_fixture.h"

// The built content tree, ending in "/".
inline const std::string kContent = std::string(OLVANI_RUN_DIR) + "/content/";

class BuiltContentTest : public TextureTest {
 protected:
  void SetUp() override {
    TextureTest::SetUp();
    ASSERT_TRUE(std::filesystem::is_directory(kContent)) << kContent << " is not built";
    Mount(kContent);
    SpriteAtlas::Create()->LoadAtlases();
    EffectManager::Create()->LoadAll();
    StringTable::Create();
    FontManager::Create();
    ASSERT_TRUE(GameData::Load());
  }
  void TearDown() override {
    LevelInstance.Clear();
    GameData::Clear();
    delete FontManager::instance;
    delete StringTable::instance;
    delete EffectManager::instance;
    TextureTest::TearDown();
  }
};
