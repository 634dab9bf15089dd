#include "engine/app/app.h"

#include <gtest/gtest.h>

#include "engine/app/input.h"
#include "engine/data/constants.h"
#include "engine/data/player_profiles.h"
#include "engine/data/string_table.h"
#include "engine/data/value_table.h"
#include "engine/data/vfs.h"
#include "engine/platform/null/recording_device.h"
#include "engine/platform/platform.h"
#include "engine/render/effect_manager.h"
#include "engine/render/font_manager.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite_atlas.h"
#include "engine/render/texture_manager.h"
#include "engine/sound/sound_manager.h"
#include "support/app_fixture.h"

namespace {

// Runs one tick and returns what the screens logged during it.
Log TickLog(App& app, Log& log) {
  log.clear();
  app.Tick();
  return log;
}

}  // namespace

TEST_F(AppTest, SetModeEntersTheFirstScreenAtOnceAndLaterOnesOnTheNextTick) {
  RecordingMode a("a", log), b("b", log);
  app().SetMode(&a);
  EXPECT_EQ(log, (Log{"a.Enter", "a.Load"}));
  EXPECT_EQ(app().current, &a);
  EXPECT_EQ(app().fadeKind, FadeIn);

  log.clear();
  app().SetMode(&b, true);
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(app().pending, &b);
  EXPECT_TRUE(app().showLoadingSign);
  // The old screen's Update never runs in the switching tick; the new one's does.
  EXPECT_EQ(TickLog(app(), log), (Log{"a.Leave", "b.Enter", "b.Load", "b.Update", "b.Draw"}));
  EXPECT_EQ(app().current, &b);
  EXPECT_EQ(app().pending, nullptr);
  EXPECT_FALSE(app().showLoadingSign);  // shown on exactly one frame
}

TEST_F(AppTest, SetModeKeepsTheOrderOfFirstUseAndIgnoresNull) {
  RecordingMode a("a", log), b("b", log);
  app().SetMode(nullptr);
  EXPECT_EQ(app().current, nullptr);
  app().SetMode(&a);
  app().SetMode(nullptr);
  EXPECT_EQ(app().pending, nullptr);
  app().SetMode(&b);
  app().Tick();
  app().SetMode(&a);
  app().Tick();
  EXPECT_EQ(app().modes, (std::vector<Mode*>{&a, &b}));

  // The current screen set again is left and entered again, without a second load.
  log.clear();
  app().SetMode(&a);
  EXPECT_EQ(TickLog(app(), log), (Log{"a.Leave", "a.Enter", "a.Update", "a.Draw"}));
}

TEST_F(AppTest, AFailedLoadEndsTheProgramAtTheNextTick) {
  RecordingMode a("a", log);
  a.loadResult = false;
  app().SetMode(&a);
  EXPECT_TRUE(app().quit);
  EXPECT_NE(app().fadeKind, FadeIn);
  EXPECT_FALSE(app().Tick());
}

TEST_F(AppTest, NoScreenEndsTheLoop) { EXPECT_FALSE(app().Tick()); }

TEST_F(AppTest, FadeDoneIsReportedOnTheNextTickAndASwitchFromItGivesABlackFrame) {
  RecordingMode a("a", log), b("b", log);
  a.onFadeDone = [&](FadeKind kind) {
    if (kind == FadeOut) app().SetMode(&b, true);
  };
  app().SetMode(&a);
  app().ResetTimer();
  app().StartFade(FadeOut);
  int frames = 0;
  while (!app().fadeDone && frames < 10) {
    Advance(100);
    app().Tick();
    ++frames;
  }
  EXPECT_EQ(frames, 4);  // 0 + 83.3 x 4 >= 255 on the fourth 100 ms frame
  EXPECT_EQ(app().fadeAlpha, 255.0f);
  EXPECT_EQ(app().fadeKind, FadeOut);

  // Reported once at the start of the next tick; the frame is then black.
  Advance(100);
  EXPECT_EQ(TickLog(app(), log), (Log{"a.FadeDone2"}));
  EXPECT_EQ(app().fadeKind, FadeNone);
  EXPECT_EQ(app().pending, &b);
  Advance(100);
  EXPECT_EQ(TickLog(app(), log), (Log{"a.Leave", "b.Enter", "b.Load", "b.Update", "b.Draw"}));
}

TEST_F(AppTest, FadeInEndsOnTheFourthFrameAndFreezesWhileASwitchIsPending) {
  RecordingMode a("a", log), b("b", log);
  app().SetMode(&a);
  app().ResetTimer();
  app().frameMs = 100;
  app().DrawFade();
  app().DrawFade();
  app().DrawFade();
  EXPECT_FALSE(app().fadeDone);
  EXPECT_NEAR(app().fadeAlpha, 255.0f - 3 * 100.0f / 1.4f, 0.01f);
  app().SetMode(&b);
  const float frozen = app().fadeAlpha;
  app().DrawFade();
  EXPECT_EQ(app().fadeAlpha, frozen);
  app().pending = nullptr;
  app().DrawFade();
  EXPECT_TRUE(app().fadeDone);
  EXPECT_EQ(app().fadeAlpha, 0.0f);
}

TEST_F(AppTest, AFadeInStartedDuringAFadeOutIsTheOnlyOneReported) {
  RecordingMode a("a", log);
  app().SetMode(&a);
  app().StartFade(FadeOut);
  app().frameMs = 100;
  app().DrawFade();
  app().StartFade(FadeIn);
  EXPECT_EQ(app().fadeAlpha, 255.0f);
  for (int i = 0; i < 4; ++i) app().DrawFade();
  log.clear();
  app().Tick();
  EXPECT_EQ(log.front(), "a.FadeDone1");
  EXPECT_EQ(std::count(log.begin(), log.end(), "a.FadeDone2"), 0);
}

TEST_F(AppTest, UpdateTimerClampsScalesAndWraps) {
  struct Case {
    uint32_t last, now;
    float scale, frameMs;
  };
  const Case cases[] = {
      {0xFFFFFFF0u, 0x10u, 1.0f, 32.0f},  // a wrap gives the true gap
      {1000, 6000, 1.0f, 100.0f},         // a stall counts as 100 ms
      {1000, 1000, 1.0f, 1.0f},           // a frame never counts as zero
      {1000, 1003, 0.5f, 1.5f},           // the scale applies before the clamp
      {1000, 1020, 10.0f, 100.0f},
      {1000, 1016, 1.0f, 16.0f},
  };
  for (const Case& c : cases) {
    app().lastTime = c.last;
    app().timeScale = c.scale;
    now = c.now;
    app().UpdateTimer();
    EXPECT_EQ(app().frameMs, c.frameMs) << c.last << " -> " << c.now;
    EXPECT_EQ(app().lastTime, c.now);
  }
}

TEST_F(AppTest, FrameRateIsMeasuredOverHalfASecondOrMore) {
  app().ResetTimer();
  for (int i = 0; i < 24; ++i) {
    Advance(20);
    app().UpdateTimer();
  }
  EXPECT_EQ(app().framesPerSecond, 0.0f);  // 480 ms so far
  Advance(20);
  app().UpdateTimer();
  EXPECT_EQ(app().framesPerSecond, 50.0f);
  EXPECT_EQ(app().countedFrames, 0u);
  EXPECT_EQ(app().countedMs, 0u);
}

TEST_F(AppTest, AnInactiveTickOnlySleepsAndReactivationStartsWithAOneMsFrame) {
  RecordingMode a("a", log);
  app().SetMode(&a);
  app().ResetTimer();
  app().SetActive(false);
  EXPECT_FALSE(app().active);
  EXPECT_FALSE(app().deactivating);
  const uint32_t last = app().lastTime;
  Advance(5000);
  EXPECT_TRUE(TickLog(app(), log).empty());
  EXPECT_EQ(app().lastTime, last);

  log.clear();
  app().SetActive(true);
  EXPECT_EQ(log, (Log{"a.Activate0"}));
  EXPECT_EQ(app().frameMs, 1.0f);
  EXPECT_EQ(app().lastTime, now);
  Advance(16);
  app().Tick();
  EXPECT_EQ(app().frameMs, 16.0f);
}

TEST_F(AppTest, AScreenCanAskForOneTickWhileTheWindowDeactivates) {
  RecordingMode a("a", log);
  a.wantsActivateTick = true;
  bool deactivatingDuringTick = false;
  a.onUpdate = [&] { deactivatingDuringTick = app().deactivating; };
  app().SetMode(&a);
  log.clear();
  app().SetActive(false);
  EXPECT_EQ(log, (Log{"a.Activate1", "a.Update", "a.Draw"}));
  EXPECT_TRUE(deactivatingDuringTick);
  EXPECT_FALSE(app().deactivating);
  EXPECT_FALSE(app().active);
}

TEST_F(AppTest, SetActiveIsIgnoredWhileQuitting) {
  RecordingMode a("a", log);
  app().SetMode(&a);
  app().quit = true;
  log.clear();
  app().SetActive(false);
  EXPECT_TRUE(app().active);
  EXPECT_TRUE(log.empty());
}

TEST_F(AppTest, ShutdownLeavesTheCurrentScreenThenReleasesEveryUsedScreenInOrder) {
  RecordingMode a("a", log), b("b", log), unused("unused", log);
  app().SetMode(&a);
  app().SetMode(&b);
  app().Tick();
  app().SetMode(&a);
  app().Tick();
  log.clear();
  app().Shutdown();
  EXPECT_TRUE(app().quit);
  EXPECT_EQ(log, (Log{"a.Leave", "a.Release", "b.Release"}));
}

TEST_F(AppTest, InputIsHeldBackDuringFadesAndSwitchesButTypedWordsStillWork) {
  RecordingMode a("a", log), b("b", log);
  app().SetMode(&a);  // fades in
  app().OnInput(InputLButtonDown, 0);
  for (char c : std::string("PLOVIK")) app().OnInput(InputChar, c);
  EXPECT_TRUE(a.inputs.empty());
  EXPECT_TRUE(app().cheatMode);

  app().fadeKind = FadeNone;
  app().OnInput(InputKeyDown, KeyEscape);
  EXPECT_EQ(a.inputs, (std::vector<std::pair<int, int>>{{InputKeyDown, KeyEscape}}));
  app().SetMode(&b);
  app().OnInput(InputKeyDown, KeyEscape);
  EXPECT_EQ(a.inputs.size(), 1u);
  for (char c : std::string("plovik")) app().OnInput(InputChar, c);
  EXPECT_FALSE(app().cheatMode);
}

// A press the App drops (a fade runs, a switch is pending) begins no pair:
// the second press of a double click after it reaches the screen as a
// first press, as does one after a dropped second press; after a press the
// screen got, it stays the double click it is.
TEST_F(AppTest, APressDroppedBeginsNoPairSoTheNextPressIsAFirstOne) {
  RecordingMode a("a", log), b("b", log);
  app().SetMode(&a);  // fades in
  app().OnInput(InputLButtonDown, 0);
  app().fadeKind = FadeNone;
  app().OnInput(InputLButtonDblClk, 0);
  app().OnInput(InputLButtonDown, 0);
  app().OnInput(InputLButtonDblClk, 0);
  app().SetMode(&b);
  app().OnInput(InputLButtonDown, 0);  // the switch is pending
  app().Tick();
  app().fadeKind = FadeNone;
  app().OnInput(InputLButtonDblClk, 0);
  EXPECT_EQ(a.inputs, (std::vector<std::pair<int, int>>{
                          {InputLButtonDown, 0}, {InputLButtonDown, 0}, {InputLButtonDblClk, 0}}));
  EXPECT_EQ(b.inputs, (std::vector<std::pair<int, int>>{{InputLButtonDown, 0}}));
}

TEST_F(AppTest, TypedWordsMatchTheLastCharactersOldestFirst) {
  auto type = [&](const std::u16string& text) {
    for (char16_t c : text) app().OnInput(InputChar, c);
  };
  EXPECT_TRUE(app().IsTyped(""));
  type(u"xxpzqzv");
  EXPECT_TRUE(app().showStats);
  EXPECT_TRUE(app().IsTyped("qzv"));
  EXPECT_FALSE(app().IsTyped("qz"));
  type(u"qzv");
  EXPECT_FALSE(app().showStats);

  type(u"abcdefgh");
  EXPECT_TRUE(app().IsTyped("abcdefghij"));  // matched on its first eight
  EXPECT_TRUE(app().IsTyped("gh"));
  type(u"AbC");
  EXPECT_TRUE(app().IsTyped("abc"));
  EXPECT_FALSE(app().IsTyped("ABC"));

  // Letters outside ASCII never spell a word, even where a byte cut would.
  type(u"plovi\u016B");  // U+016B would become 'k' as one byte
  EXPECT_EQ(app().typed[0], 0);
  EXPECT_FALSE(app().cheatMode);
}

TEST_F(AppTest, WindowMessagesBecomeInputActivationAndQuit) {
  RecordingMode splash("splash", log), menu("menu", log);
  app().SetMode(&splash);
  app().fadeKind = FadeNone;
  app().OnWindowEvent({WindowMessage::KeyDown, vk::Escape});
  app().OnWindowEvent({WindowMessage::KeyUp, 0x07});  // no key in the table
  app().OnWindowEvent({WindowMessage::MouseWheel, -120});
  app().OnWindowEvent({WindowMessage::LButtonDown});
  app().OnWindowEvent({WindowMessage::LButtonDblClk});
  app().OnWindowEvent({WindowMessage::Char, 'x'});
  EXPECT_EQ(splash.inputs, (std::vector<std::pair<int, int>>{
                               {InputKeyDown, KeyEscape},
                               {InputKeyUp, -1},
                               {InputMouseWheel, -120},
                               {InputLButtonDown, 0},
                               {InputLButtonDblClk, 0},
                               {InputChar, 'x'}}));

  // Losing the focus during the splash screen changes nothing.
  app().OnWindowEvent({WindowMessage::Deactivate});
  EXPECT_TRUE(app().active);
  app().SetMode(&menu);
  app().Tick();
  app().OnWindowEvent({WindowMessage::Deactivate});
  EXPECT_FALSE(app().active);
  app().OnWindowEvent({WindowMessage::Activate});
  EXPECT_TRUE(app().active);
  app().OnWindowEvent({WindowMessage::Close});
  EXPECT_TRUE(app().quit);
  EXPECT_FALSE(app().Tick());
}

TEST_F(AppTest, AnInactiveWindowThatLostItsPictureIsDrawnAgainWithoutAnUpdate) {
  RecordingMode splash("splash", log), menu("menu", log);
  app().SetMode(&splash);
  app().SetMode(&menu);
  app().Tick();
  app().OnWindowEvent({WindowMessage::Deactivate});
  ASSERT_FALSE(app().active);
  const uint32_t lastTime = app().lastTime;
  EXPECT_EQ(TickLog(app(), log), Log{});
  app().OnWindowEvent({WindowMessage::Exposed});
  EXPECT_EQ(TickLog(app(), log), (Log{"menu.Draw"}));
  EXPECT_EQ(TickLog(app(), log), Log{});  // once for each loss
  EXPECT_EQ(app().lastTime, lastTime);
  // An active window draws its frames anyway.
  app().OnWindowEvent({WindowMessage::Activate});
  app().OnWindowEvent({WindowMessage::Exposed});
  app().OnWindowEvent({WindowMessage::Deactivate});
  EXPECT_EQ(TickLog(app(), log), Log{});
}

// Alt+Enter toggles full screen and still reaches the screen. A window
// message is read with the keys held as it came, not as the pump that
// brought it left them: Alt let go later in the same pump still makes
// Alt+Enter, and Alt held later makes no chord of an Enter before it.
TEST_F(AppTest, AltEnterTogglesFullScreenAndStillPassesEnterOn) {
  PlayerProfiles profiles;
  RecordingMode a("a", log);
  app().SetMode(&a);
  app().fadeKind = FadeNone;
  const uint32_t before = profiles.settings.flags;
  MainWindowInput().keys[vk::Menu] = 1;
  app().OnInput(InputKeyDown, KeyEnter);
  MainWindowInput().keys[vk::Menu] = 0;
  EXPECT_EQ(profiles.settings.flags, before ^ SettingFullScreen);
  app().OnInput(InputKeyDown, KeyEnter);  // without Alt
  EXPECT_EQ(profiles.settings.flags, before ^ SettingFullScreen);
  EXPECT_EQ(a.inputs, (std::vector<std::pair<int, int>>{{InputKeyDown, KeyEnter}, {InputKeyDown, KeyEnter}}));

  WindowEvent enter{WindowMessage::KeyDown, vk::Return};
  enter.held[vk::Menu] = enter.held[vk::Return] = true;
  app().OnWindowEvent(enter);
  EXPECT_EQ(profiles.settings.flags, before);
  enter.held.reset();
  MainWindowInput().keys[vk::Menu] = 1;
  app().OnWindowEvent(enter);
  EXPECT_TRUE(IsKeyDown(KeyAlt));  // outside a message: as the keys are now
  MainWindowInput().keys[vk::Menu] = 0;
  EXPECT_EQ(profiles.settings.flags, before);
}

namespace {

// The services that exist, in the order App::Init creates them.
std::string LiveServices() {
  const std::pair<const char*, bool> services[] = {
      {"profiles", PlayerProfiles::instance != nullptr}, {"vfs", Vfs::instance != nullptr},
      {"constants", Constants::instance != nullptr},     {"strings", StringTable::instance != nullptr},
      {"values", ValueTable::instance != nullptr},       {"renderer", Renderer::instance != nullptr},
      {"textures", TextureManager::instance != nullptr}, {"effects", EffectManager::instance != nullptr},
      {"atlas", SpriteAtlas::instance != nullptr},       {"fonts", FontManager::instance != nullptr},
      {"sound", SoundManager::instance != nullptr},
  };
  std::string live;
  for (const auto& [name, exists] : services) {
    if (exists) live += live.empty() ? name : std::string(" ") + name;
  }
  return live;
}

// What existed at each moment a service reached a seam: the login name asked
// for while the profiles are made, the graphics device made with the renderer
// and deleted with it.
Log moments;

bool LoginDuringProfiles(WString& name) {
  moments.push_back("login: " + LiveServices());
  name = u"tester";
  return true;
}

class WatchedDevice : public RecordingDevice {
 public:
  WatchedDevice() : RecordingDevice(1920, 1080) { moments.push_back("device made: " + LiveServices()); }
  ~WatchedDevice() override { moments.push_back("device deleted: " + LiveServices()); }
};

GraphicsDevice* MakeWatchedDevice() { return new WatchedDevice(); }

}  // namespace

TEST_F(AppTest, InitCreatesTheServicesAndShutdownDeletesThemWithTheProfilesLast) {
  moments.clear();
  SetUserNameSource(&LoginDuringProfiles);  // a first run asks for the login name
  SetGraphicsDeviceFactory(&MakeWatchedDevice);
  ASSERT_TRUE(app().Init());
  moments.push_back("after Init: " + LiveServices());
  EXPECT_TRUE(FileExists(saves.path() + "Profiles.sav"));
  EXPECT_TRUE(FileExists(saves.path() + "1/Progress.sav"));
  EXPECT_FALSE(FileExists(saves.path() + "Settings.sav"));
  app().Shutdown();
  moments.push_back("after Shutdown: " + LiveServices());
  SetUserNameSource(nullptr);
  EXPECT_EQ(moments, (Log{
                         "login: profiles",
                         "device made: profiles vfs constants strings values renderer",
                         "after Init: profiles vfs constants strings values renderer textures effects atlas "
                         "fonts sound",
                         "device deleted: profiles vfs constants strings values renderer sound",
                         "after Shutdown: ",
                     }));
  EXPECT_TRUE(FileExists(saves.path() + "Settings.sav"));  // written by the profiles, last
}
