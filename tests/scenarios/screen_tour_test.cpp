// The screen tour (support/screen_tour.h) on the built content, on each of
// the five screen shapes: every stop of the catalogue is reached through the
// game's own flow and left settled, a dialog's stop with that dialog on top;
// the stop names are unique; and the catalogue holds every castle item at
// every level, every story page, every market tab and every level that the
// content has.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "engine/app/app.h"
#include "engine/data/ini_file.h"
#include "game/level/game_logic.h"
#include "game/level/mode_game.h"
#include "game/world/level.h"
#include "gui/gui_dialog.h"
#include "screens/market_items.h"
#include "screens/mode_comics.h"
#include "screens/mode_market.h"
#include "screens/screen_state.h"
#include "support/app_driver.h"
#include "support/screen_shape.h"
#include "support/screen_tour.h"

namespace {

bool Named(const std::vector<TourStop>& stops, const std::string& name) {
  for (const TourStop& stop : stops)
    if (stop.name == name) return true;
  return false;
}

class ScreenTourTest : public ::testing::TestWithParam<ScreenShape> {
 protected:
  void TearDown() override {
    UnlockAll = false;
    ReturnedFromComic = false;
  }

  // What the content holds that the catalogue must cover, checked while
  // the tour stands at the stops that show it.
  void NoteContent(const TourStop& stop) {
    if (stop.screen == ModeComicsInstance) {
      pagesOfStory[ComicNumber] = static_cast<ModeComics*>(ModeComicsInstance)->pageCount - 1;
    } else if (stop.screen == ModeMarketInstance && marketTabs < 0) {
      marketTabs = 0;
      for (int id = 1001; id <= 1099; ++id) marketTabs += static_cast<ModeMarket*>(ModeMarketInstance)->controls.FindControl(id) != nullptr;
    }
  }

  std::map<int, int> pagesOfStory;
  int marketTabs = -1;
};

}  // namespace

INSTANTIATE_TEST_SUITE_P(Shapes, ScreenTourTest, ::testing::ValuesIn(kEveryShape), ShapeName);

TEST(ScreenTourCatalogue, EveryStopHasAUniqueNameAScreenAndAWayThere) {
  const std::vector<TourStop> stops = EveryStop();
  std::set<std::string> names;
  for (const TourStop& stop : stops) {
    SCOPED_TRACE(stop.name);
    EXPECT_TRUE(names.insert(stop.name).second) << "the name is taken";
    EXPECT_NE(stop.screen, nullptr);
    EXPECT_TRUE(stop.reach);
    const bool ofADialog = stop.kind == StopKind::Dialog || stop.kind == StopKind::MessageBox;
    EXPECT_EQ(bool(stop.dialog), ofADialog) << "a dialog's stop names its dialog, and only it";
    EXPECT_EQ(stop.level != 0, stop.screen == ModeGameInstance) << "a level's stop names its level";
  }
}

// A stop is reached from wherever another one left the App, in any order:
// what a sweep that visits some of them, or disturbs one, relies on.
TEST(ScreenTourOutOfOrder, EveryStopIsReachedFromWhereAnotherLeftTheApp) {
  AppDriver driver(OLVANI_RUN_DIR "/");
  Tour tour(driver);
  ASSERT_TRUE(tour.Boot(kShape16x9.aspect));
  const std::vector<TourStop> stops = EveryStop();
  const char* const order[] = {"level 3-2/play", "menu/settings", "market/castle/end", "splash",
                               "level 1-10/win", "stage select/complete message", "story 8/page 4", "story 8/page 2",
                               "castle/item0405 level 2", "menu/create player", "achievements/end",
                               "level 4-10/dialog 2", "level 4-10/dialog", "stage select/purchase question",
                               "level 1-10/in-game settings", "menu/continue question", "credits/rolling", "menu"};
  for (const char* name : order) {
    const auto stop = std::find_if(stops.begin(), stops.end(), [&](const TourStop& s) { return s.name == name; });
    ASSERT_NE(stop, stops.end()) << name;
    EXPECT_TRUE(tour.Reach(*stop)) << name;
  }
  UnlockAll = false;
  ReturnedFromComic = false;
}

// Every stop in catalogue order on one boot, each checked where the tour
// leaves it; the time it took goes to stdout.
TEST_P(ScreenTourTest, EveryStopIsReachedAndLeftSettled) {
  AppDriver driver(OLVANI_RUN_DIR "/");
  Tour tour(driver);
  ASSERT_TRUE(tour.Boot(GetParam().aspect));
  const auto began = std::chrono::steady_clock::now();
  const std::vector<TourStop> stops = EveryStop();
  int reached = 0;
  for (const TourStop& stop : stops) {
    if (!tour.Reach(stop)) continue;
    ++reached;
    EXPECT_TRUE(tour.Settled()) << stop.name << ": an animation still runs";
    NoteContent(stop);
    if (stop.kind == StopKind::Dialog || stop.kind == StopKind::MessageBox) {
      const GUIDialog* dialog = driver.TopDialog();
      ASSERT_NE(dialog, nullptr) << stop.name;
      EXPECT_TRUE(dialog->visible && dialog->enabled) << stop.name << ": its dialog takes no input";
    }
  }
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
  std::printf("the tour of %d stops on the %s screen took %.1f s\n", int(stops.size()), GetParam().name, seconds);
  EXPECT_EQ(reached, int(stops.size()));

  // The catalogue holds what the content has.
  for (const auto& [comic, pages] : pagesOfStory) {
    for (int page = 1; page <= pages + 1; ++page) {
      const std::string name = "story " + std::to_string(comic) + "/page " + std::to_string(page);
      EXPECT_EQ(Named(stops, name), page <= pages) << name;
    }
  }
  EXPECT_EQ(pagesOfStory.size(), 9u) << "a story has no stops";
  int tabStops = 0;
  for (const TourStop& stop : stops)
    tabStops += stop.name.rfind("market/", 0) == 0 && stop.name.size() > 4 && stop.name.substr(stop.name.size() - 4) == "/end";
  EXPECT_EQ(tabStops, marketTabs) << "market tabs and their stops";
  IniFile castle("castle_items.ini");
  ASSERT_GT(castle.GetSectionCount(), 0);
  for (int s = 0; s < castle.GetSectionCount(); ++s) {
    castle.SetSection(s);
    const int category = castle.GetInt("cat", 3), item = castle.GetInt("item", 1);
    for (int level = 1; level <= GetItemLevelCount(category, item); ++level) {
      if (!castle.HasKey(std::to_string(level))) continue;
      char name[64];
      std::snprintf(name, sizeof name, "castle/item%02d%02d level %d", category, item, level);
      EXPECT_TRUE(Named(stops, name)) << name << " shows in the castle";
    }
  }
  int levels = 0;
  for (const auto& entry : std::filesystem::directory_iterator(OLVANI_RUN_DIR "/content/levels"))
    levels += entry.path().extension() == ".dat";
  int playStops = 0;
  for (const TourStop& stop : stops) playStops += stop.name.size() > 5 && stop.name.substr(stop.name.size() - 5) == "/play";
  EXPECT_EQ(playStops, levels) << "the shipped levels and their stops in play";
}
