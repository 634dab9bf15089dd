#pragma once
// A timer shown as one of nine frames of a clock-like sheet, three rows of
// three read left to right and top to bottom, from empty to full.
#include "engine/render/geometry.h"
#include "gui/gui_timer_control.h"

class GUIRoundProgress : public GUITimerControl {
 public:
  // Finished (so inert) until Start; rect = (x, y, x + w, y + h).
  GUIRoundProgress(int id, float x, float y, float w, float h, Sprite* sprite, bool paused);
  // direction > 0 counts up from 0, otherwise down from totalMs.
  void Start(int totalMs, int direction) { StartTimer(totalMs, direction); }
  // Frame floor(current / total x 9), at most 8; frame 0 without a total.
  void Draw() override;
  int GetFrame() const;

 protected:
  GUIRoundProgress() = default;

 private:
  void Step(float dtMs) override;
  // The texture rectangle of frame k, kept with what it was made from: the
  // frame changes a few times in a timer's run, not every draw.
  bool FrameUVHolds(int k) const;
  void MakeFrameUV(int k);

  Rect frameUV;
  int uvFrame = -1;
  Sprite* uvSprite = nullptr;
  Rect uvSpriteRect;
};
