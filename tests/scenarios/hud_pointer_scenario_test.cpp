// Nothing of the world is picked under the in-game HUD. At the stops of the
// screen tour (support/screen_tour.h) in each of the 44 levels, as it opens
// (the start overlay) and in play (work under way, or the click game going),
// on each of the five shapes, so on both layouts, every picture the HUD
// shows (with the bonus band and its timers up where the level can have
// bonuses) has each object of the world that lies under it pointed at and
// clicked as a player would, through the App: the pointer resting there
// hovers nothing (no hint), and a click takes nothing. On the 4:3 screen a
// click on the crystal counter upgraded 3-6's and 4-7's house behind it and
// paid for it, and the fog under the resource panel and the income clock
// was hovered.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "game/level/game_dialogs.h"
#include "game/level/game_logic.h"
#include "game/level/mode_game.h"
#include "game/world/level.h"
#include "gui/gui_button.h"
#include "gui/gui_control.h"
#include "gui/gui_pic.h"
#include "screens/screen_state.h"
#include "support/app_driver.h"
#include "support/hud_cover.h"
#include "support/screen_shape.h"
#include "support/screen_tour.h"

namespace {

// What a click on the world changes: the command icon it shows, what it
// collects or catches, the start overlay it dismisses.
std::string ClickedState(const ModeGame& screen) {
  const GameLogic& logic = GameLogicInstance;
  char state[96];
  std::snprintf(state, sizeof state, "icons %zu, collected %d, caught %d, overlay %d", screen.commandIcons.size(),
                logic.Collectibles[2], logic.QuestObjects[1], int(screen.IsStartOverlayVisible()));
  return state;
}

// A point of the piece over each object of the world that lies under it:
// its rect scanned in steps of 4 units for the topmost object a click there
// would take, whatever lies over it.
std::vector<std::pair<Point, LevelObject*>> WorldUnder(const GUIControl& piece) {
  std::vector<std::pair<Point, LevelObject*>> found;
  const Rect& r = piece.rect;
  for (float y = std::min(r.y0, r.y1) + 1; y < std::max(r.y0, r.y1); y += 4) {
    for (float x = std::min(r.x0, r.x1) + 1; x < std::max(r.x0, r.x1); x += 4) {
      LevelObject* o = GameLogicInstance.ObjectAt(Point{x, y});
      const bool seen = std::any_of(found.begin(), found.end(), [o](const auto& f) { return f.second == o; });
      if (o && !seen) found.push_back({Point{x, y}, o});
    }
  }
  return found;
}

// The world as the probes need it: no character dialog over it, and a click
// on a bonus button buying nothing (every bonus too dear).
void Prepare(ModeGame& screen) {
  if (screen.IsMessageDimVisible()) {
    screen.HideMessage();
    screen.messageDim->visible = false;
  }
  ShowTheBonusBand(screen, true);
  for (GUIButton* button : screen.bonusButtons) button->enabled = false;
}

class HudPointerScenarioTest : public ::testing::TestWithParam<ScreenShape> {};

}  // namespace

INSTANTIATE_TEST_SUITE_P(Shapes, HudPointerScenarioTest, ::testing::ValuesIn(kEveryShape), ShapeName);

TEST_P(HudPointerScenarioTest, NothingOfTheWorldIsPickedUnderTheHud) {
  AppDriver driver(OLVANI_RUN_DIR "/");
  Tour tour(driver);
  ASSERT_TRUE(tour.Boot(GetParam().aspect));
  ModeGame& screen = ModeGameScreen;
  const GameLogic& logic = GameLogicInstance;
  size_t stops = 0, probes = 0;
  std::vector<std::string> trouble;
  for (const TourStop& stop : EveryStop()) {
    const bool opens = stop.name.size() > 6 && stop.name.compare(stop.name.size() - 6, 6, "/start") == 0;
    const bool plays = stop.name.size() > 5 && stop.name.compare(stop.name.size() - 5, 5, "/play") == 0;
    if (stop.level == 0 || !(opens || plays) || !tour.Reach(stop)) continue;
    ++stops;
    Prepare(screen);
    driver.Tick();
    for (const GUIControl* piece : ShownOverTheWorld(screen)) {
      for (const auto& [at, object] : WorldUnder(*piece)) {
        ++probes;
        Prepare(screen);
        const std::string before = ClickedState(screen);
        driver.MoveTo(at.x, at.y);
        driver.Tick();
        const LevelObject* hovered = logic.HoveredObject;
        driver.ClickAt(at.x, at.y);
        const LevelObject* selected = logic.SelectedSite;
        const std::string after = ClickedState(screen);
        // The menu and briefing buttons open their own.
        screen.mainMenu->Show(false);
        screen.briefingDlg->Show(false);
        if (!hovered && !selected && after == before) continue;
        char what[160];
        std::snprintf(what, sizeof what, "%s: object %d (class %d) under %s at (%.0f, %.0f): ", stop.name.c_str(),
                      object->ID, object->Class, ControlName(*piece).c_str(), at.x, at.y);
        std::string picked = hovered ? "hovered " + std::to_string(hovered->ID) + "; " : "";
        if (selected) picked += "selected " + std::to_string(selected->ID) + "; ";
        trouble.push_back(what + picked + before + " became " + after);
      }
    }
  }
  RecordProperty("probes", static_cast<int>(probes));
  EXPECT_EQ(stops, 88u) << "the start and the play of every level";
  EXPECT_GT(probes, 20u);
  std::string listed;
  for (const std::string& t : trouble) listed += t + "\n";
  EXPECT_TRUE(trouble.empty()) << trouble.size() << " objects were picked under the HUD on the " << GetParam().name
                               << " screen:\n"
                               << listed;
}
