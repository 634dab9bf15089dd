// Work sites and workers: the state of a site, the worker queries, the start
// of work, where a resource comes from, and the command queue's bookkeeping.
#include <algorithm>
#include <cmath>

#include "game/level/controller_services.h"
#include "game/level/game_logic.h"
#include "game/world/game_data.h"
#include "game/world/level.h"

namespace {

// The regular workers that may be dispatched: never more than the eight
// that exist, nor more than the list holds.
int RegularWorkerCount() {
  const Level& level = LevelInstance;
  return std::clamp(std::min(level.WorkersHired, kRegularWorkerCount), 0, static_cast<int>(level.Workers.size()));
}

bool IsBusy(const LevelObject* worker) { return worker && worker->Has(FlagBusy); }

}  // namespace

LevelObject* GameLogic::FindFreeWorker(int32_t type) {
  const Level& level = LevelInstance;
  const ProgressRecord* progress = PlayerProgress();
  // Achievement 18 is checked on every call: any number of busy regular workers adds 1 and each
  // busy special worker adds 1, so one busy regular worker plus two busy specials reach 3, while
  // five busy regulars alone reach only 1.
  if (progress && !progress->HasAchievement(18)) {
    int busy = 0;
    for (int n = 0; n < RegularWorkerCount(); ++n) {
      if (IsBusy(level.GetWorker(n))) {
        busy = 1;
        break;
      }
    }
    for (int t = 1; t < kWorkerTypeCount; ++t) busy += IsBusy(level.GetSpecialWorker(t)) ? 1 : 0;
    if (busy >= 3) AwardAchievement(18);
  }
  // A regular request takes the first free worker in list order among the dispatchable ones; a
  // special type has a single worker, returned only while it is idle.
  if (type == 0) {
    for (int n = 0; n < RegularWorkerCount(); ++n) {
      LevelObject* worker = level.GetWorker(n);
      if (!IsBusy(worker)) return worker;
    }
    return nullptr;
  }
  LevelObject* special = level.GetSpecialWorker(type);
  return special && !IsBusy(special) ? special : nullptr;
}

bool GameLogic::AllWorkersIdle() const {
  if (!IsWorkerLevel()) return true;
  const Level& level = LevelInstance;
  for (int n = 0; n < RegularWorkerCount(); ++n) {
    if (IsBusy(level.GetWorker(n))) return false;
  }
  for (int t = 1; t < kWorkerTypeCount; ++t) {
    if (IsBusy(level.GetSpecialWorker(t))) return false;
  }
  return true;
}

// Only regular workers are counted, so a level whose special workers are all idle but whose
// regulars are busy reports 0.
int32_t GameLogic::CountFreeWorkers() const {
  if (!IsWorkerLevel()) return 0;
  int32_t free = 0;
  for (int n = 0; n < RegularWorkerCount(); ++n) free += IsBusy(LevelInstance.GetWorker(n)) ? 0 : 1;
  return free;
}

void GameLogic::UpdateWorkerAvailability() {
  if (IsWorkerLevel()) state.AnyWorkerFree = CountFreeWorkers() > 0;
}

// True when a busy regular worker is on its outward leg (no return path yet), on its last path
// segment, and closer to WorkDest than the distance GetWorkerSpeed returns.
bool GameLogic::IsWorkerArriving() const {
  if (!IsWorkerLevel()) return false;
  for (int n = 0; n < RegularWorkerCount(); ++n) {
    const LevelObject* worker = LevelInstance.GetWorker(n);
    const WorkerTask* task = worker ? worker->Payload.Task() : nullptr;
    if (!IsBusy(worker) || !task || !task->WorkRevPath.empty() || task->WorkPath.size() != 1) continue;
    const Point centre = worker->Centre();
    const Point to{task->WorkDest.x - centre.x, task->WorkDest.y - centre.y};
    if (VectorLength(to) < GetWorkerSpeed()) return true;
  }
  return false;
}

// Drops the last hired place, and the worker in it must be idle: with three hired, worker 2 busy
// and worker 1 free, workers 1 and 2 swap and WorkersHired becomes 2; with no free worker below,
// nothing changes.
void GameLogic::ReleaseExtraWorker() {
  Level& level = LevelInstance;
  const int last = RegularWorkerCount() - 1;
  if (last < 0) return;
  if (IsBusy(level.GetWorker(last))) {
    // The leaving worker must be a free one: it takes the last hired place.
    int free = last - 1;
    while (free >= 0 && IsBusy(level.GetWorker(free))) --free;
    if (free < 0) return;
    level.Workers.Swap(static_cast<size_t>(free), static_cast<size_t>(last));
  }
  level.WorkersHired = last;
}

// A looping sound from an earlier start is stopped first; only a looping sound's id is kept, so a
// one-shot sound cannot be stopped later.
void GameLogic::StartWorkSound(LevelObject* object) {
  const ObjectRecord* record = WorkRecord(object);
  if (!record || record->workTime <= 0) return;
  SoundManager* sound = SoundManager::instance;
  if (object->WorkSound != 0 && sound) sound->StopSound(object->WorkSound);
  object->WorkSound = 0;
  const WorkSoundRecord* played = FindWorkSoundRecord(record->workSound);
  if (!played || !sound) return;
  const uint32_t id = sound->PlaySound(played->name.c_str(), played->loop != 0);
  if (played->loop != 0) object->WorkSound = id;
}

// -1 means the record has no timed work; otherwise the work animation 0..3 from the record is
// returned after the sound and the bar start.
int32_t GameLogic::StartWork(LevelObject* object) {
  const ObjectRecord* record = WorkRecord(object);
  if (!record || record->workTime < 1) return -1;
  StartWorkSound(object);
  Hud().ShowWorkProgress(object->ID, record->workTime, object->GetIndicatorPoint());
  return record->workAnim;
}

// Three passes in order of preference: a workable object that yields the kind and can be worked
// now, then a visible building whose next stage earns it, then an unordered resource linked to a
// building whose own stage earns it.
LevelObject* GameLogic::FindResourceSource(int kind) const {
  const Level& level = LevelInstance;
  if (kind < 0 || kind >= kResourceCount) return nullptr;
  for (LevelObject* object : level.Objects) {
    const ObjectRecord* record = WorkRecord(object);
    if (record && record->yield[kind] > 0 && (object->Has(FlagAvailable) || object->Has(FlagPulsing))) return object;
  }
  for (LevelObject* object : level.Objects) {
    if (object->Class != ClassBuilding || object->Has(FlagHidden)) continue;
    const NextStage stage = FindNextStage(object);
    if (stage && stage.record->income[kind] > 0) return object;
  }
  for (LevelObject* object : level.Objects) {
    if (object->Class != ClassResource || object->Has(FlagOrdered)) continue;
    const LevelObject* linked = object->Linked;
    const BuildingRecord* record = linked && linked->Class == ClassBuilding ? linked->Record.Building() : nullptr;
    if (record && record->income[kind] > 0) return object;
  }
  return nullptr;
}

// The state starts as SiteNoWorker and the checks run in order, so a site passing the worker type,
// pulsing and cost checks with no free worker of its type keeps SiteNoWorker.
void GameLogic::CheckSiteState() {
  SelectedSiteState = SiteNoWorker;
  const LevelObject* site = SelectedSite;
  if (!site || site->Class != ClassRoad) return;
  const LevelObject* target = site->Linked;
  const ObjectRecord* record = WorkRecord(target);
  if (!record) return;
  const int32_t type = record->workerSlot;
  if (!LevelInstance.HasWorkerType(type)) {
    SelectedSiteState = SiteNeedsWorkerType;
  } else if (!target->Has(FlagPulsing)) {
    SelectedSiteState = SiteUnavailable;
  } else if (!target->Has(FlagFree) && !CanAfford(target)) {
    SelectedSiteState = SiteUnaffordable;
  } else if (FindFreeWorker(type)) {
    SelectedSiteState = SiteReady;
  }
}

// ---- The command queue ----

bool GameLogic::QueueHasRoom() const {
  // A capacity of 0 or below means there is no queue at all.
  return state.QueueCapacity > 0 && static_cast<int32_t>(state.CommandQueue.size()) < state.QueueCapacity;
}

// Nothing here stops a site from going in twice; RestoreQueue skips sites already flagged before
// calling this.
void GameLogic::Enqueue(LevelObject* site) {
  site->Set(FlagQueued);
  state.CommandQueue.push_back(site);
}

// The flag is cleared even when the site is not in the queue, and only the first matching entry is
// removed.
void GameLogic::Unqueue(LevelObject* site) {
  site->Unset(FlagQueued);
  auto& queue = state.CommandQueue;
  auto found = std::find(queue.begin(), queue.end(), site);
  if (found != queue.end()) queue.erase(found);
}

// The pending site is dropped along with the queue.
void GameLogic::ClearQueue() {
  Hud().HideHint();
  for (LevelObject* site : state.CommandQueue) site->Unset(FlagQueued);
  state.CommandQueue.clear();
  state.PendingSite = nullptr;
}

void GameLogic::RestoreQueue(const std::vector<int32_t>& ids) {
  Level& level = LevelInstance;
  for (LevelObject* object : level.Objects) object->Unset(FlagQueued);
  state.CommandQueue.clear();
  // The easy difficulty's queue is restored too, not only the bought one.
  state.QueueCapacity = MarketQueueCapacity();
  // The count is fixed up front: with five ids and a capacity of 3, only the first three ids are
  // tried, and a skipped one does not leave room for the fourth.
  const size_t count = std::min(ids.size(), static_cast<size_t>(state.QueueCapacity));
  for (size_t i = 0; i < count; ++i) {
    LevelObject* site = level.FindObject(ids[i]);
    // Only a site can wait for a worker, and only once.
    if (!site || site->Class != ClassRoad || !site->Linked || site->Has(FlagQueued)) continue;
    Enqueue(site);
  }
}

// Writes a line such as "CommandQueue=(12,40)"; an empty queue writes no line at all.
void GameLogic::WriteCommandQueue(std::string& out) const {
  if (state.CommandQueue.empty()) return;
  out += "CommandQueue=(";
  for (size_t i = 0; i < state.CommandQueue.size(); ++i) {
    if (i > 0) out += ",";
    out += std::to_string(state.CommandQueue[i]->ID);
  }
  out += ")\n";
}
