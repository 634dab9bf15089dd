// Screens whose layouts lean on the screen's width, each on the 4:3, 16:9
// and 16:10 screens through the real OpenGL device in an Xvfb window of the
// screen's size. Frames are left as <frame>_<shape>.png
// (achievements_4x3.png, achievements_16x10.png).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/data/player_profiles.h"
#include "engine/data/string_table.h"
#include "engine/platform/graphics_device.h"
#include "engine/render/font_manager.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite_atlas.h"
#include "game/world/level.h"
#include "gui/gui_control.h"
#include "gui/gui_control_list.h"
#include "gui/gui_text.h"
#include "screens/mode_market.h"
#include "screens/mode_stage.h"
#include "screens/mode_trophy.h"
#include "screens/screen_state.h"
#include "gl_fixture.h"
#include "support/app_window_test.h"

namespace {

// A rect with its edges in order, in screen units (y up).
struct Box {
  float left, bottom, right, top;
  bool Overlaps(const Box& o) const { return left < o.right && o.left < right && bottom < o.top && o.bottom < top; }
};
std::ostream& operator<<(std::ostream& out, const Box& b) {
  return out << "(" << b.left << "," << b.bottom << ")-(" << b.right << "," << b.top << ")";
}
// As drawn: scaled about its centre.
Box DrawnBox(const GUIControl& c) {
  const Rect& r = c.rect;
  const float cx = 0.5f * (r.x0 + r.x1), cy = 0.5f * (r.y0 + r.y1);
  const float hw = 0.5f * std::fabs(r.x1 - r.x0) * c.scale, hh = 0.5f * std::fabs(r.y1 - r.y0) * c.scale;
  return {cx - hw, cy - hh, cx + hw, cy + hh};
}

bool Shown(const GUIControl& c) { return c.visible && c.GetAlpha() > 0; }
bool HasSprite(const GUIControl& c, const char* name) {
  return SpriteAtlas::instance && c.sprite == SpriteAtlas::instance->GetSprite(name);
}

// The red of the achievements' title banner, and its lighter stripe.
bool BannerRed(const Rgb& p) {
  const auto near = [&](int r, int g, int b) {
    return std::abs(p.r - r) <= 24 && std::abs(p.g - g) <= 24 && std::abs(p.b - b) <= 24;
  };
  return near(0xC8, 0x55, 0x3D) || near(0xE0, 0x73, 0x5A);
}
// The fill of a golden star.
bool StarGold(const Rgb& p) { return p.r > 235 && p.g > 195 && p.g < 230 && p.b < 110; }

class ScreenShapesFrameTest : public AppWindowTest, public ::testing::WithParamInterface<ScreenShape> {
 protected:
  void SetUp() override {
    unitIsPixel = false;  // measured in the back buffer's own pixels below
    BootOnMenu(GetParam());
    if (IsSkipped() || HasFatalFailure()) return;
    // A window as high as the desktop is made smaller, as for a player: the
    // frame is what the device draws, its pixels scaled from units.
    const GraphicsDevice* device = Renderer::instance->GetGraphicsDevice();
    pixelWidth = device->backBufferWidth;
    pixelHeight = device->backBufferHeight;
    pixelsPerUnit = float(pixelWidth) / float(Shape().width);
  }

  const ScreenShape& Shape() const { return GetParam(); }
  float HalfWidth() const { return 0.5f * float(Shape().width); }
  float HalfHeight() const { return 0.5f * float(Shape().height); }
  ProgressRecord& Progress() { return PlayerProfiles::instance->progress; }

  // The screen entered from the menu and settled.
  void Enter(Mode* screen, int ticks = 60) {
    screen->next = ModeMenuInstance;
    driver->app().SetMode(screen, true);
    ASSERT_TRUE(driver->RunUntilIdle());
    ASSERT_EQ(driver->Current(), screen);
    driver->Tick(ticks);
  }
  std::vector<uint8_t> Save(const std::string& frame) {
    return driver->SaveFrame(frame + "_" + Shape().name, pixelWidth, pixelHeight);
  }
  // The pixel at the screen point (x, y) in units.
  Rgb At(const std::vector<uint8_t>& frame, float x, float y) const {
    const int column = std::clamp(int((x + HalfWidth()) * pixelsPerUnit), 0, pixelWidth - 1);
    const int row = std::clamp(int((HalfHeight() - y) * pixelsPerUnit), 0, pixelHeight - 1);
    const uint8_t* p = &frame[(size_t(row) * size_t(pixelWidth) + size_t(column)) * 4];
    return Rgb{p[0], p[1], p[2]};
  }
  // The pixels of a box in units, one per pixel, that match.
  template <typename Match>
  int Count(const std::vector<uint8_t>& frame, const Box& b, Match match) const {
    int n = 0;
    const float step = 1 / pixelsPerUnit;
    for (float y = b.bottom; y < b.top; y += step)
      for (float x = b.left; x < b.right; x += step) n += match(At(frame, x, y));
    return n;
  }

  int pixelWidth = 0, pixelHeight = 0;
  float pixelsPerUnit = 1;
};

}  // namespace

INSTANTIATE_TEST_SUITE_P(Shapes, ScreenShapesFrameTest, ::testing::Values(kShape4x3, kShape16x9, kShape16x10),
                         ShapeName);

// The title stands whole on the screen beside the column, on its red
// banner, and nothing of that red shows between the rows however far they
// scroll: the title stood on bare planks (off the 4:3 screen at the left),
// while the background's banner lay behind the top rows and showed as red
// lines between them once they moved. Left as achievements_<shape>.png and
// achievements_scrolled_<shape>.png.
TEST_P(ScreenShapesFrameTest, TheAchievementsTitleHangsOnItsBannerAndNoRedShowsBetweenTheRows) {
  Progress().achievements = (1u << 0) | (1u << 2) | (1u << 3);
  Enter(ModeTrophyInstance);
  auto& trophy = *static_cast<ModeTrophy*>(ModeTrophyInstance);
  const WString titleText = StringTable::instance->GetText(u"achiv_title");
  ASSERT_FALSE(titleText.empty());
  const GUIText* title = nullptr;
  for (const GUIControl* c : trophy.controls.controls)
    if (const auto* t = dynamic_cast<const GUIText*>(c); t && t->visible && t->text == titleText) title = t;
  ASSERT_NE(title, nullptr);
  const Box column = DrawnBox(*trophy.rowControls.front());  // a row's panel

  // The title's letters: centred in its rect at their measured width.
  FontManager* fonts = FontManager::instance;
  fonts->SelectFont(uint32_t(title->font));
  const float textW = fonts->GetTextWidth(title->text, title->fontSize, false);
  const Box rect = DrawnBox(*title);
  const float mid = 0.5f * (rect.left + rect.right), midY = 0.5f * (rect.bottom + rect.top);
  const Box letters{mid - textW / 2, midY - title->fontSize / 2, mid + textW / 2, midY + title->fontSize / 2};
  SCOPED_TRACE(testing::Message() << "the title's letters " << letters << ", the column " << column);
  EXPECT_GE(letters.left, -HalfWidth() + 4) << "the title begins past the screen's left edge";
  EXPECT_LE(letters.right, column.left - 4) << "the title reaches under the column";

  std::vector<uint8_t> frame = Save("achievements");
  // Red cloth on either side of the letters and above and below them.
  const float pad = 3;
  for (const Box& side : {Box{letters.left - pad - 3, midY - 2, letters.left - pad, midY + 2},
                          Box{letters.right + pad, midY - 2, letters.right + pad + 3, midY + 2},
                          Box{mid - 4, letters.top + pad, mid + 4, letters.top + pad + 3},
                          Box{mid - 4, letters.bottom - pad - 3, mid + 4, letters.bottom - pad}}) {
    const int all = Count(frame, side, [](const Rgb&) { return true; });
    EXPECT_GT(Count(frame, side, BannerRed), all / 2) << "no banner by the title at " << side;
  }

  // The gaps between the rows, at rest, a little scrolled and at the end.
  const auto redBetweenRows = [&](const std::vector<uint8_t>& f) {
    int red = 0;
    for (size_t i = 4; i < trophy.rowControls.size(); i += 4) {  // each panel but the first
      const float gap = DrawnBox(*trophy.rowControls[i]).top;
      red += Count(f, Box{column.left, gap - 5, column.right, gap + 5}, BannerRed);
    }
    return red;
  };
  EXPECT_EQ(redBetweenRows(frame), 0) << "at rest";
  for (int steps : {3, 2, 40}) {
    for (int i = 0; i < steps; ++i) {
      driver->Wheel(-120);
      driver->Tick(3);
    }
    driver->Tick(40);
    frame = steps == 3 ? Save("achievements_scrolled") : driver->ReadFrame(pixelWidth, pixelHeight);
    ASSERT_FALSE(frame.empty());
    EXPECT_EQ(redBetweenRows(frame), 0) << "scrolled by " << steps << " more wheel steps";
  }
}

// Either scroll arrow lies clear of every picture, lock, name board and
// price ribbon of the panels and of the banner on the end wall, with the
// first stage, the second (open, not bought: its price shows) and the third
// (locked) in the middle: on the 4:3 screen the arrows at its sides lay on
// the wall's banner and the next stages' pictures. Left as
// stage_select_<shape>.png with the first stage in the middle and
// stage_select_second_<shape>.png with the second.
TEST_P(ScreenShapesFrameTest, TheStageSelectsArrowsKeepOffThePanelsPicturesAndBoards) {
  Progress().flags |= ProgressStageStarted;  // stage 1 only: stage 2 is not bought
  Progress().LevelRec(1, 10)->stars[0] = 1;  // stage 2 open
  StageNum = 1;
  Enter(ModeStageInstance, 80);
  auto& stage = *static_cast<ModeStage*>(ModeStageInstance);
  const GUIControl* left = stage.controls.FindControl(3);
  const GUIControl* right = stage.controls.FindControl(4);
  ASSERT_TRUE(left && right);
  for (int middle = 1; middle <= 3; ++middle) {
    SCOPED_TRACE(testing::Message() << "stage " << middle << " in the middle");
    if (middle > 1) {
      ASSERT_TRUE(driver->Click(4));
      driver->Tick(90);  // the strip has snapped
    }
    ASSERT_EQ(stage.centredStage, middle);
    if (middle <= 2) Save(middle == 1 ? "stage_select" : "stage_select_second");
    for (const GUIControl* arrow : {left, right}) {
      const Box a = DrawnBox(*arrow);
      EXPECT_GE(a.left, -HalfWidth()) << "arrow " << arrow->id << " " << a << " leaves the screen";
      EXPECT_LE(a.right, HalfWidth()) << "arrow " << arrow->id << " " << a << " leaves the screen";
      for (const GUIControl* c : stage.movingControls) {
        if (!Shown(*c)) continue;
        const bool picture = std::find(stage.pictureControls.begin(), stage.pictureControls.end(), c) !=
                             stage.pictureControls.end();
        const bool board = HasSprite(*c, "stg_pnl") || HasSprite(*c, "stg_cost") || HasSprite(*c, "stglock");
        Box b = DrawnBox(*c);
        if (HasSprite(*c, "stg_wall")) {
          // The banner that hangs on a plain wall: 148 to 292 across its
          // picture, 110 to 420 down.
          b = Box{b.left + 148, b.top - 420, b.left + 292, b.top - 110};
        } else if (!(picture || board)) {
          continue;
        }
        EXPECT_FALSE(a.Overlaps(b)) << "arrow " << arrow->id << " " << a << " lies on "
                                    << (picture ? "the picture " : board ? "the board " : "the wall's banner ") << b
                                    << " of panel " << -c->id;
      }
    }
  }
}

// The Keep's four golden stars stand inside the parchment of its card, clear
// of the wooden rim, and the row is narrow enough to stay there whether it
// is centred on the card or ends at the card's middle, as it does while
// inline icons are measured at twice their drawn width: the first star lay
// on the rim. Left as market_keep_<shape>.png.
TEST_P(ScreenShapesFrameTest, TheKeepsStarsStandInsideItsCard) {
  for (int i = 1; i <= 8; ++i) *Progress().MarketLevel(3, i) = i == 1 ? 4 : 0;
  Progress().LevelRec(1, 10)->stars[0] = 1;
  Enter(ModeMarketInstance, 10);
  ASSERT_TRUE(driver->Click(1003));  // the castle's tab, the Keep first
  driver->Tick(30);
  auto& market = *static_cast<ModeMarket*>(ModeMarketInstance);
  ASSERT_NE(market.firstFrame, nullptr);
  const Box card = DrawnBox(*market.firstFrame);
  const GUIControl* picture = nullptr;
  for (const GUIControl* c : market.itemControls)
    if (c->id == market.firstFrame->id && c->type == GUIControlType::Pic) picture = c;
  ASSERT_NE(picture, nullptr);
  const std::vector<uint8_t> frame = Save("market_keep");
  // Between the card's top and its picture: the name and the stars.
  const Box band{card.left - 40, DrawnBox(*picture).top, card.right + 40, card.top};
  float goldLeft = band.right, goldRight = band.left;
  const float step = 1 / pixelsPerUnit;
  for (float y = band.bottom; y < band.top; y += step)
    for (float x = band.left; x < band.right; x += step)
      if (StarGold(At(frame, x, y))) {
        goldLeft = std::min(goldLeft, x);
        goldRight = std::max(goldRight, x);
      }
  ASSERT_LT(goldLeft, goldRight) << "no golden star shows";
  // The rim is 14 units of the card's 32-unit corner; a star keeps 6 more.
  const float rim = 14 + 6;
  SCOPED_TRACE(testing::Message() << "the card " << card << ", its stars from " << goldLeft << " to " << goldRight);
  EXPECT_GE(goldLeft, card.left + rim) << "the first star lies on the card's rim";
  EXPECT_LE(goldRight, card.right - rim) << "the last star lies on the card's rim";
  EXPECT_LE(goldRight - goldLeft, 0.5f * (card.right - card.left) - rim)
      << "the row would reach the rim centred or ending at the card's middle";
}
