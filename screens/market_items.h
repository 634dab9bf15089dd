#pragma once
// The market's item model: everything it knows of an item comes from the
// string table ("market.txt": names, descriptions, one text per level), the
// value table ("costs.txt": prices) and the player's progress (levels bought,
// levels won). The program holds no item list of its own.
//
// Keys, with cc the category 1..4, ii the item 1..99 and n the level 1..5:
//   "category<cc>", "category<cc>desc"         strings: name, description
//   "market<cc><ii>", "market<cc><ii>desc"     strings: name, description
//   "market<cc><ii>_<n>"                       strings: text of level n;
//                                              sprite: picture at level n
//   "ct_market<cc><ii>_<n>"                    values: price of level n (100)
#include <algorithm>
#include <cstdint>
#include <string>

#include "engine/platform/wstring.h"

struct ProgressRecord;

constexpr int kMarketTabs = 4;         // tabs shown at most
constexpr int kMarketNamesSearched = 99;  // category and item numbers looked up
constexpr int kMaxItemLevels = 5;
constexpr float kDefaultItemPrice = 100.0f;

WString CategoryNameKey(int category);
WString CategoryDescriptionKey(int category);
WString ItemNameKey(int category, int item);
WString ItemDescriptionKey(int category, int item);
WString ItemLevelTextKey(int category, int item, int level);
std::string ItemPictureName(int category, int item, int level);

// A category or an item exists when its name is not empty.
bool CategoryExists(int category);
bool ItemExists(int category, int item);
// The consecutive level texts from level 1, at most 5.
int GetItemLevelCount(int category, int item);
// The price of a level: "ct_market<cc><ii>_<n>", 100 without it, 0 for a
// negative one.
float ItemPrice(int category, int item, int level);
// The levels bought, within 0..5; 0 for an item without a place in the
// progress (a category outside 1..4 or an item outside 1..8).
int BoughtLevel(const ProgressRecord& progress, int category, int item);
// Level k is for sale once level 10 of stage k is won; there is no stage
// above 4, so no level above 4 is ever for sale.
bool IsLevelForSale(const ProgressRecord& progress, int level);

// One item as the market shows it and decides on a click.
struct MarketItem {
  int bought = 0;       // levels bought
  int levelCount = 0;   // levels the item has
  float nextPrice = 0;  // of level bought + 1 (also past the last level)

  // Shown: the next level to buy, or the last one once all are bought.
  int ShownLevel() const { return std::min(bought + 1, levelCount); }
  bool CanUpgrade() const { return bought < levelCount; }
  // Compared as floating point, as the prices are.
  bool CanAfford(int32_t crystals) const { return nextPrice <= static_cast<float>(crystals); }
};
MarketItem DescribeMarketItem(const ProgressRecord& progress, int category, int item);

// What a click on an item leads to. An item bought to its last level says
// so before it asks for a stage: a fully bought item never asks to finish a
// stage that does not exist.
enum class ItemClick {
  Maxed,        // "item_maxed_out"
  FinishStage,  // "finish_stage" with the stage of the next level
  Confirm,      // the purchase question
};
ItemClick DecideItemClick(const ProgressRecord& progress, const MarketItem& item);

// Pays for the next level of an item: the level goes up by one and its
// price, truncated toward zero, comes off the crystals. False, with nothing
// changed, when the item has no place in the progress, is bought to its last
// level or the crystals do not reach the price.
bool BuyItemLevel(ProgressRecord& progress, int category, int item, const MarketItem& state);

// The index of a castle item for ModeCastle: 8 x (category - 1) + item - 1.
int CastleItemIndex(int category, int item);
