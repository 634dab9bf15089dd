/*
 * Holds the counting state the bar and the round timer share. Place sets up a passive, finished
 * control, StartTimer resets the count and ticking, and Update runs the changer pass before Step.
 */
#include "gui/gui_timer_control.h"

void GUITimerControl::Update(float dtMs) {
  GUIControl::Update(dtMs);
  if (!paused) Step(dtMs);
  SetTicks(!finished);  // finished, it is inert
}

void GUITimerControl::StartTimer(int totalMs, int dir) {
  direction = dir;
  total = static_cast<float>(totalMs);
  current = dir > 0 ? 0.0f : total;
  finished = false;
  SetTicks(true);
}

void GUITimerControl::Place(int newId, GUIControlType newType, float x, float y, float w, float h, Sprite* s) {
  id = newId;
  type = newType;
  passive = true;
  visible = true;
  enabled = false;
  SetTicks(false);  // finished until started
  sprite = s;
  color = 0xFFFFFFFF;
  rect = Rect(x, y, x + w, y + h);
}
