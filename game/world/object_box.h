#pragma once
// The transform of a level object: centre, half sizes, rotation in degrees and
// the four corner offsets from the centre (top-left, top-right, bottom-right,
// bottom-left), plus the small 2D vector helpers of the world.
#include <cstdint>

#include "engine/render/geometry.h"
#include "engine/render/renderer.h"

struct Sprite;

// Degrees to radians as the world has always rounded it.
constexpr float kDegreesToRadians = 0.01745329238474369f;

struct ObjectBox {
  float x = 0;  // centre
  float y = 0;
  float hw = 0;  // half width; negative mirrors the texture horizontally
  float hh = 0;  // half height
  float rotation = 0;  // degrees, within [-180, 180]
  Point corners[4];

  // Centre and half sizes of the rectangle (either corner order), rotation 0.
  void SetFromRect(float x0, float y0, float x1, float y1);
  void Set(const Point& centre, const Point& half, float degrees);
  // Turns the corners by the angle and adds it to the rotation.
  void Rotate(float degrees);
  // Rebuilds the corners for the new angle (never rotates twice).
  void SetRotation(float degrees);
  void Scale(float sx, float sy);
  // Half sizes from the sprite's texture image (64 for a missing one).
  void SetSizeFromTexture(const Sprite* sprite, float sx, float sy);
  Point Centre() const { return {x, y}; }
  // One quad through centre + corner for the four corners (z 0), uv as
  // u0, v0, u1, v1 from the top-left corner. Inline: most objects of a
  // frame are drawn through it.
  void Draw(const float uv[4], uint32_t colour) const {
    Renderer* r = Renderer::instance;
    if (!r) return;
    float p[4][3];
    for (int k = 0; k < 4; ++k) {
      p[k][0] = x + corners[k].x;
      p[k][1] = y + corners[k].y;
      p[k][2] = 0;
    }
    r->DrawQuadCorners(p[0], p[1], p[2], p[3], uv, colour);
  }

 private:
  void ResetCorners();
};

// v / |v|; a zero vector stays as it is.
Point NormalizeVector(const Point& v);
// Rotation by radians.
Point RotateVector(const Point& v, float radians);
Point RotatePointAbout(const Point& p, float radians, const Point& pivot);
float VectorLength(const Point& v);
