/*
 * Points the in-game screen's instance pointer at its static screen object, and starts the story
 * page number at 0.
 */
#include "game/level/screen_instances.h"

#include "game/level/mode_game.h"

Mode* ModeGameInstance = &ModeGameScreen;

int32_t ComicNumber = 0;
