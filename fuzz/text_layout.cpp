// Fonts and texts both come from the content tree and from archives: a font
// file and a text, laid out as plain and as rich text at several sizes and
// alignments. The input is a 16-bit length, that many bytes of ".bmf", then
// the text as UTF-16.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/render/bmf_file.h"
#include "engine/render/glyph_table.h"
#include "engine/render/rich_text.h"
#include "engine/render/text_layout.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const size_t fontBytes = std::min<size_t>(data[0] | data[1] << 8, size - 2);
  BmfFile font;
  std::string error;
  if (!ReadBmfFile(data + 2, fontBytes, &font, &error)) return 0;
  auto table = BuildGlyphTable(font, {256, 256, 256, 256});
  const uint8_t* rest = data + 2 + fontBytes;
  std::vector<char16_t> text((size - 2 - fontBytes) / 2 + 1, u'\0');
  std::memcpy(text.data(), rest, (text.size() - 1) * 2);

  static Vertex vertices[kMaxRichVertices];
  for (float textSize : {0.0f, 1.0f, 24.0f}) {
    for (int align = 0; align <= 3; ++align)
      LayoutPlainText(*table, -100, 50, textSize, text.data(), 0xFFFFFFFF, align, vertices, kMaxTextQuads);
    int pending = 0;
    std::vector<PendingIcon> icons;
    LayoutRichText(*table, -100, 50, textSize, text.data(), 0xFF808080, vertices, &pending, &icons);
    if (pending > kMaxRichVertices) __builtin_trap();
    MeasureTextWidth(*table, text.data(), textSize, true);
    MeasureTextWidth(*table, text.data(), textSize, false);
  }
  return 0;
}
