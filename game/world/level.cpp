/*
 * Keeps the one Level's lists in order. Clear resets every value and deletes the objects, workers,
 * effects and road nodes, while the destructor only lets go of the lists and effects and deletes
 * the nodes. Removal drops every ID and pointer link to an object and tells the host before the
 * list deletes it. Workers is split by index, with regular workers at 0..7 and special types 1..5
 * after them.
 */
#include "game/world/level.h"

#include <algorithm>

#include "engine/data/numbers.h"
#include "game/world/game_data.h"
#include "game/world/road_graph.h"
#include "game/world/world_host.h"

Level LevelInstance;
int32_t StageNum = 1;
int32_t LevelNum = 1;

LevelObject* QueueMarker = nullptr;
LevelObject* SelectionMarker = nullptr;
LevelObject* RespawnTimerMarker = nullptr;

namespace {

// Forgets an effect list's effects without deleting them.
void AbandonEffects(ParticleEffectList& list) {
  // release() gives up ownership without deleting, so the clear() that follows destroys only empty
  // pointers.
  for (auto& effect : list) static_cast<void>(effect.release());
  list.clear();
}

}  // namespace

Level::Level() { Clear(); }

Level::~Level() {
  Objects.Abandon();
  Workers.Abandon();
  AbandonEffects(LayerEffects);
  AbandonEffects(OverlayEffects);
  DeleteNodes(Nodes);
}

void Level::Clear() {
  GameMode = ModeObjectives;
  Difficulty = 0;
  LevelTime = 360;
  Deadline = 240;
  Redline = 120;
  Music = 0;
  Effect = 0;
  PeriodTime = 10;
  WorkersHired = 1;
  WorkersFree = 0;
  WorkerSpeed = 20.0f;
  StorageSpace = 20;
  ObjectsFromFile = 0;
  for (int k = 0; k < 4; ++k) Resources[k] = Income[k] = QuestRes[k] = 0;
  ObjectivesLeft = 0;
  WorkerTypes = 1;
  FogHeight = 0;
  FogColor = 0xFF000000;
  NextId = 1;
  WorkerLayer = 0;
  LevelTimeCur = 0;
  PeriodTimeCur = 0;
  // The frame list points into effects of the objects: emptied before them.
  FrameEffects.clear();
  Objects.DeleteAll();
  Workers.DeleteAll();
  MaskCompanion = nullptr;
  // Start nodes would dangle, and a stale effect of the last level would show.
  std::fill(std::begin(StartNodes), std::end(StartNodes), nullptr);
  LayerEffects.clear();
  OverlayEffects.clear();
  DeleteNodes(Nodes);
  RevealCandidates.clear();
  Timers.clear();
  GameState = GameStateNotStarted;
  GameTime = 0;
  RestoredMessage = DialogRecord();
  Source = kUnnamedLevelSource;
}

LevelObject* Level::FindObject(int32_t id) const {
  // The range is checked before narrowing, since 70000 would otherwise wrap to 4464 and find the
  // wrong object.
  return id > 0 && id <= UINT16_MAX ? Objects.FindById(static_cast<uint16_t>(id)) : nullptr;
}

namespace {

// Every reference other objects hold to the object is dropped.
void Unlink(const LevelObjectList& objects, const LevelObject* doomed) {
  const int32_t id = doomed->ID;
  for (LevelObject* other : objects) {
    if (id != 0 && other->ObjLink == id) other->ObjLink = 0;
    for (int32_t& link : other->Links) {
      if (id != 0 && link == id) link = 0;
    }
    // Dropping a pointer link also clears ObjLink, the ID it was resolved from.
    if (other->Linked == doomed) {
      other->Linked = nullptr;
      other->ObjLink = 0;
    }
    if (other->Back == doomed) other->Back = nullptr;
  }
}

}  // namespace

bool Level::RemoveObject(LevelObject* object) {
  if (!object || object->Class == ClassRoad || Objects.IndexOf(object) < 0) return false;
  // Workers are searched too, as they may hold links to map objects, and the host forgets the
  // object before Remove deletes it.
  Unlink(Objects, object);
  Unlink(Workers, object);
  if (object == MaskCompanion) MaskCompanion = nullptr;
  GetWorldHost().ForgetObject(object);
  return Objects.Remove(object);
}

bool Level::RemoveWorker(LevelObject* worker) {
  if (!worker || Workers.IndexOf(worker) < 0) return false;
  GetWorldHost().ForgetObject(worker);
  return Workers.Remove(worker);
}

LevelObject* Level::GetWorker(int n) const {
  if (n < 0 || n >= kRegularWorkerCount || n >= static_cast<int>(Workers.size())) return nullptr;
  return Workers[static_cast<size_t>(n)];
}

LevelObject* Level::GetSpecialWorker(int t) const {
  // Type t sits at index t + 7, so type 1 is at 8 and type 5 at 12.
  const int at = t + kRegularWorkerCount - 1;
  if (t < 1 || t >= kWorkerTypeCount || at >= static_cast<int>(Workers.size())) return nullptr;
  return Workers[static_cast<size_t>(at)];
}

void Level::AddHiredWorkers(int64_t n) {
  // The sum is taken in 64 bits and then held to 0..8, so 3 hired plus an n of -5 gives 0.
  WorkersHired = static_cast<int32_t>(std::clamp<int64_t>(WorkersHired + n, 0, kRegularWorkerCount));
}

// The sum is formed in 64 bits, so it cannot wrap before it is saturated.
void Level::AddIncome(int kind, int64_t amount) { Income[kind] = SaturateToInt32(Income[kind] + amount); }

bool Level::HasWorkerType(int32_t type) const {
  // There is one bit per type: a value of 1 means regular workers only, and 5 adds type 2.
  return type >= 0 && type < kWorkerTypeCount && (WorkerTypes & (1 << type)) != 0;
}

int32_t Level::GetTimeLimit(int k) const {
  if (k == 0) return LevelTime;
  if (k == 1) return Deadline;
  return Redline;
}

LevelObject* Level::CloneObject(const LevelObject& src) {
  // The caller owns the new object until a list takes it.
  auto* copy = new LevelObject;
  src.CopyTo(*copy);
  return copy;
}

// Each pointer is reset, so the next use makes its marker again.
void ReleaseMarkers() {
  delete QueueMarker;
  delete SelectionMarker;
  delete RespawnTimerMarker;
  QueueMarker = SelectionMarker = RespawnTimerMarker = nullptr;
}
