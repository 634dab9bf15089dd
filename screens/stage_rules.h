#pragma once
// The rules of the stage select screen that need no screen: which panels
// are locked and bought, what a stage costs and how it is bought, how many
// crystals a stage has paid so far, and the thresholds of the drag gesture
// that scrolls the strip of panels.
#include <cstdint>

struct ProgressRecord;

// Panels 1..4 are the stages, 5 the to-be-continued panel; 0 and 6 are the
// plain walls at the ends of the strip.
constexpr int kComingPanel = 5;
constexpr int kLastPanel = 6;

struct StagePanelState {
  bool locked = false;
  bool bought = true;
};

// Panel 1 is open and bought; panel 5 is locked and counts as bought; a stage
// 2..4 is open by the stage rule (unlock_rules.h) and bought by its flag.
// Other panels are locked.
StagePanelState GetStagePanelState(const ProgressRecord& progress, int panel);

// "ct_stage_cost_n" of the value table, truncated and at least 0; 100 x n
// without it.
int32_t StagePrice(int stage);

// Every started stage that is not marked bought gets its bought flag (older
// progress files); true when a flag changed.
bool RepairStageFlags(ProgressRecord& progress);

// Pays price and marks stage 1..4 bought when the crystals suffice; false,
// with nothing changed, when they do not (or for another stage).
bool BuyStage(ProgressRecord& progress, int stage, int32_t price);

// What a won level of a stage pays by its grade: "ct_crystals_ep<s>_level_<g>"
// for g = 1..3, 0 for a missing or negative key.
struct StageCrystalValues {
  int32_t byGrade[3] = {};
};
StageCrystalValues GetStageCrystalValues(int stage);

// Over levels 1..10 of the stage: the value of the highest grade whose star
// entry is set, summed; levels without a star add nothing. Both counts stay
// within int32_t however large the values.
int32_t CrystalsReceived(const ProgressRecord& progress, int stage, const StageCrystalValues& values);
// Ten levels at the best grade.
int32_t CrystalsPossible(const StageCrystalValues& values);

// ---- The drag gesture ----
constexpr float kScrollDistance = 150.0f;  // a drag this far scrolls one panel at once
constexpr float kFirstStagePull = 100.0f;  // how far stage 1 can be pulled to the right
constexpr uint32_t kScrollLockMs = 500;  // between two scrolls, and from a scroll to a click

// dx is the press position minus the pointer (positive: the pointer moved left).
bool IsStageDrag(uint32_t heldMs, float dx);
// -1 scrolls towards stage 1 (the pointer moved right), +1 towards panel 5,
// 0 keeps the panel: a drag within 150 units, or a pull to the right at
// stage 1 that stays within its limit.
int StageDragScroll(float dx, int anchorStage);
// The drag as the strip follows it: at stage 1 no more than 100 units right.
float ClampStagePull(float dx, int anchorStage);
// The clock is unsigned and wraps, so the difference is taken unsigned.
bool ScrollLockPassed(uint32_t now, uint32_t lastScrollTime);
