// String files and the credits list are UTF-16 text from the content tree or
// from archives a player may drop in.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/data/key_value_list.h"
#include "engine/data/string_table.h"
#include "screens/credits_lines.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  uint32_t length = static_cast<uint32_t>(size);
  StringTable table;
  table.Parse(data, length);
  volatile char16_t sink = table.GetText(u"title")[0];
  KeyValueList list;
  list.Parse(data, length);
  for (int i = 0; i < list.GetCount(); ++i) sink = list.GetValue(i).empty() ? 0 : list.GetValue(i)[0];
  // The credits roll reads its sizes and gaps from the list.
  const std::vector<CreditsLine> lines = BuildCreditsLines(list, 384);
  for (float s : {0.0f, 500.0f, 1e6f}) {
    const CreditsView view = ViewCredits(lines, 0, s, 384);
    sink = static_cast<char16_t>(view.drawn.size() + CreditsFadeDue(view.firstVisible, int(lines.size()), false));
  }
  (void)sink;
  return 0;
}
