/*
 * Exercises the font manager against a temporary content tree mounted through the virtual file
 * system. It covers loading and normalising fonts, wrapping font selection, measuring text,
 * drawing plain text in one call, batching rich text with resource and icon quads, and replacing
 * icon markups, including inside the string table. SetUp creates the file system, value table,
 * texture manager, sprite atlas and font manager in that order on top of the renderer fixture.
 * TearDown deletes them, so each test starts empty, and tests read the recorded draws through
 * device->draws.
 */
#include "engine/render/font_manager.h"

#include <gtest/gtest.h>

#include "engine/data/string_table.h"
#include "engine/data/value_table.h"
#include "engine/data/vfs.h"
#include "engine/render/image_encode.h"
#include "engine/render/sprite_atlas.h"
#include "engine/render/texture_manager.h"
#include "renderer_fixture.h"
#include "support/temp_folder.h"
#include "support/test_font.h"
#include "support/utf16_file.h"

namespace {

// Encodes an all-white, fully opaque picture as PNG and returns the bytes as a string for
// TempFolder::Write; an encode failure is recorded but the (possibly empty) bytes are still
// returned.
std::string Png(uint32_t width, uint32_t height) {
  // Widening to size_t before multiplying keeps width * height * 4 from wrapping in 32 bits.
  std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4, 0xFF);
  PngPicture picture;
  picture.samples = pixels.data();
  picture.width = width;
  picture.height = height;
  picture.pitch = width * 4;
  std::vector<uint8_t> bytes;
  EXPECT_TRUE(EncodePng(picture, bytes));
  return std::string(bytes.begin(), bytes.end());
}

// Turns serialised bytes into std::string, the form the temporary folder writes.
std::string TextOf(const std::vector<uint8_t>& v) { return std::string(v.begin(), v.end()); }

// Services over a small content tree: the test font as font1 to font9, its
// 256 x 256 texture, the resource sheet and one collectible icon.
class FontManagerTest : public RendererTest {
 protected:
  void SetUp() override {
    RendererTest::SetUp();
    // One serialised test font is reused, so font1 to font9 are byte-identical and differ only in
    // name.
    const std::string font = TextOf(WriteBmfFile(MakeTestFont()));
    for (int n = 1; n <= 9; ++n) content.Write("content/fonts/font" + std::to_string(n) + ".bmf", font);
    BmfFile damaged;
    damaged.textureName = kTestFontTextureName;
    // The real font with its last three bytes cut off, so it can no longer be read.
    content.Write("content/fonts/broken.bmf", font.substr(0, font.size() - 3));
    damaged.textureName = "no_such_texture";
    // A default font that names a texture the tree does not contain.
    content.Write("content/fonts/notexture.bmf", TextOf(WriteBmfFile(damaged)));
    content.Write(std::string("content/fonts/") + kTestFontTextureName + ".png", Png(256, 256));
    content.Write("content/art/resicons.png", Png(64, 64));
    content.Write("content/art/icon_crystal.png", Png(32, 32));
    // Gives font3 a vertical scale of 2; font1 has no entry and keeps a scale of 1.
    content.Write("content/data/fonts.txt", "sc_font3_scale = 2\n");
    // UTF-16 strings holding two markups that tests register and one, %NOPE%, that nothing
    // registers.
    content.Write("content/strings/test.txt", Utf16File(u"price = 5 %CRYSTAL% and 3 %WOOD%\nother = %NOPE%\n"));
    // Later names such as fonts.txt and test.txt are looked up under this content root.
    Vfs::Create()->Init((content.path() + "content/").c_str(), nullptr);
    ValueTable::Create()->Load("fonts.txt");
    TextureManager::Create();
    SpriteAtlas::Create();
    fonts = FontManager::Create();
  }
  void TearDown() override {
    delete FontManager::instance;
    delete SpriteAtlas::instance;
    delete TextureManager::instance;
    // StringTable is created by only one test; elsewhere the instance is null, and deleting a null
    // pointer does nothing.
    delete StringTable::instance;
    delete ValueTable::instance;
    delete Vfs::instance;
    RendererTest::TearDown();
  }
  void LoadNine() {
    // ASSERT in a void helper returns only from the helper, so the calling test goes on after a
    // load failure.
    for (int n = 1; n <= 9; ++n) ASSERT_TRUE(fonts->LoadFont("font" + std::to_string(n)));
  }
  // The vertices of the last draw call.
  const std::vector<Vertex>& LastDraw() { return device->draws.back().vertices; }

  TempFolder content;
  FontManager* fonts = nullptr;
};

TEST_F(FontManagerTest, LoadsNormalisesAndReadsTheScale) {
  LoadNine();
  fonts->SelectFont(0);
  const Font* font = fonts->GetCurrentFont();
  ASSERT_TRUE(font && font->texture);
  EXPECT_EQ(font->name, "font1");
  // 32 of the texture's 256 pixels gives 0.125; the space is 16/256, twice its stored width.
  EXPECT_FLOAT_EQ(font->glyphs->Find(u'A')->width, 0.125f);
  EXPECT_FLOAT_EQ(font->glyphs->Find(u' ')->width, 16.0f / 256);
  EXPECT_FLOAT_EQ(font->glyphs->scaleX, 1);
  fonts->SelectFont(2);
  EXPECT_FLOAT_EQ(fonts->GetCurrentFont()->glyphs->scaleY, 2);
  EXPECT_TRUE(font->texture->Has(TextureFlag::Mipmaps));
}

TEST_F(FontManagerTest, SelectionWrapsToTheFirstFont) {
  // With no font loaded, selection leaves no current font and both measurements give 0 rather than
  // failing.
  fonts->SelectFont(3);
  EXPECT_EQ(fonts->GetCurrentFont(), nullptr);
  EXPECT_FLOAT_EQ(fonts->GetTextWidth(u"A", 10, false), 0);
  EXPECT_FLOAT_EQ(fonts->GetTextHeight(u"A", 10), 0);
  LoadNine();
  fonts->SelectFont(8);
  EXPECT_EQ(fonts->GetCurrentFont()->name, "font9");
  fonts->SelectFont(9);
  EXPECT_EQ(fonts->GetCurrentFont()->name, "font1");
  // The A glyph is 8 x size wide, so 80 at size 10.
  EXPECT_FLOAT_EQ(fonts->GetTextWidth(u"A", 10, false), 80);
  // Each backslash break adds 1.7 x size: 10 + 17 + 17 = 44, the same 17 the vertex gap in
  // PlainTextIsOneDrawCall shows.
  EXPECT_NEAR(fonts->GetTextHeight(u"a\\b\\c", 10), 44, 1e-4);
}

TEST_F(FontManagerTest, FailedFontsAreLeftOut) {
  ASSERT_TRUE(fonts->LoadFont("font1"));
  // Failed loads return false and take no slot, so font2 becomes index 1 and the count stays at 2.
  EXPECT_FALSE(fonts->LoadFont("broken"));
  EXPECT_FALSE(fonts->LoadFont("notexture"));
  EXPECT_FALSE(fonts->LoadFont("missing"));
  ASSERT_TRUE(fonts->LoadFont("font2"));
  EXPECT_EQ(fonts->GetFontCount(), 2u);
  fonts->SelectFont(1);
  EXPECT_EQ(fonts->GetCurrentFont()->name, "font2");
}

TEST_F(FontManagerTest, PlainTextIsOneDrawCall) {
  LoadNine();
  fonts->SelectFont(0);
  device->ClearLog();
  // The string is A, backslash, n, B, B: the n starts the second line but has no glyph, so three
  // quads are drawn.
  fonts->DrawText(0, 0, 10, u"A\\nBB", 0xFFFFFFFF, 1);
  ASSERT_EQ(device->draws.size(), 1u);
  // Four vertices and six indices per quad; both lines are 80 wide, so the first vertex at -40
  // shows the line centred on x.
  ASSERT_EQ(LastDraw().size(), 12u);
  EXPECT_EQ(device->draws.back().indices.size(), 18u);
  EXPECT_FLOAT_EQ(LastDraw()[0].x, -40);
  EXPECT_FLOAT_EQ(LastDraw()[4].y, LastDraw()[0].y - 17);
  EXPECT_EQ(device->CountCalls("SetTexture"), 1);
}

TEST_F(FontManagerTest, RichTextDrawsGlyphsThenResourcesThenIcons) {
  LoadNine();
  fonts->RegisterIcon(1, "crystal");
  const char* resources[] = {"food", "wood", "stone", "gold"};
  // Codes 156 to 159 are the resource icons, drawn from quarters of the 64 x 64 resource sheet
  // rather than from their own pictures.
  for (int k = 0; k < 4; ++k) fonts->RegisterIcon(156 + k, resources[k]);
  fonts->SelectFont(0);
  device->ClearLog();
  fonts->BeginRichText();
  // The ^2 escape changes the colour of H and i; it is skipped, not drawn.
  fonts->DrawRichText(0, 0, 10, u"^2Hi\x01", 0xFFFFFFFF);
  fonts->DrawRichText(0, -50, 10, u"\x9C" "A\x9F", 0xFFFFFFFF);
  fonts->EndRichText();
  // The checks run after the flush, when the batched glyph, resource and icon passes have become
  // device draws.
  renderer->Flush();
  ASSERT_EQ(device->draws.size(), 3u);
  const std::vector<Vertex>& glyphs = device->draws[0].vertices;
  ASSERT_EQ(glyphs.size(), 12u);  // H, i and A in one pass
  EXPECT_EQ(glyphs[0].colour, 0xFF02698Bu);
  // Vertex 8 starts the A quad of the second call, which carries the passed white again.
  EXPECT_EQ(glyphs[8].colour, 0xFFFFFFFFu);
  const std::vector<Vertex>& quarters = device->draws[1].vertices;
  // Food from the top-left quarter, gold from the bottom-right; 2 x size
  // square, top edge 0.1 x size above the line top.
  ASSERT_EQ(quarters.size(), 8u);
  EXPECT_FLOAT_EQ(quarters[0].u, 0);
  EXPECT_FLOAT_EQ(quarters[0].v, 0);
  EXPECT_FLOAT_EQ(quarters[2].u, 0.5f);
  EXPECT_FLOAT_EQ(quarters[2].v, 0.5f);
  EXPECT_FLOAT_EQ(quarters[4].u, 0.5f);
  EXPECT_FLOAT_EQ(quarters[4].v, 0.5f);
  EXPECT_FLOAT_EQ(quarters[6].u, 1);
  EXPECT_FLOAT_EQ(quarters[6].v, 1);
  EXPECT_FLOAT_EQ(quarters[0].y, -50 + 10 + 1);
  EXPECT_FLOAT_EQ(quarters[2].y, -50 + 10 + 1 - 20);
  EXPECT_FLOAT_EQ(quarters[1].x - quarters[0].x, 20);
  const std::vector<Vertex>& icons = device->draws[2].vertices;
  ASSERT_EQ(icons.size(), 4u);
  EXPECT_FLOAT_EQ(icons[0].x, 60);  // after H (40) and i (20)
  // The icon's top edge is 11: line top 10 plus 0.1 x size, as with the resource quarters.
  EXPECT_FLOAT_EQ(icons[0].y, 11);
}

TEST_F(FontManagerTest, IconRegistrationAndMarkups) {
  fonts->RegisterIcon(157, "wood");
  // Markups match only the registered name in upper case; an unmatched markup gives 32.
  EXPECT_EQ(fonts->GetIconChar(u"%WOOD%"), 157);
  EXPECT_EQ(fonts->GetIconChar(u"%wood%"), 32);
  EXPECT_EQ(fonts->GetIconChar(u"%STONE%"), 32);
  fonts->RegisterIcon(3, "star");
  // Registering code 3 again replaces its name, so %STAR% no longer matches.
  fonts->RegisterIcon(3, "starbw");
  EXPECT_EQ(fonts->GetIconChar(u"%STAR%"), 32);
  EXPECT_EQ(fonts->GetIconChar(u"%STARBW%"), 3);
  fonts->RegisterIcon(32, "space");
  fonts->RegisterIcon(65, "letter");
  fonts->RegisterIcon(160, "late");
  EXPECT_EQ(fonts->GetIconChar(u"%SPACE%"), 32);
  EXPECT_EQ(fonts->GetIconChar(u"%LETTER%"), 32);
  // Unmatched markups stay as text, and adjacent markups are each replaced; 0x9D is code 157.
  WString text = u"%LETTER% %WOOD%%WOOD% %STARBW%";
  fonts->ReplaceIconMarkups(text);
  EXPECT_EQ(text, u"%LETTER% \x9D\x9D \x03");
}

TEST_F(FontManagerTest, StringFilesLoadWithTheirMarkupsReplaced) {
  fonts->RegisterIcon(1, "crystal");
  fonts->RegisterIcon(157, "wood");
  // Created after the icons are registered, so Load replaces %CRYSTAL% and %WOOD% as it reads the
  // file and leaves %NOPE% as written.
  StringTable::Create();
  ASSERT_TRUE(StringTable::instance->Load("test.txt"));
  EXPECT_EQ(StringTable::instance->GetString(u"price"), u"5 \x01 and 3 \x9D");
  EXPECT_EQ(StringTable::instance->GetString(u"other"), u"%NOPE%");
}

}  // namespace
