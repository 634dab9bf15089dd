#pragma once
// What the window layer hands the application: window messages in the shape
// the game was written for (one press, one release, a double click as its own
// message, typed characters as UTF-16 units, wheel in 120ths of a notch), plus
// activation and close requests. No SDL type appears here, so engine/app can
// consume these records without seeing the window system.
#include <bitset>
#include <cstdint>
#include <vector>

#include "engine/platform/virtual_keys.h"

enum class WindowMessage {
  Char,           // param: one UTF-16 code unit
  KeyDown,        // param: virtual key (0 when the key has none)
  KeyUp,          // param: virtual key
  LButtonDown,
  LButtonDblClk,
  LButtonUp,
  RButtonDown,
  RButtonUp,
  MButtonDown,
  MButtonUp,
  MouseMove,
  MouseWheel,     // param: signed delta, 120 per notch, positive away from the user
  Activate,       // the window got the focus and is not minimised
  Deactivate,     // the shown window lost the focus or was minimised
  Exposed,        // the window's picture was lost (uncovered, mapped again)
  Close,          // the user or the system asked the program to end
};

struct WindowEvent {
  WindowMessage message;
  int param = 0;
  // Pointer messages: where the pointer was when the window system sent it,
  // in the units of ReadPointerInWindow. The messages of one pump are all
  // taken before the first is handled, so the pointer of the moment is no
  // answer for an earlier message of the batch.
  bool hasPoint = false;
  int x = 0;
  int y = 0;
  // The keys held as the window system sent it (either key of a pair), by
  // virtual key; for the same reason as the point, a chord typed within one
  // pump is read from here, not from the state the whole pump left.
  std::bitset<vk::Count> held{};
  // What the message says; the keys held are when it was said.
  bool operator==(const WindowEvent& o) const {
    return message == o.message && param == o.param && hasPoint == o.hasPoint && x == o.x && y == o.y;
  }
};

// State the translation keeps between events. keys[] is the live key state by
// virtual key, read by IsKeyDown outside a message: bit 0 for the key (or the
// left one of a pair such as Shift), bit 1 for the right one, so that
// releasing one Shift keeps Shift down while the other is held. It is cleared when the window
// loses the focus (the releases then go to another window).
struct WindowInputState {
  bool leftHeld = false;        // a left press inside the window is not yet released
  bool pressEndedByLeave = false;  // the press was released by leaving; drop its late release
  bool shown = false;
  bool minimized = false;
  bool focused = false;
  bool leftAltHeld = false;     // Left Alt only: Right Alt is AltGr on many layouts
  uint8_t keys[vk::Count] = {};
};

// The state of the one main window, updated by the window layer's pump.
WindowInputState& MainWindowInput();

// Appends one event; a mouse move right after another only moves that one
// on, so the moves of one pump reach the game as one, at the last point.
void PushWindowEvent(std::vector<WindowEvent>& out, WindowEvent event);

// The pointer relative to the client area of the window that has the mouse
// (else the keyboard) focus, and that window's size in screen coordinates
// (not drawable pixels). False when no window of ours has either focus.
bool ReadPointerInWindow(int& x, int& y, int& windowWidth, int& windowHeight);
// The size of the window ReadPointerInWindow reads in (else the main
// window's), for a point an event gave; false when there is no window.
bool ReadPointerWindowSize(int& windowWidth, int& windowHeight);
