// Everything a player clicks in a shipped level can be clicked on every
// shape of the screen: it lies on the screen, clear of its edges, and clear
// of every control of the in-game HUD that takes the pointer (the bonus
// buttons in the levels that have bonuses, the menu and briefing buttons,
// the counters). A control over a site takes the click itself, so a site
// there could never be worked. The HUD is the real screen's, built on the
// built content in each of the five aspect modes.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/app/app.h"
#include "engine/render/renderer.h"
#include "game/level/game_logic.h"
#include "game/level/mode_game.h"
#include "game/world/game_data.h"
#include "game/world/level.h"
#include "gui/gui_button.h"
#include "screens/screen_state.h"
#include "support/app_driver.h"
#include "support/level_player.h"

namespace {

// How far inside the screen's edge and outside a control a click point must
// stay: a player aims at a thing, not at one pixel of it.
constexpr float kMargin = 8;

struct ClickSpot {
  std::string what;  // "3-1 site 30"
  Point at;
  bool bonusLevel = false;  // the bonus buttons can show
};

struct Hud {
  float halfW = 0, halfH = 0;
  std::vector<std::pair<std::string, Rect>> always;  // "button 16"
  std::vector<std::pair<std::string, Rect>> bonuses;
};

std::string Name(const char* kind, int32_t id) { return std::string(kind) + " " + std::to_string(id); }

// What the player clicks in the level now loaded: every site (hidden ones
// too, they open later), every building, every collectible that stays where
// it shows; the walkers' game only has walkers.
void CollectSpots(std::vector<ClickSpot>& spots) {
  const Level& l = LevelInstance;
  if (l.GameMode == ModeWalkers) return;
  const std::string level = std::to_string(StageNum) + "-" + std::to_string(LevelNum) + " ";
  for (const LevelObject* o : l.Objects) {
    const char* kind = nullptr;
    if (o->Class == ClassRoad && o->ObjID == 0 && o->Linked) kind = "site";
    if (o->Class == ClassBuilding) kind = "building";
    if (o->Class == ClassCollectible) {
      const CollectibleRecord* r = FindCollectibleRecord(o->ObjID);
      if (r && r->movement == CollectibleRecord::InPlace) kind = "collectible";
    }
    if (kind) spots.push_back({level + Name(kind, o->ID), ClickPoint(*o), l.GameMode == ModeObjectives});
  }
}

std::string ControlName(const GUIControl& c) { return Name(c.type == GUIControlType::Button ? "button" : "control", c.id); }

// The controls of the playing screen that take the pointer, with the six
// bonus buttons apart (hidden until a level offers a bonus).
Hud ReadHud(const ModeGame& screen) {
  Hud hud;
  hud.halfW = Renderer::instance->GetHalfWidth();
  hud.halfH = Renderer::instance->GetHalfHeight();
  for (const GUIButton* b : screen.bonusButtons) {
    if (b) hud.bonuses.push_back({ControlName(*b), b->rect});
  }
  for (const GUIControl* c : screen.controls.controls) {
    if (!c->visible || !c->enabled || c->passive) continue;
    if (c->id >= CmdBonusFirst && c->id < CmdBonusFirst + kHudBonusCount) continue;
    hud.always.push_back({ControlName(*c), c->rect});
  }
  return hud;
}

bool Near(const Rect& r, Point p) {
  return p.x >= r.x0 - kMargin && p.x <= r.x1 + kMargin && p.y >= r.y0 - kMargin && p.y <= r.y1 + kMargin;
}

// "" when the spot can be clicked, else why not.
std::string Trouble(const ClickSpot& spot, const Hud& hud) {
  char at[48];
  std::snprintf(at, sizeof at, " at (%.0f, %.0f)", spot.at.x, spot.at.y);
  if (std::fabs(spot.at.x) > hud.halfW - kMargin || std::fabs(spot.at.y) > hud.halfH - kMargin) {
    return spot.what + at + " is off the screen";
  }
  for (const auto& [name, rect] : hud.always) {
    if (Near(rect, spot.at)) return spot.what + at + " lies under " + name;
  }
  if (!spot.bonusLevel) return "";
  for (const auto& [name, rect] : hud.bonuses) {
    if (Near(rect, spot.at)) return spot.what + at + " lies under bonus " + name;
  }
  return "";
}

bool BootInLevel(AppDriver& driver, AspectMode aspect) {
  driver.loadResources = true;
  driver.gameDataLoader = &LoadGameData;
  StageNum = 1;
  LevelNum = 1;
  if (!driver.Boot(ModeGameInstance, aspect)) return false;
  return driver.RunUntilIdle() && driver.Current() == ModeGameInstance;
}

}  // namespace

TEST(LevelReachTest, EverySiteBuildingAndStillCollectibleCanBeClickedOnEveryScreen) {
  std::vector<ClickSpot> spots;
  std::vector<std::string> trouble;
  for (AspectMode aspect = 0; aspect < AspectModeCount; ++aspect) {
    AppDriver driver(OLVANI_RUN_DIR "/");
    ASSERT_TRUE(BootInLevel(driver, aspect)) << "aspect mode " << aspect;
    if (aspect == 0) {
      // World coordinates are screen coordinates in every mode: the spots
      // are read once.
      for (int32_t stage = 1; stage <= 4; ++stage) {
        for (int32_t level = 1; level <= 11; ++level) {
          StageNum = stage;
          LevelNum = level;
          GameLogicInstance.Enter();
          ASSERT_FALSE(LevelInstance.Objects.empty()) << "level " << stage << "-" << level << " did not load";
          CollectSpots(spots);
        }
      }
    }
    const Hud hud = ReadHud(ModeGameScreen);
    ASSERT_FALSE(hud.always.empty());
    ASSERT_EQ(hud.bonuses.size(), static_cast<size_t>(kHudBonusCount));
    float w = 0, h = 0;
    GetAspectSize(aspect, w, h);
    for (const ClickSpot& spot : spots) {
      const std::string why = Trouble(spot, hud);
      if (!why.empty()) trouble.push_back(why + " on the " + std::to_string(int(w)) + " x " + std::to_string(int(h)) + " screen");
    }
  }
  EXPECT_GT(spots.size(), 400u);
  std::string all;
  for (const std::string& t : trouble) all += t + "\n";
  EXPECT_TRUE(trouble.empty()) << trouble.size() << " spots cannot be clicked:\n" << all;
}
