// Building upgrades of an objectives or quest level: the start of one and the
// upgrade arrows, and the controller's tick: the extra worker's leave, the
// command queue, every running upgrade with its stage swap and completion,
// and the reveal; and buildings raised by a worker.
#include <algorithm>
#include <climits>

#include "game/level/controller_services.h"
#include "game/level/game_logic.h"
#include "game/world/game_data.h"
#include "game/world/level.h"
#include "game/world/road_graph.h"
#include "gui/gui_progress_bar.h"

namespace {

constexpr float kEndPhaseSpeed = 10.0f;

Point EffectPoint(const ParticleEffect& effect) {
  return {effect.Position.x + effect.Offset.x, effect.Position.y + effect.Offset.y};
}

}  // namespace

// The effect of a stage's kind: amount is the difference to the stage before
// on an upgrade, the value itself on a building raised by a worker.
void GameLogic::ApplyStageKind(LevelObject* stage, int32_t kind, int64_t amount, int32_t value) {
  Level& level = LevelInstance;
  switch (kind) {
    case BuildingRecord::KindStorage:
      // A store holds nothing at the least, and a smaller one no more than
      // its space.
      level.StorageSpace = static_cast<int32_t>(std::clamp<int64_t>(level.StorageSpace + amount, 0, INT32_MAX));
      for (int r = 0; r < kResourceCount; ++r) AddCapped(r, 0, false);
      state.YieldBonus += 1;
      HoveredObject = nullptr;  // its hint is built again
      break;
    case BuildingRecord::KindWorkers:
      level.AddHiredWorkers(amount);
      state.HouseBuilding = stage;
      ProcessQueue();
      break;
    case BuildingRecord::KindSpeed:
      level.WorkerSpeed = std::max(level.WorkerSpeed + static_cast<float>(amount), float{kLeastWorkerSpeed});
      break;
    case BuildingRecord::KindWorkerType:
      if (value > 0 && value < kWorkerTypeCount) level.WorkerTypes |= 1 << value;
      break;
    default:
      break;
  }
}

// An objective stage is done: its marker bursts and goes; any other stage's
// marker fades.
void GameLogic::FinishStageObjective(LevelObject* stage, bool withSound) {
  if (!stage->Has(FlagObjective)) {
    stage->DetachEffect(false);
    return;
  }
  stage->Unset(FlagObjective);
  if (withSound) PlaySoundIfAny("objective");
  if (stage->AttachedEffect) LevelInstance.AddOverlayEffect("objective_done", EffectPoint(*stage->AttachedEffect));
  LevelInstance.ObjectivesLeft -= 1;
  stage->DetachEffect(true);
}

void GameLogic::UpdateIncomeCounters() {
  for (int r = 0; r < kResourceCount; ++r) Hud().SetIncomeCounter(r, LevelInstance.Income[r]);
}

void GameLogic::StartUpgrade(LevelObject* building) {
  const NextStage stage = FindNextStage(building);
  if (!stage || !Hud().IsUpgradeTimerDone(building->ID) || !StockCovers(stage.record->cost)) return;
  Level& level = LevelInstance;
  for (int r = 0; r < kResourceCount; ++r) {
    level.Resources[r] -= stage.record->cost[r];
    Hud().SetResourceCounter(r, level.Resources[r]);
  }
  building->Set(FlagDone);
  Hud().StartUpgradeTimer(building->ID, stage.record->upgradeTime);
  PlaySoundIfAny("upgrade_start");
  UpdateUpgradeArrows();
}

void GameLogic::UpdateUpgradeArrows() {
  for (const LevelObject* b : LevelInstance.Objects) {
    // A stage fading out is going; one fading in (raised by a worker, its
    // fade outlasting the work bar) already stands.
    if (b->Has(FlagHidden) || b->Has(FlagBusy) || b->AlphaMode < 0) continue;
    const NextStage stage = FindNextStage(b);
    if (!stage) continue;
    const GUIProgressBar* timer = Hud().FindUpgradeTimer(b->ID);
    const bool visible = !timer || !timer->visible || timer->finished;
    Hud().SetUpgradeArrow(b->ID, visible, visible && StockCovers(stage.record->cost));
  }
}

void GameLogic::Tick() {
  if (state.ExtraWorkerEnded && CountFreeWorkers() > 0) {
    ReleaseExtraWorker();
    Hud().ShowFreeWorkers(CountFreeWorkers());
    state.ExtraWorkerEnded = false;
  }
  if (CountFreeWorkers() > 0 || !state.CommandQueue.empty()) ProcessQueue();
  for (LevelObject* building : LevelInstance.Objects) {
    if (building->Class == ClassBuilding) AdvanceUpgrade(building);
  }
  if (EndTimer > 0) return;
  RevealFrom(LevelInstance.StartNodes[0]);
  CheckSiteState();
}

void GameLogic::AdvanceUpgrade(LevelObject* b) {
  const NextStage stage = FindNextStage(b);
  GUIProgressBar* timer = stage ? Hud().FindUpgradeTimer(b->ID) : nullptr;
  if (!timer || !timer->visible || timer->finished) return;
  LevelObject* c = stage.construction;
  LevelObject* n = stage.next;
  timer->Advance(FrameMs() * (EndTimer >= 0 ? kEndPhaseSpeed : 1.0f));
  if (!timer->finished) {
    const int left = timer->GetTimeLeft();
    if (left >= kUpgradeSwapBeforeEndMs || n->Has(FlagBusy)) {
      // One second after the start the construction rises over the old stage.
      if (left < stage.record->upgradeTime * 1000 - 1000 && !c->Has(FlagBusy)) {
        c->Set(FlagBusy);
        c->SetVisible(true);
        c->SetAlphaState(1, 0);
        b->SetAlphaState(-1, 2000);
      }
      return;
    }
    b->SetVisible(false);
    n->SetVisible(true);
    n->Set(FlagBusy);
    n->SetAlphaState(1, 0);
    c->SetAlphaState(-1, 2000);
    Hud().FadeUpgradeTimer(b->ID);
    LevelInstance.AddOverlayEffect("build", n->Centre());
    PlaySoundIfAny(n->Has(FlagObjective) ? "objective" : "upgrade_complete");
    return;
  }
  CompleteUpgrade(b, stage, timer);
}

void GameLogic::CompleteUpgrade(LevelObject* b, const NextStage& stage, GUIProgressBar* timer) {
  Level& level = LevelInstance;
  LevelObject* c = stage.construction;
  LevelObject* n = stage.next;
  const BuildingRecord& next = *stage.record;
  static const BuildingRecord kNoStage;
  const BuildingRecord& before = b->Record.Building() ? *b->Record.Building() : kNoStage;
  timer->visible = false;
  for (int r = 0; r < kResourceCount; ++r) level.AddIncome(r, int64_t{next.income[r]} - before.income[r]);
  UpdateIncomeCounters();
  ApplyStageKind(n, next.kind, int64_t{next.value} - before.value, next.value);
  b->SetVisible(false);
  c->SetVisible(false);
  n->SetVisible(true);
  n->Unset(FlagBusy);
  if (SelectedSite == c) {
    SelectedSite = n;
    HoveredObject = nullptr;
  }
  UpdateUpgradeArrows();
  FinishStageObjective(n, false);
}

void GameLogic::CompleteBuilding(LevelObject* b) {
  if (!b) return;
  Level& level = LevelInstance;
  if (const BuildingRecord* record = b->Record.Building()) {
    for (int r = 0; r < kResourceCount; ++r) level.AddIncome(r, record->income[r]);
    UpdateIncomeCounters();
    ApplyStageKind(b, record->kind, record->value, record->value);
  }
  b->SetVisible(true);
  b->Unset(FlagBusy);
  if (FindNextStage(b)) UpdateUpgradeArrows();
  FinishStageObjective(b, true);
}
