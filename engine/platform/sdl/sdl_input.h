#pragma once
// SDL events to the game's window messages. Pure apart from the state record
// it is given, so that every rule can be checked with hand-made events.
#include <SDL.h>

#include <vector>

#include "engine/platform/window_event.h"

// The virtual key of a physical key position; 0 for keys the game has no name for.
int VirtualKeyOfScancode(SDL_Scancode scancode);

// Appends the messages one SDL event stands for and updates state.
void TranslateSdlEvent(const SDL_Event& event, WindowInputState& state,
                       std::vector<WindowEvent>& out);
