/*
 * Tests the atlas text reader and the sprite atlas, which reads pictures and atlas files that the
 * texture fixture writes and mounts. ReadAtlasText turns "Atlas" and "Tex" words into entries and
 * stops at the first bad number. SpriteAtlas reads the .atl files under atlases/ and records their
 * sprites, but loads a sprite's texture and converts its pixel rectangle to texture coordinates
 * only when the sprite is first asked for. Names that no atlas lists are looked up as whole
 * textures.
 */
#include "engine/render/sprite_atlas.h"

#include <gtest/gtest.h>

#include <locale>

#include "support/texture_fixture.h"

namespace {

// A locale whose decimal point is a comma, as in much of Europe.
struct CommaDecimal : std::numpunct<char> {
  // A reader that followed the global locale would stop at the '.' in "10.5", so the third entry
  // below shows the reader does not.
  char do_decimal_point() const override { return ','; }
};

}  // namespace

// Words after an Atlas name are skipped up to the next keyword, and tabs separate words as spaces
// do. The field right after a sprite's name is not read as a number, so "x" there is accepted. On
// a bad number the entry is kept with the fields read so far and zeros after them, reading stops,
// and false is returned: b has x 5, y and w 0, and c is never read.
TEST(ReadAtlasText, ReadsEntriesAndStopsAtABadNumber) {
  const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new CommaDecimal));
  std::vector<AtlasEntry> entries;
  EXPECT_TRUE(ReadAtlasText("Tex early 0 1 2 3 4\n"
                            "Atlas ui_0 Comment words are skipped\n"
                            "Tex cursor 0 10 20 32 48\tTex half x 10.5 0 8 8\n"
                            "Atlas ui_1\nTex sign 0 0 0 160 104\n",
                            entries));
  std::locale::global(previous);
  ASSERT_EQ(entries.size(), 4u);
  EXPECT_EQ(entries[0].textureName, "");  // before any "Atlas"
  EXPECT_EQ(entries[1].name, "cursor");
  EXPECT_EQ(entries[1].textureName, "ui_0");
  EXPECT_EQ(entries[1].y, 20.0f);
  EXPECT_EQ(entries[1].h, 48.0f);
  EXPECT_EQ(entries[2].x, 10.5f);  // whatever the global locale
  EXPECT_EQ(entries[3].textureName, "ui_1");

  entries.clear();
  EXPECT_FALSE(ReadAtlasText("Atlas p\nTex a 0 1 2 3 4\nTex b 0 5 six 7 8\nTex c 0 1 1 1 1\n", entries));
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[1].name, "b");
  EXPECT_EQ(entries[1].x, 5.0f);
  EXPECT_EQ(entries[1].y, 0.0f);
  EXPECT_EQ(entries[1].w, 0.0f);
}

class SpriteAtlasTest : public TextureTest {
 protected:
  void Load() {
    Mount();
    SpriteAtlas::Create()->LoadAtlases();
    atlas = SpriteAtlas::instance;
  }
  static std::vector<uint8_t> Text(const std::string& text) { return {text.begin(), text.end()}; }
  SpriteAtlas* atlas = nullptr;
};

// Both .atl files are read in name order, so a_ui's cursor is kept and b_more's duplicate dropped;
// the readme is not read as an atlas, which leaves three sprites. Coordinates are divided by the
// 256x256 texture: cursor at (10,20), size 32x48, gives u0 10/256, v0 20/256, u1 42/256, v1
// 68/256.
TEST_F(SpriteAtlasTest, AtlasSpritesGetTextureCoordinatesOnFirstUse) {
  Write("atlases/a_ui.atl", Text("Atlas page\nTex cursor 0 10 20 32 48\nTex sign 0 0 0 64 64\n"));
  Write("atlases/b_more.atl", Text("Atlas other\nTex cursor 0 0 0 8 8\nTex gem 0 0 0 16 16\n"));
  Write("atlases/page.png", Png(256, 256));
  Write("atlases/other.png", Png(64, 64));
  Write("notes/readme.txt", Text("Tex stray 0 0 0 1 1"));
  Load();
  EXPECT_EQ(atlas->GetCount(), 3u);
  EXPECT_EQ(device->CountCalls("CreateTexture"), 0);  // nothing loads before use
  Sprite* cursor = atlas->GetSprite("cursor");
  ASSERT_NE(cursor, nullptr);
  EXPECT_EQ(cursor->textureName, "page");  // the file that sorts first wins
  EXPECT_FLOAT_EQ(cursor->u0, 0.0390625f);
  EXPECT_FLOAT_EQ(cursor->v0, 0.078125f);
  EXPECT_FLOAT_EQ(cursor->u1, 0.1640625f);
  EXPECT_FLOAT_EQ(cursor->v1, 0.265625f);
  EXPECT_EQ(cursor->width, 32.0f);
  EXPECT_EQ(cursor->height, 48.0f);
  EXPECT_EQ(atlas->GetSprite("cursor"), cursor);
  EXPECT_FLOAT_EQ(cursor->u1, 0.1640625f);  // converted once
  EXPECT_EQ(atlas->GetSprite("sign")->texture, cursor->texture);
  EXPECT_EQ(atlas->GetSprite("gem")->textureName, "other");
  EXPECT_EQ(atlas->GetTextureName("gem"), "other");
  EXPECT_EQ(atlas->GetTextureName("elsewhere"), "elsewhere");
  EXPECT_EQ(atlas->GetSprite("stray"), nullptr);
}

// A picture named by no atlas becomes a sprite of its own size. The 300x200 photo sits in a
// 512x256 texture, as u1 = 300/512 and v1 = 200/256 show; the 1280x768 picture is flagged Packed
// and spans the full 0–1 range.
TEST_F(SpriteAtlasTest, UnknownNamesAreWholeTextures) {
  Write("pictures/photo.jpg", Jpeg(300, 200));
  Write("pictures/wide_bg.png", Png(1280, 768));
  Load();
  Sprite* photo = atlas->GetSprite("photo");
  ASSERT_NE(photo, nullptr);
  EXPECT_EQ(photo->u0, 0.0f);
  EXPECT_FLOAT_EQ(photo->u1, 0.5859375f);
  EXPECT_FLOAT_EQ(photo->v1, 0.78125f);
  EXPECT_EQ(photo->width, 300.0f);
  EXPECT_EQ(photo->height, 200.0f);
  Sprite* background = atlas->GetSprite("wide_bg");
  ASSERT_NE(background, nullptr);
  EXPECT_EQ(background->u1, 1.0f);
  EXPECT_EQ(background->v1, 1.0f);
  EXPECT_TRUE(background->texture->Has(TextureFlag::Packed));
  EXPECT_EQ(atlas->GetSprite("nothing"), nullptr);
  EXPECT_EQ(atlas->GetCount(), 2u);  // a miss stores nothing
}

// The atlas names a page whose picture is not written yet, so the first lookup fails and a later
// one tries again; once the file exists the sprite resolves to 4/16 = 0.25 and 12/16 = 0.75.
// Unloading the group drops the texture handle, and the next lookup reloads it while keeping the
// coordinates already converted.
TEST_F(SpriteAtlasTest, AMissingTextureIsTriedAgainAndAnUnloadedOneReloads) {
  Write("atlases/ui.atl", Text("Atlas late_page Tex star 0 4 4 8 8"));
  Load();
  EXPECT_EQ(atlas->GetSprite("star"), nullptr);
  const std::string path = Write("late_page.png", Png(16, 16));
  uint32_t size = 0;
  Vfs::instance->Release(Vfs::instance->GetFile(path.c_str(), &size));
  textures->SetGroupMode();
  Sprite* star = atlas->GetSprite("star");
  ASSERT_NE(star, nullptr);
  EXPECT_EQ(star->u0, 0.25f);
  EXPECT_EQ(star->u1, 0.75f);
  textures->UnloadGroup();
  EXPECT_EQ(star->texture->handle, 0u);
  EXPECT_EQ(atlas->GetSprite("star"), star);
  EXPECT_NE(star->texture->handle, 0u);
  EXPECT_EQ(star->u1, 0.75f);
}

// Reading stops at b's bad width: a is complete, b is kept with width 0, and c is never added.
TEST_F(SpriteAtlasTest, ADamagedAtlasKeepsWhatCameBeforeTheFault) {
  Write("atlases/ui.atl", Text("Atlas page Tex a 0 0 0 8 8 Tex b 0 8 0 x 8 Tex c 0 0 8 8 8"));
  Write("page.png", Png(16, 16));
  Load();
  EXPECT_NE(atlas->GetSprite("a"), nullptr);
  Sprite* b = atlas->GetSprite("b");
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->width, 0.0f);
  EXPECT_EQ(atlas->GetSprite("c"), nullptr);
}
