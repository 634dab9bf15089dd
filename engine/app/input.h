#pragma once
// The game's input events and key numbers. The window layer reports window
// messages (engine/platform/window_event.h); App::OnWindowEvent turns them into
// these events and App::OnInput hands them to the current screen. The pointer
// position is not carried by the game's events: App::Tick stores it in
// App::mouseX/mouseY, and App::OnWindowEvent before each pointer message.

struct WindowEvent;

enum InputEvent {
  InputChar = 0,           // param: one UTF-16 code unit
  InputKeyDown = 1,        // param: KeyCode, -1 for keys outside the key table
  InputKeyUp = 2,          // param: KeyCode or -1
  InputLButtonDown = 3,
  InputLButtonDblClk = 4,
  InputLButtonUp = 5,
  InputRButtonDown = 6,
  InputRButtonUp = 7,
  InputMButtonDown = 8,
  InputMButtonUp = 9,
  InputMouseMove = 10,
  InputMouseWheel = 11,    // param: wheel delta, 120 per notch
};

enum KeyCode {
  KeyArrowUp = 0, KeyArrowDown, KeyArrowLeft, KeyArrowRight,
  KeyBackspace = 4,
  // 5 has no key
  KeyHome = 6, KeyEnd, KeyPageDown, KeyPageUp,
  KeyEnter = 10, KeyInsert, KeyDelete, KeyClear, KeyTab,
  KeySpace = 15,
  KeyShift = 16, KeyControl, KeyAlt,
  KeyEscape = 19,
  KeyCapsLock = 20,
  KeyHelp = 21,
  KeyF1 = 22, KeyF2, KeyF3, KeyF4, KeyF5, KeyF6, KeyF7, KeyF8, KeyF9, KeyF10, KeyF11, KeyF12,
  KeyQ = 34, KeyW, KeyE, KeyR, KeyT, KeyY, KeyU, KeyI, KeyO, KeyP,
  KeyA = 44, KeyS, KeyD, KeyF, KeyG, KeyH, KeyJ, KeyK, KeyL,
  KeyZ = 53, KeyX, KeyC, KeyV, KeyB, KeyN, KeyM,
  Key0 = 60, Key1, Key2, Key3, Key4, Key5, Key6, Key7, Key8, Key9,
  KeyPeriod = 70, KeyComma, KeySlash, KeyBackquote,
  KeyNumpad0 = 74, KeyNumpad1, KeyNumpad2, KeyNumpad3, KeyNumpad4,
  KeyNumpad5, KeyNumpad6, KeyNumpad7, KeyNumpad8, KeyNumpad9,
  KeyMultiply = 84, KeyAdd, KeySubtract, KeyDivide, KeyDecimal,
  KeyMinus = 89, KeyEquals, KeyLeftBracket, KeyRightBracket, KeySemicolon, KeyQuote, KeyBackslash,
  // Tested by screens like a menu key and a back key; no key produces them.
  KeyMenu = 96,
  KeyBack = 97,
};

struct KeyTableEntry {
  int virtualKey;
  int code;
};
constexpr int kKeyTableSize = 95;
// The 95 pairs in virtual-key order; each key and each code occurs once.
extern const KeyTableEntry kKeyTable[kKeyTableSize];

// -1 when the virtual key is not in the table.
int KeyCodeOfVk(int virtualKey);
// 0 when the code has no key (5, 96, 97 and anything outside 0..97).
int VkOfKeyCode(int code);
// The key is down: as the window message being handled came (a chord is
// read as it was typed, though the whole pump was taken before), and now
// outside one; false for a code without a key.
bool IsKeyDown(int code);
// The window message being handled, for IsKeyDown; null once it is.
void SetHandledMessage(const WindowEvent* event);

// Pointer to screen coordinates (origin at the centre, y up). (cx, cy) is the
// pointer relative to the window's client area, (ww, wh) the window size and
// (w, h) the logical screen. Full screen stretches both axes; a window keeps
// the logical aspect and scales both axes by the width ratio.
void PointerToVirtual(int cx, int cy, int ww, int wh, float w, float h, bool fullScreen,
                      float out[2]);
// The main window's pointer in screen coordinates, into out; unchanged when
// no window has the focus or there is no logical screen yet.
void MouseToVirtual(float out[2]);
// The same for a pointer message: at the point it came with, else where the
// pointer is now.
void EventPointToVirtual(const WindowEvent& event, float out[2]);
