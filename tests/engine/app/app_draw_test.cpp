/*
 * Tests what App draws through a recording device and how LoadResources stops. The fixture runs
 * Init and InitGraphics, then reads every quad of a frame back from the device's draw log. The
 * tests cover the black frame with the centred loading sign when a screen switch comes out of a
 * fade, the full-screen fade quad, and when the cursor is drawn. They also cover LoadResources
 * stopping at the first failing step, and stopping on a quit event pushed during the game-data
 * load while leaving that event queued for the window pump.
 */
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/app/app.h"
#include "engine/data/player_profiles.h"
#include "engine/data/string_table.h"
#include "engine/data/vfs.h"
#include "engine/platform/null/recording_device.h"
#include "engine/platform/sdl/sdl_window.h"
#include "engine/render/font_manager.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite_atlas.h"
#include "support/app_fixture.h"
#include "support/temp_folder.h"
#include "support/utf16_file.h"

namespace {

// The App with every service and a recording device behind the renderer.
class AppDrawTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    ASSERT_TRUE(app().Init());
    ASSERT_TRUE(app().InitGraphics());
    // The cast relies on the renderer holding the RecordingDevice that the fixture arranges.
    device = static_cast<RecordingDevice*>(Renderer::instance->GetGraphicsDevice());
    sign.width = 128;
    sign.height = 64;
    sign.u1 = sign.v1 = 1;
    cursor.width = 32;
    cursor.height = 32;
    cursor.u1 = cursor.v1 = 1;
  }
  // The quads of the last frame, as drawn (top-left vertex first).
  std::vector<Vertex> FrameVertices() const {
    std::vector<Vertex> all;
    // The vertices of every recorded draw are joined in draw order, so one quad gives four
    // vertices.
    for (const RecordingDevice::Draw& d : device->draws) all.insert(all.end(), d.vertices.begin(), d.vertices.end());
    return all;
  }

  RecordingDevice* device = nullptr;
  Sprite sign, cursor;
};

}  // namespace

TEST_F(AppDrawTest, ASwitchFromAFadeGivesABlackFrameWithTheLoadingSign) {
  RecordingMode a("a", log), b("b", log);
  app().loadingSprite = &sign;
  a.onFadeDone = [&](FadeKind) { app().SetMode(&b, true); };
  app().SetMode(&a);
  // With the fade marked done and no kind, the next tick reports FadeDone0, and a's handler queues
  // b with the loading sign.
  app().fadeKind = FadeNone;
  app().fadeDone = true;
  device->ClearLog();
  log.clear();
  app().Tick();
  EXPECT_EQ(log, (Log{"a.FadeDone0"}));  // no Update and no Draw
  EXPECT_EQ(device->CountCalls("Clear"), 1);
  EXPECT_EQ(device->CountCalls("BeginScene"), 1);
  EXPECT_EQ(device->CountCalls("Present"), 1);
  const std::vector<Vertex> quad = FrameVertices();
  ASSERT_EQ(quad.size(), 4u);  // the sign, centred, at its pixel size
  // The 128 x 64 sign is centred with y pointing up, so the first corner is (-64, 32) and the
  // third is (64, -32).
  EXPECT_EQ(quad[0].x, -64);
  EXPECT_EQ(quad[0].y, 32);
  EXPECT_EQ(quad[2].x, 64);
  EXPECT_EQ(quad[2].y, -32);
  EXPECT_EQ(quad[0].colour, 0xFFFFFFFFu);

  device->ClearLog();
  // This second tick performs the queued switch.
  app().Tick();  // the switch, then a normal frame without the sign
  EXPECT_EQ(device->CountCalls("Clear"), 0);
  EXPECT_TRUE(FrameVertices().size() == 4u);  // b's fade-in quad only
}

TEST_F(AppDrawTest, TheFadeQuadCoversTheScreenInBlackAtTheFadeAlpha) {
  RecordingMode a("a", log);
  app().SetMode(&a);
  app().ResetTimer();
  PlayerProfiles::instance->settings.flags &= ~SettingCustomCursor;
  device->ClearLog();
  Advance(100);
  app().Tick();
  const std::vector<Vertex> quad = FrameVertices();
  ASSERT_EQ(quad.size(), 4u);
  const float halfW = Renderer::instance->GetHalfWidth(), halfH = Renderer::instance->GetHalfHeight();
  EXPECT_EQ(quad[0].x, -halfW);
  EXPECT_EQ(quad[0].y, halfH);
  EXPECT_EQ(quad[2].x, halfW);
  EXPECT_EQ(quad[2].y, -halfH);
  // The fade-in starts at alpha 255 and loses 100 / 1.4 per 100 ms, so 255 - 71.43 = 183.57. That
  // is truncated to 183 and placed in the top byte, giving opaque-to-clear black with RGB 0.
  EXPECT_EQ(quad[0].colour, static_cast<uint32_t>(255.0f - 100.0f / 1.4f) << 24);
}

TEST_F(AppDrawTest, TheCursorIsDrawnOnlyWhenTheSettingsAskForIt) {
  RecordingMode a("a", log);
  app().SetMode(&a);
  app().fadeKind = FadeNone;
  app().cursorSprite = &cursor;
  struct Case {
    bool custom, askForSign, haveSign;
    size_t vertices;
  };
  // A sign asked for without its sprite leaves the cursor drawn.
  const Case cases[] = {{true, false, false, 4}, {false, false, false, 0}, {true, true, false, 4}, {true, true, true, 4}};
  for (const Case& c : cases) {
    uint32_t& flags = PlayerProfiles::instance->settings.flags;
    flags = c.custom ? (flags | SettingCustomCursor) : (flags & ~SettingCustomCursor);
    app().loadingSprite = c.haveSign ? &sign : nullptr;
    app().showLoadingSign = c.askForSign;
    app().mouseX = 10;
    app().mouseY = 20;
    device->ClearLog();
    app().Tick();
    const std::vector<Vertex> quad = FrameVertices();
    ASSERT_EQ(quad.size(), c.vertices);
    // When the sign is drawn, its four vertices take the place of the cursor's, so there is no
    // position to check.
    if (c.vertices == 0 || c.haveSign) continue;
    // One unit left of and above the pointer, to its full size.
    EXPECT_EQ(quad[0].x, 10 - 1);
    EXPECT_EQ(quad[0].y, 20 - 1);
    // The far corner lies 32 right of and 32 below the pointer: (42, -12).
    EXPECT_EQ(quad[2].x, 10 + 32);
    EXPECT_EQ(quad[2].y, 20 - 32);
  }
}

namespace {

// Lets each call of LoadResources see the loader result that the test sets just before it.
bool gameDataResult = true;
bool LoadTestGameData() { return gameDataResult; }

// The end comes while the game data loads, as a termination signal's does.
bool LoadGameDataAndBeEnded() {
  // Queues an SDL_QUIT and still reports success, so only the queued event can stop the load.
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  return true;
}

}  // namespace

TEST_F(AppDrawTest, LoadResourcesStopsAtTheFirstRequiredFileThatFails) {
  TempFolder content;
  content.Write("content/strings.txt", Utf16File(u"title=Olvani test\r\n"));
  content.Write("content/extra.txt", Utf16File(u"x=1\r\n"));
  // Roots the VFS at the temporary content tree, with the folder itself as the second path.
  Vfs::instance->Init((content.path() + "content/").c_str(), content.path().c_str());
  app().gameDataLoader = &LoadTestGameData;

  gameDataResult = false;
  EXPECT_FALSE(app().LoadResources());
  // The failing loader stops LoadResources before any string is loaded.
  EXPECT_EQ(StringTable::instance->GetCount(), 0u);

  // Without "fonts.txt" the strings load but no font does.
  gameDataResult = true;
  EXPECT_FALSE(app().LoadResources());
  EXPECT_EQ(StringTable::instance->GetString(u"title"), u"Olvani test");
  EXPECT_EQ(FontManager::instance->GetFontCount(), 0u);
}

TEST_F(AppDrawTest, AnEndAskedForWhileTheResourcesLoadStopsTheLoadAndIsLeftForThePump) {
  TempFolder content;
  content.Write("content/strings.txt", Utf16File(u"title=Olvani test\r\n"));
  content.Write("content/fonts.txt", Utf16File(u"fs_common_info=20\r\n"));
  Vfs::instance->Init((content.path() + "content/").c_str(), content.path().c_str());
  // SDL_PushEvent and the pump both need the events subsystem; it is quit again at the end of the
  // test.
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
  app().gameDataLoader = &LoadGameDataAndBeEnded;
  EXPECT_FALSE(app().LoadResources());
  EXPECT_EQ(StringTable::instance->GetCount(), 0u) << "the load went on after the end was asked for";
  std::vector<WindowEvent> events;
  PumpWindowEvents(events);
  // The Close event must still be in the queue after LoadResources returns.
  EXPECT_NE(std::find(events.begin(), events.end(), WindowEvent{WindowMessage::Close}), events.end())
      << "the end was taken by the load";
  SDL_QuitSubSystem(SDL_INIT_EVENTS);
}
