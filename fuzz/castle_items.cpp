// "castle_items.ini" comes from the content tree or an archive a player may
// drop in; its numbers index the progress's market levels.
#include <cstddef>
#include <cstdint>

#include "engine/data/ini_file.h"
#include "engine/data/player_profiles.h"
#include "screens/castle_layout.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  IniFile ini(reinterpret_cast<const char*>(data), static_cast<uint32_t>(size));
  ProgressRecord progress{};
  progress.Clear();
  // Levels that a damaged progress may hold, as well as ordinary ones.
  for (int i = 0; i < kMarketCategories * kMarketItems; ++i) progress.marketLevels[i] = (i % 7) - 2;
  volatile size_t sink = BuildCastlePieces(ini, progress).size();
  (void)sink;
  return 0;
}
