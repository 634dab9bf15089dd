/*
 * Stage-select rules worked out from a ProgressRecord and the value table, without any screen.
 * Panel state combines the stage-open rule of unlock_rules with one bought bit per stage in
 * progress.flags, and buying and repairing set those bits. The crystal counts read each grade's
 * payout once into StageCrystalValues, then add up over a stage's level records. The drag helpers
 * turn a horizontal offset and a hold time into drag, scroll and clamp decisions.
 */
#include "screens/stage_rules.h"

#include <cmath>
#include <cstdint>

#include "engine/data/format.h"
#include "engine/data/numbers.h"
#include "engine/data/player_profiles.h"
#include "engine/data/value_table.h"
#include "engine/render/geometry.h"
#include "game/level/level_result.h"
#include "screens/screen_common.h"
#include "screens/unlock_rules.h"

namespace {

constexpr int kLevelsPaying = 10;  // the bonus level is not counted
constexpr int kGrades = 3;

// Stage s uses the base flag shifted left by s - 1, so stage 3 is shifted by 2; stage must be at
// least 1.
uint32_t BoughtFlag(int stage) { return ProgressStageBought << (stage - 1); }
uint32_t StartedFlag(int stage) { return ProgressStageStarted << (stage - 1); }

}  // namespace

StagePanelState GetStagePanelState(const ProgressRecord& progress, int panel) {
  StagePanelState state;
  if (panel == 1) return state;
  if (panel < 2 || panel > kStageCount) {
    state.locked = true;
    return state;
  }
  state.locked = !IsStageOpen(progress, panel);
  state.bought = (progress.flags & BoughtFlag(panel)) != 0;
  return state;
}

int32_t StagePrice(int stage) {
  // For example, stage 3 costs 300 when the table or its key is absent.
  const int32_t fallback = 100 * stage;
  const ValueTable* values = ValueTable::instance;
  return values ? values->GetCount(Format("ct_stage_cost_%d", stage), fallback) : fallback;
}

bool RepairStageFlags(ProgressRecord& progress) {
  const uint32_t before = progress.flags;
  for (int s = 1; s <= kStageCount; ++s) {
    // Only ever sets bits, so a second call finds nothing to change and returns false.
    if (progress.flags & StartedFlag(s)) progress.flags |= BoughtFlag(s);
  }
  return progress.flags != before;
}

bool BuyStage(ProgressRecord& progress, int stage, int32_t price) {
  // Having exactly the price is enough: 50 crystals buy a stage priced 50 and leave 0.
  if (stage < 1 || stage > kStageCount || price > progress.crystals) return false;
  progress.crystals -= price;
  progress.flags |= BoughtFlag(stage);
  return true;
}

StageCrystalValues GetStageCrystalValues(int stage) {
  StageCrystalValues out;
  const ValueTable* values = ValueTable::instance;
  if (!values) return out;
  for (int g = 1; g <= kGrades; ++g) {
    out.byGrade[g - 1] = values->GetCount(Format(kFirstWinCrystalsKey, stage, g), 0);
  }
  return out;
}

int32_t CrystalsReceived(const ProgressRecord& progress, int stage, const StageCrystalValues& values) {
  int64_t sum = 0;
  for (int level = 1; level <= kLevelsPaying; ++level) {
    const LevelRecord* record = progress.LevelRec(stage, level);
    if (!record) continue;
    // Grades are walked from 3 down, so only the best starred grade pays; stars on grades 1 and 2
    // pay byGrade[1].
    for (int g = kGrades; g >= 1; --g) {
      if (record->stars[g - 1] != 0) {
        sum += values.byGrade[g - 1];
        break;
      }
    }
  }
  return SaturateToInt32(sum);  // huge values give the largest count, not an overflow
}

int32_t CrystalsPossible(const StageCrystalValues& values) {
  // Widened to 64 bits first, so ten times a large grade-3 value cannot overflow before it is
  // saturated.
  return SaturateToInt32(int64_t{kLevelsPaying} * values.byGrade[kGrades - 1]);
}

bool IsStageDrag(uint32_t heldMs, float dx) { return heldMs > kDragDelayMs || std::fabs(dx) > kDragSlop; }

int StageDragScroll(float dx, int anchorStage) {
  // Written as "not greater" so that a NaN dx never scrolls.
  if (!(std::fabs(dx) > kScrollDistance)) return 0;
  // At stage 1, any rightward drag beyond 150 units is also beyond the 100-unit pull, so it never
  // scrolls.
  if (anchorStage == 1 && dx < -kFirstStagePull) return 0;
  return dx < 0 ? -1 : 1;
}

float ClampStagePull(float dx, int anchorStage) {
  return anchorStage == 1 && dx < -kFirstStagePull ? -kFirstStagePull : dx;
}

// For example, now 5 after a wrap with lastScrollTime 0xFFFFFE00 gives 517 ms, which passes.
bool ScrollLockPassed(uint32_t now, uint32_t lastScrollTime) { return now - lastScrollTime >= kScrollLockMs; }
