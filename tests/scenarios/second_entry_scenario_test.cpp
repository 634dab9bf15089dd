// Every menu and progression screen entered in two runs of the App in one
// process: the first run's shut-down releases the screens, which live on as
// static objects, so each must forget every control it pointed to, and the
// second run must build it as new.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "game/level/settings_dlg.h"
#include "gui/gui_control.h"
#include "gui/gui_control_list.h"
#include "gui/gui_text.h"
#include "gui/message_box.h"
#include "screens/menu_dialogs.h"
#include "screens/mode_comics.h"
#include "screens/mode_map.h"
#include "screens/mode_market.h"
#include "screens/mode_menu.h"
#include "screens/mode_stage.h"
#include "screens/mode_trophy.h"
#include "screens/screen_state.h"
#include "support/screen_scenario.h"

namespace {

using Kept = std::vector<const GUIControl*>;

void Append(Kept& out, const std::vector<GUIControl*>& list) { out.insert(out.end(), list.begin(), list.end()); }

// The controls each screen keeps a pointer to, besides its list.
Kept KeptByMenu() {
  const auto& m = *static_cast<ModeMenu*>(ModeMenuInstance);
  Kept out{m.exitBox,     m.continueBox,   m.restartBox,      m.replayBox,       m.settingsDlg,
           m.popupDlg,    m.playerDlg,     m.playerNameDlg,   m.playerExistsBox, m.playerCreateBox,
           m.deleteBox,   m.rateDlg,       m.diffSelDlg};
  Append(out, m.parallaxLayers);
  return out;
}

Kept KeptByStage() {
  const auto& s = *static_cast<ModeStage*>(ModeStageInstance);
  Kept out{s.completeDialog, s.marketLockedDialog, s.notEnoughDialog, s.buyDialog};
  for (const auto* group : {&s.movingControls, &s.arcControls, &s.pictureControls, &s.backgroundControls,
                            &s.detailControls}) {
    Append(out, *group);
  }
  return out;
}

Kept KeptByMap() {
  const auto& m = *static_cast<ModeMap*>(ModeMapInstance);
  Kept out{m.marketLockedDialog};
  Append(out, m.levelControls);
  return out;
}

Kept KeptByMarket() {
  const auto& m = *static_cast<ModeMarket*>(ModeMarketInstance);
  Kept out{m.itemArea,        m.firstFrame,  m.lastFrame,        m.confirmDialog,
           m.notEnoughDialog, m.maxedDialog, m.finishStageDialog, m.thanksDialog};
  Append(out, m.itemControls);
  return out;
}

Kept KeptByTrophy() {
  Kept out;
  Append(out, static_cast<ModeTrophy*>(ModeTrophyInstance)->rowControls);
  return out;
}

Kept KeptByComics() {
  const auto& c = *static_cast<ModeComics*>(ModeComicsInstance);
  Kept out{c.caption};
  Append(out, c.pageControls);
  return out;
}

Kept Nothing() { return {}; }

// The pointers that are set.
Kept Set(Kept kept) {
  std::erase(kept, nullptr);
  return kept;
}

class SecondEntryScenario : public ScreenScenario {
 protected:
  // Each control of the screen's own list, bottom first, as its class and id.
  std::vector<std::pair<GUIControlType, int>> Controls() const {
    std::vector<std::pair<GUIControlType, int>> out;
    if (const GUIControlList* list = driver->ScreenControls()) {
      for (const GUIControl* c : list->controls) out.emplace_back(c->type, c->id);
    }
    return out;
  }
  bool InList(const GUIControl* c) const {
    const std::vector<GUIControl*>& all = driver->ScreenControls()->controls;
    return std::find(all.begin(), all.end(), c) != all.end();
  }
};

}  // namespace

TEST_F(SecondEntryScenario, EveryScreenForgetsItsControlsOnReleaseAndIsBuiltAsNewInASecondRun) {
  const struct {
    const char* name;
    Mode* screen;
    std::function<Kept()> kept;
  } screens[] = {
      {"main menu", ModeMenuInstance, KeptByMenu},     {"stage select", ModeStageInstance, KeptByStage},
      {"level map", ModeMapInstance, KeptByMap},       {"market", ModeMarketInstance, KeptByMarket},
      {"castle", ModeCastleInstance, Nothing},         {"achievements", ModeTrophyInstance, KeptByTrophy},
      {"story pages", ModeComicsInstance, KeptByComics}, {"credits", ModeCreditsInstance, Nothing},
  };
  for (const auto& s : screens) {
    SCOPED_TRACE(s.name);
    ASSERT_TRUE(BootTo(s.screen));
    const auto first = Controls();
    EXPECT_FALSE(first.empty());
    for (const GUIControl* c : Set(s.kept())) EXPECT_TRUE(InList(c)) << "a kept control is one of the screen's";
    driver.reset();  // shut-down releases every screen used
    EXPECT_EQ(Set(s.kept()).size(), 0u) << "pointers to controls the release deleted";
    ASSERT_TRUE(BootTo(s.screen));
    EXPECT_EQ(Controls(), first);
    driver.reset();
  }
}
