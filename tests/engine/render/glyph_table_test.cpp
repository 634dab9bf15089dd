#include "engine/render/glyph_table.h"

#include <gtest/gtest.h>

#include "support/test_font.h"

namespace {

std::unique_ptr<GlyphTable> TestTable() {
  return BuildGlyphTable(MakeTestFont(), {kTestFontTexture, kTestFontTexture, kTestFontTexture, kTestFontTexture});
}

TEST(GlyphTable, NormalisesByTheImageSize) {
  auto table = TestTable();
  ASSERT_TRUE(table);
  const Glyph* a = table->Find(u'A');
  ASSERT_TRUE(a);
  EXPECT_FLOAT_EQ(a->width, 0.125f);  // 32 of 256 pixels: drawn 8 x size wide
  EXPECT_FLOAT_EQ(a->height, 0.125f);
  EXPECT_FLOAT_EQ(a->u, 0);
  EXPECT_FLOAT_EQ(table->Find(u'g')->yOffset, 4.0f / 256);
  EXPECT_FLOAT_EQ(table->Find(u' ')->width, 16.0f / 256);  // space doubled
  EXPECT_FLOAT_EQ(table->Find(u' ')->uSpan, 16.0f / 256);
  EXPECT_EQ(table->Find(u'Z'), nullptr);
  EXPECT_FLOAT_EQ(table->scaleX, 1);
}

// Texture coordinates follow the device texture; drawn sizes the picture.
TEST(GlyphTable, PaddedTexturePlacesByTextureSize) {
  BmfFile file;
  file.glyphs.push_back({u'A', 64, 32, 30, 20, 0, 0, 30});
  auto table = BuildGlyphTable(file, {300, 200, 512, 256});
  const Glyph* a = table->Find(u'A');
  EXPECT_FLOAT_EQ(a->u, 64.0f / 512);
  EXPECT_FLOAT_EQ(a->v, 32.0f / 256);
  EXPECT_FLOAT_EQ(a->uSpan, 30.0f / 512);
  EXPECT_FLOAT_EQ(a->width, 30.0f / 300);
  EXPECT_FLOAT_EQ(a->height, 20.0f / 200);
  EXPECT_FALSE(BuildGlyphTable(file, {0, 200, 512, 256}));
}

TEST(GlyphTable, LaterRecordWinsAndOutOfRangeIsIgnored) {
  BmfFile file;
  file.glyphs.push_back({u'A', 0, 0, 8, 8, 0, 0, 8});
  file.glyphs.push_back({u'A', 0, 0, 16, 8, 0, 0, 16});
  file.glyphs.push_back({0x10041, 0, 0, 32, 8, 0, 0, 32});
  for (uint32_t k = 3; k < kMaxFontGlyphs + 5; ++k) file.glyphs.push_back({u'B', 0, 0, k < kMaxFontGlyphs ? 4 : 64, 8, 0, 0, 4});
  auto table = BuildGlyphTable(file, {256, 256, 256, 256});
  EXPECT_FLOAT_EQ(table->Find(u'A')->width, 16.0f / 256);
  EXPECT_EQ(table->index[0x0041], 1);
  EXPECT_FLOAT_EQ(table->Find(u'B')->width, 4.0f / 256);  // records past 4096 ignored
}

TEST(GlyphTable, MeasuresText) {
  auto table = TestTable();
  struct Case {
    const char16_t* text;
    float size;
    bool multiline;
    float width;
  };
  // Pixel widths on 256: A 32 -> 8 x size, B H x 16 -> 4 x size, i ! ^ \ 8 -> 2 x size.
  const Case cases[] = {
      {u"", 10, false, 0},
      {u"A", 1, false, 8},
      {u"AB", 10, false, 120},
      {u"^3Hi", 10, false, 60},       // escape skipped: Hi alone
      {u"^sAB", 10, false, 132},      // AB at size 11
      {u"^s^sA", 1, false, 24},       // size grows twice
      {u"^xA", 1, false, 2 + 4 + 8},  // caret without escape is a glyph
      {u"A^", 1, false, 10},          // trailing caret measured
      {u"A\x9C" "B", 1, false, 8 + 2 + 4},  // icon 156 is 2 x size, as drawn
      {u"\x01", 10, false, 20},
      {u"^s\x01", 10, false, 22},    // at the size it is drawn
      {u"AZZB", 1, false, 12},        // no glyph for Z: no room
      {u"A\\BB", 1, false, 8 + 2 + 8},      // single line: backslash is a glyph
      {u"A\\BBB", 1, true, 12},       // wider of A and BBB
      {u"AA\\B", 1, true, 16},
      {u"A\\nB", 1, true, 8},         // the n belongs to the next line: n has no glyph here
  };
  for (const Case& c : cases)
    EXPECT_FLOAT_EQ(MeasureTextWidth(*table, c.text, c.size, c.multiline), c.width)
        << "case " << (&c - cases);
  EXPECT_FLOAT_EQ(MeasureTextWidth(*table, nullptr, 10, false), 0);
}

TEST(GlyphTable, BlockHeight) {
  EXPECT_NEAR(TextBlockHeight(u"a\\b\\c", 10), 44, 1e-4);
  EXPECT_FLOAT_EQ(TextBlockHeight(u"one line", 12), 12);
  EXPECT_NEAR(TextBlockHeight(u"\\", 10), 27, 1e-4);
  EXPECT_FLOAT_EQ(TextBlockHeight(nullptr, 10), 10);
}

}  // namespace
