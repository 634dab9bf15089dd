#pragma once
// The rules of presses that every screen, dialog and the world share.
//
// What opens amid the player's clicks takes none of them at first: a click
// meant for what stood there a moment before must not land on a button that
// has just come up under the pointer. A press lock counts the time a dialog
// (or a character dialog's bubble) has been shown; presses count once it
// has been shown for half a second, as the story pages' page turns do, or
// once the window was activated since: the click that activates the window
// is made on what the window shows.
//
// A double click is one press after another to the window system, the second
// reported as a double click. It is a second press only for whoever took the
// first (a control, a screen's own drag, the world) and for nothing else: a
// question the first click opened, or a button a dialog it closed uncovers,
// takes none of it.
#include <cstdint>

#include "engine/app/input.h"

class PressLock {
 public:
  static constexpr float kMs = 500;

  // Shown just now.
  void Restart();
  // Another frame of being shown.
  void Advance(float dtMs) { shownMs_ += dtMs; }
  float ShownMs() const { return shownMs_; }
  bool Passed() const;

 private:
  float shownMs_ = kMs;
  uint32_t activations_ = 0;  // the window's activations when it was shown
};

// A press of the left button; the second press of a double click is one too.
inline bool IsPress(int event) { return event == InputLButtonDown || event == InputLButtonDblClk; }

// Whoever takes presses of its own keeps one.
class PressTaker {
 public:
  // Whether the event is a press for this taker, which then takes it: a
  // press, or the second press of a double click whose first it took.
  bool Take(int event);
  // The press being handled, or the last one, was taken by this taker.
  bool TookLastPress() const;

 private:
  uint32_t press_ = 0;  // the App's count of presses when it took one; 0: none yet
};
