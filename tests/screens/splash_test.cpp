// The splash screen end to end through the App driver, on content of the
// test's own: the picture sequence and its timing, the precache of sounds
// and textures on the loader thread, and a quit while an entry is in work.
#include "screens/mode_splash.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <memory>
#include <set>
#include <thread>

#include "engine/data/format.h"
#include "engine/render/texture_manager.h"
#include "engine/sound/sound_engine.h"
#include "screens/screen_state.h"
#include "support/app_driver.h"
#include "support/temp_folder.h"
#include "support/texture_fixture.h"
#include "tools/mksound/ogg_encode.h"

namespace {

std::string Bytes(const std::vector<uint8_t>& v) { return std::string(v.begin(), v.end()); }

std::string Png(int w, int h, uint32_t argb = 0xFF6090C0) {
  std::vector<uint8_t> bgra(size_t(w) * size_t(h) * 4);
  for (size_t i = 0; i < bgra.size(); i += 4)
    for (int c = 0; c < 4; ++c) bgra[i + c] = static_cast<uint8_t>(argb >> (8 * c));
  return Bytes(TestPng(bgra, uint32_t(w), uint32_t(h)));
}

std::string Ogg(uint32_t frames) {
  std::vector<float> pcm(frames, 0.25f);
  std::vector<uint8_t> ogg;
  EncodeOggVorbis(pcm, 1, 22050, 0.1f, ogg);
  return Bytes(ogg);
}

// What one tick left on screen.
struct Frame {
  uint32_t time = 0;
  std::string picture;  // "splash3", or "" without one
  FadeKind fade = FadeNone;
  bool precacheOn = false;
  bool splashCurrent = true;
};

class SplashTest : public ::testing::Test {
 protected:
  void TearDown() override {
    driver.reset();
    ModeSplash::workerHook = nullptr;
  }

  ModeSplash& splash() { return *static_cast<ModeSplash*>(ModeSplashInstance); }
  void Write(const std::string& relative, const std::string& bytes) {
    content->Write("content/" + relative, bytes);
  }
  void AddPicture(int n) { Write(Format("pictures/splash%d.png", n), Png(16, 16)); }

  void Boot() {
    driver = std::make_unique<AppDriver>(content->path());
    ASSERT_TRUE(driver->Boot(ModeSplashInstance));
  }
  // Ends the run and starts again with empty content.
  void Fresh() {
    driver.reset();
    content = std::make_unique<TempFolder>();
  }

  Frame Look() {
    Frame f;
    f.time = AppDriver::Now();
    f.fade = driver->app().fadeKind;
    f.splashCurrent = driver->Current() == ModeSplashInstance;
    if (f.splashCurrent) {
      const Texture* t = splash().pictures[splash().pictureIndex];
      f.picture = t ? t->name : "";
      f.precacheOn = splash().precacheOn;
    }
    return f;
  }

  // Ticks until the main menu is current; every tick's frame.
  std::vector<Frame> RunToMenu() {
    std::vector<Frame> frames;
    for (int i = 0; i < 2000 && driver->Current() != ModeMenuInstance; ++i) {
      if (!driver->Tick()) break;
      frames.push_back(Look());
    }
    return frames;
  }

  std::unique_ptr<TempFolder> content = std::make_unique<TempFolder>();
  std::unique_ptr<AppDriver> driver;
};

// The pictures in the order shown, each once.
std::vector<std::string> Shown(const std::vector<Frame>& frames) {
  std::vector<std::string> shown;
  for (const Frame& f : frames) {
    if (!f.splashCurrent || f.picture.empty()) continue;
    if (shown.empty() || shown.back() != f.picture) shown.push_back(f.picture);
  }
  return shown;
}

size_t FirstPrecacheTick(const std::vector<Frame>& frames) {
  for (size_t i = 0; i < frames.size(); ++i)
    if (frames[i].precacheOn) return i;
  return frames.size();
}

}  // namespace

TEST_F(SplashTest, ShowsThePicturesThatExistHighestFirstThenPrecachesAndGoesToTheMenu) {
  struct Case {
    std::set<int> present;
    std::vector<std::string> shown;
  } cases[] = {
      {{}, {}},
      {{1}, {"splash1"}},
      {{1, 2}, {"splash2", "splash1"}},
      {{1, 2, 3}, {"splash3", "splash2", "splash1"}},
      {{2, 3}, {"splash3", "splash2"}},
      {{1, 3}, {"splash3", "splash1"}},  // no empty slot between them
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.present));
    Fresh();
    for (int n : c.present) AddPicture(n);
    Boot();
    const uint32_t start = AppDriver::Now();
    const std::vector<Frame> frames = RunToMenu();
    ASSERT_EQ(driver->Current(), ModeMenuInstance);
    EXPECT_EQ(Shown(frames), c.shown);

    const size_t precache = FirstPrecacheTick(frames);
    ASSERT_LT(precache, frames.size());
    if (c.shown.size() < 2) {
      EXPECT_EQ(precache, 2u);  // frame 3: nothing to fade to
    } else {
      // When the last picture has faded in, and on that picture.
      EXPECT_EQ(frames[precache - 1].fade, FadeIn);
      EXPECT_EQ(frames[precache].picture, c.shown.back());
      // Every picture but the last is on screen for more than 1200 ms of
      // frames before its fade-out starts: from frame 1, or from the frame
      // whose fade-out ended (the new picture is drawn in the tick after it).
      uint32_t shownSince = start + driver->tickMs;
      for (size_t i = 1; i < precache; ++i) {
        if (frames[i].fade == FadeOut && frames[i - 1].fade == FadeNone) {
          const uint32_t shownFor = frames[i].time - shownSince;
          EXPECT_GT(shownFor, 1200u);
          EXPECT_LE(shownFor, 1200u + driver->tickMs);
        }
        if (frames[i].fade == FadeIn && frames[i - 1].fade != FadeIn) shownSince = frames[i - 1].time;
      }
    }
    EXPECT_NE(std::find(driver->names.begin(), driver->names.end(), "music main_menu"), driver->names.end());
  }
}

TEST_F(SplashTest, ALoadLongerThanAPictureFadesTheFirstPictureOutOnFrameThree) {
  AddPicture(1);
  AddPicture(2);
  Boot();
  driver->app().gameDataLoader = [] {
    AppDriver::Advance(1500);
    return true;
  };
  driver->Tick(2);
  EXPECT_EQ(driver->app().fadeKind, FadeNone);
  driver->Tick();
  EXPECT_EQ(driver->app().fadeKind, FadeOut);
  EXPECT_EQ(splash().frameCount, 3);
}

TEST_F(SplashTest, PreloadsEverySoundAndEveryListedTextureOneThreadEach) {
  AddPicture(1);
  Write("sounds/click.ogg", Ogg(2000));
  Write("sounds/chime.ogg", Ogg(3000));
  Write("music/main_menu.ogg", Ogg(4000));  // music streams: not preloaded
  Write("pictures/menu_bg.png", Png(32, 32));
  Write("pictures/arrow_circle.png", Png(8, 8));
  Write("pictures/later.png", Png(4, 4));
  // A texture, an empty line, a name that exists nowhere, a sound by name.
  Write("precache.txt", "menu_bg\r\n\r\nno_such_picture\r\nclick.ogg\r\n");
  Boot();
  RunToMenu();
  ASSERT_EQ(driver->Current(), ModeMenuInstance);
  // click.ogg, chime.ogg, menu_bg, no_such_picture, click.ogg again: the empty line starts none.
  EXPECT_EQ(splash().threadsStarted, 5);
  EXPECT_FALSE(ModeSplash::PrecacheBusy.load());
  EXPECT_NE(SoundEngine::instance->GetSampleBuffer("click"), 0u);
  EXPECT_NE(SoundEngine::instance->GetSampleBuffer("chime"), 0u);
  EXPECT_EQ(SoundEngine::instance->GetSampleBuffer("main_menu"), 0u);
  TextureManager* textures = TextureManager::instance;
  const Texture* menuBg = textures->Find("menu_bg");
  ASSERT_NE(menuBg, nullptr);
  EXPECT_NE(menuBg->handle, 0u);
  EXPECT_FALSE(menuBg->Has(TextureFlag::Group));  // loaded before the group mode
  EXPECT_EQ(textures->Find("no_such_picture"), nullptr);
  EXPECT_EQ(textures->Find("splash1"), nullptr);  // the splash freed its picture
  EXPECT_FALSE(textures->preloadInFlight);
  // From now on every texture loaded joins the group that screens unload.
  const Texture* later = textures->GetTexture("later");
  ASSERT_NE(later, nullptr);
  EXPECT_TRUE(later->Has(TextureFlag::Group));
  EXPECT_EQ(std::count(driver->names.begin(), driver->names.end(), "music main_menu"), 2);  // splash, then menu
}

TEST_F(SplashTest, WithoutPicturesOrSpinnerTheScreenIsBlackAndThePrecacheStillRuns) {
  Write("sounds/click.ogg", Ogg(2000));
  Boot();
  driver->Tick();
  std::vector<DrawnQuad> quads = driver->FrameQuads();
  ASSERT_FALSE(quads.empty());
  EXPECT_EQ(quads.front().colour, 0xFF000000u);
  EXPECT_EQ(quads.front().texture, 0u);
  RunToMenu();
  EXPECT_EQ(driver->Current(), ModeMenuInstance);
  EXPECT_EQ(splash().threadsStarted, 1);
  EXPECT_EQ(splash().spinnerSprite, nullptr);
}

TEST_F(SplashTest, TheSpinnerTurnsClockwiseAboutItsCentreInTheLowerRightCorner) {
  Write("pictures/arrow_circle.png", Png(8, 8));
  Write("sounds/click.ogg", Ogg(2000));
  Boot();
  driver->Tick(3);
  ASSERT_TRUE(splash().precacheOn);
  ASSERT_NE(splash().spinnerSprite, nullptr);
  driver->Tick(4);  // the spinner has turned by 4 frames of 16 ms
  const DeviceTexture spinner = static_cast<DeviceTexture>(splash().spinnerSprite->texture->handle);
  const std::vector<DrawnQuad> quads = driver->FrameQuads();
  auto quad = std::find_if(quads.begin(), quads.end(), [&](const DrawnQuad& q) { return q.texture == spinner; });
  ASSERT_NE(quad, quads.end());
  // About its centre, at its pixel size.
  EXPECT_EQ(quad->pos.x0, -4);
  EXPECT_EQ(quad->pos.y0, 4);
  EXPECT_EQ(quad->pos.x1, 4);
  EXPECT_EQ(quad->pos.y1, -4);
  const float* world = driver->device->draws[size_t(quad->drawCall)].world;
  // Centre 80 in from the right edge and 60 up from the bottom of 1024 x 768.
  EXPECT_FLOAT_EQ(world[12], 512 - 80);
  EXPECT_FLOAT_EQ(world[13], 60 - 384);
  // (1, 0) turns towards -y: clockwise, by 4 radians a second.
  const float angle = -splash().spinnerTime / 250.0f + 16.0f / 250.0f;  // as drawn, before this frame's step
  EXPECT_NEAR(world[0], std::cos(angle), 1e-5);
  EXPECT_NEAR(world[1], std::sin(angle), 1e-5);
  EXPECT_LT(world[1], 0);
  EXPECT_TRUE(driver->device->world[12] == 0 && driver->device->world[13] == 0);  // restored afterwards
}

namespace {

std::atomic<bool> entered{false};
std::atomic<bool> release{false};

// Holds the first texture entry in work until the test lets it go.
void HoldTexture(const std::string& name) {
  if (name != "menu_bg") return;
  entered = true;
  while (!release) std::this_thread::yield();
}

}  // namespace

TEST_F(SplashTest, AQuitWhileAnEntryIsInWorkWaitsForTheLoaderAndEndsCleanly) {
  Write("pictures/menu_bg.png", Png(64, 64));
  Write("precache.txt", "menu_bg\r\n");
  entered = release = false;
  ModeSplash::workerHook = &HoldTexture;
  Boot();
  driver->waitForLoader = false;  // the entry stays in work while the App ticks
  ASSERT_TRUE(driver->TickUntil([] { return ModeSplash::PrecacheBusy.load(); }, 100));
  // The loader is a real thread: the test waits until it holds the entry
  // (ten seconds at most, and then it lets the entry go).
  for (int i = 0; i < 10000 && !entered; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  release = !entered;
  ASSERT_TRUE(entered.load());
  EXPECT_TRUE(ModeSplash::PrecacheBusy.load());
  EXPECT_TRUE(TextureManager::instance->preloadInFlight);
  driver->app().quit = true;  // the window was closed
  EXPECT_FALSE(driver->Tick());
  release = true;  // the loader decodes while the shut-down begins
  driver->Shutdown();
  EXPECT_FALSE(ModeSplash::PrecacheBusy.load());
  EXPECT_TRUE(splash().PrecacheList.empty());
}
