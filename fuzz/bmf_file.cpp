// Font files come from the content tree and from archives a player may drop in.
#include <cstddef>
#include <cstdint>

#include "engine/render/bmf_file.h"
#include "engine/render/glyph_table.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  BmfFile font;
  std::string error;
  if (!ReadBmfFile(data, size, &font, &error)) return 0;
  auto table = BuildGlyphTable(font, {256, 256, 256, 256});
  const char16_t text[] = {u'^', u's', u'A', u'\\', 0x9C, u'^', u'1', u' ', 0xFFFF, 0};
  MeasureTextWidth(*table, text, 10, true);
  return 0;
}
