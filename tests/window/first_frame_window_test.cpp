// What the X server shows of the program's window after its very first
// frame, as a player sees it: the window is made at the logical size and
// the device then gives it its own (a 4:3 screen on a desktop of 800 rows
// gets an 800 x 600 window), and the first frame must fill that window.
// The splash screen's first picture was drawn into the old, larger buffer
// and showed as a strip at the bottom until the next frame, a second later.
#include <SDL.h>
#include <SDL_syswm.h>
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <string>
#include <vector>

#include "engine/platform/sdl/sdl_window.h"
#include "engine/render/image_encode.h"
#include "screens/screen_state.h"
#include "support/app_window_test.h"
#include "support/back_buffer_check.h"

namespace {

struct Shown {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;  // top row first
  const uint8_t* At(int x, int y) const { return &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4]; }
};

// The window's pixels as the X server has them, left as <name>.png.
Shown ReadShownWindow(const std::string& name) {
  Shown shown;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(GetMainWindow(), &info) || info.subsystem != SDL_SYSWM_X11) return shown;
  Display* display = info.info.x11.display;
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display, info.info.x11.window, &attributes)) return shown;
  XImage* image = XGetImage(display, info.info.x11.window, 0, 0, unsigned(attributes.width),
                            unsigned(attributes.height), AllPlanes, ZPixmap);
  if (!image) return shown;
  shown.width = attributes.width;
  shown.height = attributes.height;
  shown.rgba.resize(size_t(shown.width) * size_t(shown.height) * 4);
  for (int y = 0; y < shown.height; ++y) {
    for (int x = 0; x < shown.width; ++x) {
      const unsigned long pixel = XGetPixel(image, x, y);
      uint8_t* p = &shown.rgba[(size_t(y) * size_t(shown.width) + size_t(x)) * 4];
      p[0] = uint8_t(pixel >> 16);
      p[1] = uint8_t(pixel >> 8);
      p[2] = uint8_t(pixel);
      p[3] = 255;
    }
  }
  XDestroyImage(image);
  PngPicture picture;
  picture.samples = shown.rgba.data();
  picture.width = uint32_t(shown.width);
  picture.height = uint32_t(shown.height);
  picture.pitch = size_t(shown.width) * 4;
  picture.colorType = PngRgba;
  std::vector<uint8_t> png;
  EXPECT_TRUE(EncodePng(picture, png));
  EXPECT_TRUE(WriteImageFile(std::string(OLVANI_ARTIFACT_DIR) + "/" + name + ".png", png));
  return shown;
}

bool Black(const uint8_t* p) { return p[0] < 16 && p[1] < 16 && p[2] < 16; }

// Named *AloneTest: ctest runs it with no other window over this one.
class FirstFrameAloneTest : public AppWindowTest {};

}  // namespace

TEST_F(FirstFrameAloneTest, TheSplashScreensFirstPictureFillsTheWindowTheDeviceSized) {
  MakeDriver();
  if (IsSkipped()) return;
  ASSERT_TRUE(driver->OpenWindow(1024, 768));
  if (!driver->Boot(ModeSplashInstance, 0)) GTEST_SKIP() << "no OpenGL 3.3 core context";
  ASSERT_TRUE(BackBufferIs(800, 600));  // a 1024 x 768 window is narrowed on the 800-row screen
  ASSERT_TRUE(driver->Tick());  // shows the window, draws the picture, presents it
  SDL_Delay(100);               // the X server has the frame
  const Shown shown = ReadShownWindow("splash_first_frame");
  ASSERT_EQ(shown.width, 800);
  ASSERT_EQ(shown.height, 600);
  // The whole picture, its evening sky down to the top row, and no black
  // band anywhere down the middle column.
  int blackRows = 0;
  for (int y = 0; y < shown.height; ++y) blackRows += Black(shown.At(shown.width / 2, y)) ? 1 : 0;
  EXPECT_EQ(blackRows, 0);
  EXPECT_FALSE(Black(shown.At(20, 2)));
}
