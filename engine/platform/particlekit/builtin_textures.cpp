/*
 * Renders the built-in particle shapes into pixel buffers. Each shape maps a point of the square
 * and the pixel width to a coverage. MakeBuiltinTexture samples that shape at every pixel centre,
 * clamps and rounds the result to an alpha byte, and writes white or premultiplied pixels.
 * IsBuiltinTexture and MakeBuiltinTexture both look names up through FindShape's fixed table, so a
 * new table entry makes a shape available to both.
 */
#include "engine/platform/particlekit/builtin_textures.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace particlekit {
namespace {

// A shape maps a point of the square [-1, 1] x [-1, 1] to its coverage 0..1;
// `pixel` is the width of one pixel in those units, for soft edges.
using ShapeFunction = float (*)(float x, float y, float pixel);

float Saturate(float v) { return std::clamp(v, 0.0f, 1.0f); }
// Coverage of an edge at signed distance d (inside positive).
float Edge(float d, float pixel) { return Saturate(d / pixel + 0.5f); }

// Squaring 1 - r² gives 1 at the centre, 0.5625 at r 0.5 and 0 from r 1 outward, so the corners
// stay empty.
float SoftDot(float x, float y, float) {
  float r2 = x * x + y * y;
  float a = Saturate(1.0f - r2);
  return a * a;
}

// A hard disc of radius 0.9, softened over one pixel.
float Dot(float x, float y, float pixel) { return Edge(0.9f - std::hypot(x, y), pixel); }

float Spark(float x, float y, float) {
  float r = std::hypot(x, y);
  float core = std::pow(Saturate(1.0f - r * 1.6f), 2.0f);
  float rayX = Saturate(1.0f - std::fabs(y) * 10.0f) * Saturate(1.0f - std::fabs(x));
  float rayY = Saturate(1.0f - std::fabs(x) * 10.0f) * Saturate(1.0f - std::fabs(y));
  return Saturate(std::max({core, rayX * rayX, rayY * rayY}));
}

// A thin vertical line, bright in the middle: rain, trails (rotate it to the
// direction of flight).
float Streak(float x, float y, float pixel) {
  // The extra half pixel on each side widens the line by one pixel in all, so small textures still
  // show it.
  float width = Edge(0.07f + pixel * 0.5f - std::fabs(x), pixel);
  return width * Saturate(1.0f - y * y);
}

// A band 0.24 wide around radius 0.78, from 0.66 to 0.90.
float Ring(float x, float y, float pixel) {
  float r = std::hypot(x, y);
  return Edge(0.12f - std::fabs(r - 0.78f), pixel);
}

float Star(float x, float y, float pixel) {
  float r = std::hypot(x, y);
  float angle = std::atan2(x, -y);  // a point straight up
  // |cos(2.5 angle)| peaks every 72 degrees, giving five points; the fourth power narrows them.
  // The radius runs from 0.42 between points to 0.95 at each tip.
  float limit = 0.42f + 0.53f * std::pow(std::fabs(std::cos(angle * 2.5f)), 4.0f);
  return Edge(limit - r, pixel);
}

float Square(float x, float y, float pixel) {
  return Edge(0.88f - std::max(std::fabs(x), std::fabs(y)), pixel);
}

float Flake(float x, float y, float pixel) {
  float r = std::hypot(x, y);
  // Nothing lies outside 0.95; the last factor below fades everything from 0.85 to 0.95.
  if (r > 0.95f) return 0.0f;
  float angle = std::atan2(y, x);
  float sector = std::numbers::pi_v<float> / 3.0f;
  // Folds the angle into ±30 degrees around the nearest of six arm directions; armDistance is then
  // the distance from that arm's line.
  float local = angle - sector * std::round(angle / sector);
  float armDistance = r * std::fabs(std::sin(local));
  float arm = Edge(0.07f - armDistance, pixel);
  float core = Edge(0.22f - r, pixel);
  return std::max(arm, core) * Saturate((0.95f - r) / 0.1f);
}

float Leaf(float x, float y, float pixel) {
  // Along the diagonal, widest in the middle and pointed at both ends.
  float p = (x + y) * 0.7071f;
  // p runs along the diagonal and q across it; the half-width is 0.42 at the centre and 0 at |p| =
  // 1.
  float q = (x - y) * 0.7071f;
  float width = 0.42f * (1.0f - p * p);
  float body = Edge(width - std::fabs(q), pixel) * Edge(0.95f - std::fabs(p), pixel);
  // The vein darkens a strip about 1.5 pixels to each side of the midline, by up to 35% on the
  // midline itself.
  float vein = Saturate(1.0f - std::fabs(q) / (pixel * 1.5f)) * 0.35f;
  return Saturate(body - vein * body);
}

// Smooth value noise on a fixed lattice, so every run makes the same puff.
float LatticeValue(int x, int y) {
  // Hashes the lattice point to 16 bits scaled to 0..1, so the same point gives the same value on
  // every run.
  uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return static_cast<float>((h ^ (h >> 16)) & 0xFFFF) / 65535.0f;
}

float Noise(float x, float y) {
  int ix = static_cast<int>(std::floor(x));
  int iy = static_cast<int>(std::floor(y));
  float fx = x - static_cast<float>(ix);
  float fy = y - static_cast<float>(iy);
  // The smoothstep 3t² - 2t³ makes the value meet each cell border with zero slope; t = 0.5 stays
  // 0.5.
  fx = fx * fx * (3.0f - 2.0f * fx);
  fy = fy * fy * (3.0f - 2.0f * fy);
  float top = LatticeValue(ix, iy) + (LatticeValue(ix + 1, iy) - LatticeValue(ix, iy)) * fx;
  float bottom = LatticeValue(ix, iy + 1) + (LatticeValue(ix + 1, iy + 1) - LatticeValue(ix, iy + 1)) * fx;
  return top + (bottom - top) * fy;
}

float Smoke(float x, float y, float) {
  // Two octaves weighted 0.6 and 0.4, each sampled at its own offset. The 0.35 floor keeps the
  // puff from breaking into holes before SoftDot shapes it round.
  float n = 0.6f * Noise(x * 2.5f + 7.0f, y * 2.5f + 3.0f) + 0.4f * Noise(x * 5.0f + 1.0f, y * 5.0f + 9.0f);
  return SoftDot(x, y, 0.0f) * Saturate(0.35f + n);
}

struct NamedShape {
  const char* name;
  ShapeFunction shape;
};

constexpr NamedShape kShapes[] = {
    {"soft_dot", SoftDot}, {"dot", Dot},     {"spark", Spark}, {"ring", Ring},   {"star", Star},
    {"square", Square},    {"flake", Flake}, {"leaf", Leaf},   {"smoke", Smoke},
    {"streak", Streak},
};

ShapeFunction FindShape(const std::string& name) {
  for (const NamedShape& s : kShapes) {
    if (name == s.name) return s.shape;
  }
  return nullptr;
}

}  // namespace

bool IsBuiltinTexture(const std::string& name) { return FindShape(name) != nullptr; }

std::vector<uint8_t> MakeBuiltinTexture(const std::string& name, int size, bool premultiplied) {
  ShapeFunction shape = FindShape(name);
  // An unknown name draws soft_dot, although IsBuiltinTexture reports false for it.
  if (!shape) shape = SoftDot;
  // Clamping the size to 1024 caps the buffer at 4,194,304 bytes.
  size = std::clamp(size, 1, 1024);
  std::vector<uint8_t> pixels(static_cast<size_t>(size) * static_cast<size_t>(size) * 4);
  // Size 32 gives a pixel of 0.0625, with centres running from -0.96875 to 0.96875.
  float pixel = 2.0f / static_cast<float>(size);
  for (int row = 0; row < size; ++row) {
    for (int column = 0; column < size; ++column) {
      float x = (static_cast<float>(column) + 0.5f) * pixel - 1.0f;
      float y = (static_cast<float>(row) + 0.5f) * pixel - 1.0f;
      // A coverage of 0.5 becomes 128, since lround rounds 127.5 up.
      auto alpha = static_cast<uint8_t>(std::lround(Saturate(shape(x, y, pixel)) * 255.0f));
      uint8_t colour = premultiplied ? alpha : 255;
      uint8_t* p = &pixels[(static_cast<size_t>(row) * static_cast<size_t>(size) + static_cast<size_t>(column)) * 4];
      // All three colour bytes are equal, so their order does not matter here.
      p[0] = colour;
      p[1] = colour;
      p[2] = colour;
      p[3] = alpha;
    }
  }
  return pixels;
}

}  // namespace particlekit
