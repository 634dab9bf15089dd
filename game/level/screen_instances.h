#pragma once
// The screens of the game, each one static object for the whole run reached
// through its instance pointer here, and the story page that comes next. The
// in-game screen and the menus switch to each other through these alone:
// the menus (screens/) sit above the in-game screen and may include its
// headers, never the other way. The in-game screen defines its own pointer,
// the menus theirs (screens/screen_state.cpp). Tests may put a stand-in
// there.
#include <cstdint>

class Mode;

extern Mode* ModeSplashInstance;
extern Mode* ModeMenuInstance;
extern Mode* ModeStageInstance;
extern Mode* ModeMapInstance;
extern Mode* ModeMarketInstance;
extern Mode* ModeCastleInstance;
extern Mode* ModeTrophyInstance;
extern Mode* ModeComicsInstance;
extern Mode* ModeCreditsInstance;
extern Mode* ModeGameInstance;

// The story page the story pages screen shows next (0 is stage 1's opening):
// set by the menus, and by the in-game screen after a stage's last level.
extern int32_t ComicNumber;
