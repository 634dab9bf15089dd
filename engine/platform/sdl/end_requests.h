#pragma once
// Ends of the program that come from outside the window, turned by the pump
// into the same close request as a closed window or a termination signal, so
// that the program ends through its normal shut-down and saves what it
// always saves:
//   - SIGHUP, which a closing terminal or an ending session sends;
//   - the loss of the X server's connection. Xlib would end the process at
//     once from inside whatever call noticed it (the saves unwritten); the
//     program instead lets that call return, marks the display as lost, and
//     ends on the next pass of its loop. Xlib then refuses every further
//     request on that display, so drawing does nothing harmful; the window's
//     teardown is left out (SDL would wait on it for an answer that never
//     comes), and the shut-down itself needs no display.
struct SDL_Window;

// Installed once the video subsystem runs (SDL installs its own handlers
// for SIGINT and SIGTERM then), only where SIGHUP is at its default.
void WatchForHangUp();
// For a window on an X server; any other window system is left as it is.
void WatchForLostDisplay(SDL_Window* window);
// True once for each request that came in since the last call.
bool TakeEndRequest();
// The X server's connection was lost: nothing is left to close.
bool IsDisplayLost();
