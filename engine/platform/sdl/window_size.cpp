#include "engine/platform/sdl/window_size.h"

#include <SDL.h>
#include <SDL_syswm.h>

namespace {

// The window's size as the X server has it; false on other window systems.
bool ReadX11WindowSize(SDL_Window* window, int& width, int& height) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  Window root = 0;
  int x = 0, y = 0;
  unsigned int w = 0, h = 0, border = 0, depth = 0;
  if (!XGetGeometry(info.info.x11.display, info.info.x11.window, &root, &x, &y, &w, &h, &border, &depth)) {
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

}  // namespace

void ReadWindowPixelSize(SDL_Window* window, int& width, int& height) {
  if (!ReadX11WindowSize(window, width, height)) SDL_GL_GetDrawableSize(window, &width, &height);
}

void ReadWindowPointerSize(SDL_Window* window, int& width, int& height) {
  // X's pointer positions are pixels of the window.
  if (!ReadX11WindowSize(window, width, height)) SDL_GetWindowSize(window, &width, &height);
}
