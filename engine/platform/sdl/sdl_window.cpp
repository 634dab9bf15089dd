#include "engine/platform/sdl/sdl_window.h"

#include <SDL2/SDL.h>

#include <cstdio>
#include <string>

#include "engine/platform/gl/gl_device.h"
#include "engine/platform/platform.h"
#include "engine/platform/sdl/end_requests.h"
#include "engine/platform/sdl/sdl_input.h"
#include "engine/platform/sdl/window_icon.h"
#include "engine/platform/sdl/window_size.h"
#include "engine/platform/utf.h"

namespace {

SDL_Window* mainWindow = nullptr;
bool windowShown = false;
bool systemBoxes = false;

bool SystemMessageBox(const WString& text, bool question) {
  const std::string utf8 = Utf16ToUtf8(text);
  fprintf(stderr, "olvani: %s\n", utf8.c_str());
  if (!question) {
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Error", utf8.c_str(), mainWindow);
    return false;
  }
  const SDL_MessageBoxButtonData buttons[] = {
      {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, "Yes"},
      {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "No"},
  };
  const SDL_MessageBoxData box = {SDL_MESSAGEBOX_INFORMATION, mainWindow, "Question", utf8.c_str(),
                                  2, buttons, nullptr};
  int chosen = 0;
  return SDL_ShowMessageBox(&box, &chosen) == 0 && chosen == 1;
}

void SetWindowIcon(SDL_Window* window) {
  // SDL only reads the pixels while it copies them into the window's icon.
  SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(WindowIconPixels), WindowIconSide,
                                                         WindowIconSide, 32, WindowIconSide * 4,
                                                         SDL_PIXELFORMAT_ARGB8888);
  if (!icon) return;
  SDL_SetWindowIcon(window, icon);
  SDL_FreeSurface(icon);
}

// A video driver of SDL's that shows no window anywhere.
bool ShowsNothing(const char* videoDriver) {
  for (const char* name : {"offscreen", "dummy", "evdev"}) {
    if (SDL_strcmp(videoDriver, name) == 0) return true;
  }
  return false;
}

}  // namespace

bool InitVideo() {
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");  // the end signals are ours (end_requests.h)
  // The click that activates the window acts: without this, SDL drops a
  // press that comes with the focus, as a window manager gives it.
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    fprintf(stderr, "olvani: video: %s\n", SDL_GetError());
    return false;
  }
  // Where no display can be opened SDL falls back to a driver that shows
  // nothing: the game would play unseen, holding the one-copy lock, until
  // killed. Such a driver serves only where it was asked for by name.
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!SDL_getenv("SDL_VIDEODRIVER") && driver && ShowsNothing(driver)) {
    const char* display = SDL_getenv("DISPLAY");
    if (display && *display) {
      fprintf(stderr, "olvani: video: the display \"%s\" could not be opened; there is nothing to show the game on\n",
              display);
    } else {
      fputs("olvani: video: DISPLAY is not set; there is nothing to show the game on\n", stderr);
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  WatchForEndSignals();
  return true;
}

// Closing a lost display would end the process from inside Xlib (on SDL's
// other connection to the same server), and SDL's video would destroy a
// lost window as DestroyMainWindow does; there is nothing left to close.
void QuitVideo() {
  if (!IsWindowLost()) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  StopWatchingEndSignals();
}

PixelSize AskDesktopSize(DesktopSizeQuery ask, int tries, uint32_t waitMs) {
  PixelSize size;
  for (int i = 0; i < tries; ++i) {
    if (i > 0) SleepMs(waitMs);
    if (ask(size) && size.width > 0 && size.height > 0) return size;
  }
  fputs("olvani: the desktop's size could not be read; taking 1024 x 768\n", stderr);
  return {1024, 768};
}

PixelSize GetDesktopSize() {
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return {1024, 768};  // headless: no desktop to ask
  // A busy X server may not have told SDL yet; its events bring the answer.
  return AskDesktopSize(
      [](PixelSize& size) {
        SDL_DisplayMode mode;
        if (SDL_GetDesktopDisplayMode(0, &mode) == 0 && mode.w > 0 && mode.h > 0) {
          size = {mode.w, mode.h};
          return true;
        }
        SDL_PumpEvents();
        return false;
      },
      40, 50);
}

bool CreateMainWindow(int width, int height, bool fullScreen, bool depthBuffer) {
  if (mainWindow) return true;
  Uint32 flags = SDL_WINDOW_HIDDEN;
  if (fullScreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  SetGlWindowAttributes(depthBuffer);
  mainWindow = SDL_CreateWindow("Olvani", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                flags | SDL_WINDOW_OPENGL);
  if (!mainWindow) {
    // Without OpenGL (a headless driver) the window still carries input; a
    // device that needs OpenGL then reports the failure.
    mainWindow = SDL_CreateWindow("Olvani", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                                  height, flags);
  }
  if (!mainWindow) {
    fprintf(stderr, "olvani: window: %s\n", SDL_GetError());
    return false;
  }
  SetWindowIcon(mainWindow);
  WatchForLostWindow(mainWindow);
  return true;
}

// SDL hides a window before it destroys it and waits for the server to say
// it is hidden: on a lost display, or for a window another client destroyed,
// that wait never ends, and there is no window left to destroy.
void DestroyMainWindow() {
  WatchForLostWindow(nullptr);  // what is said of the window from here on is of our doing
  if (mainWindow && !IsWindowLost()) SDL_DestroyWindow(mainWindow);
  mainWindow = nullptr;
  windowShown = false;
}

SDL_Window* GetMainWindow() { return mainWindow; }

void ShowMainWindow() {
  if (!mainWindow) return;
  SDL_ShowWindow(mainWindow);
  SDL_RaiseWindow(mainWindow);
  CoverScreenWithoutWindowManager(mainWindow);
  WatchWindowSize();  // a window manager sizes the window as it maps it
  windowShown = true;
}

bool IsMainWindowShown() { return windowShown; }

void RaiseMainWindow() {
  if (mainWindow) SDL_RaiseWindow(mainWindow);
}

void SetWindowTitle(const WString& title) {
  if (mainWindow) SDL_SetWindowTitle(mainWindow, Utf16ToUtf8(title).c_str());
}

void PumpWindowEvents(std::vector<WindowEvent>& out) {
  SDL_Event event;
  while (SDL_PollEvent(&event)) TranslateSdlEvent(event, MainWindowInput(), out);
  if (TakeEndRequest()) PushWindowEvent(out, {WindowMessage::Close});
}

// Without the video subsystem (a headless run, or after it was shut down)
// there is no cursor, and SDL's mouse state may already be freed.
void UseSystemCursor(bool system) {
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0 || IsWindowLost()) return;
  SDL_ShowCursor(system ? SDL_ENABLE : SDL_DISABLE);
}

void InstallSystemMessageBoxes() {
  SetMessageBoxHandler(SystemMessageBox);
  systemBoxes = true;
}

void ShowDeviceFailureBox() {
  if (!systemBoxes) {
    ShowMessageBox(Utf8ToUtf16(DeviceFailureText), false);
    return;
  }
  fprintf(stderr, "olvani: %s", DeviceFailureText);
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, DeviceFailureCaption, DeviceFailureText, nullptr);
}
