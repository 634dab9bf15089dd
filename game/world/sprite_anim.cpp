#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/render/renderer.h"
#include "engine/render/sprite_atlas.h"
#include "game/world/level.h"
#include "game/world/level_object.h"
#include "game/world/world_host.h"
#include "game/world/world_records.h"

namespace {

int32_t ClampToInt32(double v) {
  constexpr double lo = std::numeric_limits<int32_t>::min();
  constexpr double hi = std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(std::clamp(v, lo, hi));
}

// Where `steps` repetitions of "Frame += Step; at or past end, Frame = first"
// leave the frame, without repeating them.
int32_t StepFrames(int32_t frame, int32_t step, int32_t first, int32_t end, double steps) {
  // One step, the case of nearly every frame: the next frame, or the first
  // one at or past the end, either way.
  if (steps == 1) {
    const int64_t next = static_cast<int64_t>(frame) + step;
    return next < end ? ClampToInt32(static_cast<double>(next)) : first;
  }
  const double s = step;
  double f = frame;
  if (step < 0) {
    // Backwards the frame only wraps while it is at or past the end.
    if (f + s >= end) {
      f = first;
      steps -= 1;
      if (f + s >= end) return first;
    }
    return ClampToInt32(f + steps * s);
  }
  // Forwards, after the first wrap the frames cycle from `first`.
  const double untilWrap = f < end ? std::ceil((end - f) / s) : 1.0;
  if (steps < untilWrap) return ClampToInt32(f + steps * s);
  const double period = end > first ? std::ceil((static_cast<double>(end) - first) / s) : 1.0;
  const double afterWrap = std::fmod(steps - untilWrap, period);
  return ClampToInt32(first + afterWrap * s);
}

}  // namespace

int32_t SpriteAnim::End() const {
  if (EndFrame != 0) return EndFrame;
  return ClampToInt32(static_cast<double>(Columns) * Rows);
}

void SpriteAnim::HoldToSheet() {
  const int32_t cells = std::max(ClampToInt32(static_cast<double>(Columns) * Rows), 1);
  FirstFrame = std::clamp(FirstFrame, 0, cells - 1);
  EndFrame = std::clamp(EndFrame, 0, cells);
  RestFrame = std::clamp(RestFrame, 0, cells - 1);
  Frame = std::clamp(Frame, 0, cells - 1);
}

void SpriteAnim::Update() {
  const WorldHost& host = GetWorldHost();
  if (host.Paused() && !host.StartOverlayShown()) return;
  if (LevelInstance.GameState == GameStateRestored && host.StartOverlayShown()) return;
  Advance(host.FrameMs());
}

void SpriteAnim::Advance(float ms) {
  Elapsed += ms;
  if (Step == 0) return;
  EndFrame = End();
  // A frame time below 1 ms would step without end.
  const double frameMs = std::max(FrameMs, 1);
  const double elapsed = Elapsed;
  if (!(elapsed > frameMs)) return;
  // The clock keeps what is left after whole frames, at most one frame time;
  // up to two frame times that is one frame, and the difference is exact.
  double rest = elapsed - frameMs;
  double steps = 1;
  if (elapsed > 2 * frameMs) {
    rest = std::fmod(elapsed, frameMs);
    if (rest == 0) rest = frameMs;
    steps = std::round((elapsed - rest) / frameMs);
  }
  Elapsed = static_cast<float>(rest);
  Frame = StepFrames(Frame, Step, FirstFrame, EndFrame, steps);
}

Rect SpriteAnim::GetFrameUV(const LevelObject& object) const {
  const ::Sprite* sprite = object.Sprite;
  if (!sprite) return Rect(object.UV[0], object.UV[1], object.UV[2], object.UV[3]);
  const int32_t columns = std::max(Columns, 1), rows = std::max(Rows, 1);
  const float cellW = std::fabs(sprite->u0 - sprite->u1) / static_cast<float>(columns);
  const float cellH = std::fabs(sprite->v0 - sprite->v1) / static_cast<float>(rows);
  const int32_t frame = std::max(Frame, 0);
  const float u = sprite->u0 + cellW * static_cast<float>(frame / rows);
  const float v = sprite->v0 + cellH * static_cast<float>(frame % rows);
  Rect uv(u, v, u + cellW, v + cellH);
  if (Flip) std::swap(uv.x0, uv.x1);
  return uv;
}

void SpriteAnim::Draw(LevelObject& object, const Rect& cell, bool glow) const {
  if (!object.Sprite) return;
  object.UV[0] = cell.x0;
  object.UV[1] = cell.y0;
  object.UV[2] = cell.x1;
  object.UV[3] = cell.y1;
  if (!glow) {
    object.Box.Draw(object.UV, object.Colour);
    return;
  }
  object.Box.Draw(object.UV, object.Colour | 0xFF000000u);
  if (!Renderer::instance) return;
  Renderer::instance->SetBlendMode(BlendAddAlpha);
  object.Box.Draw(object.UV, object.Colour);
  Renderer::instance->SetBlendMode(BlendAlpha);
}
