/*
 * Implements the PlayTest fixture. SetUp and TearDown empty the game data tables, the level and
 * its markers, and SetUp also sets stage and level to 1 and seeds the random sequence with 1.
 * AddRoad and AddObject build objects in the level, keeping NextId and the worker layer as a file
 * read would. FinishReading is called after them, so links resolve against the whole object list.
 * Tick and SendWorker then drive the world through the recording host.
 */
#include "support/play_fixture.h"

#include <algorithm>

#include "engine/data/format.h"
#include "game/world/game_data.h"
#include "game/world/game_random.h"
#include "game/world/road_graph.h"

void PlayTest::SetUp() {
  GameData::Clear();
  LevelInstance.Clear();
  ReleaseMarkers();
  StageNum = 1;
  LevelNum = 1;
  GameRandom::Seed(1);
}

void PlayTest::TearDown() {
  LevelInstance.Clear();
  ReleaseMarkers();
  GameData::Clear();
}

LevelObject* PlayTest::AddRoad(uint16_t id, Point pos, std::initializer_list<int32_t> links, uint16_t objId,
                               Point half) {
  LevelObject* road = AddObject(id, "", ClassRoad, objId, pos, half);
  int k = 0;
  // Links go into road->Links from slot 0, in the order given.
  for (int32_t link : links) road->Links[k++] = link;
  auto* node = new RoadNode;
  // The node's Index is its place in Nodes, so indexes follow the order roads are added: the first
  // road added is node 0.
  node->Index = static_cast<int32_t>(LevelInstance.Nodes.size());
  node->Object = road;
  LevelInstance.Nodes.push_back(node);
  road->Payload.SetNode(node);
  return road;
}

LevelObject* PlayTest::AddObject(uint16_t id, const std::string& tex, uint16_t objectClass, uint16_t objId,
                                 Point pos, Point half) {
  LevelObject* object = LevelInstance.Objects.Create(id, tex, pos);
  object->Class = objectClass;
  object->ObjID = objId;
  if (!object->Has(FlagBackground)) object->Box.Set(pos, half, 0);
  Level& level = LevelInstance;
  // NextId stays one past the largest id added, in whatever order ids come: adding 7 then 3 leaves
  // it at 8.
  level.NextId = std::max<int32_t>(level.NextId, id + 1);
  // The worker layer is set only once, at the first road with objId 1. Objects.size() already
  // counts this road, so if it is the fifth object, WorkerLayer becomes 6.
  if (level.WorkerLayer == 0 && objectClass == ClassRoad && objId == 1) {
    level.WorkerLayer = static_cast<int32_t>(level.Objects.size()) + 1;
  }
  return object;
}

void PlayTest::FinishReading() {
  Level& level = LevelInstance;
  // ObjectsFromFile takes the object count at this call; objects added afterwards lie beyond it.
  level.ObjectsFromFile = static_cast<int32_t>(level.Objects.size());
  for (LevelObject* object : level.Objects) object->ResolveLinks();
}

void PlayTest::AddEffects(std::initializer_list<const char*> names, float life) {
  for (const char* name : names) {
    // Each effect has one emitter that bursts a single particle of zero speed. life is printed
    // with %f, so 10.0f becomes "10.000000".
    h.AddEffect(name, Format("[effect]\nversion = 1\n[emitter]\nname = e\nrate = 0\nburst = 1\nmax_particles = 1\n"
                             "duration = 0.05\nspeed = 0\nsize = 10\nlife = %f\n",
                             life));
  }
  h.Mount();
}

void PlayTest::UseWorkerSheets() {
  const char* regular[kWorkerAnimCount] = {"w_walk", "w_carry", "w_work2", "w_work3", "w_work4", "w_work5"};
  for (int a = 0; a < kWorkerAnimCount; ++a) {
    // Each animation entry and its 256 x 512 sprite share one name, so the sheet the record names
    // exists in the harness.
    WorkerAnims[a] = AnimRecord{regular[a], 4, 4, 8, 60};
    h.MakeSprite(regular[a], 256, 512);
  }
  // Special types start at 1, and type t takes slot 2t for walk and 2t+1 for work, so slots 0 and
  // 1 are left untouched.
  for (int t = 1; t < kWorkerTypeCount; ++t) {
    for (int k = 0; k < 2; ++k) {
      const std::string name = Format("s%d_%s", t, k == 0 ? "walk" : "work");
      SpecialWorkerAnims[2 * t + k] = AnimRecord{name, 4, 4, 8, 60};
      h.MakeSprite(name, 256, 512);
    }
  }
}

void PlayTest::Tick(int ticks) {
  for (int k = 0; k < ticks; ++k) {
    // GameTime moves only while host.endTimer is negative (the host starts it at -1), and it moves
    // before Update, so each update sees the new time. At 16 ms a frame, 10 ticks add 160.
    if (host.endTimer < 0) LevelInstance.GameTime += static_cast<int32_t>(host.frameMs);
    LevelInstance.Update();
  }
}

LevelObject* PlayTest::SendWorker(int n, const std::vector<int32_t>& path) {
  LevelObject* worker = LevelInstance.Workers[static_cast<size_t>(n)];
  WorkerTask& task = *worker->Payload.Task();
  task.WorkPath = path;
  // The reverse path is the path read backwards. WorkDest is the position of the path's last node,
  // and the worker is placed there at once.
  task.WorkRevPath.assign(path.rbegin(), path.rend());
  task.WorkDest = LevelInstance.GetNodePosition(path.back());
  worker->Box.x = task.WorkDest.x;
  worker->Box.y = task.WorkDest.y;
  worker->Set(FlagBusy);
  worker->SetVisible(true);
  worker->SetWorkerAnim(0);
  return worker;
}

std::vector<DrawnQuad> QuadsOf(const Harness& h, const std::vector<DrawnQuad>& quads, const std::string& name) {
  std::vector<DrawnQuad> named;
  for (const DrawnQuad& q : quads) {
    if (h.TextureName(q.texture) == name) named.push_back(q);
  }
  return named;
}

bool Logged(const std::vector<std::string>& names, const std::string& name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}
