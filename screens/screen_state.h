#pragma once
// The state the menu screens share across the process. The screens
// themselves and the next story page, which the in-game screen shares too,
// are declared below them (screen_instances.h).
#include <cstdint>

#include "game/level/screen_instances.h"

// The stage select came back from a stage's closing page and scrolls on.
extern bool ReturnedFromComic;
// The castle item to present as newly bought, or -1.
extern int32_t NewItemIndex;
// Every level, stage and story page open (the typed unlock word in cheat
// mode, screen_common.h); never saved.
extern bool UnlockAll;
