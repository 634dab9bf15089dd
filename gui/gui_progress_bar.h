#pragma once
// A timer shown as a bar: it holds a total time in milliseconds, counts up
// from 0 or down from the total as frames pass, and fills horizontally or
// vertically. In the plain style the sprite holds the empty bar in its upper
// half and the full bar in its lower half; in the marker style (the level
// timer) the bar art has two variants, "time is short" and "time is left",
// and a marker shows where the warning time begins.
#include "gui/gui_timer_control.h"

class GUIProgressBar : public GUITimerControl {
 public:
  // Finished (so inert) until Start; rect = (x, y, x + w, y + h).
  GUIProgressBar(int id, float x, float y, float w, float h, Sprite* sprite, bool vertical, bool paused);
  // direction > 0 counts up from 0, otherwise down from totalMs. paused stays.
  void Start(int totalMs, int markerMs, int direction);
  // current >= total - marker: for a bar counting up, within marker of the end.
  bool IsNearEnd() const;
  // Milliseconds left counting up, the current value counting down.
  int GetTimeLeft() const;
  // A total of 0 or less draws the empty bar.
  void Draw() override;

  float marker = 0.0f;  // ms
  bool vertical = false;
  bool markerStyle = false;

 protected:
  GUIProgressBar() = default;

 private:
  void Step(float dtMs) override;
  void DrawPlain(float f) const;
  void DrawMarkerStyle(float f) const;
};
