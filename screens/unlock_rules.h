#pragma once
// What a player's progress opens: levels, story pages, stages and the
// market. A level counts as won when the first star of its record is set
// (any win sets it). UnlockAll (screen_state.h) opens everything except the
// market and the castle.
struct ProgressRecord;

// The last level of a stage before its bonus level.
constexpr int kLastLevel = 10;

// Stage 1..4, level 1..11; false outside.
bool IsLevelWon(const ProgressRecord& progress, int stage, int level);
// Level 1 always; 2..10 after the level before or once won; the bonus level
// 11 after level 5 or once won.
bool IsLevelOpen(const ProgressRecord& progress, int stage, int level);
// The level whose win opens this one (level - 1, or 5 for the bonus level);
// 0 for level 1, which is always open.
int LevelOpener(int level);
// The story-page icons of a stage's map: 7 the opening page (always), 8 the
// closing page (on stage 4 the page before level 10), 9 stage 4's closing page.
bool IsComicIconOpen(const ProgressRecord& progress, int stage, int icon);
// Stage 1 always; stage s after level 10 of stage s - 1.
bool IsStageOpen(const ProgressRecord& progress, int stage);
// Market and castle: level 10 of stage 1 won; UnlockAll does not count.
bool IsMarketUnlocked(const ProgressRecord& progress);
// Of the current player (false without one).
bool IsMarketUnlocked();
// 1 above zero, -1 below, 0 for zero and not a number.
int Sign(float x);
