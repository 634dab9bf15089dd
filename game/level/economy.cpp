// The economy of an objectives or quest level: the four resources capped by
// the storage, payments, income, deliveries and the score of work.
#include <algorithm>
#include <cstdlib>

#include "engine/data/constants.h"
#include "engine/data/format.h"
#include "engine/data/numbers.h"
#include "game/level/controller_services.h"
#include "game/level/game_logic.h"
#include "game/world/game_data.h"
#include "game/world/level.h"
#include "game/world/road_graph.h"

// A null target has no record; otherwise the record holding the object's cost, yield and work
// time.
const ObjectRecord* WorkRecord(const LevelObject* target) { return target ? target->Record.Object() : nullptr; }

// True only when each resource's cost is covered by the stock; the first shortfall ends the check.
bool StockCovers(const int32_t (&cost)[4]) {
  for (int r = 0; r < kResourceCount; ++r) {
    if (!StockCovers(r, cost[r])) return false;
  }
  return true;
}

// A null object, or one without a record, costs nothing and is always affordable.
bool CanAfford(const LevelObject* object) {
  const ObjectRecord* record = WorkRecord(object);
  return !record || StockCovers(record->cost);
}

// Follows building, then its Linked construction, then that construction's Linked object; the next
// stage is found only when that object is a building with a building record.
NextStage FindNextStage(const LevelObject* building) {
  NextStage stage;
  if (!building || building->Class != ClassBuilding) return stage;
  stage.construction = building->Linked;
  stage.next = stage.construction ? stage.construction->Linked : nullptr;
  if (stage.next && stage.next->Class == ClassBuilding) stage.record = stage.next->Record.Building();
  // A chain that breaks anywhere gives a wholly empty stage, so callers never see a construction
  // without its next stage.
  if (!stage.record) stage = NextStage();
  return stage;
}

namespace {

// The stage whose construction leads to this one, or null for a chain's first.
const LevelObject* StageBefore(const LevelObject* stage) {
  // A linear scan of every object, so walking a chain back costs one scan per stage.
  for (const LevelObject* o : LevelInstance.Objects) {
    if (o->Class == ClassBuilding && o != stage && FindNextStage(o).next == stage) return o;
  }
  return nullptr;
}

}  // namespace

// The first resource-class object whose Linked is the building, or null when none is.
const LevelObject* FindPlotOf(const LevelObject* building) {
  for (const LevelObject* o : LevelInstance.Objects) {
    if (o->Class == ClassResource && o->Linked == building) return o;
  }
  return nullptr;
}

// Walks back to the chain's first stage, counting the steps, then adds the first stage's last
// ObjID digit and 1 for a plot: first ObjID 42, reached two steps back, with a plot gives 2 + 2 +
// 1 = 5.
int32_t StorageYieldBonus(const LevelObject* stage) {
  const LevelObject* first = stage;
  int32_t upgrades = 0;
  // A chain holds a few stages; the bound keeps a looped one from hanging.
  for (size_t steps = LevelInstance.Objects.size(); steps > 0; --steps) {
    const LevelObject* before = StageBefore(first);
    if (!before) break;
    first = before;
    upgrades += 1;
  }
  return first->ObjID % 10 + upgrades + (FindPlotOf(first) ? 1 : 0);
}

// The house building's centre, else the first start node's object's centre, else the origin.
Point GameLogic::HomePoint() const {
  if (state.HouseBuilding) return state.HouseBuilding->Centre();
  const RoadNode* home = LevelInstance.StartNodes[0];
  return home && home->Object ? home->Object->Centre() : Point();
}

// Resources never go below 0 or above the storage; what income and deliveries
// bring beyond it is counted as lost.
void GameLogic::AddCapped(int kind, int32_t amount, bool countLost) {
  Level& level = LevelInstance;
  // The sum is taken in 64 bits and floored at 0: with 8 stored, storage 10 and 5 added, the sum
  // is 13, 3 is counted as lost and 10 is kept.
  const int64_t sum = std::max<int64_t>(int64_t{level.Resources[kind]} + amount, 0);
  if (countLost) {
    const int64_t over = std::max<int64_t>(sum - level.StorageSpace, 0);
    // The lost counter saturates rather than wrapping.
    state.ResourcesLost[kind] = static_cast<int32_t>(std::min<int64_t>(state.ResourcesLost[kind] + over, INT32_MAX));
    Hud().SetLostCounter(kind, state.ResourcesLost[kind]);
  }
  // A negative storage space is treated as 0.
  level.Resources[kind] = static_cast<int32_t>(std::clamp<int64_t>(sum, 0, std::max(level.StorageSpace, 0)));
  Hud().SetResourceCounter(kind, level.Resources[kind]);
}

int32_t GameLogic::DeliveryAmount(const ObjectRecord& record, int kind) const {
  // The record's yield plus both bonuses, saturated: a yield of 3 with ExtraResources 1 and
  // YieldBonus 2 delivers 6.
  return SaturateToInt32(int64_t{record.yield[kind]} + state.ExtraResources + state.YieldBonus);
}

void GameLogic::CountForQuest(int kind, int32_t amount) {
  QuestResCollect[kind] = SaturateToInt32(int64_t{QuestResCollect[kind]} + amount);
  Hud().UpdateQuestProgress(kind, QuestResCollect[kind]);
}

// Adds one to the given counter and reports it under the entry the caller passes.
void GameLogic::CountQuestStep(int32_t& count, int32_t entry) {
  count = SaturateToInt32(int64_t{count} + 1);
  Hud().UpdateQuestProgress(entry, count);
}

void GameLogic::TestFullStorage() {
  const ProgressRecord* progress = PlayerProgress();
  // Achievement 20 is checked only with a profile that lacks it; any resource below the storage
  // ends the test.
  if (!progress || progress->HasAchievement(20)) return;
  for (int r = 0; r < kResourceCount; ++r) {
    if (LevelInstance.Resources[r] < LevelInstance.StorageSpace) return;
  }
  AwardAchievement(20);
}

bool GameLogic::PayCost(LevelObject* object) {
  // The whole cost is checked before anything is taken, so a payment is never partial.
  if (!CanAfford(object)) return false;
  if (const ObjectRecord* record = WorkRecord(object)) {
    for (int r = 0; r < kResourceCount; ++r) {
      if (record->cost[r] == 0) continue;
      LevelInstance.Resources[r] -= record->cost[r];
      Hud().SetResourceCounter(r, LevelInstance.Resources[r]);
      Hud().FlashResourceCounter(r, true);
    }
  }
  UpdateUpgradeArrows();
  return true;
}

// Adds n to every resource with the storage cap but without counting any overflow as lost.
void GameLogic::AddResources(int32_t n) {
  for (int r = 0; r < kResourceCount; ++r) {
    AddCapped(r, n, false);
    Hud().FlashResourceCounter(r, false);
  }
  TestFullStorage();
  UpdateUpgradeArrows();
}

// Each resource with income gets a gain pop-up at every visible building that adds to it, then the
// total is added, with its overflow counted as lost; the sound plays once when any resource paid.
void GameLogic::CollectIncome() {
  Level& level = LevelInstance;
  bool paid = false;
  for (int r = 0; r < kResourceCount; ++r) {
    if (level.Income[r] == 0) continue;
    paid = true;
    for (const LevelObject* b : level.Objects) {
      const BuildingRecord* record = b->Class == ClassBuilding ? b->Record.Building() : nullptr;
      if (record && record->income[r] != 0 && !b->Has(FlagHidden)) {
        Hud().ShowResourceGain(record->income[r], r, b->Centre());
      }
    }
    AddCapped(r, level.Income[r], true);
    if (Constants::instance && Constants::instance->countBldIncome) CountForQuest(r, level.Income[r]);
  }
  if (paid) PlaySoundIfAny("daily_income");
  TestFullStorage();
  UpdateUpgradeArrows();
}

// The floating text is "+" followed by the amount and glyph of each resource the record yields;
// the text shows only when one does.
void GameLogic::DeliverResources(LevelObject* object) {
  if (!object) return;
  WString text;
  if (const ObjectRecord* record = WorkRecord(object)) {
    for (int r = 0; r < kResourceCount; ++r) {
      if (record->yield[r] == 0) continue;
      const int32_t amount = DeliveryAmount(*record, r);
      if (text.empty()) text.push_back(u'+');
      text += FormatW(u"%d%c", amount, ResourceGlyph(r));
      AddCapped(r, amount, true);
      CountForQuest(r, amount);
      Hud().FlashResourceCounter(r, false);
    }
  }
  TestFullStorage();
  UpdateUpgradeArrows();
  if (!text.empty()) Hud().ShowFloatingText(text, HomePoint());
  // Clearing the flag makes a second delivery from the same object leave ObjectivesLeft unchanged.
  if (object->Has(FlagObjective)) {
    LevelInstance.ObjectivesLeft -= 1;
    object->Unset(FlagObjective);
  }
}

bool GameLogic::ScoreWork(LevelObject* object) {
  if (!object) return false;
  const ObjectRecord* record = WorkRecord(object);
  int32_t points = 0;
  if (record) {
    // Points are ten times the absolute work time plus the costs: work time -5 with costs 2, 0, 3,
    // 0 gives 100; a sum of 0 or less scores nothing.
    int64_t sum = std::abs(int64_t{record->workTime});
    for (int32_t cost : record->cost) sum += cost;
    points = SaturateToInt32(10 * sum);
  }
  if (points > 0) {
    Score = SaturateToInt32(int64_t{Score} + points);
    Hud().ShowScorePopup(points, object->Centre());
  }
  // A quest object's step is reported under minus its ObjID, as the quest panel's entries are
  // keyed.
  if (object->Has(FlagQuestObject)) CountQuestStep(QuestObjects[1], -object->ObjID);
  Hud().HideMessageArrowFor(object->ID);
  if (object->ObjID == 29) AwardAchievement(13);
  if (object->ObjID == 69) AwardAchievement(14);
  // True only for a record whose carry is not 0.
  return record && record->carry != 0;
}
