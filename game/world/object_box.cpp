/*
 * Keeps an object's transform as centre, half sizes, an angle in degrees and four corner offsets,
 * and gives the world its small vector helpers. Corners are never edited on their own. Set
 * rebuilds them unrotated from hw and hh and then turns them once through Rotate, so they always
 * match the half sizes and the angle. SetRotation, Scale and SetSizeFromTexture only change the
 * half sizes or the angle and then go through Set.
 */
#include "game/world/object_box.h"

#include <cmath>

#include "engine/render/renderer.h"
#include "engine/render/sprite_atlas.h"
#include "engine/render/texture_manager.h"

void ObjectBox::ResetCorners() {
  corners[0] = {-hw, hh};
  corners[1] = {hw, hh};
  corners[2] = {hw, -hh};
  corners[3] = {-hw, -hh};
}

void ObjectBox::SetFromRect(float x0, float y0, float x1, float y1) {
  x = (x0 + x1) / 2;
  y = (y0 + y1) / 2;
  hw = std::fabs(x0 - x1) / 2;
  hh = std::fabs(y0 - y1) / 2;
  rotation = 0;
  ResetCorners();
}

void ObjectBox::Set(const Point& centre, const Point& half, float degrees) {
  x = centre.x;
  y = centre.y;
  hw = half.x;
  hh = half.y;
  // The angle is zeroed first so that Rotate's addition lands exactly on degrees; without it the
  // old angle would be added on top.
  rotation = 0;
  ResetCorners();
  Rotate(degrees);
}

void ObjectBox::Rotate(float degrees) {
  const float a = degrees * kDegreesToRadians;
  for (Point& c : corners) c = RotateVector(c, a);
  // fmod rather than a stepping loop, so that a huge angle cannot stall.
  rotation = std::fmod(rotation + degrees, 360.0f);
  // fmod keeps the sign of its first argument, giving (-360, 360); these two steps fold that into
  // [-180, 180], e.g. 350 becomes -10 and -200 becomes 160.
  if (rotation > 180) rotation -= 360;
  if (rotation < -180) rotation += 360;
}

void ObjectBox::SetRotation(float degrees) { Set(Centre(), {hw, hh}, degrees); }

void ObjectBox::Scale(float sx, float sy) {
  // Factors compound with the current half sizes, and a negative factor flips the sign and so the
  // mirroring.
  hw *= sx;
  hh *= sy;
  Set(Centre(), {hw, hh}, rotation);
}

void ObjectBox::SetSizeFromTexture(const Sprite* sprite, float sx, float sy) {
  const Texture* texture = sprite ? sprite->texture : nullptr;
  // A 128-pixel-wide image with sx 0.5 gives hw 0.5 * 0.5 * 128 = 32.
  const float w = texture ? static_cast<float>(texture->imageWidth) : 64.0f;
  const float h = texture ? static_cast<float>(texture->imageHeight) : 64.0f;
  hw = 0.5f * sx * w;
  hh = 0.5f * sy * h;
  Set(Centre(), {hw, hh}, rotation);
}

Point NormalizeVector(const Point& v) {
  const float length = VectorLength(v);
  if (length == 0) return v;
  return {v.x / length, v.y / length};
}

Point RotateVector(const Point& v, float radians) {
  const float c = std::cos(radians), s = std::sin(radians);
  return {v.x * c - v.y * s, v.x * s + v.y * c};
}

Point RotatePointAbout(const Point& p, float radians, const Point& pivot) {
  // Moves p so the pivot is the origin, turns it, then moves it back.
  const Point turned = RotateVector({p.x - pivot.x, p.y - pivot.y}, radians);
  return {turned.x + pivot.x, turned.y + pivot.y};
}

float VectorLength(const Point& v) { return std::sqrt(v.x * v.x + v.y * v.y); }
