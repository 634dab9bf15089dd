#include "screens/map_rules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "engine/data/ini_file.h"
#include "engine/data/player_profiles.h"

namespace {

ProgressRecord Fresh() {
  ProgressRecord p{};
  p.Clear();
  return p;
}

MapButtonPositions Read(const std::string& text) {
  IniFile ini(text.data(), static_cast<uint32_t>(text.size()));
  return ReadMapButtonPositions(ini, "map_buttons.ini");
}

}  // namespace

TEST(MapRules, CrownByBestGrade) {
  struct Case {
    uint8_t stars[3];
    const char* sprite;
    float lift;
  } cases[] = {
      {{0, 0, 0}, "crwn_01", 50}, {{1, 0, 0}, "crwn_11", 50}, {{1, 1, 0}, "crwn_22", 50},
      {{1, 1, 1}, "crwn_33", 46}, {{2, 0, 0}, "crwn_11", 50},  // with the quest
      {{0, 1, 0}, "crwn_22", 50},  // a grade without the lower ones still counts
      {{0, 0, 2}, "crwn_33", 46},
  };
  for (const Case& c : cases) {
    LevelRecord record{};
    for (int k = 0; k < 3; ++k) record.stars[k] = c.stars[k];
    const MapCrown crown = CrownForLevel(&record);
    EXPECT_EQ(crown.sprite, c.sprite);
    EXPECT_EQ(crown.lift, c.lift) << c.sprite;
  }
  EXPECT_EQ(CrownForLevel(nullptr).sprite, "crwn_01");
}

TEST(MapRules, TheNextLevelToPlayPulses) {
  ProgressRecord p = Fresh();
  EXPECT_EQ(PulsingOpener(p, 1, 2), 1);   // a new player: level 1 pulses
  EXPECT_EQ(PulsingOpener(p, 1, 3), 0);   // level 2 is not open yet
  EXPECT_EQ(PulsingOpener(p, 1, 11), 0);  // nor is level 5
  for (int level = 1; level <= 4; ++level) p.LevelRec(1, level)->stars[0] = 1;
  EXPECT_EQ(PulsingOpener(p, 1, 6), 5);   // level 4 won: 5 pulses twice, for 6 and for the bonus level
  EXPECT_EQ(PulsingOpener(p, 1, 11), 5);
  EXPECT_EQ(PulsingOpener(p, 1, 7), 0);
  EXPECT_EQ(PulsingOpener(p, 2, 6), 0);  // per stage
  EXPECT_EQ(PulsingOpener(p, 1, 1), 0);  // level 1 has no opener
}

TEST(MapRules, StoryPagesOfTheIcons) {
  struct Case {
    int icon, stage, comic;
  } cases[] = {
      {7, 1, 0}, {8, 1, 1}, {7, 2, 2}, {8, 2, 3}, {7, 3, 4}, {8, 3, 5}, {7, 4, 6}, {8, 4, 7}, {9, 4, 8},
  };
  for (const Case& c : cases) EXPECT_EQ(ComicForIcon(c.icon, c.stage), c.comic) << c.icon << " on " << c.stage;
  EXPECT_STREQ(MapButtonFile(4), "map_buttons_4.ini");
  EXPECT_STREQ(MapButtonFile(1), "map_buttons.ini");
  EXPECT_STREQ(MapButtonFile(3), "map_buttons.ini");
}

TEST(MapRules, ButtonPositionsAreBoundedToFourteen) {
  const MapButtonPositions full = Read(
      "ButtonsX = (1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14)\n"
      "ButtonsY = (-1.5, -2, -3, -4, -5, -6, -7, -8, -9, -10, -11, -12, -13, -14)\n");
  EXPECT_EQ(full.x[0], 1);
  EXPECT_EQ(full.x[13], 14);
  EXPECT_EQ(full.y[0], -1.5f);
  EXPECT_EQ(full.y[13], -14);

  // More than fourteen: the rest is never read; fewer: the missing ones are 0.
  const MapButtonPositions odd = Read(
      "ButtonsX = (1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16)\n"
      "ButtonsY = (7, 8)\n");
  EXPECT_EQ(odd.x[13], 14);
  EXPECT_EQ(odd.y[1], 8);
  for (int i = 2; i < kMapPositions; ++i) EXPECT_EQ(odd.y[i], 0) << i;

  // A byte-order mark before the first key leaves it readable.
  const MapButtonPositions marked = Read("\xEF\xBB\xBF" "ButtonsX = (3, 4)\nButtonsY = (5, 6)\n");
  EXPECT_EQ(marked.x[0], 3);
  EXPECT_EQ(marked.y[1], 6);

  const MapButtonPositions none = Read("");  // a missing file
  for (int i = 0; i < kMapPositions; ++i) EXPECT_EQ(none.x[i], 0) << i;
}

TEST(MapRules, RubberBand) {
  EXPECT_NEAR(RubberBandOffset(100), 31.62f, 0.01f);
  EXPECT_NEAR(RubberBandOffset(-100), -31.62f, 0.01f);
  EXPECT_NEAR(RubberBandOffset(16), 8.0f, 1e-4f);
  EXPECT_EQ(RubberBandOffset(0), 0.0f);
  EXPECT_EQ(RubberBandOffset(std::numeric_limits<float>::quiet_NaN()), 0.0f);
}
