// Checks over the built content of the stage select, the level map and the
// credits: every sprite they name, their layouts and the ids the screens
// look for, the button spots of the maps, their values, texts and lines.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/data/format.h"
#include "engine/data/ini_file.h"
#include "engine/data/key_value_list.h"
#include "engine/data/string_table.h"
#include "engine/data/value_table.h"
#include "gui/control_factory.h"
#include "gui/gui_control.h"
#include "screens/credits_lines.h"
#include "screens/map_rules.h"
#include "support/built_content_fixture.h"
#include "support/texture_fixture.h"

namespace {

class StageMapContent : public TextureTest {
 protected:
  void SetUp() override {
    TextureTest::SetUp();
    Mount(kContent);
    SpriteAtlas::Create()->LoadAtlases();
  }
  Sprite* Get(const std::string& name) { return SpriteAtlas::instance->GetSprite(name); }
  // The ids of the controls a layout makes, in file order.
  std::vector<int> LayoutIds(const char* file) {
    IniFile ini(file);
    EXPECT_GT(ini.GetSectionCount(), 0) << file;
    std::vector<int> ids;
    for (int i = 0; i < ini.GetSectionCount(); ++i) {
      ini.SetSection(i);
      std::unique_ptr<GUIControl> c(CreateGUIControl(ini, nullptr));
      EXPECT_NE(c, nullptr) << file << " section " << i << " [" << ini.GetSectionName() << "]";
      if (!c) continue;
      if (ini.HasKey("SPR")) {
        EXPECT_NE(c->sprite, nullptr) << file << ": " << ini.GetString("SPR");
      }
      ids.push_back(c->id);
    }
    return ids;
  }
};

bool Holds(const std::vector<int>& ids, int id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); }

}  // namespace

TEST_F(StageMapContent, EverySpriteTheScreensNameLoads) {
  std::vector<std::string> names = {"stg_wall", "stg_window", "stg_arc_sel", "stg_pnl", "stg_cost", "stglock",
                                    "btn_map", "btn_map_banner", "btn_map_lock", "btn_map_ovr", "icon_comics",
                                    "game_logo", "scrframe"};
  for (const char* panel : {"01", "02", "03", "04", "tbc"}) {
    names.push_back(std::string("stg") + panel);
    names.push_back(std::string("stg") + panel + "_back");
  }
  for (const char* crown : {"crwn_01", "crwn_11", "crwn_22", "crwn_33"}) names.push_back(crown);
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    Sprite* sprite = Get(name);
    ASSERT_NE(sprite, nullptr);
    EXPECT_GT(sprite->width, 0.0f);
    EXPECT_GT(sprite->height, 0.0f);
  }
  // The panels: one pitch apart, the wall as tall as the logical screen, the
  // view behind each window wide enough for the half-speed drift.
  EXPECT_EQ(Get("stg_window")->width, Get("stg_wall")->width);
  EXPECT_EQ(Get("stg_window")->height, Get("stg_wall")->height);
  EXPECT_EQ(Get("stg_wall")->height, 768.0f);
  for (const char* back : {"stg01_back", "stgtbc_back"}) EXPECT_GE(Get(back)->width, 1.8f * Get("stg_wall")->width);
  // A 2 x 2 sheet of square frames, as the map lays its buttons out.
  EXPECT_EQ(Get("btn_map")->width, Get("btn_map")->height);
  EXPECT_EQ(Get("btn_map_banner")->width, Get("btn_map")->width / 2);
}

// The ids the screens look up are checked with every layout's (layout_content_test.cpp).
TEST_F(StageMapContent, LayoutsLeaveTheIdsTheScreensMakeThemselves) {
  // The overlay moves with the strip; its ids must not be taken for the
  // screen's own controls or the panels'.
  for (int id : LayoutIds("ep_sel_ov.ini")) {
    EXPECT_FALSE(id >= 2 && id <= 7) << id;
    EXPECT_FALSE(id < 0) << id;
  }
  IniFile selection("ep_sel.ini");
  ASSERT_TRUE(selection.SelectSection("particles"));
  EXPECT_EQ(selection.GetString("PAR"), "stage_unlock");

  EXPECT_FALSE(Holds(LayoutIds("map.ini"), 1)) << "a button 1 would start a level with a stale number";
  for (int stageNumber = 1; stageNumber <= 4; ++stageNumber) {
    const std::string file = Format("stg_%02d.ini", stageNumber);
    for (int id : LayoutIds(file.c_str())) {
      EXPECT_FALSE(id == 4 || (id >= 7 && id <= 9) || id == 88 || id == 89 || (id >= 100 && id <= 110))
          << file << " takes the id " << id << " of a control the map makes";
    }
  }
  EXPECT_FALSE(LayoutIds("credits.ini").empty());
}

TEST_F(StageMapContent, MapButtonsStandApartOnEveryScreen) {
  for (const char* file : {"map_buttons.ini", "map_buttons_4.ini"}) {
    SCOPED_TRACE(file);
    IniFile ini(file);
    EXPECT_EQ(ini.GetListCount("ButtonsX"), kMapPositions);
    EXPECT_EQ(ini.GetListCount("ButtonsY"), kMapPositions);
    const MapButtonPositions p = ReadMapButtonPositions(ini, file);
    const int icons = std::string(file) == "map_buttons_4.ini" ? 3 : 2;
    const int used = kMapLevels + icons;
    const float side = Get("btn_map")->width / 2;
    for (int i = 0; i < used; ++i) {
      // Inside the 1024 x 768 screen and, 8 higher, the 1280 x 720 one:
      // below the title ribbon (its lower edge 270 above the centre there)
      // with a level's crown (up to 135 above its lower edge), and clear of
      // the corner buttons (84 wide, 20 in from the edges).
      const float top = p.y[i] + (i < kMapLevels ? 135 : side);
      EXPECT_GE(p.x[i], -512.0f) << i;
      EXPECT_LE(p.x[i] + side, 512.0f) << i;
      EXPECT_GE(p.y[i], -352.0f) << i;
      EXPECT_LE(top + 8, 270.0f) << i << " runs into the title";
      const bool inCorner = p.y[i] < -280 && (p.x[i] < -408 || p.x[i] + side > 314);
      EXPECT_FALSE(inCorner) << i;
      for (int j = 0; j < i; ++j) {
        const bool apart = p.x[i] >= p.x[j] + side || p.x[j] >= p.x[i] + side ||
                           p.y[i] >= p.y[j] + side + 20 || p.y[j] >= p.y[i] + side + 20;
        EXPECT_TRUE(apart) << i << " and " << j << " overlap (or a crown would)";
      }
    }
  }
}

TEST_F(StageMapContent, ValuesTextsAndCredits) {
  ValueTable values;
  ASSERT_TRUE(values.Load("costs.txt"));
  ASSERT_TRUE(values.Load("fonts.txt"));
  for (int n = 1; n <= 5; ++n) EXPECT_GE(values.GetFloat(Format("ct_stage_cost_%d", n), -1), 0.0f) << n;
  for (int s = 1; s <= 4; ++s) {
    int last = 0;
    for (int g = 1; g <= 3; ++g) {
      const int value = values.GetInt(Format("ct_crystals_ep%d_level_%d", s, g), -1);
      EXPECT_GT(value, last) << "a better grade pays more: stage " << s << " grade " << g;
      last = value;
    }
  }
  for (const char* key : {"fs_episode_name", "fs_episode_stars", "fs_map_levnum"}) {
    EXPECT_GT(values.GetFloat(key, -1), 0.0f) << key;
  }

  StringTable strings;
  ASSERT_TRUE(strings.Load("strings.txt"));
  for (const char16_t* key : {u"stage01", u"stage02", u"stage03", u"stage04", u"stagetbc", u"buy_episode",
                              u"check_later", u"stars_received", u"crystals_received", u"buy_confirm",
                              u"not_enough_crystals", u"market_locked", u"complete_message", u"bonus_level"}) {
    EXPECT_NE(strings.GetString(key), u"") << "no text " << std::string(key, key + std::char_traits<char16_t>::length(key));
  }

  const KeyValueList list("credits.txt");
  const std::vector<CreditsLine> lines = BuildCreditsLines(list, 384);
  EXPECT_GE(lines.size(), 10u) << "two lines at least, or the credits never end";
  for (size_t i = 1; i < lines.size(); ++i) EXPECT_GT(lines[i].y, lines[i - 1].y) << "line " << i;
}
