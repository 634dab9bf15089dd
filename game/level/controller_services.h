#pragma once
// The engine services the controller's parts use, each safe to call when the
// service does not exist (tools, tests and fuzzing run without some).
#include "engine/data/player_profiles.h"
#include "engine/data/string_table.h"
#include "engine/platform/wstring.h"
#include "engine/sound/sound_manager.h"

// The player's easy difficulty is on.
bool IsEasyDifficulty();
// The level is one of workers (objectives or quest), not a click game.
bool IsWorkerLevel();
// Sites the command queue may hold: the bought queue upgrade (at most 3), or
// 3 with the easy difficulty.
int32_t MarketQueueCapacity();
