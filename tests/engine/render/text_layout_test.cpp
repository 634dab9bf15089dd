/*
 * Checks the vertices that LayoutPlainText and LayoutRichText write for a test font: glyph quad
 * corners, texture coordinates, colours, line breaks, alignment, colour and size escapes, icons
 * and output caps. Plain lays text into `out`, four vertices per quad. Rich appends to `vertices`
 * from the `pending` count and adds to `icons`, and both keep their values from one call to the
 * next. Glyph sizes scale as pixels / 256 x 64 x size.
 */
#include "engine/render/rich_text.h"

#include <gtest/gtest.h>

#include "support/test_font.h"

namespace {

class TextLayout : public ::testing::Test {
 protected:
  std::unique_ptr<GlyphTable> table =
      BuildGlyphTable(MakeTestFont(), {kTestFontTexture, kTestFontTexture, kTestFontTexture, kTestFontTexture});
  Vertex out[4 * kMaxTextQuads];

  int Plain(const char16_t* text, int align, float size = 10, float x = 0, float y = 0) {
    return LayoutPlainText(*table, x, y, size, text, 0xFF112233, align, out, kMaxTextQuads);
  }
};

TEST_F(TextLayout, GlyphQuadGeometry) {
  // Worked numbers: 32 / 256 x 64 x 10 = 80, so the quad runs from x 5 to 85 and from y 30 down to
  // -50. The corners go top-left, top-right, bottom-right, bottom-left, and u 0.125 is 32 / 256.
  ASSERT_EQ(Plain(u"A", 0, 10, 5, 20), 1);
  // 32 x 32 pixels of 256: 80 x 80 units at size 10; top at lineTop = y + size.
  EXPECT_FLOAT_EQ(out[0].x, 5);
  EXPECT_FLOAT_EQ(out[0].y, 30);
  EXPECT_FLOAT_EQ(out[1].x, 85);
  EXPECT_FLOAT_EQ(out[2].y, -50);
  EXPECT_FLOAT_EQ(out[3].x, 5);
  for (int i = 0; i < 4; ++i) {
    EXPECT_FLOAT_EQ(out[i].z, 45);
    EXPECT_EQ(out[i].colour, 0xFF112233u);
  }
  EXPECT_FLOAT_EQ(out[0].u, 0);
  EXPECT_FLOAT_EQ(out[2].u, 0.125f);
  EXPECT_FLOAT_EQ(out[2].v, 0.125f);
}

TEST_F(TextLayout, YOffsetDropsTheGlyph) {
  ASSERT_EQ(Plain(u"g", 0), 1);
  // A 4-pixel offset is 4 / 256 x 64 x 10 = 10 units, so the top falls from 10 to 0.
  EXPECT_FLOAT_EQ(out[0].y, 10 - 4.0f / 256 * 64 * 10);
}

TEST_F(TextLayout, PenSkipsMissingGlyphs) {
  // Z has no glyph: it gets no quad and does not move the pen.
  ASSERT_EQ(Plain(u"AZB", 0), 2);
  EXPECT_FLOAT_EQ(out[4].x, 80);  // B right after A
}

// Every form of line break starts a new line 1.7 x size lower.
TEST_F(TextLayout, LineBreaks) {
  // The last text is a backslash followed by n, two characters that also break the line.
  const char16_t* texts[] = {u"A\rB", u"A\nB", u"A\r\nB", u"A\\nB"};
  for (const char16_t* text : texts) {
    ASSERT_EQ(Plain(text, 0), 2);
    EXPECT_FLOAT_EQ(out[4].x, 0);
    EXPECT_FLOAT_EQ(out[4].y, out[0].y - 17);
  }
  ASSERT_EQ(Plain(u"A\n\nB", 0), 2);
  // Two line feeds give two lines: 2 x 17 = 34.
  EXPECT_FLOAT_EQ(out[4].y, out[0].y - 34);
  EXPECT_EQ(Plain(u"A\\B", 0), 3);  // backslash without n is a glyph
}

TEST_F(TextLayout, EachLineAlignsOnItsOwnWidth) {
  // With align 1 each line is centred on x: A spans -40 to 40 and BB also starts at -40, so the
  // second B starts at 0.
  ASSERT_EQ(Plain(u"A\\nBB", 1), 3);
  EXPECT_FLOAT_EQ(out[0].x, -40);   // A is 80 wide
  EXPECT_FLOAT_EQ(out[4].x, -40);   // BB is 2 x 40
  EXPECT_FLOAT_EQ(out[8].x, 0);
  // With align 2 the line ends at x 100: AB is 80 + 40 = 120 wide, so it starts at -20, and out[5]
  // is B's top-right corner.
  ASSERT_EQ(Plain(u"AB", 2, 10, 100), 2);
  EXPECT_FLOAT_EQ(out[0].x, -20);
  EXPECT_FLOAT_EQ(out[5].x, 100);
}

TEST_F(TextLayout, CaretIsPlainAndCapHolds) {
  // Plain text has no escapes, so the caret and the digit are drawn as glyphs.
  EXPECT_EQ(Plain(u"^1A", 0), 3);
  std::u16string many(600, u'B');
  EXPECT_EQ(Plain(many.c_str(), 0), kMaxTextQuads);
  EXPECT_EQ(Plain(nullptr, 0), 0);
}

class RichLayout : public TextLayout {
 protected:
  // LayoutRichText writes from vertices[pending] and raises pending by four for each glyph. A test
  // resets pending to write again from the start.
  Vertex vertices[kMaxRichVertices];
  int pending = 0;
  std::vector<PendingIcon> icons;
  void Rich(const char16_t* text, uint32_t colour = 0xFFFFFFFF, float size = 10) {
    LayoutRichText(*table, 0, 0, size, text, colour, vertices, &pending, &icons);
  }
};

TEST_F(RichLayout, ColourEscapes) {
  // Escapes draw nothing, so three glyphs give 12 vertices.
  Rich(u"^2Hi^1!");
  ASSERT_EQ(pending, 12);
  EXPECT_EQ(vertices[0].colour, 0xFF02698Bu);
  EXPECT_EQ(vertices[4].colour, 0xFF02698Bu);
  EXPECT_EQ(vertices[8].colour, 0xFFFFFFFFu);
  pending = 0;
  Rich(u"^0A", 0x80FFFFFF);
  // ^0 replaces only the RGB bytes; the alpha stays the caller's 0x80.
  EXPECT_EQ(vertices[0].colour, 0x80323232u);  // the caller's alpha
}

TEST_F(RichLayout, CaretWithoutEscapeAndTrailingEscape) {
  // A caret before a character that is not an escape is drawn along with it, and a trailing ^7 has
  // no glyph left to colour.
  Rich(u"^xA^7");
  ASSERT_EQ(pending, 12);  // ^, x, A
  EXPECT_EQ(vertices[8].colour, 0xFFFFFFFFu);
}

TEST_F(RichLayout, SizeStepRaisesTheLine) {
  // ^s makes the second A 88 wide instead of 80 (the size goes from 10 to 11) and raises its top
  // by 4.
  Rich(u"A^sA");
  ASSERT_EQ(pending, 8);
  EXPECT_FLOAT_EQ(vertices[0].y, 10);
  EXPECT_FLOAT_EQ(vertices[4].x, 80);
  EXPECT_FLOAT_EQ(vertices[4].y, 10 + 4);
  EXPECT_FLOAT_EQ(vertices[5].x, 80 + 88);
}

TEST_F(RichLayout, IconsAreQueuedAndAdvance) {
  // Characters 156 and 1 become icons, each 2 x size = 20 wide. The second icon is at 80 + 20, and
  // B follows at 120.
  Rich(u"A\x9C\x01" "B", 0x7FFFFFFF);
  ASSERT_EQ(icons.size(), 2u);
  EXPECT_EQ(icons[0].code, 156);
  EXPECT_FLOAT_EQ(icons[0].x, 80);
  EXPECT_FLOAT_EQ(icons[0].y, 11);  // 0.1 x size above the line top
  EXPECT_FLOAT_EQ(icons[0].size, 20);
  EXPECT_EQ(icons[0].colour, 0x7FFFFFFFu);
  EXPECT_EQ(icons[1].code, 1);
  EXPECT_FLOAT_EQ(icons[1].x, 100);
  EXPECT_FLOAT_EQ(vertices[4].x, 120);  // B after two icons of 2 x size
}

TEST_F(RichLayout, BreaksAreOrdinaryAndThePassIsCapped) {
  // Rich text does not break lines: the line feed is queued as icon 10, and the backslash is
  // drawn, so A, B and the backslash give 12 vertices.
  Rich(u"A\nB\\");
  EXPECT_EQ(pending, 12);  // backslash drawn
  ASSERT_EQ(icons.size(), 1u);  // a line feed is icon 10 here
  EXPECT_EQ(icons[0].code, 10);
  std::u16string many(600, u'B');
  Rich(many.c_str());
  EXPECT_EQ(pending, kMaxRichVertices);
  // Once pending has reached kMaxRichVertices, a later call adds neither vertices nor icons.
  Rich(u"\x9C");
  EXPECT_EQ(icons.size(), 1u);  // the pass is full: the rest is dropped
}

}  // namespace
