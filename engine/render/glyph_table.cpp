/*
 * Turns a font file's glyph records into a table indexed by UTF-16 code unit, with extents divided
 * by the image size and texture places by the texture size. The width and height measures then
 * read that table and the text's escapes.
 */
#include "engine/render/glyph_table.h"

#include <algorithm>

std::unique_ptr<GlyphTable> BuildGlyphTable(const BmfFile& file, const GlyphTextureSize& size) {
  // Checked first, as these sizes are divisors below.
  if (size.imageWidth <= 0 || size.imageHeight <= 0 || size.textureWidth <= 0 || size.textureHeight <= 0)
    return nullptr;
  auto table = std::make_unique<GlyphTable>();
  // Codes without a record find kNoGlyph and so no glyph.
  std::fill(std::begin(table->index), std::end(table->index), kNoGlyph);
  const float iw = static_cast<float>(size.imageWidth), ih = static_cast<float>(size.imageHeight);
  const float tw = static_cast<float>(size.textureWidth), th = static_cast<float>(size.textureHeight);
  const size_t count = std::min<size_t>(file.glyphs.size(), kMaxFontGlyphs);
  for (size_t k = 0; k < count; ++k) {
    const BmfGlyphRecord& r = file.glyphs[k];
    // Glyph slot k stays at its defaults but no index points to it.
    if (r.code > 0xFFFF) continue;
    // The space's record is half its advance; its cell leaves the room blank.
    const float widen = r.code == 32 ? 2.0f : 1.0f;
    Glyph& g = table->glyph[k];
    // E.g. a record at x 64 on a 256-wide texture gives u 0.25.
    g.u = static_cast<float>(r.x) / tw;
    g.v = static_cast<float>(r.y) / th;
    // E.g. a space record 5 px wide on a 256-px image is drawn 10/256 wide.
    g.uSpan = static_cast<float>(r.w) / tw * widen;
    g.vSpan = static_cast<float>(r.h) / th;
    g.width = static_cast<float>(r.w) / iw * widen;
    g.height = static_cast<float>(r.h) / ih;
    g.xOffset = static_cast<float>(r.xOffset) / iw;
    g.yOffset = static_cast<float>(r.yOffset) / ih;
    g.xAdvance = static_cast<float>(r.xAdvance) / iw;
    table->index[r.code] = static_cast<uint16_t>(k);
  }
  return table;
}

float MeasureTextWidth(const GlyphTable& table, const char16_t* text, float size, bool multiline) {
  if (!text) return 0;
  // Widths add as glyph width times size and are scaled by 64 at the end: an 8-px glyph on a
  // 256-px image at size 1 is 2 units.
  float cur = 0, best = 0, s = size;
  for (const char16_t* p = text; *p; ++p) {
    const char16_t c = *p;
    // The '^' and its digit add no width.
    if (c == u'^' && IsDigit16(p[1])) {
      ++p;
    } else if (c == u'^' && p[1] == u's') {
      ++p;
      // Every "^s" adds one to the size for the rest of the text.
      s += 1;
    } else if (IsInlineIcon(c)) {
      // Multiplied by 64 at the end, an icon adds 2 x size: 6 units at size 3.
      cur += 2 * s / 64;  // as wide as the rich text draws it, square at twice the size
    } else if (const Glyph* g = table.Find(c)) {
      // A backslash only breaks the line when the font has a glyph for it; without multiline it
      // adds its width.
      if (multiline && c == u'\\') {
        best = std::max(best, cur);
        cur = 0;
      } else {
        cur += g->width * s;
      }
    }
  }
  return std::max(best, cur) * 64;
}

float TextBlockHeight(const char16_t* text, float size) {
  float lines = 1;
  for (const char16_t* p = text; p && *p; ++p)
    if (*p == u'\\') lines += 1;
  // E.g. "a\b" at size 10 is two lines: (2 + 0.7) x 10 = 27. A null text counts as one line.
  return (lines + (lines - 1) * 0.7f) * size;
}
