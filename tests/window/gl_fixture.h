#pragma once
// A renderer over the OpenGL device in a real (Xvfb) window of 1280 x 720,
// the 16:9 logical screen at one pixel per unit. Tests skip when no display
// or no OpenGL 3.3 context can be had.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/renderer.h"

struct Sprite;

struct Rgb {
  int r = 0;
  int g = 0;
  int b = 0;
};

class GlTest : public ::testing::Test {
 public:
  static constexpr int Width = 1280;
  static constexpr int Height = 720;

 protected:
  void SetUp() override;
  // Reads the back buffer (before Present), top row first, bytes R, G, B, A;
  // Width x Height but where a test changed the window's size.
  std::vector<uint8_t> ReadFrame();
  Rgb PixelAt(int x, int y);  // top-left origin
  // Leaves the back buffer as a PNG in the artifact folder.
  void SaveFrame(const std::string& name);
  // A plain quad over the pixel rectangle (left, top)-(right, bottom).
  void FillPixels(int left, int top, int right, int bottom, uint32_t colour,
                  const float uv[4] = nullptr);

  Renderer* renderer = nullptr;
  GraphicsDevice* device = nullptr;
};

// GlTest over the built content tree: the file system, the textures and
// every sprite atlas, gone again after the test.
class ContentGlTest : public GlTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  // The sprite, or null with a failure.
  static Sprite* Art(const char* name);
  // Screen coordinates of a pixel column and row (top-left origin).
  static float X(int px) { return static_cast<float>(px) - Width / 2.0f; }
  static float Y(int py) { return Height / 2.0f - static_cast<float>(py); }
};

// Each channel of got within `tolerance` of the RGB word (art, JPEG and
// filtering move colours a little).
inline void ExpectColour(const Rgb& got, uint32_t rgb, int tolerance, const char* what) {
  SCOPED_TRACE(what);
  EXPECT_NEAR(got.r, int(rgb >> 16 & 0xFF), tolerance);
  EXPECT_NEAR(got.g, int(rgb >> 8 & 0xFF), tolerance);
  EXPECT_NEAR(got.b, int(rgb & 0xFF), tolerance);
}

// Each channel within 2 of the expected value (software blending rounds).
#define EXPECT_RGB_NEAR(got, wantR, wantG, wantB)      \
  do {                                                 \
    const Rgb got_ = (got);                            \
    EXPECT_NEAR(got_.r, (wantR), 2) << "red";          \
    EXPECT_NEAR(got_.g, (wantG), 2) << "green";        \
    EXPECT_NEAR(got_.b, (wantB), 2) << "blue";         \
  } while (0)
