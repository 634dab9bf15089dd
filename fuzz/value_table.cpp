// Value files and "constants.txt" are 8-bit text from the content tree or
// from archives a player may drop in.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/data/constants.h"
#include "engine/data/value_table.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const char* text = reinterpret_cast<const char*>(data);
  ValueTable table;
  table.Parse(text, static_cast<uint32_t>(size));
  volatile int sink = table.GetInt("fs_title", 0);
  Constants constants(nullptr);
  bool showStats = false;
  constants.Parse(std::string_view(text, size), &showStats);
  sink = constants.shadowAlpha;
  (void)sink;
  return 0;
}
