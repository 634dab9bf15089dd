#include "engine/platform/sdl/end_requests.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <signal.h>

#include <atomic>
#include <cstdio>

namespace {

std::atomic<bool> hangUp{false};  // set by the signal handler
bool displayLost = false;         // set on the main thread, inside the Xlib call
bool displayLostTaken = false;

static_assert(std::atomic<bool>::is_always_lock_free, "a signal handler may only touch lock-free atomics");

void OnHangUp(int) { hangUp.store(true); }

#if defined(SDL_VIDEO_DRIVER_X11)
// Called by Xlib after its report of the lost connection; returning lets
// the Xlib call return instead of ending the process.
void OnLostDisplay(Display*, void*) {
  if (!displayLost) std::fputs("olvani: the connection to the display was lost; ending\n", stderr);
  displayLost = true;
}

int QuietIOError(Display*) { return 0; }

// Requests on their way when the server went can still come back as errors
// after the loss; Xlib's default handler would end the process from inside
// the call, the saves unwritten. Before the loss, errors go on as before.
using XErrorHandlerFunction = int (*)(Display*, XErrorEvent*);
XErrorHandlerFunction errorHandlerBefore = nullptr;

int OnXError(Display* display, XErrorEvent* error) {
  if (displayLost) return 0;
  return errorHandlerBefore ? errorHandlerBefore(display, error) : 0;
}
#endif

}  // namespace

// A game started with the hang-up ignored (nohup, "trap '' HUP") keeps it
// ignored, as SDL leaves SIGINT and SIGTERM to a handler it did not set.
void WatchForHangUp() {
  struct sigaction before {};
  if (sigaction(SIGHUP, nullptr, &before) != 0 || before.sa_handler != SIG_DFL) return;
  struct sigaction action {};
  action.sa_handler = OnHangUp;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGHUP, &action, nullptr);
}

void WatchForLostDisplay(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
  // Xlib's own report names neither the program nor what follows: ours does.
  XSetIOErrorHandler(QuietIOError);
  XSetIOErrorExitHandler(info.info.x11.display, OnLostDisplay, nullptr);
  const XErrorHandlerFunction current = XSetErrorHandler(OnXError);
  if (current != OnXError) errorHandlerBefore = current;
#else
  static_cast<void>(window);
#endif
}

bool IsDisplayLost() { return displayLost; }

bool TakeEndRequest() {
  if (hangUp.exchange(false)) return true;
  if (displayLost && !displayLostTaken) {
    displayLostTaken = true;
    return true;
  }
  return false;
}
