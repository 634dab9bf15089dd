// The market end to end on the shipped market texts and prices: buying with
// enough crystals and with too few, the messages of a maxed item and of a
// stage to finish, the way on to the castle and back, the strip's scrolling,
// and what Escape closes.
#include "screens/mode_market.h"

#include <gtest/gtest.h>

#include <cstdint>

#include <string>

#include "engine/app/input.h"
#include "engine/data/format.h"
#include "engine/render/font_manager.h"
#include "gui/gui_text.h"
#include "gui/message_box.h"
#include "progression_scenario.h"
#include "screens/market_items.h"
#include "screens/mode_castle.h"
#include "screens/screen_common.h"
#include "screens/screen_state.h"

namespace {

// Control id of the strip's right arrow.
constexpr int kScrollRight = 4;
constexpr int kOrderBoard = 2001;  // category 1, item 1: three levels
constexpr int kSpyglass = 2002;    // category 1, item 2: one level
// kCastleTab switches the strip to category 3, whose first item's price the castle tests pay.
constexpr int kCastleTab = 1003;
constexpr int kGardensTab = 1004;
// Id of the castle screen's button that opens the market.
constexpr int kCastleMarket = 5;
// Icon code units registered in Start as the coloured and the grey star. A star label holds one of
// them per level.
constexpr char16_t kStar = 4, kGreyStar = 5;

class MarketScenario : public ProgressionScenario {
 protected:
  void SetUp() override {
    ProgressionScenario::SetUp();
    content.Picture("market_default", 64, 64);
    content.Picture("market_item", 48, 48);
  }
  // Boots the app and registers the crystal icon and both star icons. Every test calls this before
  // opening a screen.
  void Start() {
    Boot();
    FontManager::instance->RegisterIcon(1, "crystal");
    FontManager::instance->RegisterIcon(kStar, "star");
    FontManager::instance->RegisterIcon(kGreyStar, "starbw");
  }
  ModeMarket& market() { return *static_cast<ModeMarket*>(ModeMarketInstance); }
  void WinStage(int stage) { Progress().LevelRec(stage, 10)->stars[0] = 1; }
  // The strip's labels of an item, in the order name, stars, price.
  std::vector<WString> Labels(int id) {
    std::vector<WString> texts;
    // Filters itemControls by id and type, keeping the strip's order.
    for (GUIControl* c : market().itemControls)
      if (c->id == id && c->type == GUIControlType::Text) texts.push_back(static_cast<GUIText*>(c)->text);
    return texts;
  }
  // Null-safe, because some dialogs are destroyed on close while others are only hidden.
  bool Visible(const GUIDialog* d) const { return d && d->visible; }
  // Reads the saved Progress blob into a fresh, cleared record. If the blob can't be loaded, the
  // cleared record comes back, so comparing against it shows whether a purchase was actually
  // written.
  ProgressRecord Saved() {
    ProgressRecord saved{};
    saved.Clear();
    std::vector<uint8_t> payload;
    const PlayerProfiles* profiles = PlayerProfiles::instance;
    if (profiles->LoadBlob(profiles->ProfileFileName("Progress"), payload)) saved.FromPayload(payload);
    return saved;
  }
  void Answer(int id) {
    ASSERT_TRUE(driver->Click(id));
    // Two ticks after the click let the dialog's answer take effect before the test checks it.
    driver->Tick(2);
  }
  // A shipped price, as the market takes it, and as its strip shows it.
  static int Price(int category, int item, int level) { return static_cast<int>(ItemPrice(category, item, level)); }
  // The price digits followed by code unit 1, the crystal icon registered in Start.
  static WString PriceLabel(int price) { return FormatW(u"%d", price) + char16_t(1); }
};

}  // namespace

TEST_F(MarketScenario, BuyingALevelPaysItsPriceSavesAndThanks) {
  Start();
  WinStage(1);
  Open(ModeMarketInstance);
  // Before buying, the labels are the name, three grey stars for three levels, and the level 1
  // price.
  EXPECT_EQ(Labels(kOrderBoard), (std::vector<WString>{u"Order Board", WString(u"\\") + kGreyStar + kGreyStar + kGreyStar,
                                                       PriceLabel(Price(1, 1, 1))}));
  ASSERT_TRUE(driver->Click(kOrderBoard));
  ASSERT_TRUE(Visible(market().confirmDialog));
  EXPECT_EQ(market().confirmDialog->textControl->text,
            u"Order board, level 1: one order waits in line.\\Do you want to buy it?");
  // Yes destroys the confirmation, spends the price, saves, plays market_buy and shows the thanks
  // dialog. The first star turns coloured and the price label moves on to level 2's price.
  Answer(GUIYesNoDialog::kYes);
  EXPECT_EQ(market().confirmDialog, nullptr);
  EXPECT_EQ(Progress().crystals, kStartCrystals - Price(1, 1, 1));
  EXPECT_EQ(*Progress().MarketLevel(1, 1), 1);
  EXPECT_EQ(Saved().crystals, kStartCrystals - Price(1, 1, 1));
  EXPECT_EQ(*Saved().MarketLevel(1, 1), 1);
  EXPECT_EQ(Heard("sound market_buy"), 1);
  EXPECT_TRUE(Visible(market().thanksDialog));
  EXPECT_EQ(Labels(kOrderBoard)[1], WString(u"\\") + kStar + kGreyStar + kGreyStar);
  EXPECT_EQ(Labels(kOrderBoard)[2], PriceLabel(Price(1, 1, 2)));
  EXPECT_EQ(driver->Current(), ModeMarketInstance);
}

TEST_F(MarketScenario, TooFewCrystalsBuyNothingAndEscapeClosesTheTopDialogFirst) {
  Start();
  WinStage(1);
  const int32_t oneShort = Price(1, 1, 1) - 1;  // one crystal short of the order board
  Progress().crystals = oneShort;
  Open(ModeMarketInstance);
  ASSERT_TRUE(driver->Click(kOrderBoard));
  Answer(GUIYesNoDialog::kYes);
  EXPECT_TRUE(Visible(market().notEnoughDialog));
  EXPECT_EQ(Progress().crystals, oneShort);
  EXPECT_EQ(*Progress().MarketLevel(1, 1), 0);
  EXPECT_EQ(Heard("sound market_buy"), 0);
  // Escape closes only the top dialog, so the market stays the current screen.
  driver->Key(KeyEscape);
  driver->Tick(2);
  EXPECT_FALSE(Visible(market().notEnoughDialog));
  EXPECT_EQ(driver->Current(), ModeMarketInstance);
  // The confirmation closes on Escape as no does.
  ASSERT_TRUE(driver->Click(kOrderBoard));
  ASSERT_TRUE(Visible(market().confirmDialog));
  driver->Key(KeyEscape);
  driver->Tick(2);
  EXPECT_EQ(market().confirmDialog, nullptr);
  EXPECT_FALSE(Visible(market().notEnoughDialog));
  // With no dialog left, Escape leaves the market for the opener that Open recorded as its next
  // screen.
  driver->Key(KeyEscape);
  ASSERT_TRUE(driver->RunUntilIdle());
  EXPECT_EQ(driver->Current(), &opener);
}

TEST_F(MarketScenario, AMaxedItemSaysSoBeforeAnyStageAndALockedLevelNamesItsStage) {
  Start();
  *Progress().MarketLevel(1, 2) = 1;
  Open(ModeMarketInstance);
  ASSERT_TRUE(driver->Click(kSpyglass));
  // The spyglass has one level and it is already bought, so the maxed message shows even though no
  // stage is won.
  EXPECT_TRUE(Visible(market().maxedDialog));
  EXPECT_EQ(Labels(kSpyglass).size(), 2u);  // no price once maxed
  Answer(kBack + 1);                         // the close button
  EXPECT_FALSE(Visible(market().maxedDialog));
  ASSERT_TRUE(driver->Click(kOrderBoard));  // level 1 wants stage 1
  ASSERT_TRUE(Visible(market().finishStageDialog));
  EXPECT_EQ(market().finishStageDialog->textControl->text, u"Finish stage 1 to buy this level.");
  EXPECT_EQ(market().confirmDialog, nullptr);
  Answer(kBack + 1);
  // The finish-stage dialog is destroyed on close, whereas the maxed dialog above is only hidden.
  EXPECT_EQ(market().finishStageDialog, nullptr);
  EXPECT_EQ(Progress().crystals, kStartCrystals);
}

TEST_F(MarketScenario, ACastleItemBoughtFromTheMapOpensTheCastleWhoseBackReturnsToTheMap) {
  Start();
  WinStage(1);
  // The map becomes current first, so the market opened from it records the map as the screen it
  // goes back to.
  driver->app().SetMode(&map, true);
  ASSERT_TRUE(driver->RunUntilIdle());
  Open(ModeMarketInstance);
  ASSERT_TRUE(driver->Click(kCastleTab));
  ASSERT_TRUE(driver->Click(kOrderBoard));  // 2001 of the castle: the keep
  Answer(GUIYesNoDialog::kYes);
  ASSERT_TRUE(driver->RunUntilIdle());
  // Buying a castle-tab item leaves the market for the castle and plays firework. The castle's
  // back button then skips the market and returns to the map.
  EXPECT_EQ(driver->Current(), ModeCastleInstance);
  EXPECT_EQ(Progress().crystals, kStartCrystals - Price(3, 1, 1));
  EXPECT_EQ(Heard("sound firework"), 1);
  ASSERT_TRUE(driver->Click(kBack));
  ASSERT_TRUE(driver->RunUntilIdle());
  EXPECT_EQ(driver->Current(), &map);
}

TEST_F(MarketScenario, TheCastlesMarketReturnsToTheCastleAndABuyThereLeadsBackToTheStageSelect) {
  Start();
  WinStage(1);
  Open(ModeCastleInstance);
  ASSERT_TRUE(driver->Click(kCastleMarket));
  ASSERT_TRUE(driver->RunUntilIdle());
  ASSERT_EQ(driver->Current(), ModeMarketInstance);
  ASSERT_TRUE(driver->Click(kBack));  // back to the castle, whose back goes to its opener
  ASSERT_TRUE(driver->RunUntilIdle());
  ASSERT_EQ(driver->Current(), ModeCastleInstance);
  ASSERT_TRUE(driver->Click(kCastleMarket));
  ASSERT_TRUE(driver->RunUntilIdle());
  ASSERT_TRUE(driver->Click(kGardensTab));
  ASSERT_TRUE(driver->Click(kOrderBoard));  // the fountain
  Answer(GUIYesNoDialog::kYes);
  ASSERT_TRUE(driver->RunUntilIdle());
  ASSERT_EQ(driver->Current(), ModeCastleInstance);
  ASSERT_TRUE(driver->Click(kBack));
  ASSERT_TRUE(driver->RunUntilIdle());
  // After a buy in the castle's market, the castle's back button goes to the stage screen, not to
  // the opener the castle was first opened from.
  EXPECT_EQ(driver->Current(), &stage);
}

TEST_F(MarketScenario, ArrowsScrollToTheEndAndAnItemOutsideTheAreaTakesNoClick) {
  Start();
  WinStage(1);
  Open(ModeMarketInstance);
  ASSERT_TRUE(driver->Click(kGardensTab));  // five items: the fifth half outside
  GUIControl* fifth = driver->Find(2005);
  ASSERT_NE(fifth, nullptr);
  // x1 is the right edge of the item area, and the fifth frame's right edge lies past it.
  const float area = market().itemArea->rect.x1;
  ASSERT_GT(fifth->rect.x1, area);
  // The click lands on the part of the fifth item that lies outside the area, so no confirmation
  // opens.
  driver->ClickAt(area + 20, fifth->GetCenter().y);
  driver->Tick(2);
  EXPECT_EQ(market().confirmDialog, nullptr);
  ASSERT_TRUE(driver->Click(kScrollRight));
  // Sixty ticks let the scroll finish before the position is measured.
  driver->Tick(60);
  // Stopped where the last frame ends 32 units inside the area.
  EXPECT_NEAR(fifth->rect.x1, area - 32, 0.5);
  EXPECT_EQ(Heard("sound button_click"), 1);  // the tab; arrows make no click
}

TEST_F(MarketScenario, ADragPastTheStartIsDampedAndSpringsBack) {
  Start();
  Open(ModeMarketInstance);
  ASSERT_TRUE(driver->Click(kGardensTab));
  GUIControl* first = market().firstFrame;
  const float start = first->rect.x0;
  const float y = first->GetCenter().y;
  // Drags 100 units right over 5 steps from the strip's start. Damping keeps the actual move under
  // half of that.
  driver->Drag(0, y, 100, y, 5);
  EXPECT_GT(first->rect.x0 - start, 0);
  EXPECT_LT(first->rect.x0 - start, 50);
  // After release the strip springs back within 60 ticks, and the press opens no dialog.
  driver->Tick(60);
  EXPECT_NEAR(first->rect.x0, start, 0.01);
  EXPECT_EQ(market().confirmDialog, nullptr);
  EXPECT_EQ(market().finishStageDialog, nullptr);
}

TEST_F(MarketScenario, AStripLeftInADragPastTheStartIsBackInPlaceOnTheNextVisit) {
  Start();
  Open(ModeMarketInstance);
  ASSERT_TRUE(driver->Click(kGardensTab));
  GUIControl* first = market().firstFrame;
  const float start = first->rect.x0;
  const float y = first->GetCenter().y;
  // Moves step by step instead of using Drag, so that the button is never released.
  driver->WaitForInput();
  driver->MoveTo(0, y);
  driver->Send(InputLButtonDown);
  for (int i = 1; i <= 5; ++i) {
    driver->MoveTo(20.0f * i, y);
    driver->Tick();
  }
  ASSERT_GT(first->rect.x0 - start, 0);
  driver->Key(KeyEscape);  // leaves with the button held: the release never comes
  ASSERT_TRUE(driver->RunUntilIdle());
  ASSERT_NE(driver->Current(), ModeMarketInstance);
  Open(ModeMarketInstance);
  // Reopening reuses the same strip but puts it back at the start with no running animation left
  // in changers.
  EXPECT_EQ(market().firstFrame, first) << "the strip is the same";
  EXPECT_NEAR(first->rect.x0, start, 0.01);
  EXPECT_TRUE(first->changers.empty());
}

TEST_F(MarketScenario, AnEmptyCategoryTakesTheArrowsAndAChangedProgressRebuildsTheStrip) {
  // Category 1 has no items, so the market opens on an empty strip with no first frame.
  content.Strings("market.txt", "category01 = Empty\ncategory02 = Full\nmarket0201 = Granary\nmarket0201_1 = One\n");
  Start();
  Open(ModeMarketInstance);
  EXPECT_EQ(market().firstFrame, nullptr);
  // Clicking control 3 and the right arrow with no items must still succeed.
  ASSERT_TRUE(driver->Click(3));
  ASSERT_TRUE(driver->Click(kScrollRight));
  driver->Tick(4);
  // Id 2001 now names category 2's first item, the granary, shown with its name, stars and price.
  ASSERT_TRUE(driver->Click(1002));
  EXPECT_EQ(Labels(kOrderBoard).size(), 3u);
  ASSERT_TRUE(driver->Click(kBack));
  ASSERT_TRUE(driver->RunUntilIdle());
  *Progress().MarketLevel(2, 1) = 1;  // another player, or a reset
  // The bought count changed while the market was closed must show on reopen: the one-level
  // granary is now maxed, so its price label is gone and its single star is coloured.
  Open(ModeMarketInstance);
  EXPECT_EQ(Labels(kOrderBoard).size(), 2u);
  EXPECT_EQ(Labels(kOrderBoard)[1], WString(u"\\") + kStar);
}

TEST_F(MarketScenario, TheCrystalsWordAddsAThousandInCheatMode) {
  Start();
  Open(ModeMarketInstance);
  driver->Type(u"glint");
  EXPECT_EQ(Progress().crystals, kStartCrystals);
  // Without cheat mode the word adds nothing. With it, typing the word adds 1000 crystals and
  // saves at once.
  driver->app().cheatMode = true;
  driver->Type(u"glint");
  EXPECT_EQ(Progress().crystals, kStartCrystals + 1000);
  EXPECT_EQ(Saved().crystals, kStartCrystals + 1000);
  // Near the top of the count the sum stops there; it never wraps negative.
  Progress().crystals = INT32_MAX - 10;
  driver->Type(u"glint");
  EXPECT_EQ(Progress().crystals, INT32_MAX);
  EXPECT_EQ(Saved().crystals, INT32_MAX);
}
