#pragma once
// The glyphs of one bitmap font in drawing units, and the measures that
// layouts take from them. Sizes: a glyph w pixels wide on an image W pixels
// wide is drawn w / W x 64 x size units wide.
#include <cstdint>
#include <memory>

#include "engine/platform/wstring.h"
#include "engine/render/bmf_file.h"

struct Glyph {
  float u = 0, v = 0;          // top-left texture coordinate, over the texture size
  float uSpan = 0, vSpan = 0;  // texture extent, over the texture size
  float width = 0, height = 0; // drawn extent, over the image size
  float xOffset = 0, yOffset = 0, xAdvance = 0;  // yOffset drops the glyph; the others are kept only
};

constexpr uint32_t kMaxFontGlyphs = 4096;
constexpr uint16_t kNoGlyph = 0xFFFF;

struct GlyphTable {
  float scaleX = 1, scaleY = 1;
  Glyph glyph[kMaxFontGlyphs];
  uint16_t index[65536];  // glyph number of each UTF-16 code unit, kNoGlyph for none

  const Glyph* Find(char16_t c) const {
    const uint16_t k = index[c];
    return k == kNoGlyph ? nullptr : &glyph[k];
  }
};

// Sizes of the glyph texture: the picture's, which sizes the drawn glyphs, and
// the device texture's, which places them (equal for power-of-two pictures).
struct GlyphTextureSize {
  int imageWidth = 0, imageHeight = 0;
  int textureWidth = 0, textureHeight = 0;
};

// Record k becomes glyph k, a later record of the same code wins; records past
// the first 4096 and codes above 0xFFFF are ignored. The space's width is
// doubled. Null when a size is not positive.
std::unique_ptr<GlyphTable> BuildGlyphTable(const BmfFile& file, const GlyphTextureSize& size);

// Characters 1-31 and 156-159 stand for inline pictures.
inline bool IsInlineIcon(char16_t c) { return (c >= 1 && c <= 31) || (c >= 156 && c <= 159); }
inline bool IsDigit16(char16_t c) { return c >= u'0' && c <= u'9'; }

// Width of a text: colour escapes take no room, "^s" grows the size for the
// rest, an icon is 4 x size, characters without a glyph nothing; with
// multiline, a backslash starts a new line and the widest line counts. The
// font scale is not applied.
float MeasureTextWidth(const GlyphTable& table, const char16_t* text, float size, bool multiline);

// size for one line plus 1.7 x size for every backslash-separated line after it.
float TextBlockHeight(const char16_t* text, float size);
