#include "screens/precache_list.h"

void SplitPrecacheLines(const uint8_t* data, uint32_t size, std::vector<std::string>& out) {
  if (data == nullptr) return;
  uint32_t start = 0;
  for (uint32_t i = 0; i < size; ++i) {
    const uint8_t c = data[i];
    if (c != '\r' && c != '\n') continue;
    out.emplace_back(reinterpret_cast<const char*>(data) + start, i - start);
    if (c == '\r' && i + 1 < size && data[i + 1] == '\n') ++i;  // the pair ends one line
    start = i + 1;
  }
}
