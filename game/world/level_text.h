#pragma once
// The level text: the one format of the shipped level files and of the
// player's saved level. Level::Load, Level::Save and LevelObject::WriteText
// are declared with their classes; these are the helpers they share.
#include <cstdint>
#include <string>
#include <vector>

struct DialogRecord;

// "lvl_SS_LL.dat" of StageNum and LevelNum.
std::string GetLevelFileName();
// v rounded half up to n decimals, in float arithmetic; values too large for
// that stay as they are.
float RoundToDecimals(float v, int32_t n);
// "Dialog=(text,picture,placement,trigger,next,target,seconds)\n".
void WriteDialogLine(const DialogRecord& record, std::string& out);

// The numbers a level text holds, key by key, as the reader takes them.
// section is the section the key is read in: "Level", "Object" (every
// [Object] and [Worker] section), "Worker" (the [Worker] sections alone) or
// one of the HUD sections ("Upgrade", "Obstacle", "Bonus", "Trophy",
// "Objective"). places is how many numbers its value holds (0: a list as
// long as written). The reader takes every number through this list, so the
// tests that set each number to the ends of what it accepts find every key.
struct LevelTextKey {
  enum Kind { Int, Hex, Float };
  const char* section;
  const char* name;
  Kind kind;
  int places;
};
const std::vector<LevelTextKey>& LevelTextKeys();
