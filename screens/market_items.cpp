/*
 * Derives each market item's keys, existence, level count, price and bought level from the string
 * table, the value table and the progress record. DescribeMarketItem takes a snapshot of one item,
 * and DecideItemClick and BuyItemLevel act on that snapshot. The snapshot must come from the same
 * progress just before a purchase, because BuyItemLevel writes bought + 1 from it and does not
 * reread the stored level.
 */
#include "screens/market_items.h"

#include <algorithm>

#include "engine/data/format.h"
#include "engine/data/player_profiles.h"
#include "engine/data/string_table.h"
#include "engine/data/value_table.h"
#include "engine/render/geometry.h"
#include "screens/unlock_rules.h"

namespace {

bool HasText(const WString& key) {
  const StringTable* strings = StringTable::instance;
  // With no string table loaded, every category and item counts as missing and every level count
  // is 0.
  return strings && !strings->GetString(key).empty();
}

}  // namespace

WString CategoryNameKey(int category) { return FormatW(u"category%02d", category); }
WString CategoryDescriptionKey(int category) { return FormatW(u"category%02ddesc", category); }
// The fields are two digits wide: category 3, item 7 gives "market0307", and its level 2 gives
// "market0307_2".
WString ItemNameKey(int category, int item) { return FormatW(u"market%02d%02d", category, item); }
WString ItemDescriptionKey(int category, int item) { return FormatW(u"market%02d%02ddesc", category, item); }
WString ItemLevelTextKey(int category, int item, int level) {
  return FormatW(u"market%02d%02d_%d", category, item, level);
}
std::string ItemPictureName(int category, int item, int level) {
  return Format("market%02d%02d_%d", category, item, level);
}

bool CategoryExists(int category) { return HasText(CategoryNameKey(category)); }
bool ItemExists(int category, int item) { return HasText(ItemNameKey(category, item)); }

int GetItemLevelCount(int category, int item) {
  int count = 0;
  while (count < kMaxItemLevels && HasText(ItemLevelTextKey(category, item, count + 1))) ++count;
  return count;
}

float ItemPrice(int category, int item, int level) {
  const ValueTable* values = ValueTable::instance;
  const std::string key = Format("ct_market%02d%02d_%d", category, item, level);
  const float price = values ? values->GetFloat(key, kDefaultItemPrice) : kDefaultItemPrice;
  // A price below nothing, or no number, would pay the player: it is 0.
  return price >= 0 ? price : static_cast<float>(values->GetCount(key, 0));
}

int BoughtLevel(const ProgressRecord& progress, int category, int item) {
  const int32_t* level = progress.MarketLevel(category, item);
  // A damaged file may hold anything: a negative count is nothing bought,
  // and no item has more than five levels to buy.
  return level ? std::clamp(*level, 0, kMaxItemLevels) : 0;
}

bool IsLevelForSale(const ProgressRecord& progress, int level) {
  // IsLevelWon is false for a stage outside 1..4.
  return IsLevelWon(progress, level, kLastLevel);
}

MarketItem DescribeMarketItem(const ProgressRecord& progress, int category, int item) {
  MarketItem state;
  state.bought = BoughtLevel(progress, category, item);
  state.levelCount = GetItemLevelCount(category, item);
  // For a fully bought item this is the price of a level past the last, 100 unless the value table
  // holds it; the CanUpgrade check in BuyItemLevel keeps it from being paid.
  state.nextPrice = ItemPrice(category, item, state.bought + 1);
  return state;
}

ItemClick DecideItemClick(const ProgressRecord& progress, const MarketItem& item) {
  if (!item.CanUpgrade()) return ItemClick::Maxed;
  // The level to buy doubles as the stage: level 3 is for sale once stage 3's last level is won.
  if (!IsLevelForSale(progress, item.bought + 1)) return ItemClick::FinishStage;
  return ItemClick::Confirm;
}

bool BuyItemLevel(ProgressRecord& progress, int category, int item, const MarketItem& state) {
  int32_t* level = progress.MarketLevel(category, item);
  if (!level || !state.CanUpgrade() || !state.CanAfford(progress.crystals)) return false;
  *level = state.bought + 1;
  // CanAfford compared the float price, but the payment truncates it: a price of 99.9 needs 100
  // crystals and takes 99.
  progress.crystals -= TruncateToInt(state.nextPrice);
  return true;
}

// Category 2, item 3 gives kMarketItems + 2.
int CastleItemIndex(int category, int item) { return (category - 1) * kMarketItems + (item - 1); }
