#pragma once
// Ends of the program that come from outside the window, turned by the pump
// into the same close request as a closed window, so that the program ends
// through its normal shut-down and saves what it always saves:
//   - SIGHUP, which a closing terminal or an ending session sends, and
//     SIGINT and SIGTERM (taken here rather than by SDL, whose quit event
//     is seen only as it pumps, so that a long load hears of them);
//   - the loss of the X server's connection. Xlib would end the process at
//     once from inside whatever call noticed it (the saves unwritten); the
//     program instead lets that call return, marks the display as lost, and
//     ends on the next pass of its loop. Xlib then refuses every further
//     request on that display, so drawing does nothing harmful;
//   - the loss of the window alone, destroyed by another client (a task
//     bar's forced close): the next request on it fails with an X error,
//     which Xlib's default handler answers with exit(1) from inside the call.
//     Such an error marks the window as gone instead, and the program ends
//     as after a lost display; every request that fails after that, on
//     whatever resource, fails quietly.
// Every other X error is said on stderr, once for each kind, and play goes
// on: no X error reaches Xlib's default handler. Once the window is lost,
// its teardown is left out (SDL would wait on it for an answer that never
// comes), and the shut-down itself needs no window.
struct SDL_Window;

// Installed once the video subsystem runs (asked not to install handlers
// of its own), for each of the three signals that is at its default.
void WatchForEndSignals();
// Their default again, as the video subsystem ends.
void StopWatchingEndSignals();
// For the main window on an X server (any other window system is left as it
// is); null once the program destroys the window itself.
void WatchForLostWindow(SDL_Window* window);
// True once for each request that came in since the last call.
bool TakeEndRequest();
// An end the next pump would deliver (a signal, a close of the window, a
// lost display or window), seen without taking it or any other event: long
// work of the main thread between two frames stops early on it.
bool EndIsWaiting();
// The display's connection or the window itself was lost: nothing is left
// to close.
bool IsWindowLost();
