// Any bytes, read as an atlas file: the reader must stop cleanly, whatever
// words and numbers it meets.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/sprite_atlas.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<AtlasEntry> entries;
  ReadAtlasText(std::string(reinterpret_cast<const char*>(data), size), entries);
  return 0;
}
