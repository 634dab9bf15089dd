#pragma once
// Pixels of the frames window tests read back (top row first, R, G, B, A):
// where two frames differ, and a rect of screen units as the pixel columns
// and rows it covers.
#include <cstdint>
#include <vector>

#include "engine/render/geometry.h"

// A pixel: column and row from the top left.
struct Pixel {
  int x, y;
};

// The pixels in which two frames of that width differ clearly.
std::vector<Pixel> Differences(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int width);

// Pixel columns x0..x1 and rows y0..y1 (ends excluded).
struct PixelBox {
  int x0, y0, x1, y1;
  bool Holds(const Pixel& p) const { return p.x >= x0 && p.x < x1 && p.y >= y0 && p.y < y1; }
};

// The pixels a rect of screen units (either way up) covers in a frame of
// width x height pixels with the origin in its middle, at pixelsPerUnit.
PixelBox ToPixels(const Rect& r, int width, int height, float pixelsPerUnit = 1);
