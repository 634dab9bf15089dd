#pragma once
// The world at play, drawn through the one harness: a Harness (recording
// device, in-memory sprites, real effects and the name logs), a recording
// world host, worker sheets in the game data tables, and helpers that build a
// level as the level reader does. Every test starts and ends with an empty
// level, empty tables and a seeded random sequence.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "game/world/level.h"
#include "support/harness.h"
#include "support/recording_world_host.h"

class PlayTest : public HarnessTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A road object with its node; objId k > 0 makes it the start node of slot
  // k - 1. The half size is the site's click area.
  LevelObject* AddRoad(uint16_t id, Point pos, std::initializer_list<int32_t> links = {}, uint16_t objId = 0,
                       Point half = {8, 8});
  // Any other object, with the texture's sprite when there is one.
  LevelObject* AddObject(uint16_t id, const std::string& tex, uint16_t objectClass, uint16_t objId, Point pos,
                         Point half = {20, 20});
  // What the reader does after the sections: ObjectsFromFile, the worker
  // layer after the first start node, and ResolveLinks for every object.
  void FinishReading();
  // Effect files that draw one still particle each (life in seconds), then
  // mounts them.
  void AddEffects(std::initializer_list<const char*> names, float life = 10.0f);
  // Worker sheets: 4 x 8 cells, four frames per heading, for the regular and
  // the special workers (sprites "w_walk", "w_carry", "w_work2".."w_work5",
  // "s<t>_walk", "s<t>_work").
  void UseWorkerSheets();
  // The world's ticks as the controller runs them: GameTime moves by the
  // frame time first.
  void Tick(int ticks = 1);
  // A worker sent along a path as the controller's dispatch leaves it: path
  // (target first), its reverse, standing visible and busy at home.
  LevelObject* SendWorker(int n, const std::vector<int32_t>& path);

  RecordingWorldHost host;
};

// Whether name is among the logged names.
bool Logged(const std::vector<std::string>& names, const std::string& name);

// The decoded quads drawn with a texture of the harness named so.
std::vector<DrawnQuad> QuadsOf(const Harness& h, const std::vector<DrawnQuad>& quads, const std::string& name);
