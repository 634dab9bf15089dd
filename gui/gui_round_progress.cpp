/*
 * Runs a timer that counts milliseconds up to its total or down to zero, and shows its progress as
 * one of nine frames cut from the sprite's texture rectangle. The shared timer base calls Step
 * each frame unless the timer is paused. Draw maps current / total to a frame. It rebuilds that
 * frame's texture rectangle only when the frame index, the sprite, or the sprite's rectangle has
 * changed since the last build.
 */
#include "gui/gui_round_progress.h"

#include <algorithm>
#include <cmath>

#include "engine/render/renderer.h"
#include "engine/render/sprite_atlas.h"

GUIRoundProgress::GUIRoundProgress(int id, float x, float y, float w, float h, Sprite* s, bool pause) {
  Place(id, GUIControlType::RoundProgress, x, y, w, h, s);
  paused = pause;
}

// Unlike the bar, a round timer finishes on reaching its end exactly.
void GUIRoundProgress::Step(float dtMs) {
  if (finished) return;
  if (direction > 0) {
    current += dtMs;
    if (current >= total) {
      current = total;
      finished = true;
    }
  } else {
    current -= dtMs;
    if (current <= 0) {
      current = 0;
      finished = true;
    }
  }
}

int GUIRoundProgress::GetFrame() const {
  if (!(total > 0)) return 0;
  // Truncation is the floor for the non-negative quotient; NaN and below 0 give 0.
  return std::min(TruncateToByte(current / total * 9.0f), uint8_t{8});
}

void GUIRoundProgress::Draw() {
  if (!sprite) return;
  Renderer::instance->SetTexture(sprite->texture);
  const int k = GetFrame();
  if (!FrameUVHolds(k)) MakeFrameUV(k);
  Renderer::instance->DrawQuad(rect, frameUV, color);
}

bool GUIRoundProgress::FrameUVHolds(int k) const {
  return k == uvFrame && sprite == uvSprite && SameBits(sprite->u0, uvSpriteRect.x0) &&
         SameBits(sprite->v0, uvSpriteRect.y0) && SameBits(sprite->u1, uvSpriteRect.x1) &&
         SameBits(sprite->v1, uvSpriteRect.y1);
}

void GUIRoundProgress::MakeFrameUV(int k) {
  constexpr float kThird = 0.33333334f;
  uvFrame = k;
  uvSprite = sprite;
  uvSpriteRect = Rect(sprite->u0, sprite->v0, sprite->u1, sprite->v1);
  // Frame 5 is column 2, row 1: the third piece across in the second row down.
  const float col = static_cast<float>(k % 3), row = static_cast<float>(k / 3);
  const float du = std::fabs(sprite->u0 - sprite->u1), dv = std::fabs(sprite->v0 - sprite->v1);
  frameUV = Rect(sprite->u0 + col * du * kThird, sprite->v0 + row * dv * kThird, sprite->u0 + (col + 1) * du * kThird,
                 sprite->v0 + (row + 1) * dv * kThird);
}
