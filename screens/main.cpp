// The entry point: the game's first screen is the splash screen, which loads
// the shared resources (the game's data tables through their loader) and
// hands over to the main menu.
#include "engine/platform/program.h"
#include "game/level/mode_game.h"
#include "screens/screen_state.h"

int main(int argc, char** argv) { return RunProgram(argc, argv, ModeSplashInstance, &LoadGameData); }
