// Checks over the built content the splash screen and the main menu read:
// every name of "precache.txt" is a sound or a picture that loads, and the
// splash pictures are whole screens.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/data/vfs.h"
#include "engine/render/sprite_atlas.h"
#include "engine/render/texture_manager.h"
#include "screens/precache_list.h"
#include "support/built_content_fixture.h"
#include "support/temp_folder.h"
#include "support/texture_fixture.h"

TEST_F(TextureTest, EveryPrecachedNameIsASoundOrAPictureThatLoads) {
  Mount(kContent);
  SpriteAtlas::Create()->LoadAtlases();
  const std::string file = ReadWholeFile(kContent + "precache.txt");
  ASSERT_FALSE(file.empty());
  EXPECT_EQ(file.substr(file.size() - 2), "\r\n");  // every line ends, the last one too
  std::vector<std::string> names;
  SplitPrecacheLines(reinterpret_cast<const uint8_t*>(file.data()), static_cast<uint32_t>(file.size()), names);
  ASSERT_FALSE(names.empty());
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    ASSERT_FALSE(name.empty());
    if (name.find(".ogg") != std::string::npos) {
      EXPECT_NE(Vfs::instance->FindEntry(name.c_str()), nullptr);
      continue;
    }
    Sprite* sprite = SpriteAtlas::instance->GetSprite(name);
    ASSERT_NE(sprite, nullptr);
    EXPECT_NE(sprite->texture->handle, 0u);
  }
}

TEST_F(TextureTest, TheThreeSplashPicturesAreWholePackedScreens) {
  Mount(kContent);
  for (const char* name : {"splash1", "splash2", "splash3"}) {
    SCOPED_TRACE(name);
    Texture* t = textures->GetTexture(name);
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(t->Has(TextureFlag::Packed));  // only a 1280 x 768 picture is packed
  }
}
