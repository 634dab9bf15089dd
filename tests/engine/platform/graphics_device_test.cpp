#include "engine/platform/graphics_device.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/platform/sdl/sdl_window.h"
#include "engine/render/renderer.h"

TEST(BackBuffer, SizeFollowsDesktopAspectAndMode) {
  struct Case {
    const char* name;
    bool fullScreen;
    float w, h;
    int deskW, deskH;
    PixelSize want;
  };
  const Case cases[] = {
      {"16:9 on 1366x768 shrinks once", false, 1280, 720, 1366, 768, {1024, 576}},
      {"4:3 on 1024x768 shrinks twice", false, 1024, 768, 1024, 768, {800, 600}},
      {"fits", false, 1280, 800, 1920, 1080, {1280, 800}},
      {"full screen is the desktop", true, 1024, 768, 1366, 768, {1366, 768}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ComputeBackBufferSize(DisplaySettings{c.fullScreen, false, c.w, c.h}, c.deskW, c.deskH), c.want)
        << c.name;
  }
}

// A window fits the desktop's usable height (50 pixels left for the
// desktop's bars and the title bar) on every desktop from 800 x 600 up,
// in the picture's shape: the steps to 1024 and 800 wide, then, where even
// 800 wide is too tall (an 800 x 600 desktop, as virtual machines and
// remote desktops start), as tall as the desktop leaves room for. The table
// gives each desktop's own shape of screen, and every shape on each.
TEST(BackBuffer, AWindowFitsTheUsableHeightOfEveryDesktopInThePicturesShape) {
  struct Row {
    int deskW, deskH;
    PixelSize own;  // the window in the desktop's own shape of screen
  };
  const Row rows[] = {
      {800, 600, {732, 549}},    {1024, 600, {800, 480}},   {1024, 768, {800, 600}},
      {1152, 864, {1024, 768}},  {1280, 720, {1024, 576}},  {1280, 768, {1024, 614}},
      {1280, 800, {1024, 640}},  {1280, 1024, {1024, 768}}, {1366, 768, {1024, 576}},
      {1440, 900, {1280, 800}},  {1600, 900, {1280, 720}},  {1680, 1050, {1280, 800}},
      {1920, 1080, {1280, 720}}, {1920, 1200, {1280, 800}}, {2560, 1440, {1280, 720}},
  };
  int checked = 0;
  for (const Row& row : rows) {
    for (AspectMode mode = 0; mode < AspectModeCount; ++mode) {
      float w = 0, h = 0;
      GetAspectSize(mode, w, h);
      SCOPED_TRACE(testing::Message() << row.deskW << "x" << row.deskH << " desktop, " << w << "x" << h);
      const PixelSize size = ComputeBackBufferSize(DisplaySettings{false, false, w, h}, row.deskW, row.deskH);
      EXPECT_LT(size.height + 50, row.deskH) << size.width << "x" << size.height << " leaves no room";
      EXPECT_LT(std::fabs(size.width * h - size.height * w), w) << size.width << "x" << size.height << " is another shape";
      if (h + 50 < row.deskH) {
        EXPECT_EQ(size, (PixelSize{int(w), int(h)})) << "a window that fits keeps its size";
      }
      if (mode == AspectModeForDesktop(row.deskW, row.deskH)) {
        EXPECT_EQ(size, row.own);
      }
      ++checked;
    }
  }
  EXPECT_EQ(checked, 15 * AspectModeCount);
}

// A desktop that is slow to answer: it answers after a number of failed asks.
int failedAsksLeft = 0;
int asks = 0;
bool SlowDesktop(PixelSize& size) {
  ++asks;
  if (failedAsksLeft-- > 0) return false;
  size = {1280, 800};
  return true;
}

TEST(DesktopSize, IsAskedAgainWithinItsBoundBeforeTheFallback) {
  const struct {
    int failures;
    PixelSize want;
    int asks;
  } cases[] = {
      {0, {1280, 800}, 1},
      {3, {1280, 800}, 4},
      {9, {1280, 800}, 10},   // the last ask still counts
      {10, {1024, 768}, 10},  // never answers: the fallback, after every ask
  };
  for (const auto& c : cases) {
    failedAsksLeft = c.failures;
    asks = 0;
    EXPECT_EQ(AskDesktopSize(SlowDesktop, 10, 1), c.want) << c.failures;
    EXPECT_EQ(asks, c.asks) << c.failures;
  }
}

TEST(Scissor, BottomOriginBecomesTopOrigin) {
  EXPECT_EQ(ScissorFromBottom(10, 700, 100, 50, 768), (PixelRect{10, 18, 110, 68}));
}

TEST(MipChain, BoxFilterTruncatesEachChannel) {
  // A 4x4 block of one channel pattern per pixel, bytes B, G, R, A.
  std::vector<uint8_t> src(4 * 4 * 4);
  for (int i = 0; i < 16; ++i) {
    src[i * 4 + 0] = static_cast<uint8_t>(i);        // 0..15
    src[i * 4 + 1] = static_cast<uint8_t>(255 - i);
    src[i * 4 + 2] = static_cast<uint8_t>(i * 16);
    src[i * 4 + 3] = (i % 2) ? 255 : 0;
  }
  std::vector<uint8_t> dst(2 * 2 * 4);
  DownsampleBox2x2(src.data(), 4, 4, 16, dst.data(), 2, 2, 8);
  // Top-left block: pixels 0, 1, 4, 5.
  EXPECT_EQ(dst[0], (0 + 1 + 4 + 5) >> 2);
  EXPECT_EQ(dst[1], (255 + 254 + 251 + 250) >> 2);
  EXPECT_EQ(dst[2], (0 + 16 + 64 + 80) >> 2);
  EXPECT_EQ(dst[3], (0 + 255 + 0 + 255) >> 2);
  // Bottom-right block: pixels 10, 11, 14, 15.
  EXPECT_EQ(dst[12], (10 + 11 + 14 + 15) >> 2);
}

TEST(MipChain, ThinSourcesRepeatTheirLastRow) {
  // 4x1: the missing second row is the first one again, so nothing is read
  // past the image.
  const uint8_t src[16] = {0, 0, 0, 0, 100, 100, 100, 100, 200, 200, 200, 200, 40, 40, 40, 40};
  uint8_t dst[8] = {};
  DownsampleBox2x2(src, 4, 1, 16, dst, 2, 1, 8);
  EXPECT_EQ(dst[0], 50);
  EXPECT_EQ(dst[4], 120);
}

TEST(MipChain, LevelsRunDownToOnePixel) {
  struct Case {
    int w, h, levels;
    PixelSize last;
  };
  const Case cases[] = {{256, 256, 9, {1, 1}}, {512, 256, 10, {1, 1}}, {4, 1, 3, {1, 1}}, {1, 1, 1, {1, 1}}};
  for (const Case& c : cases) {
    EXPECT_EQ(MipLevelCount(c.w, c.h), c.levels) << c.w << "x" << c.h;
    EXPECT_EQ(MipLevelSize(c.w, c.h, c.levels - 1), c.last);
  }
  EXPECT_EQ(MipLevelSize(512, 256, 8), (PixelSize{2, 1}));
}
