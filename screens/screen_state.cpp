/*
 * Defines one static object for each menu screen and gives each to the rest of the program through
 * a Mode pointer, along with three flags the screens share. The objects sit in an unnamed
 * namespace, so other files reach a screen only through its pointer.
 */
#include "screens/screen_state.h"

#include "screens/mode_castle.h"
#include "screens/mode_comics.h"
#include "screens/mode_credits.h"
#include "screens/mode_map.h"
#include "screens/mode_market.h"
#include "screens/mode_menu.h"
#include "screens/mode_splash.h"
#include "screens/mode_stage.h"
#include "screens/mode_trophy.h"

// The menus' screens; the in-game screen defines its own pointer.
namespace {

ModeSplash splashScreen;
ModeMenu menuScreen;
ModeCastle castleScreen;
ModeTrophy trophyScreen;
ModeComics comicsScreen;
ModeStage stageScreen;
ModeMap mapScreen;
ModeCredits creditsScreen;
ModeMarket marketScreen;

}  // namespace

// Each pointer holds the address of a static object, which is a constant, so it is set before any
// dynamic initialization runs.
Mode* ModeSplashInstance = &splashScreen;
Mode* ModeMenuInstance = &menuScreen;
Mode* ModeStageInstance = &stageScreen;
Mode* ModeMapInstance = &mapScreen;
Mode* ModeMarketInstance = &marketScreen;
Mode* ModeCastleInstance = &castleScreen;
Mode* ModeTrophyInstance = &trophyScreen;
Mode* ModeComicsInstance = &comicsScreen;
Mode* ModeCreditsInstance = &creditsScreen;

bool ReturnedFromComic = false;
int32_t NewItemIndex = -1;
bool UnlockAll = false;
