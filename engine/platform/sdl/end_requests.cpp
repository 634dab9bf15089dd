#include "engine/platform/sdl/end_requests.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <signal.h>

#include <atomic>
#include <cstdio>

namespace {

std::atomic<bool> endSignal{false};  // set by the signal handler
// Set on the main thread, inside the Xlib call that noticed the loss.
bool displayLost = false;
bool windowGone = false;
bool lossTaken = false;  // the loss was handed on as an end request

static_assert(std::atomic<bool>::is_always_lock_free, "a signal handler may only touch lock-free atomics");

void OnEndSignal(int) { endSignal.store(true); }

bool LossWaits() { return (displayLost || windowGone) && !lossTaken; }

#if defined(SDL_VIDEO_DRIVER_X11)
// Called by Xlib after its report of the lost connection; returning lets
// the Xlib call return instead of ending the process.
void OnLostDisplay(Display*, void*) {
  if (!displayLost) std::fputs("olvani: the connection to the display was lost; ending\n", stderr);
  displayLost = true;
}

int QuietIOError(Display*) { return 0; }

Display* watchedDisplay = nullptr;  // the main window's connection and window; null when there is none to watch
XID watchedWindow = 0;
Atom wmProtocols = None, wmDeleteWindow = None;
int glxFirstError = -1;  // the GLX extension's first error code; -1 without it

// The GLX errors that name a drawable or window the server does not know.
constexpr int kGlxBadDrawable = 2;
constexpr int kGlxBadCurrentWindow = 5;
constexpr int kGlxBadCurrentDrawable = 11;
constexpr int kGlxBadWindow = 12;

// The error says that the window or drawable it names does not exist.
bool NamesAResourceThatIsGone(const XErrorEvent& error) {
  if (error.error_code == BadWindow || error.error_code == BadDrawable) return true;
  if (glxFirstError < 0 || error.error_code < glxFirstError) return false;
  const int glx = error.error_code - glxFirstError;
  return glx == kGlxBadDrawable || glx == kGlxBadCurrentWindow || glx == kGlxBadCurrentDrawable ||
         glx == kGlxBadWindow;
}

// A request that fails on every frame would fill the log: each kind of
// error (the error, and the request it answers) is said once.
bool FirstOfItsKind(const XErrorEvent& error) {
  struct Kind {
    unsigned char error, request, minor;
  };
  static Kind said[32];
  static int count = 0;
  for (int i = 0; i < count; ++i) {
    if (said[i].error == error.error_code && said[i].request == error.request_code &&
        said[i].minor == error.minor_code) {
      return false;
    }
  }
  if (count < 32) said[count++] = {error.error_code, error.request_code, error.minor_code};
  return true;
}

// Only texts Xlib keeps itself: a handler must not talk to the server.
void SayXError(Display* display, const XErrorEvent& error) {
  if (!FirstOfItsKind(error)) return;
  char text[128] = "";
  XGetErrorText(display, error.error_code, text, sizeof text);
  char request[64] = "";
  if (error.request_code < 128) {  // the core protocol's requests have names in Xlib's table
    char number[8];
    std::snprintf(number, sizeof number, "%d", error.request_code);
    XGetErrorDatabaseText(display, "XRequest", number, "", request, sizeof request);
  }
  std::fprintf(stderr, "olvani: X error %s of request %d.%d%s%s%s on resource 0x%lx; the game goes on\n", text,
               error.request_code, error.minor_code, request[0] ? " (" : "", request, request[0] ? ")" : "",
               error.resourceid);
}

void NoteWindowGone() {
  if (!windowGone) std::fputs("olvani: the window was destroyed by another program; ending\n", stderr);
  windowGone = true;
}

// Requests on their way when the server went can still come back as errors
// after the loss, and so can the requests of the last frames once the
// window is gone, whatever they name (a switch to full screen asks where
// the window's parent lies): nothing of it is to tell.
int OnXError(Display* display, XErrorEvent* error) {
  if (displayLost || windowGone) return 0;
  const bool onTheWindow = watchedWindow != 0 && error->resourceid == watchedWindow;
  if (onTheWindow && NamesAResourceThatIsGone(*error)) {
    NoteWindowGone();
    return 0;
  }
  SayXError(display, *error);
  return 0;
}

// A close of the window (a window manager's, or another client's), or the
// server's word that the window was destroyed.
Bool IsEndOfTheWindow(Display*, XEvent* event, XPointer) {
  if (event->type == DestroyNotify) return event->xdestroywindow.window == watchedWindow;
  return event->type == ClientMessage && event->xclient.window == watchedWindow &&
         event->xclient.message_type == wmProtocols &&
         static_cast<Atom>(event->xclient.data.l[0]) == wmDeleteWindow;
}

// What the X server sent is read without being handled (SDL handles it at
// its next pump), and an end of the window among it is put back where it
// was. Reading also hears of a lost connection.
bool EndFromTheServerWaits() {
  if (!watchedDisplay || displayLost) return false;
  XEventsQueued(watchedDisplay, QueuedAfterReading);
  XEvent end;
  if (displayLost || !XCheckIfEvent(watchedDisplay, &end, IsEndOfTheWindow, nullptr)) return false;
  if (end.type == DestroyNotify) NoteWindowGone();
  XPutBackEvent(watchedDisplay, &end);
  return true;
}
#else
bool EndFromTheServerWaits() { return false; }
#endif

// What SDL has queued and not yet given out.
bool CloseFromSdlWaits() {
  if (SDL_WasInit(SDL_INIT_EVENTS) == 0) return false;
  if (SDL_HasEvent(SDL_QUIT)) return true;
  SDL_Event events[64];
  const int count = SDL_PeepEvents(events, 64, SDL_PEEKEVENT, SDL_WINDOWEVENT, SDL_WINDOWEVENT);
  for (int i = 0; i < count; ++i) {
    if (events[i].window.event == SDL_WINDOWEVENT_CLOSE) return true;
  }
  return false;
}

constexpr int kEndSignals[] = {SIGHUP, SIGINT, SIGTERM};

// Puts the handler in where the signal's disposition is from, and only there.
void ReplaceHandler(void (*from)(int), void (*to)(int)) {
  for (const int signal : kEndSignals) {
    struct sigaction before {};
    if (sigaction(signal, nullptr, &before) != 0 || before.sa_handler != from) continue;
    struct sigaction action {};
    action.sa_handler = to;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(signal, &action, nullptr);
  }
}

}  // namespace

// A game started with one of them ignored (nohup, "trap '' HUP") keeps it
// ignored, as SDL did with SIGINT and SIGTERM.
void WatchForEndSignals() { ReplaceHandler(SIG_DFL, OnEndSignal); }

void StopWatchingEndSignals() { ReplaceHandler(OnEndSignal, SIG_DFL); }

void WatchForLostWindow(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  watchedDisplay = nullptr;
  watchedWindow = 0;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
  Display* display = info.info.x11.display;
  // Xlib's own report names neither the program nor what follows: ours does.
  XSetIOErrorHandler(QuietIOError);
  XSetIOErrorExitHandler(display, OnLostDisplay, nullptr);
  XSetErrorHandler(OnXError);
  watchedDisplay = display;
  watchedWindow = info.info.x11.window;
  wmProtocols = XInternAtom(display, "WM_PROTOCOLS", False);
  wmDeleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
  int opcode = 0, firstEvent = 0;
  if (!XQueryExtension(display, "GLX", &opcode, &firstEvent, &glxFirstError)) glxFirstError = -1;
#else
  static_cast<void>(window);
#endif
}

bool IsWindowLost() { return displayLost || windowGone; }

bool TakeEndRequest() {
  if (endSignal.exchange(false)) return true;
  if (LossWaits()) {
    lossTaken = true;
    return true;
  }
  return false;
}

// Without a pump of SDL's: it would also take in what the player did
// meanwhile (the pointer's place, the focus) ahead of the messages of it.
bool EndIsWaiting() {
  if (endSignal.load() || LossWaits() || CloseFromSdlWaits()) return true;
  return EndFromTheServerWaits() || LossWaits();  // the reading may hear of a loss
}
