#include "support/test_font.h"

#include <string>

namespace {

int WidthOf(char c) {
  switch (c) {
    case 'A': case 'W': return 32;
    case 'i': case '!': case '^': case '\\': case ' ': return 8;
    default: return 16;
  }
}

}  // namespace

BmfFile MakeTestFont() {
  BmfFile font;
  font.textureName = kTestFontTextureName;
  const std::string chars = "ABHWgix!^\\ 0123456789s";
  int x = 0, y = 0;
  for (char c : chars) {
    const int w = WidthOf(c);
    if (x + 2 * w > kTestFontTexture) {
      x = 0;
      y += 32;
    }
    BmfGlyphRecord r;
    r.code = static_cast<unsigned char>(c);
    r.x = x;
    r.y = y;
    r.w = w;
    r.h = 32;
    r.yOffset = c == 'g' ? 4 : 0;
    r.xAdvance = w;
    font.glyphs.push_back(r);
    x += 2 * w;
  }
  return font;
}
