// A click on a world object turned into play: a walker caught or a target
// popped in the click games, a collectible collected, a building's upgrade
// started, or a worker sent to a site; a site that cannot be worked says why,
// points at the remedy and waits in the command queue when there is room.
#include <algorithm>

#include "engine/data/format.h"
#include "game/level/controller_services.h"
#include "game/level/game_logic.h"
#include "game/world/game_data.h"
#include "game/world/level.h"
#include "game/world/road_graph.h"

namespace {

// A building whose next stage brings the worker type.
LevelObject* FindWorkerTypeBuilding(int32_t type) {
  for (LevelObject* object : LevelInstance.Objects) {
    const NextStage stage = FindNextStage(object);
    if (stage && stage.record->kind == BuildingRecord::KindWorkerType && stage.record->value == type) return object;
  }
  return nullptr;
}

}  // namespace

WString GameLogic::MissingResources(const int32_t (&cost)[4], LevelObject*& source) {
  WString list;
  source = nullptr;
  for (int r = 0; r < kResourceCount; ++r) {
    if (StockCovers(r, cost[r])) continue;
    list += FormatW(u"%d%c", cost[r] - LevelInstance.Resources[r], ResourceGlyph(r));
    Hud().FlashResourceIcon(r);
    if (!source) source = FindResourceSource(r);
  }
  return list;
}

void GameLogic::OnObjectClick(LevelObject* object) {
  // In the end phase a collectible counts only while the result waits for
  // it; once the result is computed a press only shortens the end.
  if (EndTimer >= 0 && (ResultComputed || !(object && object->Class == ClassCollectible))) return;
  SelectedSite = nullptr;
  HoveredObject = nullptr;
  if (IsMiniGameMode(LevelInstance.GameMode)) {
    if (object) CatchInMiniGame(object);
    return;
  }
  if (!object) {
    Hud().HideHint();
    return;
  }
  switch (object->Class) {
    case ClassCollectible:
      Collect(object);
      break;
    case ClassBuilding:
      ClickBuilding(object);
      break;
    case ClassRoad:
      if (object->Linked) ClickSite(object);
      break;
    default:
      break;
  }
}

void GameLogic::CatchInMiniGame(LevelObject* object) {
  LevelObject* caught = nullptr;
  if (object->Class == ClassRoad) {
    LevelObject* target = object->Linked;
    if (!target || target->Has(FlagHidden) || target->Has(FlagDone)) return;
    PlaySoundIfAny("collect_click");
    LevelInstance.AddOverlayEffect("hh_click", target->Centre());
    target->SetAlphaState(-2, target->GetAlpha() * 5);
    caught = target;
  } else if (object->Class == ClassWorker && !object->Has(FlagDone)) {
    PlaySoundIfAny("collect_click");
    object->AttachEffect("hh_click");
    object->SetAlphaState(-1, 0);
    caught = object;
  } else {
    return;
  }
  caught->Set(FlagDone);
  CountQuestStep(QuestObjects[1], -caught->ObjID);
}

void GameLogic::Collect(LevelObject* collectible) {
  collectible->Set(FlagOrdered);
  collectible->SetAlphaState(-1, kWholeFadeMs);
  if (collectible->Has(FlagAnimated) && collectible->Anim) collectible->Anim->Step = 0;
  CountQuestStep(Collectibles[2], -collectible->ObjID);
  PlaySoundIfAny("collect_click");
  LevelInstance.AddOverlayEffect("collectible", collectible->Centre());
}

void GameLogic::ClickBuilding(LevelObject* building) {
  SelectedSite = building;
  HoveredObject = building;
  const NextStage stage = FindNextStage(building);
  if (!stage || !Hud().IsUpgradeTimerDone(building->ID)) return;
  // A building's icons stand half its indicator offset from its centre.
  const Point centre = building->Centre();
  const Point offset = building->GetIndicatorOffset();
  const Point icon{centre.x + offset.x * 0.5f, centre.y + offset.y * 0.5f};
  if (!StockCovers(stage.record->cost)) {
    LevelObject* source = nullptr;
    const WString missing = MissingResources(stage.record->cost, source);
    if (source) Hud().PointAt(source);
    Hud().ShowHint(GameText(u"insuf_res") + u"\\" + missing, building->Box);
    Hud().ShowCommandIcon(false, icon, building->ID);
    return;
  }
  StartUpgrade(building);
  ClearHover();
  building->TriggerDialog(2);
  Hud().ShowCommandIcon(true, icon, building->ID);
}

void GameLogic::ClickSite(LevelObject* site) {
  LevelObject* target = site->Linked;
  const bool ordered = target->Has(FlagOrdered);
  const LevelObject* after = target->Linked;
  const bool wasQueued = site->Has(FlagQueued);
  if (ordered && after && after->Class == ClassResource) {
    if (wasQueued) {
      Unqueue(site);
    } else if (QueueHasRoom()) {
      Enqueue(site);
    }
  }
  if (ordered && !target->Has(FlagRespawning)) return;
  SelectedSite = site;
  HoveredObject = site;
  if (!ordered && SelectedSiteState == SiteReady) {
    Hud().PointAt(nullptr);
    SendWorker();
    SelectedSite = nullptr;
    Hud().ShowCommandIcon(true, target->GetIndicatorPoint(), site->ID);
    return;
  }
  RefuseSite(site, target, wasQueued);
}

void GameLogic::RefuseSite(LevelObject* site, LevelObject* target, bool wasQueued) {
  if (target == state.RefusedSite) {
    state.RefusedClickCount += 1;
    if (state.RefusedClickCount >= 5) AwardAchievement(12);
  } else {
    state.RefusedSite = target;
    state.RefusedClickCount = 1;
  }
  // One click changes the queue once: a site that the click already put in or
  // took out (an ordered one that leads on to a resource) stays as it is now,
  // and needs neither room nor keeping.
  const bool changed = wasQueued != site->Has(FlagQueued);
  const bool room = changed || QueueHasRoom();
  const ObjectRecord* record = WorkRecord(target);
  const int32_t type = record ? record->workerSlot : 0;
  WString hint;
  LevelObject* arrow = nullptr;
  bool queueable = true;
  switch (SelectedSiteState) {
    case SiteUnavailable: {
      LevelObject* blocker = FindPathBlocker(type, site);
      if (!room || blocker) {
        hint = GameText(u"path_blocked");
        arrow = blocker;
        queueable = false;
      }
      break;
    }
    case SiteUnaffordable: {
      static const int32_t kFree[4] = {};
      const WString missing = MissingResources(record ? record->cost : kFree, arrow);
      hint = GameText(u"insuf_res") + u"\\" + missing;
      break;
    }
    case SiteNeedsWorkerType:
      arrow = FindWorkerTypeBuilding(type);
      hint = GameText(u"no_free_workers");
      break;
    default:
      if (room) break;
      if (IsWorkerArriving()) {
        state.PendingSite = site;
        return;
      }
      if (FindNextStage(state.HouseBuilding)) arrow = state.HouseBuilding;
      hint = GameText(u"no_free_workers");
      break;
  }
  if (wasQueued) {
    // A click on a queued site that is still refused takes it out again.
    hint.clear();
    if (!changed) Unqueue(site);
  } else {
    if (changed || (queueable && QueueHasRoom())) {
      if (!changed) Enqueue(site);
      Hud().PointAt(nullptr);
    } else {
      Hud().ShowCommandIcon(false, target->GetIndicatorPoint(), site->ID);
    }
    if (arrow) Hud().PointAt(arrow);
  }
  if (!hint.empty()) Hud().ShowHint(hint, target->Box);
}

bool GameLogic::PendingClickWaits(const LevelObject& site) const {
  const LevelObject* target = site.Linked;
  const bool sendable = target && !target->Has(FlagOrdered) && SelectedSiteState == SiteReady;
  const bool quietRefusal = SelectedSiteState == SiteReady || SelectedSiteState == SiteNoWorker;
  return !sendable && quietRefusal && !QueueHasRoom() && IsWorkerArriving();
}

void GameLogic::SendWorker() {
  LevelObject* site = SelectedSite;
  LevelObject* target = site ? site->Linked : nullptr;
  const ObjectRecord* record = WorkRecord(target);
  LevelObject* worker = record ? FindFreeWorker(record->workerSlot) : nullptr;
  WorkerTask* task = worker ? worker->Payload.Task() : nullptr;
  SelectedSiteState = SiteNoWorker;
  if (!task) return;
  if (!FindPath(record->workerSlot, site, task->WorkPath)) {
    task->WorkPath.clear();
    return;
  }
  if (!target->Has(FlagFree) && !PayCost(target)) {
    task->WorkPath.clear();
    return;
  }
  task->WorkRevPath.assign(task->WorkPath.rbegin(), task->WorkPath.rend());
  target->Unset(FlagAvailable | FlagPulsing);
  target->Set(FlagOrdered);
  target->SetAlphaState(0, 0);
  task->WorkDest = LevelInstance.GetNodePosition(task->WorkPath.back());
  worker->Box.x = task->WorkDest.x;
  worker->Box.y = task->WorkDest.y;
  worker->Set(FlagBusy);
  worker->SetVisible(true);
  worker->SetWorkerAnim(0);
  if (worker == LevelInstance.GetWorker(4)) AwardAchievement(19);
  PlaySoundIfAny("worker_out");
  Hud().ShowFreeWorkers(CountFreeWorkers());
  SelectedSite = nullptr;
}

void GameLogic::ProcessQueue() {
  if (state.ExtraWorkerEnded) return;
  Hud().ShowFreeWorkers(CountFreeWorkers());
  LevelObject* const selected = SelectedSite;
  if (LevelObject* pending = state.PendingSite) {
    SelectedSite = pending;
    CheckSiteState();
    // The kept click is made again once it would not just be kept again: it
    // is sent, queued, or refused with its hint.
    if (!PendingClickWaits(*pending)) {
      state.PendingSite = nullptr;
      OnObjectClick(pending);
    }
    SelectedSite = selected;
    CheckSiteState();
  }
  auto& queue = state.CommandQueue;
  for (size_t i = 0; i < queue.size();) {
    LevelObject* site = queue[i];
    const LevelObject* target = site->Linked;
    if (!target) {
      Unqueue(site);
      continue;
    }
    if (target->Has(FlagRespawning)) {
      ++i;
      continue;
    }
    if (target->Has(FlagOrdered) || target->Has(FlagBusy)) {
      // A site that leads on to another resource keeps its place.
      if (target->Linked && target->Linked->Class == ClassResource) {
        ++i;
      } else {
        Unqueue(site);
      }
      continue;
    }
    SelectedSite = site;
    CheckSiteState();
    if (SelectedSiteState != SiteReady) {
      ++i;
      continue;
    }
    Unqueue(site);
    OnObjectClick(site);
    break;
  }
  SelectedSite = selected;
  CheckSiteState();
}
