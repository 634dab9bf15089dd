#pragma once
// What the progress bar and the round timer share: a total time in
// milliseconds, counted up from 0 or down from the total as frames pass,
// stopped once finished. Each class decides when its end is reached.
#include "gui/gui_control.h"

class GUITimerControl : public GUIControl {
 public:
  // The changer pass, then the timer unless paused.
  void Update(float dtMs) override;
  // The timer, paused or not: the owner of a paused timer drives it.
  virtual void Advance(float dtMs) { Step(dtMs); }

  float total = 0.0f;  // ms
  float current = 0.0f;  // elapsed counting up, remaining counting down
  int direction = -1;  // > 0 counts up
  bool finished = true;  // finished (so inert) until started
  bool paused = false;

 protected:
  // direction > 0 counts up from 0, otherwise down from totalMs; paused stays.
  void StartTimer(int totalMs, int direction);
  virtual void Step(float dtMs) = 0;
  // The flags and rect every timer starts with.
  void Place(int id, GUIControlType type, float x, float y, float w, float h, Sprite* sprite);
};
