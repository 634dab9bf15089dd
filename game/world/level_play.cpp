// A level's life between its reading and its end: the start state, the
// world tick and the per-frame visual advance.
#include <algorithm>

#include "engine/data/format.h"
#include "engine/sound/sound_manager.h"
#include "game/world/level.h"
#include "game/world/road_graph.h"
#include "game/world/world_host.h"

namespace {

constexpr float kWorkerBox = 64.0f;  // workers are drawn in a 64 x 64 box

// The eight regular workers and one special worker of each type, hidden at
// the regular workers' home.
void MakeWorkers(Level& level) {
  const Point home = level.StartNodes[0]->Object->Centre();
  LevelObject* first = level.Workers.Create(0, "", {});
  first->SetVisible(false);
  first->Set(FlagAnimated);
  first->Class = ClassWorker;
  first->ObjID = 0;
  first->Payload.MakeTask();
  first->UV[0] = first->UV[1] = 0;
  first->UV[2] = first->UV[3] = 1;
  first->Box.SetFromRect(home.x, home.y, home.x + kWorkerBox, home.y + kWorkerBox);
  first->ResolveLinks();
  first->Anim = std::make_unique<SpriteAnim>();
  first->Anim->FrameMs = 50;
  first->Anim->Step = 0;
  first->SetWorkerAnim(0);
  for (int n = 1; n < kSavedWorkerCount; ++n) {
    auto* worker = new LevelObject;
    first->CopyTo(*worker);
    worker->Payload.MakeTask();
    if (n >= kRegularWorkerCount) worker->ObjID = static_cast<uint16_t>(n - kRegularWorkerCount + 1);
    level.Workers.Add(worker);
  }
}

}  // namespace

bool Level::Start() {
  for (RoadNode*& start : StartNodes) start = nullptr;
  for (RoadNode* node : Nodes) {
    const int k = node->Object ? node->Object->ObjID : 0;
    if (k >= 1 && k <= kStartSlotCount) StartNodes[k - 1] = node;
  }
  if (!StartNodes[0]) {
    RefuseLevel(Source, "no road node with ObjID 1 to start from");
    return false;
  }
  for (size_t i = 0; i < Objects.size(); ++i) Objects[i]->Start();
  if (IsMiniGameMode(GameMode)) return true;
  if (!Workers.empty()) {
    // The controller and the HUD index the thirteen workers of a worker level.
    if (Workers.size() == static_cast<size_t>(kSavedWorkerCount)) return true;
    RefuseLevel(Source, Format("a worker level needs %d workers, the level has %d", kSavedWorkerCount,
                               static_cast<int32_t>(Workers.size())));
    return false;
  }
  MakeWorkers(*this);
  return true;
}

namespace {

// Where the scan for removed objects starts: most ticks remove nothing, and
// nothing before the first marked object is removed.
size_t FirstRemoved(const LevelObjectList& list) {
  const auto found = std::find_if(list.begin(), list.end(), [](const LevelObject* o) { return o->Has(FlagRemoved); });
  return static_cast<size_t>(found - list.begin());
}

}  // namespace

void Level::Update() {
  Objects.UpdateAll();
  Workers.UpdateAll();
  for (size_t i = FirstRemoved(Objects); i < Objects.size();) {
    LevelObject* object = Objects[i];
    // Road objects carry the graph and are never removed.
    if (object->Has(FlagRemoved) && RemoveObject(object)) continue;
    ++i;
  }
  for (size_t i = FirstRemoved(Workers); i < Workers.size();) {
    if (Workers[i]->Has(FlagRemoved) && RemoveWorker(Workers[i])) continue;
    ++i;
  }
}

void Level::UpdateVisuals() {
  Objects.UpdateTexScroll();
  GetWorldHost().UpdateMarkers();
}

void Level::PauseWorkSounds(bool pause) {
  SoundManager* sound = SoundManager::instance;
  if (!sound) return;
  for (const LevelObject* object : Objects) {
    if (object->WorkSound == 0) continue;
    if (pause) {
      sound->PauseSound(object->WorkSound);
    } else {
      sound->ResumeSound(object->WorkSound);
    }
  }
}

void Level::AddLayerEffect(const char* name, Point pos) {
  LayerEffects.push_back(std::make_unique<ParticleEffect>(name, pos));
}

void Level::AddOverlayEffect(const char* name, Point pos) {
  OverlayEffects.push_back(std::make_unique<ParticleEffect>(name, pos));
}
