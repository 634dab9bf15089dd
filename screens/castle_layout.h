#pragma once
// Where the castle's pieces stand: "castle_items.ini" places every castle
// item of the market, one section per item (section names are not used):
//   cat = category (3), item = item number (1)
//   <n> = x, y        top-left point of the picture "item<cc><ii>_<n>" while
//                     n levels are bought (0 included); without the key the
//                     item shows nothing at that level
//   <n>_p = x, y      point of a particle effect at that level
//   <n>_n = name      its effect ("ipar<cc><ii>_<n>" without the key)
//   minw, maxw        the section is for screens at least, at most this
//                     many units wide (no key: any), so that an item can
//                     stand elsewhere on the narrower screens
// A point is read as two numbers, a missing one as 0; more are ignored. Like
// every number of a layout, a point is kept within +-16384 units, and a
// value that is no number reads as 0.
#include <string>
#include <vector>

#include "engine/render/geometry.h"

class IniFile;
struct ProgressRecord;

struct CastlePiece {
  int category = 0;
  int item = 0;
  int level = 0;  // bought
  int index = 0;  // CastleItemIndex
  std::string sprite;
  Point picture;  // top-left corner
  bool hasEffect = false;
  std::string effect;
  Point effectPoint;
};

// The pieces to show for the progress on the current screen, in file order.
// A section whose category lies outside 1..4 or whose item lies outside 1..8
// has no place in the progress: it is skipped, with one line on stderr.
std::vector<CastlePiece> BuildCastlePieces(IniFile& ini, const ProgressRecord& progress);
