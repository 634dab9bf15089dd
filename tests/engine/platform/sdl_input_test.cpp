/*
 * Checks that TranslateSdlEvent turns hand-built SDL events into the game's window messages,
 * feeding each sequence through a WindowInputState and comparing the vector it appends to. The
 * state carries what spans events: held keys, whether left Alt is down, a pending button press,
 * the window's shown, minimised and focused state, and the move at the end of the output, so the
 * order of events in a sequence decides the result. Helpers build zero-initialised events of each
 * kind, and At builds a pointer message with its point flag set. The table covers buttons, double
 * clicks, leaving the window, the wheel, move merging, text, typing keys, Alt chords and key
 * naming; the other tests cover activation and held-key snapshots.
 */
#include "engine/platform/sdl/sdl_input.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using Events = std::vector<WindowEvent>;

// The event is zeroed first, so every field not set here, modifiers included, is 0 and the
// expected messages need not account for it.
SDL_Event Key(Uint32 type, SDL_Scancode scancode, bool repeat = false) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.scancode = scancode;
  // The Backspace case expects a repeat (1 here) to give the same KeyDown and Char pair as a first
  // press.
  e.key.repeat = repeat ? 1 : 0;
  return e;
}
SDL_Event Down(SDL_Scancode s, bool repeat = false) { return Key(SDL_KEYDOWN, s, repeat); }
SDL_Event Up(SDL_Scancode s) { return Key(SDL_KEYUP, s); }

// clicks is SDL's click count: the double-click case expects a count of 2 to give LButtonDblClk
// and a count of 3 to give a plain LButtonDown again.
SDL_Event Button(Uint32 type, Uint8 button, Uint8 clicks = 1, int x = 0, int y = 0) {
  SDL_Event e{};
  e.type = type;
  e.button.button = button;
  e.button.clicks = clicks;
  e.button.x = x;
  e.button.y = y;
  return e;
}
SDL_Event Press(Uint8 clicks = 1) { return Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, clicks); }
SDL_Event Release() { return Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT); }

// Only the window sub-event is set; the window id and data stay 0.
SDL_Event Window(Uint8 event) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = event;
  return e;
}

// Copying at most one byte less than the buffer, into a zeroed event, leaves the text terminated
// even when utf8 is too long.
SDL_Event Text(const char* utf8) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  std::strncpy(e.text.text, utf8, sizeof e.text.text - 1);
  return e;
}

// The wheel case expects each notch to be scaled by 120 and a flipped wheel to be negated:
// Wheel(-2) gives -240, Wheel(1, true) gives -120, and Wheel(0) gives no message.
SDL_Event Wheel(int y, bool flipped = false) {
  SDL_Event e{};
  e.type = SDL_MOUSEWHEEL;
  e.wheel.y = y;
  e.wheel.direction = flipped ? SDL_MOUSEWHEEL_FLIPPED : SDL_MOUSEWHEEL_NORMAL;
  return e;
}

SDL_Event Motion(int x = 0, int y = 0) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.x = x;
  e.motion.y = y;
  return e;
}

// A pointer message with the point its event gave.
WindowEvent At(WindowMessage message, int x = 0, int y = 0, int param = 0) { return {message, param, true, x, y}; }

// Runs the events in order through the caller's state and returns only what they produced, so
// consecutive calls on one state continue one sequence.
Events Translate(WindowInputState& state, std::initializer_list<SDL_Event> events) {
  Events out;
  for (const SDL_Event& e : events) TranslateSdlEvent(e, state, out);
  return out;
}

constexpr WindowMessage kChar = WindowMessage::Char, kDown = WindowMessage::KeyDown,
                        kUp = WindowMessage::KeyUp;

}  // namespace

TEST(TranslateSdlEvent, TurnsSdlEventsIntoTheGamesWindowMessages) {
  struct Case {
    const char* what;
    std::vector<SDL_Event> events;
    Events expected;
  };
  // leaveUp and leaveMove keep every field after the message at its default, so messages produced
  // by a window leave are expected without the point flag that At sets.
  const WindowEvent lDown = At(WindowMessage::LButtonDown), lDbl = At(WindowMessage::LButtonDblClk),
      lUp = At(WindowMessage::LButtonUp), leaveUp{WindowMessage::LButtonUp}, leaveMove{WindowMessage::MouseMove};
  // As the expected lists show, a move that follows a move still last in the output replaces it,
  // and a leave replaces it too; a button press in between ends the merging, so 1,2 and 3,4 give
  // one move at 3,4 and 5,6 and 7,8 one at 7,8.
  const Case cases[] = {
      {"second press of a double click", {Press(1), Release(), Press(2), Release(), Press(3)},
       {lDown, lUp, lDbl, lUp, lDown}},
      {"a leave while held ends the press once", {Press(), Window(SDL_WINDOWEVENT_LEAVE), Release()},
       {lDown, leaveUp, leaveMove}},
      {"a leave without a press is a move to where the pointer is", {Window(SDL_WINDOWEVENT_LEAVE)},
       {leaveMove}},
      {"the last move before a leave gives way to it", {Motion(5, 5), Window(SDL_WINDOWEVENT_LEAVE)},
       {leaveMove}},
      {"right and middle buttons",
       {Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT), Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT),
        Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE), Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_MIDDLE),
        Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_X1)},
       {At(WindowMessage::RButtonDown), At(WindowMessage::RButtonUp), At(WindowMessage::MButtonDown),
        At(WindowMessage::MButtonUp)}},
      {"wheel in 120ths", {Wheel(1), Wheel(-2), Wheel(1, true), Wheel(0)},
       {At(WindowMessage::MouseWheel, 0, 0, 120), At(WindowMessage::MouseWheel, 0, 0, -240),
        At(WindowMessage::MouseWheel, 0, 0, -120)}},
      {"moves of one pump become one, at the last point",
       {Motion(1, 2), Motion(3, 4), Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 1, 3, 4), Motion(5, 6),
        Motion(7, 8)},
       {At(WindowMessage::MouseMove, 3, 4), At(WindowMessage::LButtonDown, 3, 4),
        At(WindowMessage::MouseMove, 7, 8)}},
      {"an uncovered window asks for its picture", {Window(SDL_WINDOWEVENT_EXPOSED)},
       {{WindowMessage::Exposed}}},
      {"text as UTF-16 units", {Text("a\xC3\xA9"), Text("\xF0\x9F\x98\x80")},
       {{kChar, 'a'}, {kChar, 0xE9}, {kChar, 0xD83D}, {kChar, 0xDE00}}},
      {"Backspace and Enter also type, on repeat too",
       {Down(SDL_SCANCODE_BACKSPACE), Down(SDL_SCANCODE_BACKSPACE, true), Down(SDL_SCANCODE_KP_ENTER)},
       {{kDown, vk::Back}, {kChar, 8}, {kDown, vk::Back}, {kChar, 8}, {kDown, vk::Return}, {kChar, 13}}},
      {"Tab and Escape type too", {Down(SDL_SCANCODE_TAB), Up(SDL_SCANCODE_TAB), Down(SDL_SCANCODE_ESCAPE)},
       {{kDown, vk::Tab}, {kChar, 9}, {kUp, vk::Tab}, {kDown, vk::Escape}, {kChar, 27}}},
      {"Alt+Return types nothing and its releases are system keys",
       {Down(SDL_SCANCODE_LALT), Down(SDL_SCANCODE_RETURN), Up(SDL_SCANCODE_RETURN), Up(SDL_SCANCODE_LALT),
        Up(SDL_SCANCODE_F10)},
       {{kDown, vk::Menu}, {kDown, vk::Return}}},
      {"Alt+F4 is a key and a close", {Down(SDL_SCANCODE_RALT), Down(SDL_SCANCODE_F4)},
       {{kDown, vk::Menu}, {kDown, vk::F4}, {WindowMessage::Close}}},
      {"text is dropped while Ctrl or Left Alt is held",
       {Down(SDL_SCANCODE_LCTRL), Text("c"), Up(SDL_SCANCODE_LCTRL), Text("d")},
       {{kDown, vk::Control}, {kUp, vk::Control}, {kChar, 'd'}}},
      {"keys without a name", {Down(SDL_SCANCODE_APPLICATION), Up(SDL_SCANCODE_APPLICATION)},
       {{kDown, 0}, {kUp, 0}}},
      {"letters, digits and keypad by position",
       {Down(SDL_SCANCODE_Q), Down(SDL_SCANCODE_0), Down(SDL_SCANCODE_9), Down(SDL_SCANCODE_KP_0),
        Down(SDL_SCANCODE_KP_7), Down(SDL_SCANCODE_F12)},
       {{kDown, 'Q'}, {kDown, '0'}, {kDown, '9'}, {kDown, vk::Numpad0}, {kDown, vk::Numpad0 + 7},
        {kDown, vk::F1 + 11}}},
      {"quit requests", {Window(SDL_WINDOWEVENT_CLOSE), SDL_Event{SDL_QUIT}},
       {{WindowMessage::Close}, {WindowMessage::Close}}},
  };
  // A fresh state per case keeps held keys, a pending press or a last move from one case out of
  // the next.
  for (const Case& c : cases) {
    WindowInputState state;
    Events out;
    for (const SDL_Event& e : c.events) TranslateSdlEvent(e, state, out);
    EXPECT_EQ(out, c.expected) << c.what;
  }
}

// Every call shares one state, so each expectation depends on the events fed before it.
TEST(TranslateSdlEvent, ActivationFollowsFocusShowAndMinimise) {
  WindowInputState state;
  const WindowEvent on{WindowMessage::Activate}, off{WindowMessage::Deactivate};
  // Losing the focus before the window is shown is nothing.
  EXPECT_EQ(Translate(state, {Window(SDL_WINDOWEVENT_FOCUS_GAINED), Window(SDL_WINDOWEVENT_FOCUS_LOST)}),
            (Events{on}));
  // Once the window is shown, gaining the focus activates it.
  EXPECT_EQ(Translate(state, {Window(SDL_WINDOWEVENT_SHOWN), Window(SDL_WINDOWEVENT_FOCUS_GAINED)}),
            (Events{on}));
  EXPECT_EQ(Translate(state, {Window(SDL_WINDOWEVENT_MINIMIZED), Window(SDL_WINDOWEVENT_FOCUS_GAINED)}),
            (Events{off}));  // no activation while minimised
  // The window kept the focus while minimised, so restoring it activates again.
  EXPECT_EQ(Translate(state, {Window(SDL_WINDOWEVENT_RESTORED)}), (Events{on}));
  EXPECT_EQ(Translate(state, {Window(SDL_WINDOWEVENT_FOCUS_LOST), Window(SDL_WINDOWEVENT_RESTORED)}),
            (Events{off}));  // restored without the focus is not active
}

// vk::Shift stands for both Shift keys: it stays held while either side is down and clears only
// when both are up.
TEST(TranslateSdlEvent, KeyStateFollowsBothSidesAndClearsOnFocusLoss) {
  WindowInputState state;
  Translate(state, {Down(SDL_SCANCODE_LSHIFT), Down(SDL_SCANCODE_RSHIFT), Up(SDL_SCANCODE_LSHIFT)});
  EXPECT_NE(state.keys[vk::Shift], 0);
  Translate(state, {Up(SDL_SCANCODE_RSHIFT)});
  EXPECT_EQ(state.keys[vk::Shift], 0);
  // A focus loss clears every held key and the left-Alt flag, so keys pressed before it do not
  // stay held afterwards.
  Translate(state, {Down(SDL_SCANCODE_LALT), Down(SDL_SCANCODE_A), Window(SDL_WINDOWEVENT_FOCUS_LOST)});
  EXPECT_EQ(state.keys[vk::Menu], 0);
  EXPECT_EQ(state.keys[static_cast<int>('A')], 0);
  EXPECT_FALSE(state.leftAltHeld);
}

// The messages of one pump are all translated before the first is handled:
// each keeps the keys held as it came, so that Alt+Enter typed within one
// pump is still a chord when its Enter is handled.
TEST(TranslateSdlEvent, EachMessageCarriesTheKeysHeldAsItCame) {
  WindowInputState state;
  const Events out = Translate(state, {Down(SDL_SCANCODE_LALT), Down(SDL_SCANCODE_RETURN), Up(SDL_SCANCODE_RETURN),
                                       Up(SDL_SCANCODE_LALT), Motion(1, 1), Down(SDL_SCANCODE_LSHIFT), Motion(2, 2),
                                       Motion(3, 3)});
  // Alt+Return yields only the two key downs, as in the chord case of the table, and the two later
  // moves merge into one.
  ASSERT_EQ(out, (Events{{kDown, vk::Menu}, {kDown, vk::Return}, At(WindowMessage::MouseMove, 1, 1), {kDown, vk::Shift},
                         At(WindowMessage::MouseMove, 3, 3)}));
  EXPECT_TRUE(out[0].held[vk::Menu]);
  EXPECT_TRUE(out[1].held[vk::Menu]);  // though Alt was let go before the pump ended
  EXPECT_TRUE(out[1].held[vk::Return]);
  // The first move comes after Alt and Return were both released, so its snapshot holds no key.
  EXPECT_FALSE(out[2].held.any());
  EXPECT_TRUE(out[4].held[vk::Shift]);  // the moves merged into one, as the later came
  // state.keys shows the end of the sequence, while each message's held shows the keys at the
  // moment it was made.
  EXPECT_EQ(state.keys[vk::Menu], 0);
}
