#pragma once
// What opens amid the player's clicks takes none of them at first: a click
// meant for what stood there a moment before must not land on a button that
// has just come up under the pointer. A press lock counts the time a dialog
// (or a character dialog's bubble) has been shown; presses count once it
// has been shown for half a second, as the story pages' page turns do.
#include "engine/app/input.h"

class PressLock {
 public:
  static constexpr float kMs = 500;

  // Shown just now.
  void Restart() { shownMs_ = 0; }
  // Another frame of being shown.
  void Advance(float dtMs) { shownMs_ += dtMs; }
  float ShownMs() const { return shownMs_; }
  bool Passed() const { return shownMs_ >= kMs; }

 private:
  float shownMs_ = kMs;
};

// A press of the left button; the second press of a double click is one too.
inline bool IsPress(int event) { return event == InputLButtonDown || event == InputLButtonDblClk; }
