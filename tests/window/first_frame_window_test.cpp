// What the X server shows of the program's window after its very first
// frame, as a player sees it: the window is made at the logical size and
// the device then gives it its own (a 4:3 screen on a desktop of 800 rows
// gets an 800 x 600 window), and the first frame must fill that window.
// The splash screen's first picture was drawn into the old, larger buffer
// and showed as a strip at the bottom until the next frame, a second later.
// And what it shows when another window uncovers it while it is inactive.
#include <SDL.h>
#include <SDL_syswm.h>
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <string>
#include <vector>

#include "engine/platform/platform.h"
#include "engine/platform/sdl/sdl_window.h"
#include "engine/platform/window_event.h"
#include "engine/render/image_encode.h"
#include "screens/screen_state.h"
#include "support/app_window_test.h"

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

bool Magenta(const uint8_t* p) { return p[0] > 240 && p[1] < 16 && p[2] > 240; }

// Points over the whole window where the other window's picture may stay.
int MagentaPoints(const Shown& shown) {
  int count = 0;
  for (int y = 10; y < shown.height; y += 100)
    for (int x = 10; x < shown.width; x += 100) count += Magenta(shown.At(x, y)) ? 1 : 0;
  return count;
}

// Another client's window of one colour over the whole of ours, mapped until
// the X server has drawn it, then unmapped: ours is uncovered and keeps the
// other's picture until it draws again (nothing keeps a window's picture).
void CoverAndUncover(int left, int top, int width, int height) {
  Display* display = XOpenDisplay(nullptr);
  ASSERT_NE(display, nullptr);
  XSetWindowAttributes attributes;
  attributes.background_pixel = 0xFF00FF;
  attributes.override_redirect = True;  // no window manager moves it
  const Window cover = XCreateWindow(display, DefaultRootWindow(display), left, top, unsigned(width),
                                     unsigned(height), 0, CopyFromParent, InputOutput, CopyFromParent,
                                     CWBackPixel | CWOverrideRedirect, &attributes);
  XMapRaised(display, cover);
  XSync(display, False);
  SDL_Delay(100);
  XUnmapWindow(display, cover);
  XDestroyWindow(display, cover);
  XSync(display, False);
  XCloseDisplay(display);
}

// Window messages to the App, then one tick, as the program's loop runs.
void PumpAndTick(AppDriver& driver) {
  std::vector<WindowEvent> events;
  PumpWindowEvents(events);
  for (const WindowEvent& e : events) App::instance->OnWindowEvent(e);
  driver.Tick();
}

// Named *AloneTest: ctest runs it with no other window over this one.
class FirstFrameAloneTest : public AppWindowTest {};

}  // namespace

TEST_F(FirstFrameAloneTest, TheSplashScreensFirstPictureFillsTheWindowTheDeviceSized) {
  MakeDriver();
  if (IsSkipped()) return;
  ASSERT_TRUE(driver->OpenWindow(1024, 768));
  if (!driver->Boot(ModeSplashInstance, 0)) GTEST_SKIP() << "no OpenGL 3.3 core context";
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

TEST_F(FirstFrameAloneTest, AnInactiveWindowThatIsUncoveredShowsItsLastFrameAgain) {
  BootOnMenu();
  if (IsSkipped() || HasFatalFailure()) return;
  for (int i = 0; i < 10; ++i) PumpAndTick(*driver);
  SDL_Delay(100);
  const Shown before = ReadShownWindow("inactive_before");
  ASSERT_EQ(before.width, kWidth);
  ASSERT_EQ(before.height, kHeight);
  // The menu is the first screen here, which a loss of the focus leaves
  // active: the App is told at once.
  App::instance->SetActive(false);
  for (int i = 0; i < 3; ++i) PumpAndTick(*driver);
  ASSERT_FALSE(App::instance->active);
  const uint32_t lastTime = App::instance->lastTime;
  const uint32_t frames = App::instance->countedFrames;

  int left = 0, top = 0;
  SDL_GetWindowPosition(GetMainWindow(), &left, &top);
  CoverAndUncover(left, top, kWidth, kHeight);
  // Time for the X server's word and one redraw, on a busy machine too.
  Shown after;
  for (const uint32_t end = SDL_GetTicks() + 10000; SDL_GetTicks() < end;) {
    PumpAndTick(*driver);
    SDL_Delay(100);
    after = ReadShownWindow("inactive_uncovered");
    if (after.width == kWidth && MagentaPoints(after) == 0) break;
  }
  ASSERT_EQ(after.width, kWidth);
  EXPECT_EQ(MagentaPoints(after), 0) << "the window still shows the other window's picture";
  EXPECT_EQ(MagentaPoints(before), 0);
  // Drawn again, not played on: the world's clock stood still.
  EXPECT_FALSE(App::instance->active);
  EXPECT_EQ(App::instance->lastTime, lastTime);
  EXPECT_EQ(App::instance->countedFrames, frames);
}
