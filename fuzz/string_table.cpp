// String files and the credits list are UTF-16 text from the content tree or
// from archives a player may drop in.
#include <cstddef>
#include <cstdint>

#include "engine/data/key_value_list.h"
#include "engine/data/string_table.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  uint32_t length = static_cast<uint32_t>(size);
  StringTable table;
  table.Parse(data, length);
  volatile char16_t sink = table.GetText(u"title")[0];
  KeyValueList list;
  list.Parse(data, length);
  for (int i = 0; i < list.GetCount(); ++i) sink = list.GetValue(i).empty() ? 0 : list.GetValue(i)[0];
  (void)sink;
  return 0;
}
