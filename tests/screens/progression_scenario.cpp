#include "progression_scenario.h"

#include "engine/app/app.h"
#include "engine/data/string_table.h"
#include "engine/data/value_table.h"
#include "engine/render/sprite_atlas.h"
#include "screens/screen_state.h"

namespace {

// The tables the game data loader reads for these screens.
bool LoadMarketTables() {
  // Short-circuits: if market.txt fails to load, costs.txt is never loaded and the loader reports
  // failure.
  return StringTable::instance->Load("market.txt") && ValueTable::instance->Load("costs.txt");
}

}  // namespace

void StandInScreen::Enter() {
  GUIMode::Enter();
  ++entered;
}

void StandInScreen::OnFadeDone(FadeKind kind) {
  // Only a finished fade-out with a target set changes the screen. Fade-ins and a null next are
  // ignored.
  if (kind != FadeOut || !next) return;
  App::instance->SetMode(next, true);
  App::instance->StartFade(FadeIn);
}

void ProgressionScenario::SetUp() {
  // Saved so that TearDown can restore the globals other tests see.
  savedStage = ModeStageInstance;
  savedMap = ModeMapInstance;
  ModeStageInstance = &stage;
  ModeMapInstance = &map;
  for (const char* file : {"strings/strings.txt", "strings/market.txt", "data/fonts.txt", "data/costs.txt",
                           "data/castle_items.ini", "data/layouts/castle.ini", "data/layouts/achiv.ini",
                           "data/layouts/comics.ini", "data/layouts/comics_ovr.ini", "data/layouts/market.ini",
                           "data/layouts/base_dlg.ini", "data/layouts/ok_dlg.ini", "data/layouts/yesno_dlg.ini"})
    content.CopySource(file);
  content.Picture("btn_round", 96, 384);
  content.Picture("btn_dlg", 128, 192);
  content.Picture("btn_close", 48, 192);
}

void ProgressionScenario::TearDown() {
  driver.reset();
  ModeStageInstance = savedStage;
  ModeMapInstance = savedMap;
  // These globals are reset so that one test's comic or new-item state can't leak into the next
  // test.
  ReturnedFromComic = false;
  NewItemIndex = -1;
}

void ProgressionScenario::Boot() {
  driver = std::make_unique<AppDriver>(content.root() + "/");
  driver->loadResources = true;
  driver->gameDataLoader = &LoadMarketTables;
  ASSERT_TRUE(driver->Boot(&opener));
  ASSERT_TRUE(driver->RunUntilIdle());
}

void ProgressionScenario::Open(Mode* screen) {
  Mode* from = driver->Current();
  // Links both ways: the target's back returns to from, and from's fade-out lands on the target.
  screen->next = from;
  from->next = screen;
  driver->app().StartFade(FadeOut);
  ASSERT_TRUE(driver->RunUntilIdle());
  ASSERT_EQ(driver->Current(), screen);
}

int ProgressionScenario::Heard(const std::string& name) const {
  int count = 0;
  // Counts every recorded sound name that matches, so repeated plays all count.
  for (const std::string& n : driver->names) count += n == name;
  return count;
}

GUIControl* ProgressionScenario::WithSprite(const std::string& name) const {
  const GUIControlList* list = driver->ScreenControls();
  if (!list) return nullptr;
  for (GUIControl* c : list->controls)
    if (c->sprite && c->sprite->name == name) return c;
  return nullptr;
}
