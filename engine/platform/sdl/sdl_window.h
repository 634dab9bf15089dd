#pragma once
// The main window over SDL2: video start-up, the desktop size, the window
// (created hidden, shown by the first screen), its title, the cursor and the
// message boxes. No SDL header is included here, so game code may call it.
#include <cstdint>
#include <vector>

#include "engine/platform/graphics_device.h"
#include "engine/platform/window_event.h"
#include "engine/platform/wstring.h"

struct SDL_Window;

// SDL's video subsystem; false, with a line on stderr, when it cannot start
// or has nothing to show windows on (the program then ends without a box).
// Must run before the renderer is created.
bool InitVideo();
void QuitVideo();
// The primary desktop in pixels. A desktop that does not answer at once is
// asked again for up to about two seconds; 1024 x 768 (with a line on
// stderr) only when it never answers, or without SDL's video.
PixelSize GetDesktopSize();
// The asking itself, apart from SDL: ask until it gives a size, at most
// tries times with waitMs between; the fallback when it never does.
using DesktopSizeQuery = bool (*)(PixelSize& size);
PixelSize AskDesktopSize(DesktopSizeQuery ask, int tries, uint32_t waitMs);

// The hidden main window titled "Olvani", with a client area of width x
// height (full screen: the desktop), centred on the primary screen. It is made
// for OpenGL when the system can; otherwise as a plain window, for devices
// that do not draw through it.
bool CreateMainWindow(int width, int height, bool fullScreen, bool depthBuffer);
void DestroyMainWindow();
SDL_Window* GetMainWindow();  // null until CreateMainWindow succeeds
// Shows and focuses the window; the first screen calls it on its first frame.
void ShowMainWindow();
bool IsMainWindowShown();
// Brings the window to the front and gives it the keyboard focus.
void RaiseMainWindow();
void SetWindowTitle(const WString& title);

// Takes every waiting SDL event, never waiting for one, and appends the
// window messages they stand for (the state of MainWindowInput follows).
void PumpWindowEvents(std::vector<WindowEvent>& out);

// The system arrow (true) or no visible cursor while the game draws its own.
void UseSystemCursor(bool system);

// Installs SDL's message boxes as the handler of ShowMessageBox; every box is
// also written to stderr.
void InstallSystemMessageBoxes();
// The box the player sees when no graphics device can be made: the fixed text
// with the caption "Game" (through the test handler when one is installed).
void ShowDeviceFailureBox();
