#pragma once
// The level controller over the one harness: a fake HUD attached to the
// controller, the player's saves in a temporary folder, game data records
// and strings made by the test, and small levels built object by object.
// Every test starts and ends with an empty level and controller.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "engine/app/app.h"
#include "engine/data/player_profiles.h"
#include "game/level/game_logic.h"
#include "game/world/game_data.h"
#include "game/world/level.h"
#include "game/world/road_graph.h"
#include "support/fake_hud.h"
#include "support/harness.h"
#include "support/save_folder.h"

class ControllerTest : public ::testing::Test {
 public:
  void SetUp() override;
  void TearDown() override;

  // ---- Game data (add every record before Finish) ----
  ObjectRecord& AddObjectRecord(int32_t id, const char16_t* name);
  BuildingRecord& AddBuildingRecord(int32_t id, const char16_t* name, int32_t kind = 0, int32_t value = 0);
  // "key = text" lines into the string table.
  void AddStrings(const char16_t* lines);
  // "key = number" lines into the value table.
  void AddValues(const char* lines);

  // ---- The level ----
  LevelObject* Add(uint16_t id, uint16_t cls, uint16_t objId, Point at, uint32_t flags = 0, int32_t objLink = 0);
  // A road node: slot 0 a plain road or site, k the start node of slot k - 1.
  LevelObject* Road(uint16_t id, uint16_t slot, Point at, std::initializer_list<int32_t> links, int32_t objLink = 0);
  // Resolves the links and starts the level (its workers).
  void Finish();
  LevelObject* Find(uint16_t id) const { return LevelInstance.FindObject(id); }
  LevelObject* Worker(int n) const { return LevelInstance.GetWorker(n); }

  // ---- Play ----
  // Frames of the in-game screen through the fake HUD.
  void Frames(int count, float ms = 100);
  // The sounds and effects asked for since the last call, as "sound x" or
  // "effect y".
  std::vector<std::string> TakeNames();
  ProgressRecord& Progress() { return PlayerProfiles::instance->progress; }

  Harness h;
  TempSaveFolder saves;
  FakeHud hud;
  GameLogic& logic = GameLogicInstance;
};

// True when the names hold the entry.
bool Contains(const std::vector<std::string>& names, const std::string& entry);
