/*
 * Checks how the texture manager finds, loads, caches, unloads, reloads, preloads and creates
 * textures, using a fixture that writes image files, mounts them and logs device calls. For a
 * name, a packed "_<name>_comp" variant comes first; otherwise the first extension found decides.
 * Successful loads are cached by their exact name, and failures leave no record. Textures loaded
 * after SetGroupMode can be released with UnloadGroup and brought back into the same record.
 * Preload decodes off the main thread, and FinishPreload creates the device texture on it.
 */
#include "engine/render/texture_manager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

#include "support/texture_fixture.h"

TEST_F(TextureTest, LookUpTriesThePackedVariantThenTheExtensionsInOrder) {
  Write("bg/_hills_comp.jpg", Jpeg(1024, 1024));
  Write("bg/hills.png", Png(64, 64));
  // This would be the packed variant of _pyroTex0001, but a name that starts with "_" gets no
  // variant, so the 32-wide picture is loaded.
  Write("fx/__pyroTex0001_comp.png", Png(8, 8));
  Write("fx/_pyroTex0001.png", Png(32, 16));
  Write("a/order.jpg", Jpeg(16, 16));
  Write("b/order.png", Png(32, 32));
  Write("c/order.tga", Bytes(18, 0));
  Write("broken.jpa", Bytes{'J', 'P', 'A', 0, 1, 2});
  Write("broken.png", Png(8, 8));
  // Eighteen zero bytes are a TGA header with no image.
  Write("tall.tga", Bytes(18, 0));
  Mount();
  struct Case {
    const char* name;
    int width;       // 0: no texture
    bool packed;
  };
  const Case cases[] = {
      {"hills", 1024, true},          // the variant wins over the plain picture
      {"_pyroTex0001", 32, false},    // no variant for a name that starts with "_"
      {"order", 16, false},           // jpg comes before png and tga
      {"broken", 0, false},           // the jpa decides though it cannot be decoded
      {"tall", 0, false},             // an empty TGA
      {"missing", 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Texture* t = textures->GetTexture(c.name);
    if (c.width == 0) {
      EXPECT_EQ(t, nullptr);
      EXPECT_EQ(textures->Find(c.name), nullptr);
      continue;
    }
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t, textures->Find(c.name));
    EXPECT_EQ(t->name, c.name);
    EXPECT_EQ(t->imageWidth, c.width);
    EXPECT_EQ(t->Has(TextureFlag::Packed), c.packed);
    EXPECT_NE(t->handle, 0u);
    EXPECT_EQ(textures->GetTexture(c.name), t);  // loaded once
  }
  // Only hills, _pyroTex0001 and order got records; the failed names left none.
  EXPECT_EQ(textures->GetCount(), 3u);
  EXPECT_EQ(textures->Find("Hills"), nullptr);  // names are case-sensitive
}

TEST_F(TextureTest, AMissIsNotRememberedAndFlagsFollowTheFormat) {
  Mount();
  EXPECT_EQ(textures->GetTexture("late"), nullptr);
  const std::string path = Write("late.jpg", Jpeg(300, 200));
  uint32_t size = 0;
  // Reading the new file once makes the Vfs know it, so the earlier miss does not hide it.
  Vfs::instance->Release(Vfs::instance->GetFile(path.c_str(), &size));  // the Vfs learns of it
  Texture* t = textures->GetTexture("late", true);
  ASSERT_NE(t, nullptr);
  // The 300 x 200 image goes into a 512 x 256 texture, the next powers of two, and imageWidth
  // keeps 300.
  EXPECT_EQ(t->textureWidth, 512);
  EXPECT_EQ(t->textureHeight, 256);
  EXPECT_EQ(t->imageWidth, 300);
  EXPECT_EQ(t->format, 1);
  EXPECT_EQ(t->flags, uint32_t{TextureFlag::Mipmaps});  // JPEG has no alpha; not in the group
  EXPECT_EQ(device->CountCalls("CreateTexture 512 256 0 1 1"), 1);
}

TEST_F(TextureTest, GroupTexturesUnloadAndReloadInPlace) {
  Write("early.png", Png(16, 16));
  Write("menu.png", Png(16, 16, 0xFF0000FF));
  Write("a_name_longer_than_twenty_three.png", Png(8, 8));
  Mount();
  Texture* early = textures->GetTexture("early");
  textures->SetGroupMode();
  Texture* menu = textures->GetTexture("menu");
  Texture* longName = textures->GetTexture("a_name_longer_than_twenty_three");
  ASSERT_TRUE(early && menu && longName);
  EXPECT_FALSE(early->Has(TextureFlag::Group));
  EXPECT_TRUE(menu->Has(TextureFlag::Group));
  EXPECT_EQ(device->liveTextures, 3);

  // Only the two textures loaded in group mode are released. Their records stay with handle 0 and
  // the Unloaded flag, while early stays resident.
  textures->UnloadGroup();
  EXPECT_EQ(device->liveTextures, 1);
  EXPECT_TRUE(menu->Has(TextureFlag::Unloaded));
  EXPECT_EQ(menu->handle, 0u);
  EXPECT_FALSE(early->Has(TextureFlag::Unloaded));
  EXPECT_NE(early->handle, 0u);

  const size_t uploads = device->uploads.size();
  // Looking up an unloaded name reloads it into the same record, and Reload does the same
  // directly; that makes two uploads.
  EXPECT_EQ(textures->GetTexture("menu"), menu);
  textures->Reload(longName);
  EXPECT_EQ(device->uploads.size(), uploads + 2);
  for (Texture* t : {menu, longName}) {
    EXPECT_NE(t->handle, 0u);
    EXPECT_EQ(t->flags, uint32_t{TextureFlag::HasAlpha | TextureFlag::Group});
  }
  // The long name is reloaded from its own 8 x 8 file, 8 x 8 x 4 bytes.
  EXPECT_EQ(device->uploads.back().size(), 8u * 8u * 4u);  // from its own file
  EXPECT_EQ(device->uploads[uploads][0], 0xFF);  // menu's blue, B,G,R,A

  textures->UnloadAll();
  EXPECT_EQ(device->liveTextures, 0);
}

TEST_F(TextureTest, AFailedReloadKeepsTheRecord) {
  const std::string path = Write("menu.png", Png(16, 16));
  Mount();
  textures->SetGroupMode();
  Texture* menu = textures->GetTexture("menu");
  ASSERT_NE(menu, nullptr);
  textures->UnloadGroup();
  // When the reload fails, the record is still returned and found, with handle 0 and no Unloaded
  // flag.
  device->failCreateTexture = true;
  EXPECT_EQ(textures->GetTexture("menu"), menu);
  EXPECT_EQ(textures->Find("menu"), menu);
  EXPECT_EQ(menu->handle, 0u);
  EXPECT_FALSE(menu->Has(TextureFlag::Unloaded));

  device->failCreateTexture = false;
  textures->UnloadGroup();
  // A missing file has the same result, and the record keeps its old image size.
  std::filesystem::remove(path);  // the file went away: same outcome
  EXPECT_EQ(textures->GetTexture("menu"), menu);
  EXPECT_EQ(menu->handle, 0u);
  EXPECT_EQ(menu->imageWidth, 16);
}

TEST_F(TextureTest, AFailedCreationLeavesNoRecord) {
  Write("pic.png", Png(4, 4));
  Mount();
  device->failCreateTexture = true;
  EXPECT_EQ(textures->GetTexture("pic"), nullptr);
  EXPECT_EQ(textures->GetCount(), 0u);
  const uint8_t pixels[16] = {};
  // A failed CreateFromPixels leaves no record either.
  EXPECT_EQ(textures->CreateFromPixels("pix", 2, 2, 1, 0, pixels), nullptr);
  EXPECT_EQ(textures->GetCount(), 0u);
}

TEST_F(TextureTest, PreloadDecodesOffTheMainThreadAndFinishesOnIt) {
  Write("splash_menu.png", Png(64, 32, 0x80102030));
  Write("taken.png", Png(8, 8));
  Mount();
  device->ClearLog();
  std::thread loader([this] { textures->Preload("splash_menu"); });
  loader.join();
  // Preload on another thread only decodes: no device call is made and nothing can be found until
  // FinishPreload.
  EXPECT_EQ(device->CountCalls("CreateTexture"), 0);  // no device work on the loader
  EXPECT_EQ(textures->Find("splash_menu"), nullptr);
  textures->FinishPreload();
  Texture* t = textures->Find("splash_menu");
  ASSERT_NE(t, nullptr);
  EXPECT_NE(t->handle, 0u);
  EXPECT_EQ(t->pendingPixels, nullptr);
  // The upload is in B, G, R, A order, so blue comes first and alpha is fourth.
  EXPECT_EQ(device->uploads.back()[0], 0x30);
  EXPECT_EQ(device->uploads.back()[3], 0x80);
  textures->SetGroupMode();
  textures->UnloadGroup();
  // A texture preloaded before group mode has no Group flag, so UnloadGroup keeps it.
  EXPECT_NE(t->handle, 0u);  // preloaded before the group mode: resident

  std::thread missing([this] { textures->Preload("nothing"); });
  missing.join();
  textures->FinishPreload();
  EXPECT_EQ(textures->Find("nothing"), nullptr);

  // The name arrives on the main thread in between: the first one stays.
  std::thread late([this] { textures->Preload("taken"); });
  late.join();
  Texture* first = textures->GetTexture("taken");
  textures->FinishPreload();
  EXPECT_EQ(textures->Find("taken"), first);
  EXPECT_EQ(device->liveTextures, 2);
  textures->FinishPreload();  // an empty slot does nothing
  // A name that is already loaded uses no preload slot, so the next FinishPreload adds nothing.
  textures->Preload("taken");  // already there: no slot used
  textures->FinishPreload();
  EXPECT_EQ(device->liveTextures, 2);
}

TEST_F(TextureTest, CreateFromPixelsSwapsACopyAndReusesTheName) {
  Mount();
  const uint8_t rgba[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  Texture* t = textures->CreateFromPixels("_pyroTex0001", 2, 1, 0, TextureFlag::HasAlpha, rgba);
  ASSERT_NE(t, nullptr);
  // With the first call's arguments the pixels are uploaded with R and B swapped ({1,2,3,4}
  // becomes {3,2,1,4}), and the caller's array stays unchanged.
  EXPECT_EQ(device->uploads.back(), (std::vector<uint8_t>{3, 2, 1, 4, 7, 6, 5, 8}));
  EXPECT_EQ(rgba[0], 1);
  EXPECT_EQ(t->textureWidth, 2);
  EXPECT_EQ(t->flags, uint32_t{TextureFlag::HasAlpha});
  // The same name returns the same record. The old device texture is released first, and with
  // these arguments the bytes are uploaded unchanged.
  EXPECT_EQ(textures->CreateFromPixels("_pyroTex0001", 1, 2, 1, 0, rgba), t);
  EXPECT_EQ(device->uploads.back(), (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8}));
  EXPECT_EQ(device->liveTextures, 1);  // the old one was released first
  textures->Remove(t);
  // A pointer that is not a record is ignored.
  textures->Remove(t + 1);  // not a record: ignored
  EXPECT_EQ(textures->GetCount(), 0u);
  EXPECT_EQ(device->liveTextures, 0);
}
