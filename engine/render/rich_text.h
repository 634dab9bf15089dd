#pragma once
// One line of rich text: the caret and a digit pick one of ten colours, "^s"
// steps the size up, and icon characters (1-31 and 156-159) become pictures
// queued to be drawn over the glyphs. Line breaks are ordinary characters.
#include <cstdint>
#include <vector>

#include "engine/render/text_layout.h"

// One rich-text pass holds at most this many glyph vertices.
constexpr int kMaxRichVertices = 2048;

// An inline picture waiting to be drawn over the glyphs of a rich-text pass.
struct PendingIcon {
  int32_t code = 0;
  float x = 0;     // left edge
  float y = 0;     // top edge
  float size = 0;  // width and height
  uint32_t colour = 0;
};

// RGB of the colour escapes ^0 to ^9.
extern const uint32_t kRichTextColours[10];

// Lays out one line of rich text, appending glyph vertices at
// vertices[*pending] (never past kMaxRichVertices; the rest of the text is
// dropped) and icons to *icons.
void LayoutRichText(const GlyphTable& table, float x, float y, float size, const char16_t* text, uint32_t colour,
                    Vertex* vertices, int* pending, std::vector<PendingIcon>* icons);
