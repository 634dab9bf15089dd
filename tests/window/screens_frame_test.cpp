// The program's screens on the built content through its own App and the
// real OpenGL device in an Xvfb window of 1280 x 720 (the 16:9 screen): the
// splash screen while it precaches and the main menu, left as splash.png
// and menu.png. The tests of later screens start on the menu without the
// splash screen's pictures and precache.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <array>
#include <string>
#include <vector>

#include "engine/app/input.h"
#include "engine/data/player_profiles.h"
#include "game/level/mode_game.h"
#include "game/world/level.h"
#include "gui/gui_dialog.h"
#include "screens/mode_menu.h"
#include "engine/render/font_manager.h"
#include "gui/gui_text.h"
#include "gui/gui_listbox.h"
#include "gui/gui_input_line.h"
#include "screens/market_items.h"
#include "screens/mode_comics.h"
#include "screens/mode_market.h"
#include "screens/mode_splash.h"
#include "screens/mode_trophy.h"
#include "screens/screen_state.h"
#include "gl_fixture.h"
#include "support/app_window_test.h"
#include "support/frame_pixels.h"
#include "support/harness.h"
#include "support/save_folder.h"

namespace {

class ScreenFrameTest : public AppWindowTest {
 protected:
  void SetUp() override { BootOnMenu(); }

  static Rgb At(const std::vector<uint8_t>& frame, int x, int y) {
    const uint8_t* p = &frame[(size_t(y) * kWidth + size_t(x)) * 4];
    return Rgb{p[0], p[1], p[2]};
  }
  static void ExpectNear(const Rgb& got, uint32_t rgb, int tolerance, const char* what) {
    SCOPED_TRACE(what);
    EXPECT_NEAR(got.r, int(rgb >> 16 & 0xFF), tolerance);
    EXPECT_NEAR(got.g, int(rgb >> 8 & 0xFF), tolerance);
    EXPECT_NEAR(got.b, int(rgb & 0xFF), tolerance);
  }
};

class SplashFrameTest : public ScreenFrameTest {
 protected:
  void SetUp() override { BootOnSplash(); }
};

}  // namespace

TEST_F(SplashFrameTest, TheSplashShowsTheTitleWithTheSpinnerWhileItPrecaches) {
  auto* splash = static_cast<ModeSplash*>(ModeSplashInstance);
  ASSERT_TRUE(driver->TickUntil([&] { return splash->precacheOn; }));
  ASSERT_NE(splash->pictures[splash->pictureIndex], nullptr);
  EXPECT_EQ(splash->pictures[splash->pictureIndex]->name, "splash1");
  ASSERT_NE(splash->spinnerSprite, nullptr);
  driver->Tick(8);  // the spinner has turned a little
  const std::vector<uint8_t> frame = driver->SaveFrame("splash", kWidth, kHeight);
  // The 16:9 screen shows the middle 720 rows of the 768: 24 cut at the top.
  ExpectNear(At(frame, 40, 60), 0xE9854A, 24, "evening sky at the top left");
  // The spinner: its centre 80 in from the right and 60 up from the bottom,
  // with the orange arrow on its ring.
  bool spinnerOrange = false;
  for (int y = kHeight - 60 - 24; y <= kHeight - 60 + 24; ++y) {
    for (int x = kWidth - 80 - 24; x <= kWidth - 80 + 24; ++x) {
      const Rgb p = At(frame, x, y);
      spinnerOrange |= p.r > 200 && p.g > 110 && p.g < 160 && p.b < 90;
    }
  }
  EXPECT_TRUE(spinnerOrange);
  // The precache ends in the main menu.
  EXPECT_TRUE(driver->TickUntil([&] { return driver->Current() == ModeMenuInstance; }));
}

TEST_F(ScreenFrameTest, TheMainMenuShowsItsSignpostThePlayerAndTheCornerButtons) {
  ASSERT_TRUE(driver->TickUntil([&] { return driver->Current() == ModeMenuInstance; }));
  ASSERT_TRUE(driver->RunUntilIdle());
  driver->Tick(30);
  const std::vector<uint8_t> frame = driver->SaveFrame("menu", kWidth, kHeight);
  // Pixels from the top-left corner of the 1280 x 720 screen: the centre is
  // (640, 360) and y runs down.
  ExpectNear(At(frame, 700, 290), 0xB9773D, 24, "wood of the play plank");
  ExpectNear(At(frame, 200, 640), 0xFBECCB, 16, "parchment of the player's board");
  ExpectNear(At(frame, 1218, 658 - 26), 0x9A5A2C, 24, "disc of the options button at the bottom right");
  ExpectNear(At(frame, 1218, 658), 0x9A5A2C, 24, "the hub of its cogwheel");
}

TEST_F(ScreenFrameTest, TheMenuWithTheSettingsDialogOpen) {
  ASSERT_TRUE(driver->TickUntil([&] { return driver->Current() == ModeMenuInstance; }));
  ASSERT_TRUE(driver->Click(3));     // the options
  ASSERT_TRUE(driver->Click(1001));  // their settings
  driver->RunUntilIdle();
  driver->Tick(30);
  const std::vector<uint8_t> frame = driver->SaveFrame("menu_settings", kWidth, kHeight);
  ExpectNear(At(frame, 500, 250), 0xFBECCB, 16, "parchment of the dialog");
  ExpectNear(At(frame, 836, 285), 0xE0A63A, 24, "the sound knob at full volume");
  ExpectNear(At(frame, 836, 339), 0x7A3B1D, 24, "the music track where its knob is not");
  ExpectNear(At(frame, 446, 398), 0x5D5C24, 32, "the tick of the drawn pointer");
  ExpectNear(At(frame, 446, 453), 0xFBECCB, 16, "the empty box of full screen");
  ExpectNear(At(frame, 150, 300), 0x7C6140, 24, "the menu dimmed");
}

// The menu's other dialogs, each over the dimmed menu: the difficulty of a
// new game, the options, the player list and a name being typed.
TEST_F(ScreenFrameTest, TheDialogsOfTheMenu) {
  ASSERT_TRUE(driver->TickUntil([&] { return driver->Current() == ModeMenuInstance; }));
  ASSERT_TRUE(driver->Click(1));  // play: a new game asks how to play
  driver->Tick(30);
  std::vector<uint8_t> frame = driver->SaveFrame("menu_difficulty", kWidth, kHeight);
  ExpectNear(At(frame, 460, 330), 0xE8893A, 24, "the snail of the relaxed game");
  static_cast<GUIDialog*>(driver->TopDialog())->Show(false);

  ASSERT_TRUE(driver->Click(3));
  driver->Tick(30);
  frame = driver->SaveFrame("menu_options", kWidth, kHeight);
  driver->Key(KeyEscape);

  ASSERT_TRUE(driver->Click(20));
  driver->Tick(30);
  frame = driver->SaveFrame("menu_players", kWidth, kHeight);
  ASSERT_TRUE(driver->Click(21));
  driver->Type(u"Mara");
  driver->Tick(30);
  frame = driver->SaveFrame("menu_player_name", kWidth, kHeight);
}

// A name of wide letters stops where the entry line's frame does, and the
// name it makes fits the player list's row and the menu's name board too:
// left as menu_long_name.png (typing), menu_long_name_list.png and
// menu_long_name_board.png.
TEST_F(ScreenFrameTest, ALongNameOfWideLettersStaysInsideEveryBoxThatShowsIt) {
  ASSERT_TRUE(driver->TickUntil([&] { return driver->Current() == ModeMenuInstance; }));
  ASSERT_TRUE(driver->Click(20));
  driver->Tick(30);
  ASSERT_TRUE(driver->Click(21));
  driver->Type(std::u16string(22, u'W'));
  driver->Tick(30);
  driver->SaveFrame("menu_long_name", kWidth, kHeight);
  auto* line = dynamic_cast<GUIInputLine*>(driver->Find(25));
  ASSERT_NE(line, nullptr);
  const WString name = line->text;
  EXPECT_LT(name.size(), 22u) << "every W was taken";
  FontManager* fonts = FontManager::instance;
  fonts->SelectFont(uint32_t(line->font));
  EXPECT_LE(fonts->GetTextWidth(name + u"_", line->fontSize, false), std::fabs(line->rect.x1 - line->rect.x0) - 40)
      << "the name reaches the entry line's frame";
  driver->Send(InputChar, 13);  // Enter accepts it
  driver->Tick(30);
  auto* list = dynamic_cast<GUIListbox*>(driver->Find(23));
  ASSERT_NE(list, nullptr);
  driver->SaveFrame("menu_long_name_list", kWidth, kHeight);
  fonts->SelectFont(uint32_t(list->font));
  EXPECT_LE(fonts->GetTextWidth(name, list->fontSize, false), std::fabs(list->rect.x1 - list->rect.x0) - 40)
      << "the name reaches the player list's frame";
  driver->Key(KeyEscape);
  driver->Tick(30);
  auto* board = dynamic_cast<GUIText*>(driver->Find(ModeMenu::kPlayerName));
  ASSERT_NE(board, nullptr);
  EXPECT_EQ(board->text, name);
  driver->SaveFrame("menu_long_name_board", kWidth, kHeight);
  fonts->SelectFont(uint32_t(board->font));
  EXPECT_LE(fonts->GetTextWidth(name, board->fontSize, false), std::fabs(board->rect.x1 - board->rect.x0))
      << "the name is wider than the name board's line";
}

// The first player named from a login wider than the name line: the name
// typing the login gives, which stays on the menu's name board. Left as
// menu_login_name_board.png.
class LongLoginFrameTest : public ScreenFrameTest {
 protected:
  void SetUp() override {
    OpenWindow(kShape16x9);
    if (IsSkipped() || HasFatalFailure()) return;
    TempSaveFolder::SetLoginName(u"maximilian.wolfgang.oberhuber");
    if (!driver->BootOnMenu(kShape16x9.aspect)) GTEST_SKIP() << "no OpenGL 3.3 core context";
    ASSERT_TRUE(driver->RunUntilIdle());
  }
};

TEST_F(LongLoginFrameTest, TheNameFromALongLoginStaysOnTheNameBoard) {
  auto* board = dynamic_cast<GUIText*>(driver->Find(ModeMenu::kPlayerName));
  ASSERT_NE(board, nullptr);
  EXPECT_EQ(board->text.rfind(u"maximilian.", 0), 0u) << "the name begins as the login does";
  driver->Tick(30);
  const std::vector<uint8_t> frame = driver->SaveFrame("menu_login_name_board", kWidth, kHeight);
  const std::vector<Pixel> text = PixelsOf(board, frame, kWidth, kHeight);
  EXPECT_GT(text.size(), 100u) << "the name shows";
  const PixelBox box = ToPixels(board->rect, kWidth, kHeight);
  int outside = 0;
  for (const Pixel& p : text) outside += box.Holds(p) ? 0 : 1;
  EXPECT_EQ(outside, 0) << "pixels of the name beside the name board's line";
}

// A name typed with what rich text reads as markup shows as typed: the
// digit and the "s"s after a caret are refused, the carets stay, and nothing
// of it turns red or grows. Left as menu_markup_name.png (typing) and
// menu_markup_name_board.png.
TEST_F(ScreenFrameTest, ANameWithCaretsShowsAsTypedAndInOneColour) {
  ASSERT_TRUE(driver->TickUntil([&] { return driver->Current() == ModeMenuInstance; }));
  ASSERT_TRUE(driver->Click(20));
  driver->Tick(30);
  ASSERT_TRUE(driver->Click(21));
  driver->Type(u"^6Ann^s^s^sBo");
  driver->Tick(30);
  auto* line = dynamic_cast<GUIInputLine*>(driver->Find(25));
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->text, u"^Ann^^^Bo");
  const std::vector<uint8_t> typing = driver->SaveFrame("menu_markup_name", kWidth, kHeight);
  // The line's rows, in window pixels (the 16:9 screen is 1280 x 720 units).
  auto noRed = [&](const std::vector<uint8_t>& frame, const Rect& r, const char* where) {
    int red = 0;
    for (int y = std::max(0, int(360 - r.y1)); y < std::min(kHeight, int(360 - r.y0)); ++y)
      for (int x = std::max(0, int(640 + r.x0)); x < std::min(kWidth, int(640 + r.x1)); ++x) {
        const Rgb p = At(frame, x, y);
        if (p.r > 170 && p.g < 90 && p.b < 80) ++red;
      }
    EXPECT_EQ(red, 0) << where;
  };
  noRed(typing, line->rect, "the entry line");
  driver->Send(InputChar, 13);
  driver->Tick(30);
  driver->Key(KeyEscape);
  driver->Tick(30);
  auto* board = dynamic_cast<GUIText*>(driver->Find(ModeMenu::kPlayerName));
  ASSERT_NE(board, nullptr);
  EXPECT_EQ(board->text, u"^Ann^^^Bo");
  noRed(driver->SaveFrame("menu_markup_name_board", kWidth, kHeight), board->rect, "the name board");
}

// A name saved before such names were refused still loads, and shows in the
// list and on the board as the rich text draws it; left as
// menu_saved_markup_name.png.
TEST_F(ScreenFrameTest, ANameSavedWithMarkupStillShows) {
  ASSERT_TRUE(driver->TickUntil([&] { return driver->Current() == ModeMenuInstance; }));
  PlayerProfiles::instance->CreateProfile(u"^6Ann^s\x9C");
  ASSERT_TRUE(driver->Click(20));
  driver->Tick(30);
  auto* list = dynamic_cast<GUIListbox*>(driver->Find(23));
  ASSERT_NE(list, nullptr);
  EXPECT_NE(std::find(list->items.begin(), list->items.end(), WString(u"^6Ann^s\x9C")), list->items.end());
  driver->SaveFrame("menu_saved_markup_name", kWidth, kHeight);
}

// The market, the castle, the achievements and the story pages, each opened
// from the main menu once the splash screen has loaded the shared resources
// and the game's data tables; left as market.png, castle.png, achievements.png
// and comics.png (market_workshop.png: the first category).
namespace {

class ProgressionFrameTest : public ScreenFrameTest {
 protected:
  ProgressRecord& Progress() { return PlayerProfiles::instance->progress; }
  // The screen entered from the menu and settled, and its frame saved.
  std::vector<uint8_t> Show(Mode* screen, const std::string& name, int ticks = 60) {
    screen->next = ModeMenuInstance;
    driver->app().SetMode(screen, true);
    EXPECT_TRUE(driver->RunUntilIdle());
    EXPECT_EQ(driver->Current(), screen);
    driver->Tick(ticks);
    std::vector<uint8_t> frame = driver->SaveFrame(name, kWidth, kHeight);
    return frame;
  }
};

}  // namespace

TEST_F(ProgressionFrameTest, TheCastleShowsItsBoughtPiecesAndTheNewOnesFirework) {
  for (auto [category, item, level] : {std::array{3, 1, 2}, {3, 2, 1}, {3, 3, 1}, {2, 1, 2}, {2, 4, 1}, {4, 1, 1},
                                       {4, 2, 1}, {4, 5, 1}})
    *Progress().MarketLevel(category, item) = level;
  NewItemIndex = CastleItemIndex(3, 3);
  const std::vector<uint8_t> frame = Show(ModeCastleInstance, "castle", 40);
  EXPECT_NE(std::find(driver->names.begin(), driver->names.end(), "sound firework"), driver->names.end());
  // Sky above the hill at the left.
  const Rgb sky = At(frame, 60, 220);
  EXPECT_GT(sky.b, sky.r);
}

TEST_F(ProgressionFrameTest, TheAchievementsShowEarnedAndOpenRows) {
  Progress().achievements = (1u << 0) | (1u << 2) | (1u << 3);
  const std::vector<uint8_t> frame = Show(ModeTrophyInstance, "achievements");
  EXPECT_EQ(static_cast<ModeTrophy*>(ModeTrophyInstance)->rowControls.size(), 84u);
  // The golden name of the first row against the grey of the second.
  bool gold = false;
  for (int x = 420; x < 700 && !gold; ++x)
    for (int y = 20; y < 70 && !gold; ++y) {
      const Rgb p = At(frame, x, y);
      gold = p.r > 220 && p.g > 180 && p.b < 80;
    }
  EXPECT_TRUE(gold);
}

TEST_F(ProgressionFrameTest, TheStoryPagesShowThePageInTheMiddleAndItsCaption) {
  ComicNumber = 0;
  const std::vector<uint8_t> frame = Show(ModeComicsInstance, "comics");
  EXPECT_EQ(static_cast<ModeComics*>(ModeComicsInstance)->pageCount, 5);
  // The middle page is bright; its neighbour at the right edge is dimmed.
  const Rgb middle = At(frame, 640, 420);
  const Rgb side = At(frame, 1260, 420);
  EXPECT_GT(middle.r + middle.g + middle.b, side.r + side.g + side.b);
}

TEST_F(ProgressionFrameTest, TheMarketShowsItsTabsTheStripOfItemsAndTheirPrices) {
  Progress().LevelRec(1, 10)->stars[0] = 1;
  *Progress().MarketLevel(3, 1) = 1;
  *Progress().MarketLevel(3, 2) = 2;
  Show(ModeMarketInstance, "market_workshop", 30);
  ASSERT_TRUE(driver->Click(1003));  // the castle's tab
  driver->Tick(30);
  const std::vector<uint8_t> frame = driver->SaveFrame("market", kWidth, kHeight);
  auto& market = *static_cast<ModeMarket*>(ModeMarketInstance);
  EXPECT_EQ(market.category, 3);
  ASSERT_NE(market.firstFrame, nullptr);
  // The first item's frame: the light wood of its board in the middle.
  const Point centre = market.firstFrame->GetCenter();
  const Rgb board = At(frame, int(640 + centre.x), int(360 - centre.y));
  EXPECT_GT(board.r, board.b);
  // Round the title only the evening sky and the tops of the tabs show:
  // nothing of what the board hides (a blue roof) peeks out by its letters.
  int blue = 0;
  for (int y = 0; y < 90; ++y) {
    for (int x = 440; x < 840; ++x) {
      const Rgb p = At(frame, x, y);
      blue += p.b > p.r + 20;
    }
  }
  EXPECT_EQ(blue, 0) << "blue pixels by the title";
}

// Each item in turn with all its levels bought (golden stars), the others
// with none (grey ones): its row of golden stars shows whole inside its own
// frame, in its middle. Inline icons were measured twice as wide as they
// were drawn, and a centred row sat left of the middle. Each tab is left as
// market_stars_<tab>.png with its first item's stars golden.
TEST_F(ProgressionFrameTest, EveryItemsRowOfStarsShowsWholeInsideItsFrame) {
  Show(ModeMarketInstance, "market_workshop", 10);
  auto& market = *static_cast<ModeMarket*>(ModeMarketInstance);
  int checked = 0;
  for (int tab = 1; tab <= 4; ++tab) {
    for (int item = 1; item <= 4; ++item) {  // the items the strip shows whole
      for (int i = 1; i <= 8; ++i) *Progress().MarketLevel(tab, i) = i == item ? 4 : 0;
      ASSERT_TRUE(driver->Click(1000 + tab));  // builds the strip anew
      driver->Tick(30);
      const GUIControl* itemFrame = nullptr;
      const GUIControl* picture = nullptr;
      for (const GUIControl* c : market.itemControls) {
        if (c->id != 2000 + item) continue;
        if (c->type == GUIControlType::TilePic) itemFrame = c;
        if (c->type == GUIControlType::Pic) picture = c;
      }
      if (!itemFrame || !picture) continue;
      SCOPED_TRACE(testing::Message() << "tab " << tab << ", item " << item);
      const std::vector<uint8_t> frame =
          item == 1 ? driver->SaveFrame("market_stars_" + std::to_string(tab), kWidth, kHeight)
                    : driver->ReadFrame(kWidth, kHeight);
      ASSERT_FALSE(frame.empty());
      const int left = int(640 + itemFrame->rect.x0), right = int(640 + itemFrame->rect.x1);
      // The rows between the frame's top and the picture's: the name and
      // the stars, and no picture of this item or the next.
      const int top = int(360 - itemFrame->rect.y1), bottom = int(360 - std::max(picture->rect.y0, picture->rect.y1));
      int goldLeft = kWidth, goldRight = -1;
      for (int y = top; y < bottom; ++y)
        for (int x = std::max(0, left - 60); x < std::min(kWidth, right + 60); ++x) {
          const Rgb p = At(frame, x, y);
          if (p.r > 235 && p.g > 195 && p.g < 230 && p.b < 110) {
            goldLeft = std::min(goldLeft, x);
            goldRight = std::max(goldRight, x);
          }
        }
      ASSERT_LE(goldLeft, goldRight) << "no golden star shows";
      EXPECT_GE(goldLeft, left + 6) << "the first star reaches past the frame's left edge";
      EXPECT_LE(goldRight, right - 6) << "the last star reaches past the frame's right edge";
      // Icons are measured as they are drawn: the row stands in the middle.
      EXPECT_NEAR((goldLeft + goldRight) / 2.0, (left + right) / 2.0, 4) << "the row is off its frame's middle";
      checked += 1;
    }
  }
  EXPECT_GE(checked, 14);
}

// The stage select, the map of stage 1 with crowns of every grade, and the
// credits while they roll; left as stage_select.png, map.png and credits.png.
TEST_F(ProgressionFrameTest, TheStageSelectShowsTheMiddleStageInItsWindow) {
  BeginGame(Progress());
  WinLevel(Progress(), 1, 10);  // stage 2 open
  Progress().score = 48250;
  Progress().crystals = 730;
  StageNum = 1;
  const std::vector<uint8_t> frame = Show(ModeStageInstance, "stage_select", 80);
  ExpectNear(At(frame, 640, 200), 0x93D2F0, 24, "sky of stage 1's picture in the middle window");
  ExpectNear(At(frame, 640, 480), 0x8F5A2E, 24, "wood of its name board");
  ExpectNear(At(frame, 1080, 400), 0xD49D48, 24, "autumn field of stage 2, open and so not greyed");
}

TEST_F(ProgressionFrameTest, TheMapShowsLevelsWithCrownsAndTheNextLevel) {
  BeginGame(Progress());
  const int grades[] = {2, 1, 0, 2, 1};  // levels 1..5: three, two, one, three, two stars
  for (int level = 1; level <= 5; ++level) WinLevel(Progress(), 1, level, grades[level - 1]);
  WinLevel(Progress(), 1, 10);
  StageNum = 1;
  const std::vector<uint8_t> frame = Show(ModeMapInstance, "map");
  ExpectNear(At(frame, 640, 40), 0xC8452A, 24, "the title ribbon");
  ExpectNear(At(frame, 240, 475), 0xF2C14E, 24, "gold crown of level 1, won with three stars");
  ExpectNear(At(frame, 520, 355), 0xABA297, 24, "grey lock of level 7");
}

TEST_F(ProgressionFrameTest, TheCreditsRollUnderTheLogo) {
  driver->tickMs = 100;
  const std::vector<uint8_t> frame = Show(ModeCreditsInstance, "credits", 40);  // the first lines have risen
  ExpectNear(At(frame, 100, 100), 0x252A54, 24, "night sky of the background");
  ExpectNear(At(frame, 700, 100), 0xE89C38, 24, "the logo, risen with the roll");
}
