/*
 * Turns each section of the castle layout into a piece for the player's progress. Sections are
 * skipped when they are meant for another screen width, when their item has no market level, or
 * when they have no point for the bought level. Sprite and effect names are built from category,
 * item and level.
 */
#include "screens/castle_layout.h"

#include <cstdio>

#include "engine/data/format.h"
#include "engine/data/ini_file.h"
#include "engine/data/player_profiles.h"
#include "gui/layout_section.h"
#include "screens/market_items.h"

namespace {

constexpr int kDefaultCategory = 3;
constexpr int kDefaultItem = 1;

// Two numbers of a point value, kept as every layout number is; the list is
// bounded, so a longer value never writes past them.
Point ReadPoint(const IniFile& ini, const std::string& key) {
  // Zero-initialised, so a value with one number reads its y as 0.
  float xy[2] = {0, 0};
  ini.GetFloatList(key, xy, 2);
  return Point{KeepLayoutNumber(xy[0]), KeepLayoutNumber(xy[1])};
}

}  // namespace

std::vector<CastlePiece> BuildCastlePieces(IniFile& ini, const ProgressRecord& progress) {
  std::vector<CastlePiece> pieces;
  for (int s = 0; s < ini.GetSectionCount(); ++s) {
    ini.SetSection(s);
    // minw and maxw are passed as read, with 0 meaning no bound.
    if (!MadeForScreenWidth(ini.GetFloat("minw", 0), ini.GetFloat("maxw", 0))) continue;
    CastlePiece piece;
    piece.category = ini.GetInt("cat", kDefaultCategory);
    piece.item = ini.GetInt("item", kDefaultItem);
    // A null result means the category and item have no place in the progress.
    const int32_t* bought = progress.MarketLevel(piece.category, piece.item);
    if (!bought) {
      std::fprintf(stderr,
                   "olvani: castle_items.ini: section \"%s\": cat=%d, item=%d is no item the market has a place for; "
                   "skipped\n",
                   ini.GetSectionName().c_str(), piece.category, piece.item);
      continue;
    }
    piece.level = *bought;
    piece.index = CastleItemIndex(piece.category, piece.item);
    const std::string key = Format("%d", piece.level);
    // No key for the bought level means no picture and no effect at that level.
    if (!ini.HasKey(key)) continue;
    piece.picture = ReadPoint(ini, key);
    // Category 3, item 1 and level 2 give "item0301_2"; the default effect name would be
    // "ipar0301_2".
    piece.sprite = Format("item%02d%02d_%d", piece.category, piece.item, piece.level);
    const std::string effectKey = key + "_p";
    if (ini.HasKey(effectKey)) {
      piece.hasEffect = true;
      piece.effectPoint = ReadPoint(ini, effectKey);
      const std::string nameKey = key + "_n";
      piece.effect = ini.HasKey(nameKey) ? ini.GetString(nameKey)
                                         : Format("ipar%02d%02d_%d", piece.category, piece.item, piece.level);
    }
    pieces.push_back(piece);
  }
  return pieces;
}
