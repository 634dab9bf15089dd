#include "engine/platform/sdl/sdl_input.h"

#include "engine/platform/sdl/sdl_window.h"
#include "engine/platform/sdl/window_size.h"
#include "engine/platform/utf.h"

namespace {

struct ScancodeKey {
  SDL_Scancode scancode;
  int virtualKey;
};

// Key positions, so that the game's keys stay where they are on any layout;
// letters and digits are never read as keys for text (text comes as characters).
constexpr ScancodeKey kScancodeKeys[] = {
    {SDL_SCANCODE_BACKSPACE, vk::Back},   {SDL_SCANCODE_TAB, vk::Tab},
    {SDL_SCANCODE_CLEAR, vk::Clear},      {SDL_SCANCODE_KP_CLEAR, vk::Clear},
    {SDL_SCANCODE_RETURN, vk::Return},    {SDL_SCANCODE_RETURN2, vk::Return},
    {SDL_SCANCODE_KP_ENTER, vk::Return},  {SDL_SCANCODE_LSHIFT, vk::Shift},
    {SDL_SCANCODE_RSHIFT, vk::Shift},     {SDL_SCANCODE_LCTRL, vk::Control},
    {SDL_SCANCODE_RCTRL, vk::Control},    {SDL_SCANCODE_LALT, vk::Menu},
    {SDL_SCANCODE_RALT, vk::Menu},        {SDL_SCANCODE_CAPSLOCK, vk::Capital},
    {SDL_SCANCODE_ESCAPE, vk::Escape},    {SDL_SCANCODE_SPACE, vk::Space},
    {SDL_SCANCODE_PAGEUP, vk::Prior},     {SDL_SCANCODE_PAGEDOWN, vk::Next},
    {SDL_SCANCODE_END, vk::End},          {SDL_SCANCODE_HOME, vk::Home},
    {SDL_SCANCODE_LEFT, vk::Left},        {SDL_SCANCODE_UP, vk::Up},
    {SDL_SCANCODE_RIGHT, vk::Right},      {SDL_SCANCODE_DOWN, vk::Down},
    {SDL_SCANCODE_INSERT, vk::Insert},    {SDL_SCANCODE_DELETE, vk::Delete},
    {SDL_SCANCODE_HELP, vk::Help},        {SDL_SCANCODE_KP_MULTIPLY, vk::Multiply},
    {SDL_SCANCODE_KP_PLUS, vk::Add},      {SDL_SCANCODE_KP_MINUS, vk::Subtract},
    {SDL_SCANCODE_KP_PERIOD, vk::Decimal}, {SDL_SCANCODE_KP_DECIMAL, vk::Decimal},
    {SDL_SCANCODE_KP_DIVIDE, vk::Divide}, {SDL_SCANCODE_SEMICOLON, vk::Oem1},
    {SDL_SCANCODE_EQUALS, vk::OemPlus},   {SDL_SCANCODE_COMMA, vk::OemComma},
    {SDL_SCANCODE_MINUS, vk::OemMinus},   {SDL_SCANCODE_PERIOD, vk::OemPeriod},
    {SDL_SCANCODE_SLASH, vk::Oem2},       {SDL_SCANCODE_GRAVE, vk::Oem3},
    {SDL_SCANCODE_LEFTBRACKET, vk::Oem4}, {SDL_SCANCODE_BACKSLASH, vk::Oem5},
    {SDL_SCANCODE_NONUSHASH, vk::Oem5},   {SDL_SCANCODE_RIGHTBRACKET, vk::Oem6},
    {SDL_SCANCODE_APOSTROPHE, vk::Oem7},
};

int RangeKey(SDL_Scancode scancode) {
  const int s = scancode;
  if (s >= SDL_SCANCODE_A && s <= SDL_SCANCODE_Z) return vk::LetterA + (s - SDL_SCANCODE_A);
  if (s >= SDL_SCANCODE_1 && s <= SDL_SCANCODE_9) return vk::Digit0 + 1 + (s - SDL_SCANCODE_1);
  if (s == SDL_SCANCODE_0) return vk::Digit0;
  if (s >= SDL_SCANCODE_KP_1 && s <= SDL_SCANCODE_KP_9) return vk::Numpad0 + 1 + (s - SDL_SCANCODE_KP_1);
  if (s == SDL_SCANCODE_KP_0) return vk::Numpad0;
  if (s >= SDL_SCANCODE_F1 && s <= SDL_SCANCODE_F12) return vk::F1 + (s - SDL_SCANCODE_F1);
  return 0;
}

bool AltHeld(const WindowInputState& state) { return state.keys[vk::Menu] != 0; }

// Which bit of the key state a key position sets.
uint8_t SideBit(SDL_Scancode scancode) {
  const bool right = scancode == SDL_SCANCODE_RSHIFT || scancode == SDL_SCANCODE_RCTRL ||
                     scancode == SDL_SCANCODE_RALT;
  return right ? 2 : 1;
}

// Characters the game expects from keys that type no text in SDL.
int ControlCharOfKey(SDL_Scancode scancode) {
  switch (scancode) {
    case SDL_SCANCODE_BACKSPACE: return 8;
    case SDL_SCANCODE_TAB: return 9;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_RETURN2:
    case SDL_SCANCODE_KP_ENTER: return 13;
    case SDL_SCANCODE_ESCAPE: return 27;
    default: return 0;
  }
}

void OnKeyDown(const SDL_KeyboardEvent& key, WindowInputState& state, std::vector<WindowEvent>& out) {
  const int virtualKey = VirtualKeyOfScancode(key.keysym.scancode);
  if (key.keysym.scancode == SDL_SCANCODE_LALT) state.leftAltHeld = true;
  if (virtualKey != 0) state.keys[virtualKey] |= SideBit(key.keysym.scancode);
  PushWindowEvent(out, {WindowMessage::KeyDown, virtualKey});
  if (AltHeld(state)) {
    if (virtualKey == vk::F4) PushWindowEvent(out, {WindowMessage::Close});
    return;  // with Alt held, keys type no characters
  }
  const int character = ControlCharOfKey(key.keysym.scancode);
  if (character != 0) PushWindowEvent(out, {WindowMessage::Char, character});
}

void OnKeyUp(const SDL_KeyboardEvent& key, WindowInputState& state, std::vector<WindowEvent>& out) {
  const int virtualKey = VirtualKeyOfScancode(key.keysym.scancode);
  // Releases with Alt held, and of Alt and F10 themselves, are system key
  // releases: the game never saw them.
  const bool systemKey = AltHeld(state) || virtualKey == vk::Menu || virtualKey == vk::F10;
  if (key.keysym.scancode == SDL_SCANCODE_LALT) state.leftAltHeld = false;
  if (virtualKey != 0) state.keys[virtualKey] &= static_cast<uint8_t>(~SideBit(key.keysym.scancode));
  if (!systemKey) PushWindowEvent(out, {WindowMessage::KeyUp, virtualKey});
}

void OnText(const char* text, const WindowInputState& state, std::vector<WindowEvent>& out) {
  if (state.keys[vk::Control] != 0 || state.leftAltHeld) return;  // shortcuts, not text
  for (char16_t unit : Utf8ToUtf16(text)) PushWindowEvent(out, {WindowMessage::Char, unit});
}

// The messages from index first on came with the keys held now; a move
// merged into the one before is that one (first - 1).
void StampHeldKeys(const WindowInputState& state, size_t first, std::vector<WindowEvent>& out) {
  std::bitset<vk::Count> held;
  for (int key = 0; key < vk::Count; ++key) held[size_t(key)] = state.keys[key] != 0;
  for (size_t i = first; i < out.size(); ++i) out[i].held = held;
}

WindowEvent AtPoint(WindowMessage message, int param, int x, int y) { return {message, param, true, x, y}; }

void OnButton(const SDL_MouseButtonEvent& button, bool down, WindowInputState& state,
              std::vector<WindowEvent>& out) {
  if (button.which == SDL_TOUCH_MOUSEID) return;  // touches also arrive as mouse events
  const auto push = [&](WindowMessage message) { PushWindowEvent(out, AtPoint(message, 0, button.x, button.y)); };
  switch (button.button) {
    case SDL_BUTTON_LEFT:
      if (down) {
        // Windows reports the second press of a double click as its own message.
        const bool doubleClick = button.clicks % 2 == 0;
        push(doubleClick ? WindowMessage::LButtonDblClk : WindowMessage::LButtonDown);
        state.leftHeld = true;
        state.pressEndedByLeave = false;
      } else if (state.pressEndedByLeave) {
        state.pressEndedByLeave = false;  // already released when the pointer left
      } else {
        push(WindowMessage::LButtonUp);
        state.leftHeld = false;
      }
      break;
    case SDL_BUTTON_RIGHT:
      push(down ? WindowMessage::RButtonDown : WindowMessage::RButtonUp);
      break;
    case SDL_BUTTON_MIDDLE:
      push(down ? WindowMessage::MButtonDown : WindowMessage::MButtonUp);
      break;
    default:
      break;
  }
}

void OnWheel(const SDL_MouseWheelEvent& wheel, std::vector<WindowEvent>& out) {
  if (wheel.y == 0) return;  // sideways scrolling means nothing to the game
  int delta = wheel.y * 120;
  if (wheel.direction == SDL_MOUSEWHEEL_FLIPPED) delta = -delta;
  PushWindowEvent(out, AtPoint(WindowMessage::MouseWheel, delta, wheel.mouseX, wheel.mouseY));
}

void ActivateWhenUsable(const WindowInputState& state, std::vector<WindowEvent>& out) {
  if (state.focused && !state.minimized) PushWindowEvent(out, {WindowMessage::Activate});
}

void OnWindowEvent(const SDL_WindowEvent& window, WindowInputState& state, std::vector<WindowEvent>& out) {
  switch (window.event) {
    case SDL_WINDOWEVENT_SHOWN:
      state.shown = true;
      ActivateWhenUsable(state, out);
      break;
    case SDL_WINDOWEVENT_HIDDEN:
      state.shown = false;
      break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      state.focused = true;
      ActivateWhenUsable(state, out);
      break;
    case SDL_WINDOWEVENT_RESTORED:
      state.minimized = false;
      ActivateWhenUsable(state, out);
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      state.focused = false;
      state.leftAltHeld = false;
      for (uint8_t& key : state.keys) key = 0;
      if (state.shown) PushWindowEvent(out, {WindowMessage::Deactivate});
      break;
    case SDL_WINDOWEVENT_MINIMIZED:
      state.minimized = true;
      if (state.shown) PushWindowEvent(out, {WindowMessage::Deactivate});
      break;
    case SDL_WINDOWEVENT_LEAVE:
      // A press dragged out of the window ends there, as on Windows.
      if (state.leftHeld) {
        PushWindowEvent(out, {WindowMessage::LButtonUp});
        state.leftHeld = false;
        state.pressEndedByLeave = true;
      }
      // A move to where the pointer is now, outside: SDL's last motion was
      // held at the window's edge, and no control may stay lit.
      PushWindowEvent(out, {WindowMessage::MouseMove});
      break;
    case SDL_WINDOWEVENT_EXPOSED:
      PushWindowEvent(out, {WindowMessage::Exposed});
      break;
    case SDL_WINDOWEVENT_CLOSE:
      PushWindowEvent(out, {WindowMessage::Close});
      break;
    default:
      break;
  }
}

}  // namespace

int VirtualKeyOfScancode(SDL_Scancode scancode) {
  for (const ScancodeKey& entry : kScancodeKeys)
    if (entry.scancode == scancode) return entry.virtualKey;
  return RangeKey(scancode);
}

void TranslateSdlEvent(const SDL_Event& event, WindowInputState& state, std::vector<WindowEvent>& out) {
  const size_t first = out.size();
  switch (event.type) {
    case SDL_KEYDOWN: OnKeyDown(event.key, state, out); break;
    case SDL_KEYUP: OnKeyUp(event.key, state, out); break;
    case SDL_TEXTINPUT: OnText(event.text.text, state, out); break;
    case SDL_MOUSEBUTTONDOWN: OnButton(event.button, true, state, out); break;
    case SDL_MOUSEBUTTONUP: OnButton(event.button, false, state, out); break;
    case SDL_MOUSEMOTION:
      if (event.motion.which != SDL_TOUCH_MOUSEID) {
        PushWindowEvent(out, AtPoint(WindowMessage::MouseMove, 0, event.motion.x, event.motion.y));
      }
      break;
    case SDL_MOUSEWHEEL:
      if (event.wheel.which != SDL_TOUCH_MOUSEID) OnWheel(event.wheel, out);
      break;
    case SDL_WINDOWEVENT:
      ForgetWindowSize();
      OnWindowEvent(event.window, state, out);
      break;
    case SDL_QUIT: PushWindowEvent(out, {WindowMessage::Close}); break;
    default: break;
  }
  StampHeldKeys(state, event.type == SDL_MOUSEMOTION && out.size() == first ? first - 1 : first, out);
}

namespace {

// The window the pointer is read in: the one under it, else the one with
// the keyboard (a window that is not the player's does not follow a pointer
// outside it).
SDL_Window* PointerWindow() {
  if (SDL_Window* window = SDL_GetMouseFocus()) return window;
  return SDL_GetKeyboardFocus();
}

}  // namespace

bool ReadPointerWindowSize(int& windowWidth, int& windowHeight) {
  // The messages of a batch are the main window's, and a batch may have
  // taken the focus from it before its earlier messages are handled.
  SDL_Window* window = PointerWindow();
  if (!window) window = GetMainWindow();
  if (!window) return false;
  ReadWindowPointerSize(window, windowWidth, windowHeight);
  return windowWidth > 0 && windowHeight > 0;
}

bool ReadPointerInWindow(int& x, int& y, int& windowWidth, int& windowHeight) {
  SDL_Window* window = PointerWindow();
  if (!window) return false;
  // Inside, where SDL's own motion events put the pointer (see
  // ReadPointerOutsideWindow for why the global position is no substitute);
  // outside, where it is, held or not, so that the game's own cursor follows
  // it and no control stays under it.
  if (window == SDL_GetMouseFocus()) {
    SDL_GetMouseState(&x, &y);
  } else if (!ReadPointerOutsideWindow(window, x, y)) {
    return false;
  }
  ReadWindowPointerSize(window, windowWidth, windowHeight);
  return windowWidth > 0 && windowHeight > 0;
}
