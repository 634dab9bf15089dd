// Level texts come from the content tree, from archives a player may drop in,
// and from the saved level, a file the player can change. A text the reader
// accepts is saved; the save must read back, and from then on a save and a
// reading of it change nothing (a first reading may settle a few values, such
// as a shown collectible's animation, which stands until its timer runs).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/platform/platform.h"
#include "game/world/level.h"

namespace {

bool Silent(const WString&, bool) { return false; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  SetMessageBoxHandler(Silent);
  StageNum = 1;
  LevelNum = 1;
  if (LevelInstance.Load(reinterpret_cast<const char*>(data), static_cast<uint32_t>(size))) {
    std::string first, second, third;
    LevelInstance.Save(first);
    if (!LevelInstance.Load(first.data(), static_cast<uint32_t>(first.size()))) abort();
    LevelInstance.Save(second);
    if (!LevelInstance.Load(second.data(), static_cast<uint32_t>(second.size()))) abort();
    LevelInstance.Save(third);
    if (second != third) abort();
  }
  LevelInstance.Clear();
  return 0;
}
