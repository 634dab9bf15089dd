#pragma once
// The small plain records that level objects carry or the level keeps.
#include <cstdint>
#include <vector>

#include "engine/render/geometry.h"

class LevelObject;

// The longest time in seconds that 32-bit milliseconds hold (about 24 days):
// time limits and bonus times are held to it where they are read.
constexpr int32_t kMaxSeconds = INT32_MAX / 1000;
// Cells across or down the largest sprite sheet.
constexpr int32_t kMaxSheetSide = 1024;
// Places and sizes of the world are held within this of the centre: the
// screen is a few hundred units across, and far beyond it the distances and
// directions of walks would overflow to no number.
constexpr float kWorldLimit = 1000000.0f;
// Achievements 0..20, each a bit of the player's progress.
constexpr int kAchievementCount = 21;
// The least walking speed a level holds: slower workers never come home.
constexpr int32_t kLeastWorkerSpeed = 1;

// A sprite sheet of Columns x Rows equal cells. Frame f is in column f / Rows
// and row f % Rows (frames run down the columns).
struct SpriteAnim {
  int32_t Columns = 4;
  int32_t Rows = 8;
  int32_t FrameMs = 50;
  int32_t FirstFrame = 0;
  int32_t EndFrame = 0;  // exclusive; 0 means Columns x Rows
  int32_t RestFrame = 0;
  uint8_t Flip = 0;
  int32_t Frame = 0;
  int32_t Step = 1;
  float Elapsed = 0;

  bool operator==(const SpriteAnim&) const = default;

  // The end of the played range: EndFrame, or every cell when it is 0.
  int32_t End() const;
  // The played range, the rest frame and the frame brought onto the sheet
  // of Columns x Rows cells (after the sheet changed).
  void HoldToSheet();
  // Once per draw: Advance by the frame time, unless the world is frozen
  // (paused without the start overlay, or a restored level under it).
  void Update();
  // The clock moves by ms; unless Step is 0, Frame moves one Step each time
  // the clock passes FrameMs, going back to FirstFrame at the end of the
  // range (a negative step never wraps). Bounded time for any ms.
  void Advance(float ms);
  // The current cell of the object's sprite as u0, v0, u1, v1 (Flip swaps
  // the u values); the object's own UV rect without a sprite.
  Rect GetFrameUV(const LevelObject& object) const;
  // Sets the object's UV to the cell (GetFrameUV's, worked out once for the
  // shadow and the object) and draws its box; with glow once at full alpha,
  // then additively at the object's alpha. Nothing without a sprite.
  void Draw(LevelObject& object, const Rect& cell, bool glow) const;
};

// What a worker is doing: its heading, animation, the point it walks to and
// the node stacks out and back (the last element is the next node).
struct WorkerTask {
  int32_t WorkAngle = -1;  // heading 0..7, -1 before the first step
  int32_t WorkAnim = 0;
  Point WorkDest;
  std::vector<int32_t> WorkPath;
  std::vector<int32_t> WorkRevPath;
};

// A message or character dialog an object shows on a trigger.
struct DialogRecord {
  int32_t text = 0;       // "dialog_%03d"; 0 closes and follows the chain
  int32_t picture = 0;    // dlg_pic.txt id
  int32_t placement = 0;  // 0-3 plain message corners, 4 speaker left, 5+ right
  int32_t trigger = 0;    // 0 revealed, 1 affordable, 2 worker arrives, 3 work done, 4 continuation
  int32_t next = 0;       // ID of the object with the continuation
  int32_t target = 0;     // ID of the object the arrow points at
  int32_t seconds = 0;    // auto-close time of a plain message

  bool operator==(const DialogRecord&) const = default;
};

// Payload of a bird: its velocity.
struct BirdVelocity {
  float x = 0;
  float y = 0;
};

// A running HUD timer read from a saved level, turned back into a timer by
// the controller.
struct LevelTimer {
  enum Kind : int32_t { Upgrade = 0, Obstacle = 1, Bonus = 2 };
  int32_t kind = Upgrade;
  int32_t Id = 0;
  int32_t CurTime = 0;
  int32_t MaxTime = 0;

  bool operator==(const LevelTimer&) const = default;
};
