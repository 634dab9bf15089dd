#pragma once
// Turns text into glyph quads in the renderer's vertex layout: the glyph
// geometry that plain and rich text share, and plain multi-line text with
// alignment. Pure functions over a glyph table, so that the drawing code only
// binds and submits.
#include <cstdint>

#include "engine/platform/graphics_device.h"
#include "engine/render/glyph_table.h"

// Text quads lie at this depth.
constexpr float kTextDepth = 45;
// One call draws at most this many plain-text glyphs.
constexpr int kMaxTextQuads = 512;

// Writes the four vertices of a glyph whose pen is at penX on a line whose
// top is lineTop; returns the drawn width, by which the pen advances.
float WriteGlyphQuad(Vertex* out, const GlyphTable& table, const Glyph& g, float penX, float lineTop, float size,
                     uint32_t colour);

// Lays out plain text: lines end at CR, LF, CR LF or a backslash followed by
// n; align 0 left, 1 centre, 2 right of x, each line on its own width; lines
// step down 1.7 x size. Escapes are ordinary characters. Writes at most
// maxQuads quads and returns how many.
int LayoutPlainText(const GlyphTable& table, float x, float y, float size, const char16_t* text, uint32_t colour,
                    int align, Vertex* out, int maxQuads);
