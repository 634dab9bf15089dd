/*
 * Turns the facts at a level's end into an outcome, then writes that outcome into the player's
 * progress. JudgeLevel grades the time used, settles won and quest from the timer, any forced
 * result and the mode, then picks crystals and the score. RecordOutcome must come after it: it
 * adds the crystals, raises the stars and adds only the gain in best score.
 */
#include "game/level/level_result.h"

#include <algorithm>

#include "engine/data/format.h"
#include "engine/data/numbers.h"
#include "engine/data/player_profiles.h"
#include "engine/data/value_table.h"
#include "game/world/level.h"

namespace {

// A reward never takes crystals.
int32_t CrystalValue(const char* pattern, int32_t stage, int32_t grade) {
  const ValueTable* values = ValueTable::instance;
  // Without a value table every reward is 1 crystal.
  return values ? values->GetCount(Format(pattern, stage, grade + 1), 1) : 1;
}

// Integer divisions throughout, as the published examples need them.
int32_t LevelScore(const LevelEndFacts& f, int32_t grade, int32_t starValue) {
  if (IsMiniGameMode(f.gameMode)) return SaturateToInt32(int64_t{f.questObjectsDone} * (grade + 1) * 100);
  const int32_t remaining = std::max(f.remainingMs, 0);
  const int32_t perPoint = starValue == 2 ? 100 : 200;
  // Example: starValue 1, 30000 ms left, grade 2 gives 150 plus 2000, times 3, which is 6450.
  return 10 * ((remaining / perPoint + 1000 * (starValue + 1)) * (grade + 1) / 10);
}

}  // namespace

int32_t MedalGrade(int32_t levelTime, int32_t deadline, int32_t redline, int32_t remainingMs) {
  // Example: levelTime 360 with 250500 ms left gives 110 seconds used, within a redline of 120, so
  // grade 2.
  const int32_t elapsed = levelTime - remainingMs / 1000;
  if (elapsed <= redline) return 2;
  if (elapsed <= deadline) return 1;
  return 0;
}

LevelOutcome JudgeLevel(const LevelEndFacts& f, const LevelRecord* record) {
  LevelOutcome out;
  out.grade = MedalGrade(f.levelTime, f.deadline, f.redline, f.remainingMs);
  if (IsMiniGameMode(f.gameMode) && f.walkerGotThrough) out.grade = 0;
  out.won = !f.timerFinished || f.easy;
  out.quest = f.questDone;
  // A forced result overrides the timer and the quest; LevelNone changes nothing.
  if (f.forcedResult == LevelLost) {
    out.won = out.quest = false;
  } else if (f.forcedResult == LevelWon) {
    out.won = true;
    out.quest = false;
  } else if (f.forcedResult == LevelWonWithQuest) {
    out.won = out.quest = true;
  }
  if (f.gameMode == ModeQuest) out.quest = false;
  if (IsMiniGameMode(f.gameMode)) {
    out.won = true;
    out.quest = false;
  } else {
    out.lost = !out.won;
  }
  // This comes after the mini-game override, so mini-games always get starValue 1.
  out.starValue = !out.won ? 0 : out.quest ? 2 : 1;

  if (IsMiniGameMode(f.gameMode)) {
    out.baseCrystals = std::max(f.questObjectsDone, 0) / 10;
    if (f.gameMode == ModePopUp) out.baseCrystals *= out.grade + 1;
  } else if (out.won) {
    const bool repeat = record && record->stars[out.grade] != 0;
    out.baseCrystals = CrystalValue(repeat ? kRepeatWinCrystalsKey : kFirstWinCrystalsKey, f.stage, out.grade);
    if (out.quest) out.questCrystals = CrystalValue(kQuestCrystalsKey, f.stage, out.grade);
  }
  out.score = LevelScore(f, out.grade, out.starValue);
  return out;
}

bool RecordOutcome(const LevelOutcome& outcome, ProgressRecord& progress, LevelRecord* record) {
  // What a player holds stays within what the progress holds.
  progress.crystals =
      SaturateToInt32(int64_t{progress.crystals} + outcome.baseCrystals + outcome.questCrystals);
  if (!record || !outcome.won) return false;
  // Lower grades are raised too, and max keeps stars already earned.
  for (int g = outcome.grade; g >= 0; --g) {
    record->stars[g] = static_cast<uint8_t>(std::max<int32_t>(record->stars[g], outcome.starValue));
  }
  int32_t& best = record->bestScore[outcome.grade];
  // A tie still counts as a new best, but only a higher score adds the difference to progress.
  const bool newBest = outcome.score >= best;
  if (best < outcome.score) {
    progress.score = SaturateToInt32(int64_t{progress.score} + outcome.score - best);
    best = outcome.score;
  }
  return newBest;
}
