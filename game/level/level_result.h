#pragma once
// What a finished level earned: its medal grade by the time used, won or
// lost, the stars, crystals and score, and how they go into the player's
// progress. Pure functions of the facts at the level's end, so that the
// formulas can be checked on their own.
#include <cstdint>

struct LevelRecord;
struct ProgressRecord;

// The forced result of a level (the cheat words, the menu's debug buttons).
enum LevelResult : int32_t { LevelNone = -1, LevelLost = 1, LevelWon = 2, LevelWonWithQuest = 3 };

// 0, 1 or 2 by the whole seconds used: 2 within the Redline, 1 within the
// Deadline, else 0.
int32_t MedalGrade(int32_t levelTime, int32_t deadline, int32_t redline, int32_t remainingMs);

// The facts of a level at its end.
struct LevelEndFacts {
  int32_t gameMode = 0;
  int32_t stage = 1;
  int32_t levelTime = 360;
  int32_t deadline = 240;
  int32_t redline = 120;
  int32_t remainingMs = 0;     // left on the level timer
  bool timerFinished = false;  // the level timer ran out
  bool walkerGotThrough = false;  // a mini-game ended by a walker (Lost set during play)
  bool questDone = false;         // every part of the level quest is complete
  int32_t forcedResult = LevelNone;
  bool easy = false;              // the player's easy difficulty
  int32_t questObjectsDone = 0;
};

struct LevelOutcome {
  int32_t grade = 0;
  bool won = false;
  bool quest = false;  // counts for the stars (objectives levels only)
  bool lost = false;   // GameLogic::Lost after the level
  int32_t starValue = 0;  // 0 lost, 1 won, 2 won with the quest
  int32_t baseCrystals = 0;
  int32_t questCrystals = 0;
  int32_t score = 0;
};

// The value-table keys of a won level's crystals, formatted with the stage
// and the grade + 1: the first win at a grade, a win again at a grade already
// earned, and the level's quest done.
inline constexpr const char* kFirstWinCrystalsKey = "ct_crystals_ep%d_level_%d";
inline constexpr const char* kRepeatWinCrystalsKey = "ct_crystals_ep%d_level_repeat_%d";
inline constexpr const char* kQuestCrystalsKey = "ct_crystals_ep%d_quest_%d";

// The outcome; record is the level's progress before this end (null when
// the stage and level name none), for the repeat crystals. Crystal values
// come from the value table (1 when a key is missing).
LevelOutcome JudgeLevel(const LevelEndFacts& facts, const LevelRecord* record);

// Crystals, stars and the best score of a won level into the progress.
// Returns whether the score is a new best (the score text says "new record").
bool RecordOutcome(const LevelOutcome& outcome, ProgressRecord& progress, LevelRecord* record);
