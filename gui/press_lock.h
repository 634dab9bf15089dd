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
// reported as a double click. The second press is a press for whatever lies
// under its point (a control, a screen's own drag, the world), as a first
// press would be, unless what lies under the pointer changed since the first
// press of the pair: a dialog opened or closed, a screen entered, or another
// control takes the pointer at the second press's point than took it there
// when the first press came. Then it is a press only for whoever took the
// first (two fast clicks on an arrow turn two pages), so that a question the
// first click opened, or a button a dialog it closed uncovers, takes none of
// it. A change elsewhere does not count: a level's lists change all the time.
// A press the App drops (a fade, a pending switch) or a press lock eats
// begins no pair: the next press is a first one (App::NotePress).
#include <cstdint>
#include <vector>

#include "engine/app/input.h"
#include "engine/render/geometry.h"

class GUIControl;

class PressLock {
 public:
  static constexpr float kMs = 500;

  // Shown just now: what lies under the pointer changed everywhere.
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

// What an event is to one that takes presses.
enum class PressKind {
  None,    // no press for it: a move of the pointer at most
  First,   // a press, as the first of a pair is
  Second,  // the second press of a pair whose first it took
};

// The rule above, for one taker: whether it took the pair's first press,
// and whether what lies under the pointer changed since.
PressKind PressFor(int event, bool tookFirst, bool changedUnderPointer);

// A press lock ate the press being handled: it begins no pair.
void EatPress();
// Since the pair's first press, a screen was entered or what a press lock
// guards was shown (a dialog, a character dialog's bubble), even where no
// list that heard the first press can tell.
bool SceneChangedSincePair();

// Whoever takes presses of its own keeps one.
class PressTaker {
 public:
  // What the event is to this taker (PressFor), which takes it when it is
  // a press of either kind.
  PressKind Take(int event, bool changedUnderPointer);
  // The press being handled, or the last one, was taken by this taker.
  bool TookLastPress() const;

 private:
  uint32_t press_ = 0;  // the App's count of presses when it took one; 0: none yet
};

// What took the pointer where in one list of controls as the pair's first
// press came, to tell whether the control at a point is another now. A
// control is told by its serial, so that one made since at the address of
// one deleted is another.
class PressScene {
 public:
  // The controls of the list, bottom first, as the first press of a pair
  // comes to it; once a pair.
  void Note(const std::vector<GUIControl*>& controls);
  // Whether the control that takes the pointer at p now (null: none) is not
  // the one that took it there at the first press. False when the list did
  // not hear the first press (a dialog's own list, its dialog not shown
  // then: its showing changed the scene).
  bool ChangedAt(Point p, const GUIControl* now) const;

 private:
  struct Stood {
    uint32_t serial;
    Rect rect;
  };
  uint32_t press_ = 0;       // the App's count of presses when noted; 0: never
  std::vector<Stood> stood_;  // top first
};
