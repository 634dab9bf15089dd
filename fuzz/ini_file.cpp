// Layouts and level files are 8-bit ini text from the content tree, from
// archives a player may drop in, and from the saved level.
#include <cstddef>
#include <cstdint>

#include "engine/data/ini_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  IniFile ini(reinterpret_cast<const char*>(data), static_cast<uint32_t>(size));
  volatile int64_t sink = 0;
  for (int s = 0; s < ini.GetSectionCount(); ++s) {
    ini.SetSection(s);
    for (const auto& [key, value] : ini.sections[static_cast<size_t>(s)].values) {
      int ints[4];
      float floats[4];
      sink = sink + ini.GetInt(key, 0) + ini.GetHex(key, 0) + static_cast<int64_t>(ini.GetFloat(key, 0) != 0) +
             ini.GetListCount(key) + ini.GetIntList(key, ints, 4) + ini.GetFloatList(key, floats, 4);
    }
  }
  ini.SelectSection("Level");
  (void)sink;
  return 0;
}
