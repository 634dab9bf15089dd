#pragma once
// The level text: the one format of the shipped level files and of the
// player's saved level. Level::Load, Level::Save and LevelObject::WriteText
// are declared with their classes; these are the helpers they share.
#include <cstdint>
#include <string>

struct DialogRecord;

// "lvl_SS_LL.dat" of StageNum and LevelNum.
std::string GetLevelFileName();
// v rounded half up to n decimals, in float arithmetic; values too large for
// that stay as they are.
float RoundToDecimals(float v, int32_t n);
// "Dialog=(text,picture,placement,trigger,next,target,seconds)\n".
void WriteDialogLine(const DialogRecord& record, std::string& out);
