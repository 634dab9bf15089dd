/*
 * Lays the glyph cells out left to right on the texture, in rows 32 pixels apart, with each cell
 * twice as wide as its glyph.
 */
#include "support/test_font.h"

#include <string>

namespace {

// A CJK character (U+4E00), for line breaks between any two characters.
constexpr char16_t kCjk = 0x4E00;

int WidthOf(char16_t c) {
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
  const std::u16string chars = u"ABHWgix!^\\ 0123456789sc_" + std::u16string(1, kCjk);
  int x = 0, y = 0;
  for (char16_t c : chars) {
    const int w = WidthOf(c);
    // A row wraps when the next cell would pass the texture edge. For example, after i the next x
    // is 240, and x (width 16) would need 240 + 32 = 272 > 256, so it starts at x 0, y 32.
    if (x + 2 * w > kTestFontTexture) {
      x = 0;
      y += 32;
    }
    BmfGlyphRecord r;
    r.code = c;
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
