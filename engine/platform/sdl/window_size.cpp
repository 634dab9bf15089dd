#include "engine/platform/sdl/window_size.h"

#include <cstdint>

#include <SDL.h>
#include <SDL_syswm.h>

namespace {

// The X server's answer, until the window may have changed.
struct KnownSize {
  uint32_t windowId = 0;
  int width = 0;
  int height = 0;
};
KnownSize knownSize;

// After a change of ours, every read asks for a while: a window manager may grant
// the asked size late, and SDL sends no event for a size it already took
// as granted.
constexpr uint32_t kAskAfterChangeMs = 3000;
uint32_t askUntil = 0;

bool AskingAfterChange() { return static_cast<int32_t>(askUntil - SDL_GetTicks()) > 0; }

#if defined(SDL_VIDEO_DRIVER_X11)
// The X server's connection and window of an SDL window; false on other
// window systems.
bool X11WindowOf(SDL_Window* window, Display*& display, Window& xWindow) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  display = info.info.x11.display;
  xWindow = info.info.x11.window;
  return true;
}
#endif

// The window's size as the X server has it; false on other window systems.
bool AskX11WindowSize(SDL_Window* window, int& width, int& height) {
#if defined(SDL_VIDEO_DRIVER_X11)
  Display* display = nullptr;
  Window xWindow = 0, root = 0;
  int x = 0, y = 0;
  unsigned int w = 0, h = 0, border = 0, depth = 0;
  if (!X11WindowOf(window, display, xWindow) ||
      !XGetGeometry(display, xWindow, &root, &x, &y, &w, &h, &border, &depth)) {
    return false;
  }
  width = static_cast<int>(w);
  height = static_cast<int>(h);
  return true;
#else
  (void)window;
  (void)width;
  (void)height;
  return false;
#endif
}

// The pointer relative to the window, wherever it is on the window's screen;
// false on other window systems.
bool AskX11Pointer(SDL_Window* window, int& x, int& y) {
#if defined(SDL_VIDEO_DRIVER_X11)
  Display* display = nullptr;
  Window xWindow = 0, root = 0, child = 0;
  int rootX = 0, rootY = 0;
  unsigned int buttons = 0;
  return X11WindowOf(window, display, xWindow) &&
         XQueryPointer(display, xWindow, &root, &child, &rootX, &rootY, &x, &y, &buttons);
#else
  (void)window;
  (void)x;
  (void)y;
  return false;
#endif
}

#if defined(SDL_VIDEO_DRIVER_X11)
// A window manager redirects what its screen's windows ask for (it selects
// that on the root window), and no other client may.
bool WindowManagerRuns(Display* display, Window xWindow) {
  XWindowAttributes window, root;
  return XGetWindowAttributes(display, xWindow, &window) && XGetWindowAttributes(display, window.root, &root) &&
         (root.all_event_masks & SubstructureRedirectMask) != 0;
}
#endif

bool ReadX11WindowSize(SDL_Window* window, int& width, int& height) {
  const uint32_t id = SDL_GetWindowID(window);
  if (id == 0 || id != knownSize.windowId || AskingAfterChange()) {
    if (!AskX11WindowSize(window, width, height)) return false;
    knownSize = {id, width, height};
  }
  width = knownSize.width;
  height = knownSize.height;
  return true;
}

}  // namespace

void ForgetWindowSize() { knownSize = {}; }

void CoverScreenWithoutWindowManager(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  Display* display = nullptr;
  Window xWindow = 0;
  SDL_Rect screen;
  if ((SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) == 0 || !X11WindowOf(window, display, xWindow) ||
      WindowManagerRuns(display, xWindow) || SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window), &screen) != 0) {
    return;
  }
  XMoveResizeWindow(display, xWindow, screen.x, screen.y, static_cast<unsigned>(screen.w),
                    static_cast<unsigned>(screen.h));
  XRaiseWindow(display, xWindow);
  XFlush(display);
  WatchWindowSize();
#else
  (void)window;
#endif
}

void WatchWindowSize() {
  ForgetWindowSize();
  askUntil = SDL_GetTicks() + kAskAfterChangeMs;
}

void ReadWindowPixelSize(SDL_Window* window, int& width, int& height) {
  if (!ReadX11WindowSize(window, width, height)) SDL_GL_GetDrawableSize(window, &width, &height);
}

bool ReadPointerOutsideWindow(SDL_Window* window, int& x, int& y) {
  if (AskX11Pointer(window, x, y)) return true;
  int globalX = 0, globalY = 0, left = 0, top = 0;
  SDL_GetGlobalMouseState(&globalX, &globalY);
  SDL_GetWindowPosition(window, &left, &top);
  x = globalX - left;
  y = globalY - top;
  return true;
}

void ReadWindowPointerSize(SDL_Window* window, int& width, int& height) {
  // X's pointer positions are pixels of the window.
  if (!ReadX11WindowSize(window, width, height)) SDL_GetWindowSize(window, &width, &height);
}
