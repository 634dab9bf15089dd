#pragma once
// The screens of the game and the state they share across the process. Every
// screen is one static object for the whole run, reached through its
// instance pointer here, so that the level screens and the menus switch to
// each other without including each other's headers. Tests may put a
// stand-in there.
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

// The story page the story pages screen shows next (0 is stage 1's opening).
extern int32_t ComicNumber;
// The stage select came back from a stage's closing page and scrolls on.
extern bool ReturnedFromComic;
// The castle item to present as newly bought, or -1.
extern int32_t NewItemIndex;
// Every level, stage and story page open (the typed unlock word in cheat
// mode); never saved.
extern bool UnlockAll;
// The word that, typed in cheat mode on the map or the stage select,
// switches UnlockAll.
constexpr const char* kUnlockWord = "unlock";
