// Where the in-game HUD puts what it adds to the layout, as the player sees
// it through the real OpenGL device on the 4:3 and the 16:9 screen with the
// built content: a collectible quest's count beside its icon, a work bar
// that would lie under the bonus band, and the medal crowns of the walkers'
// levels on the level timer's bar. Each control's pixels are those that go
// when it is not drawn. The frames are left as hud_<what>_<level>_<shape>.png.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/app/input.h"
#include "engine/platform/graphics_device.h"
#include "engine/render/renderer.h"
#include "game/level/game_logic.h"
#include "game/level/mode_game.h"
#include "game/world/level.h"
#include "gui/gui_button.h"
#include "gui/gui_hint.h"
#include "gui/gui_pic.h"
#include "gui/gui_progress_bar.h"
#include "gui/gui_text.h"
#include "screens/screen_state.h"
#include "support/app_window_test.h"
#include "support/harness.h"
#include "support/level_player.h"

namespace {

class HudPlacementFrameTest : public AppWindowTest, public ::testing::WithParamInterface<ScreenShape> {
 protected:
  void SetUp() override {
    // A window as high as the desktop is made smaller, as for a player: the
    // frame is what the device draws, its pixels scaled from units.
    unitIsPixel = false;
    BootOnMenu(GetParam());
    if (IsSkipped() || HasFatalFailure()) return;
    const GraphicsDevice* device = Renderer::instance->GetGraphicsDevice();
    width = device->backBufferWidth;
    height = device->backBufferHeight;
    pixelsPerUnit = float(width) / float(Shape().width);
  }

  const ScreenShape& Shape() const { return GetParam(); }

  // The level entered, its briefing and opening words closed, in play.
  void Play(int stage, int level) {
    EnterLevel(stage, level);
    for (int i = 0; i < 6 && Shown(screen.dialogBubble); ++i) screen.OnCommand(CmdContinue);
    screen.HideMessage();
    screen.DismissStartOverlay();
    driver->Tick(30);
  }
  std::vector<uint8_t> Save(const char* what) {
    char name[64];
    std::snprintf(name, sizeof name, "hud_%s_%02d_%02d_%s", what, StageNum, LevelNum, Shape().name);
    return driver->SaveFrame(name, width, height);
  }
  std::vector<Pixel> PixelsOf(GUIControl* c, const std::vector<uint8_t>& frame) {
    return AppWindowTest::PixelsOf(c, frame, width, height);
  }
  PixelBox Box(const Rect& r) const { return ToPixels(r, width, height, pixelsPerUnit); }

  ModeGame& screen = ModeGameScreen;
  int width = 0, height = 0;
  float pixelsPerUnit = 1;
};

}  // namespace

INSTANTIATE_TEST_SUITE_P(Shapes, HudPlacementFrameTest, ::testing::Values(kShape4x3, kShape16x9), ShapeName);

// A collectible quest's count stands beside its icon: on the 4:3 screen it
// was written across the 64-unit icon ("0/5" on 1-6's mushroom, the fox's
// count on 4-11), pushed right by blanks that are far narrower than the
// icon; the bonus level's "30/30" reached under the icon's edge on the wide
// screens. Left as hud_quest_<level>_<shape>.png.
TEST_P(HudPlacementFrameTest, AQuestsCountStandsBesideItsIcon) {
  for (const int level : {106, 111, 411}) {
    SCOPED_TRACE(testing::Message() << "level " << level / 100 << "-" << level % 100);
    Play(level / 100, level % 100);
    GUIText* count = screen.questTexts[0];
    GUIPic* icon = screen.questIcons[0];
    ASSERT_TRUE(Shown(count));
    ASSERT_TRUE(Shown(icon));
    // At its widest: every collectible taken, every mole or fox caught.
    screen.UpdateQuestProgress(screen.questIds[0], LevelInstance.GameMode == ModeWalkers ? 99 : screen.questTargets[0]);
    driver->Tick(2);
    const std::vector<uint8_t> frame = Save("quest");
    const std::vector<Pixel> glyphs = PixelsOf(count, frame);
    ASSERT_GT(glyphs.size(), 30u) << "the count shows";
    const PixelBox onIcon = Box(icon->rect);
    int over = 0;
    for (const Pixel& p : glyphs) over += onIcon.Holds(p);
    EXPECT_EQ(over, 0) << "count pixels on the icon";
    driver->app().SetMode(ModeMapInstance);
    ASSERT_TRUE(driver->RunUntilIdle());
  }
}

// A work bar that would lie under the HUD stands where it shows: the bar of
// 1-3's bush along the bottom lay wholly under the bonus band of the 4:3
// screen. The bush is worked as a player works it; its bar shows whole.
// Left as hud_bar_01_03_<shape>.png.
TEST_P(HudPlacementFrameTest, AWorkBarThatWouldLieUnderTheBonusBandShowsWhole) {
  Play(1, 3);
  const LevelObject* site = nullptr;
  for (const LevelObject* o : LevelInstance.Objects) {
    if (o->Class == ClassRoad && o->Linked && o->Linked->Tex == "berry_bush" && o->Centre().x < 0) site = o;
  }
  ASSERT_NE(site, nullptr) << "1-3 has its bush at the bottom left";
  const Point at = ClickPoint(*site);
  driver->MoveTo(at.x, at.y);
  driver->Tick();
  driver->ClickAt(at.x, at.y);
  ASSERT_TRUE(driver->TickUntil([&] { return !screen.workBars.empty(); }, 1200)) << "the bush is worked";
  driver->MoveTo(-380, 190);  // on the grass: the bush's hint fades away
  driver->Tick(40);           // and the bar has faded in
  GUIProgressBar* bar = screen.workBars[0];
  const std::vector<uint8_t> frame = Save("bar");
  const PixelBox box = Box(bar->rect);
  const int area = (box.x1 - box.x0) * (box.y1 - box.y0);
  ASSERT_GT(area, 100);
  int inBox = 0;
  for (const Pixel& p : PixelsOf(bar, frame)) inBox += box.Holds(p);
  EXPECT_GT(inBox * 2, area) << inBox << " of the bar's " << area << " pixels show";
}

// The walkers' levels have their two medal crowns on the level timer's bar:
// measured against a Redline shorter than the level, the silver crown stood
// on the clock face of the 4:3 screen and below the bar of the wide one.
// Left as hud_crowns_<level>_<shape>.png.
TEST_P(HudPlacementFrameTest, TheWalkersLevelsCrownsStandOnTheTimersBar) {
  for (const int level : {211, 411}) {
    SCOPED_TRACE(testing::Message() << "level " << level / 100 << "-" << level % 100);
    Play(level / 100, level % 100);
    ASSERT_NE(screen.levelTimer, nullptr);
    Save("crowns");
    const Rect bar = screen.levelTimer->rect;
    const bool upright = std::fabs(bar.y1 - bar.y0) > std::fabs(bar.x1 - bar.x0);
    for (const GUIPic* crown : screen.crowns) {
      ASSERT_TRUE(Shown(crown));
      const Point c = crown->GetCenter();
      const float along = upright ? c.y : c.x;
      const float from = upright ? std::min(bar.y0, bar.y1) : std::min(bar.x0, bar.x1);
      const float to = upright ? std::max(bar.y0, bar.y1) : std::max(bar.x0, bar.x1);
      EXPECT_TRUE(along >= from && along <= to) << "a crown at " << along << " beside a bar from " << from << " to " << to;
    }
    driver->app().SetMode(ModeMapInstance);
    ASSERT_TRUE(driver->RunUntilIdle());
  }
}
