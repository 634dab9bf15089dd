// Format texts come from the string files: any text, as an 8-bit format and as
// a UTF-16 one, against every kind of argument the game passes.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "engine/data/format.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string narrow(reinterpret_cast<const char*>(data), size);
  WString wide(size / 2, u'\0');
  if (!wide.empty()) std::memcpy(wide.data(), data, wide.size() * 2);
  const char* nothing = nullptr;
  const std::string text = "forty-two";
  const WString wideText = u"zweiundvierzig";
  Format(narrow, 42, -7, 3000000000u, int64_t{-9000000000}, 2.5, 'c', text, wideText, nothing, uint8_t{200});
  Format(narrow);
  FormatW(wide, 42, -7, 3000000000u, int64_t{-9000000000}, 2.5, u'c', text, wideText, nothing, uint8_t{200});
  FormatW(wide);
  return 0;
}
