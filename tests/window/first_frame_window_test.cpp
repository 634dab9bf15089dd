// What the X server shows of the program's window after its very first
// frame, as a player sees it: the window is made at the logical size and
// the device then gives it its own (a 4:3 screen on a desktop of 800 rows
// gets an 800 x 600 window), and the first frame must fill that window.
// The splash screen's first picture was drawn into the old, larger buffer
// and showed as a strip at the bottom until the next frame, a second later.
// And what it shows when another window uncovers it while it is inactive,
// and of a full-screen window with and without a window manager.
#include <SDL.h>
#include <SDL_syswm.h>
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/platform/platform.h"
#include "engine/platform/sdl/sdl_window.h"
#include "engine/platform/window_event.h"
#include "engine/render/image_encode.h"
#include "engine/render/renderer.h"
#include "screens/screen_state.h"
#include "support/app_window_test.h"
#include "support/back_buffer_check.h"
#include "support/own_x_server.h"
#include "support/temp_folder.h"
#include "support/x_client.h"

namespace {

struct Shown {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;  // top row first
  const uint8_t* At(int x, int y) const { return &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4]; }
};

// A window's pixels as the X server has them, left as <name>.png.
Shown ReadShown(Display* display, Window window, const std::string& name) {
  Shown shown;
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display, window, &attributes)) return shown;
  XImage* image = XGetImage(display, window, 0, 0, unsigned(attributes.width), unsigned(attributes.height),
                            AllPlanes, ZPixmap);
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

// The main window's X connection and window; false on another window system.
bool MainX11Window(Display*& display, Window& window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(GetMainWindow(), &info) || info.subsystem != SDL_SYSWM_X11) return false;
  display = info.info.x11.display;
  window = info.info.x11.window;
  return true;
}

// The main window's pixels.
Shown ReadShownWindow(const std::string& name) {
  Display* display = nullptr;
  Window window = 0;
  return MainX11Window(display, window) ? ReadShown(display, window, name) : Shown{};
}

// The whole screen the main window is on, as a player sees it.
Shown ReadShownScreen(const std::string& name) {
  Display* display = nullptr;
  Window window = 0;
  return MainX11Window(display, window) ? ReadShown(display, DefaultRootWindow(display), name) : Shown{};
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

// What a test of its own window made: the device, the window and the video.
void ReleaseOwnWindow() {
  if (Renderer::instance) Renderer::instance->ReleaseDevice();
  delete Renderer::instance;
  DestroyMainWindow();
  QuitVideo();
}

// A test's own window, device and video under a window manager; what the
// test makes goes at its end, however it ends.
class UnderWindowManager {
 public:
  // Why the test cannot run here; empty when the manager runs.
  std::string Start() {
    if (!std::getenv("DISPLAY")) return "no display (run under xvfb-run)";
    if (Renderer::instance || GetMainWindow()) return "another test holds the window; run this one alone";
    manager = std::make_unique<WindowManager>();
    if (!manager->Running()) return "no window manager (openbox) to run";
    started = true;
    return "";
  }
  UnderWindowManager() = default;
  UnderWindowManager(const UnderWindowManager&) = delete;
  UnderWindowManager& operator=(const UnderWindowManager&) = delete;
  ~UnderWindowManager() {
    if (started) ReleaseOwnWindow();
  }

 private:
  std::unique_ptr<WindowManager> manager;
  bool started = false;
};

// A test's own window, device and video on an X server of its own with no
// window manager, at a screen size of the test's choosing; DISPLAY names
// that server while the object lives (SDL's video reads it as it starts).
class WithoutWindowManager {
 public:
  // Why the test cannot run here; empty when the server runs.
  std::string Start(const std::string& screen) {
    if (Renderer::instance || GetMainWindow()) return "another test holds the window; run this one alone";
    server = std::make_unique<OwnXServer>(folder.path(), screen);
    if (server->display().empty()) return "Xvfb did not start";
    if (const char* display = std::getenv("DISPLAY")) displayBefore = display;
    setenv("DISPLAY", server->display().c_str(), 1);
    started = true;
    return "";
  }
  WithoutWindowManager() = default;
  WithoutWindowManager(const WithoutWindowManager&) = delete;
  WithoutWindowManager& operator=(const WithoutWindowManager&) = delete;
  ~WithoutWindowManager() {
    if (!started) return;
    ReleaseOwnWindow();
    if (displayBefore.empty()) unsetenv("DISPLAY");
    else setenv("DISPLAY", displayBefore.c_str(), 1);
  }

 private:
  TempFolder folder;
  std::unique_ptr<OwnXServer> server;
  std::string displayBefore;
  bool started = false;
};

// The main window's size (and, when asked, its place on its parent: the
// screen, without a window manager) as the X server has it.
bool ShownSize(int& width, int& height, int* left = nullptr, int* top = nullptr) {
  Display* display = nullptr;
  Window window = 0;
  XWindowAttributes attributes;
  if (!MainX11Window(display, window) || !XGetWindowAttributes(display, window, &attributes)) return false;
  width = attributes.width;
  height = attributes.height;
  if (left) *left = attributes.x;
  if (top) *top = attributes.y;
  return true;
}

// One frame as the program draws it: the window's events, then a plain frame.
void DrawPlainFrame(Renderer* renderer) {
  SDL_PumpEvents();
  renderer->BeginScene();
  renderer->Clear(0xFF3080C0);
  renderer->EndScene();
  renderer->Present();
}

// Frames until the window is shown as wanted, however late a window
// manager's grant comes on a busy machine (20 s at the most).
void PresentUntil(Renderer* renderer, const std::function<bool()>& shownAsWanted) {
  for (const uint32_t end = SDL_GetTicks() + 20000; SDL_GetTicks() < end; SDL_Delay(20)) {
    DrawPlainFrame(renderer);
    if (shownAsWanted()) return;
  }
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

// As the program starts full screen: the window made at the logical size and
// asked for the whole screen, the device made, then the window shown. A
// window manager gives the window the screen's size as it maps it, and SDL,
// which took the size as granted, sends no event for it: the first frame
// was drawn into the top-left 1280 x 720 of the screen and stayed there
// while the splash screen loaded.
TEST_F(FirstFrameAloneTest, UnderAWindowManagerAFullScreenStartsFirstFrameFillsTheScreen) {
  UnderWindowManager own;
  const std::string why = own.Start();
  if (!why.empty()) GTEST_SKIP() << why;
  ASSERT_TRUE(InitVideo());
  const PixelSize screen = GetDesktopSize();
  ASSERT_TRUE(CreateMainWindow(kWidth, kHeight, true, false));
  Renderer* renderer = Renderer::Create();
  renderer->SetAspectMode(3);
  renderer->fullScreen = true;
  if (!renderer->Init(false)) GTEST_SKIP() << "no OpenGL 3.3 core context";
  ShowMainWindow();
  // The manager's grant, however late it comes on a busy machine.
  int width = 0, height = 0;
  for (const uint32_t end = SDL_GetTicks() + 20000; SDL_GetTicks() < end; SDL_Delay(20)) {
    if (ShownSize(width, height) && width == screen.width && height == screen.height) break;
  }
  ASSERT_EQ(width, screen.width) << "the window manager did not give the window the screen";
  ASSERT_EQ(height, screen.height);
  renderer->BeginScene();
  const GraphicsDevice* device = renderer->GetGraphicsDevice();
  EXPECT_EQ(device->backBufferWidth, width) << "the frame is drawn for another size than the window's";
  EXPECT_EQ(device->backBufferHeight, height);
  renderer->Clear(0xFF3080C0);
  renderer->EndScene();
  renderer->Present();
  SDL_Delay(200);  // the X server has the frame
  const Shown shown = ReadShownWindow("full_screen_start_under_window_manager");
  EXPECT_EQ(shown.width, screen.width);
  EXPECT_EQ(shown.height, screen.height);
  if (shown.width == width && shown.height == height) {
    EXPECT_FALSE(Black(shown.At(width - 4, height - 4))) << "the bottom-right corner was not drawn";
    EXPECT_FALSE(Black(shown.At(width / 2, height - 4)));
  }
}

// Into full screen and back under a window manager, as Alt+Enter does. The
// window comes back at the windowed size the device asked for, not at the
// screen's size it had in between, and the back buffer follows it.
TEST_F(FirstFrameAloneTest, UnderAWindowManagerAWindowBackFromFullScreenHasItsWindowedSize) {
  UnderWindowManager own;
  const std::string why = own.Start();
  if (!why.empty()) GTEST_SKIP() << why;
  ASSERT_TRUE(InitVideo());
  const PixelSize screen = GetDesktopSize();
  // A 4:3 window, which fits with the manager's frame on any test screen.
  ASSERT_TRUE(CreateMainWindow(1024, 768, false, false));
  Renderer* renderer = Renderer::Create();
  renderer->SetAspectMode(0);
  renderer->fullScreen = false;
  if (!renderer->Init(false)) GTEST_SKIP() << "no OpenGL 3.3 core context";
  const GraphicsDevice* device = renderer->GetGraphicsDevice();
  const PixelSize windowed{device->backBufferWidth, device->backBufferHeight};
  ASSERT_LT(windowed.height, screen.height) << "the screen is too small for a window";
  ShowMainWindow();
  const auto presentUntil = [&](PixelSize wanted, int& width, int& height) {
    PresentUntil(renderer,
                 [&] { return ShownSize(width, height) && width == wanted.width && height == wanted.height; });
  };
  int width = 0, height = 0;
  presentUntil(windowed, width, height);
  ASSERT_EQ(width, windowed.width) << "the window manager did not map the window at its size";
  ASSERT_EQ(height, windowed.height);
  renderer->SetFullscreen(true);
  presentUntil(screen, width, height);
  ASSERT_EQ(width, screen.width) << "the window manager did not give the window the screen";
  ASSERT_EQ(height, screen.height);
  renderer->SetFullscreen(false);
  presentUntil(windowed, width, height);
  // A size that is late to settle would show in the frames after the grant.
  for (const uint32_t end = SDL_GetTicks() + 1000; SDL_GetTicks() < end; SDL_Delay(20)) DrawPlainFrame(renderer);
  ASSERT_TRUE(ShownSize(width, height));
  ASSERT_EQ(width, windowed.width) << "the window came back at another size than the windowed one";
  ASSERT_EQ(height, windowed.height);
  EXPECT_EQ(device->backBufferWidth, width) << "the frame is drawn for another size than the window's";
  EXPECT_EQ(device->backBufferHeight, height);
  SDL_Delay(200);  // the X server has the frame
  const Shown shown = ReadShownWindow("windowed_again_under_window_manager");
  ASSERT_EQ(shown.width, windowed.width);
  ASSERT_EQ(shown.height, windowed.height);
  EXPECT_FALSE(Black(shown.At(width - 4, height - 4))) << "the bottom-right corner was not drawn";
  EXPECT_FALSE(Black(shown.At(4, 4)));
}

namespace {

// Where a window is on the screen, and its size.
struct Place {
  int left = -1, top = -1, width = 0, height = 0;
  bool operator==(const Place&) const = default;
};

void PrintTo(const Place& p, std::ostream* out) {
  *out << p.width << "x" << p.height << " at (" << p.left << ", " << p.top << ")";
}

}  // namespace

// "/fs" on a screen larger than the window, with no window manager to carry
// the full-screen request out: the window stayed 1280 x 720 in the middle of
// a 1920 x 1080 screen, black all round it. Then back to a window, as
// Alt+Enter does, and into full screen again.
TEST_F(FirstFrameAloneTest, WithoutAWindowManagerFullScreenCoversAScreenLargerThanTheWindow) {
  WithoutWindowManager own;
  const std::string why = own.Start("1920x1080x24");
  if (!why.empty()) GTEST_SKIP() << why;
  ASSERT_TRUE(InitVideo());
  const PixelSize screen = GetDesktopSize();
  ASSERT_EQ(screen, (PixelSize{1920, 1080}));
  ASSERT_TRUE(CreateMainWindow(kWidth, kHeight, true, false));
  Renderer* renderer = Renderer::Create();
  renderer->SetAspectMode(3);
  renderer->fullScreen = true;
  if (!renderer->Init(false)) GTEST_SKIP() << "no OpenGL 3.3 core context";
  const GraphicsDevice* device = renderer->GetGraphicsDevice();
  ShowMainWindow();
  // Frames until the window is where it is wanted, and then for a while
  // there (the first frame after a change takes the new size).
  const auto presentUntil = [&](const Place& wanted) {
    Place shown;
    PresentUntil(renderer,
                 [&] { return ShownSize(shown.width, shown.height, &shown.left, &shown.top) && shown == wanted; });
    for (const uint32_t end = SDL_GetTicks() + 500; SDL_GetTicks() < end; SDL_Delay(20)) DrawPlainFrame(renderer);
    ShownSize(shown.width, shown.height, &shown.left, &shown.top);
    SDL_Delay(200);  // the X server has the frame
    return shown;
  };
  // Sample points over the whole screen that show no window.
  const auto blackPoints = [](const Shown& shown) {
    int count = 0;
    for (int y = 2; y < shown.height; y += 54)
      for (int x = 2; x < shown.width; x += 64) count += Black(shown.At(x, y)) ? 1 : 0;
    return count;
  };
  const Place whole{0, 0, screen.width, screen.height};
  EXPECT_EQ(presentUntil(whole), whole) << "the window does not cover the screen";
  EXPECT_EQ(device->backBufferWidth, screen.width) << "the frame is drawn for another size than the window's";
  EXPECT_EQ(device->backBufferHeight, screen.height);
  EXPECT_EQ(blackPoints(ReadShownScreen("full_screen_without_window_manager")), 0);

  renderer->SetFullscreen(false);
  const Place windowed{(screen.width - kWidth) / 2, (screen.height - kHeight) / 2, kWidth, kHeight};
  EXPECT_EQ(presentUntil(windowed), windowed) << "the window came back at another size or place";
  EXPECT_EQ(device->backBufferWidth, kWidth);
  EXPECT_EQ(device->backBufferHeight, kHeight);
  const Shown again = ReadShownScreen("windowed_again_without_window_manager");
  ASSERT_EQ(again.width, screen.width);
  EXPECT_TRUE(Black(again.At(10, 10))) << "the screen around the window is not the bare screen";
  EXPECT_FALSE(Black(again.At(screen.width / 2, screen.height / 2)));

  renderer->SetFullscreen(true);
  EXPECT_EQ(presentUntil(whole), whole) << "the window does not cover the screen again";
  EXPECT_EQ(blackPoints(ReadShownScreen("full_screen_again_without_window_manager")), 0);
}
