/*
 * Lays out one line of rich text in a single walk: escapes change the colour or size for the rest
 * of the line, icon characters are queued for a later pass, and every other character with a glyph
 * becomes a quad through WriteGlyphQuad, which also advances the pen.
 */
#include "engine/render/rich_text.h"

const uint32_t kRichTextColours[10] = {0x323232, 0xFFFFFF, 0x02698B, 0xCCFF00, 0x00FF00,
                                       0xFFDE28, 0xCA3126, 0x026014, 0x703404, 0x3A3AC0};

void LayoutRichText(const GlyphTable& table, float x, float y, float size, const char16_t* text, uint32_t colour,
                    Vertex* vertices, int* pending, std::vector<PendingIcon>* icons) {
  if (!text || !*text) return;
  float pen = x, lineTop = y + size, s = size;
  uint32_t current = colour;
  // Only the caller's alpha byte survives, and it is applied to escape colours and icons.
  const uint32_t alpha = colour & 0xFF000000u;
  for (const char16_t* p = text; *p && *pending < kMaxRichVertices; ++p) {
    const char16_t c = *p;
    const bool icon = IsInlineIcon(c);
    const Glyph* g = table.Find(c);
    if (!icon && !g) continue;
    // The escape's second character is consumed here, so it never draws.
    if (c == u'^' && IsDigit16(p[1])) {
      current = alpha | kRichTextColours[*++p - u'0'];
    } else if (c == u'^' && p[1] == u's') {
      ++p;
      s += 1;
      lineTop += 4;
    } else if (icon) {
      icons->push_back({c, pen, lineTop + 0.1f * s, 2 * s, alpha | 0xFFFFFFu});
      pen += 2 * s;
    } else {
      pen += WriteGlyphQuad(vertices + *pending, table, *g, pen, lineTop, s, current);
      *pending += 4;
    }
  }
}
