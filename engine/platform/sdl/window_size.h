#pragma once
// The size a window really has, and where the pointer is outside it. SDL takes a size it asked for as granted:
// without a window manager a full-screen request leaves the window as it
// was, and SDL still reports (and sends size changes for) the desktop. Under
// X the window system itself is asked, once after each change and at every
// read for a few seconds after a request of ours (a question to the X
// server is a round trip, too slow for every frame of the game); elsewhere
// SDL's sizes are taken.
struct SDL_Window;

// The window may have changed: an event of the window.
void ForgetWindowSize();
// A request of ours (a mode, a size, the window shown): the answer may come
// late, so the X server is asked at every read for a few seconds.
void WatchWindowSize();

// Without a window manager nobody carries a full-screen request out, and the
// window stays as it was (in the middle of a larger screen, black all round
// it): a full-screen window then covers its screen itself. Under a manager,
// for a window that is not full screen, or on other window systems, nothing
// is done.
void CoverScreenWithoutWindowManager(SDL_Window* window);

// In pixels of the drawable, for drawing.
void ReadWindowPixelSize(SDL_Window* window, int& width, int& height);
// In the units of SDL's pointer positions.
void ReadWindowPointerSize(SDL_Window* window, int& width, int& height);

// The pointer relative to the window while it is outside it. SDL's global
// position is no answer under X: SDL refreshes it only on a button or a raw
// device motion, so a pointer moved by an input tool or a remote desktop
// would stay where it was; the X server is asked (a round trip, made only
// while the pointer is outside).
bool ReadPointerOutsideWindow(SDL_Window* window, int& x, int& y);
