/*
 * Holds pure helpers that turn UTF-16 text into four-vertex glyph quads. LayoutPlainText finds
 * each line's end, measures the line to place it by alignment, then writes one quad per glyph
 * through WriteGlyphQuad. Each next line starts 1.7 times the size lower.
 */
#include "engine/render/text_layout.h"

namespace {

void SetVertex(Vertex& v, float x, float y, float u, float tv, uint32_t colour) {
  v.x = x;
  v.y = y;
  v.z = kTextDepth;
  v.colour = colour;
  v.u = u;
  v.v = tv;
}

// A backslash followed by n counts as a break, as CR and LF do.
bool EndsLine(const char16_t* p) { return *p == 0 || *p == 13 || *p == 10 || (p[0] == u'\\' && p[1] == u'n'); }

// The characters of a break: CR LF, CR, LF or backslash n.
int BreakLength(const char16_t* p) {
  // CR LF is consumed as one break. Since this is called only at a break, anything other than CR
  // or LF is the two-character backslash n.
  if (*p == 13) return p[1] == 10 ? 2 : 1;
  return *p == 10 ? 1 : 2;
}

float AlignmentWidth(const GlyphTable& table, const char16_t* begin, const char16_t* end, float size) {
  float width = 0;
  for (const char16_t* p = begin; p != end; ++p)
    if (const Glyph* g = table.Find(*p)) width += g->width * size * 64;
  return width;
}

// With x 100 and width 40, centre starts at 80 and right at 60. Any other value aligns left.
float LineStart(float x, float width, int align) {
  if (align == 1) return x - width / 2;
  if (align == 2) return x - width;
  return x;
}

}  // namespace

float WriteGlyphQuad(Vertex* out, const GlyphTable& table, const Glyph& g, float penX, float lineTop, float size,
                     uint32_t colour) {
  const float halfW = size * table.scaleX * g.width * 32;
  const float halfH = size * table.scaleY * g.height * 32;
  // The glyph's offset and height move its centre below the line top, by (2·yOffset +
  // height)·size·32.
  const float drop = (2 * g.yOffset + g.height) * size * 32;
  const float top = lineTop - drop + halfH, bottom = lineTop - drop - halfH;
  const float right = penX + 2 * halfW;
  // The corners go top-left, top-right, bottom-right, bottom-left, with texture coordinates to
  // match.
  SetVertex(out[0], penX, top, g.u, g.v, colour);
  SetVertex(out[1], right, top, g.u + g.uSpan, g.v, colour);
  SetVertex(out[2], right, bottom, g.u + g.uSpan, g.v + g.vSpan, colour);
  SetVertex(out[3], penX, bottom, g.u, g.v + g.vSpan, colour);
  return 2 * halfW;
}

int LayoutPlainText(const GlyphTable& table, float x, float y, float size, const char16_t* text, uint32_t colour,
                    int align, Vertex* out, int maxQuads) {
  if (!text) return 0;
  int quads = 0;
  float lineTop = y + size;
  for (const char16_t* line = text;;) {
    const char16_t* end = line;
    while (!EndsLine(end)) ++end;
    float pen = LineStart(x, AlignmentWidth(table, line, end, size), align);
    // Once maxQuads is reached, the remaining lines are still walked but write nothing.
    for (const char16_t* p = line; p != end && quads < maxQuads; ++p)
      if (const Glyph* g = table.Find(*p)) pen += WriteGlyphQuad(out + 4 * quads++, table, *g, pen, lineTop, size, colour);
    if (*end == 0) break;
    line = end + BreakLength(end);
    // Subtracting moves later lines down the screen.
    lineTop -= 1.7f * size;
  }
  return quads;
}
