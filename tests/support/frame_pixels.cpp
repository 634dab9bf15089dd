/*
 * Finds the pixels in which two read-back frames differ and turns a rect of screen units into the
 * pixel box it covers, so a test can check where drawing changed.
 */
#include "support/frame_pixels.h"

#include <algorithm>
#include <cstdlib>

std::vector<Pixel> Differences(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int width) {
  std::vector<Pixel> pixels;
  for (size_t i = 0; i + 3 < a.size() && i + 3 < b.size(); i += 4) {
    // Alpha is left out: a pixel counts as changed when the gaps in R, G and B add up to more than
    // 60.
    const int d = std::abs(a[i] - b[i]) + std::abs(a[i + 1] - b[i + 1]) + std::abs(a[i + 2] - b[i + 2]);
    if (d > 60) pixels.push_back({int(i / 4) % width, int(i / 4) / width});
  }
  return pixels;
}

PixelBox ToPixels(const Rect& r, int width, int height, float pixelsPerUnit) {
  const float left = std::min(r.x0, r.x1), right = std::max(r.x0, r.x1);
  // Screen units grow upwards and pixel rows grow downwards, so the larger y gives the top row.
  const float top = std::max(r.y0, r.y1), bottom = std::min(r.y0, r.y1);
  auto column = [&](float x) { return int(x * pixelsPerUnit) + width / 2; };
  auto row = [&](float y) { return height / 2 - int(y * pixelsPerUnit); };
  return {column(left), row(top), column(right), row(bottom)};
}
