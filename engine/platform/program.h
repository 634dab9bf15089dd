#pragma once
// The program's start-up, main loop and end, for the entry point above every
// layer: one instance at a time, the save folder, the App and its services,
// the window at the chosen aspect, the graphics device, the first screen,
// then the main loop until the App ends it.
#include "engine/app/app.h"

class Mode;

// The process exit status: 0 after a normal run, for a second instance and
// when no window or device can be made; -1 when the first screen cannot be
// set (its Enter ends the program at once). Whichever step of the start-up
// fails, what was made before it is torn down in the shut-down order, so no
// thread outlives the program and the settings are saved. The game's data
// loader, when given, is installed as App::gameDataLoader.
int RunProgram(int argc, char** argv, Mode* firstScreen, App::GameDataLoader gameDataLoader = nullptr);
