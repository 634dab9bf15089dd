// Checks over the built art: atlases, their pages, the pictures, and every
// sprite the engine asks for by name.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/render/image_decode.h"
#include "engine/render/image_encode.h"
#include "engine/render/sprite_atlas.h"
#include "engine/render/texture_manager.h"
#include "support/built_content_fixture.h"
#include "support/texture_fixture.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;


// The extension index of an image file name, or -1.
int ImageExtension(const fs::path& path) {
  const std::string extension = path.extension().string();
  for (int i = 0; i < ImageExtensionCount; ++i) {
    if (extension == std::string(".") + kImageExtensions[i]) return i;
  }
  return -1;
}

// Every image file of the content, by its name without extension.
std::multimap<std::string, fs::path> ContentImages() {
  std::multimap<std::string, fs::path> images;
  for (const auto& entry : fs::recursive_directory_iterator(kContent)) {
    if (entry.is_regular_file() && ImageExtension(entry.path()) >= 0) {
      images.emplace(entry.path().stem().string(), entry.path());
    }
  }
  return images;
}

bool DecodeFile(const fs::path& path, DecodedImage& image, bool exactSize) {
  Bytes bytes;
  if (!ReadImageFile(path.string(), bytes)) return false;
  DecodeOptions options;
  options.exactSize = exactSize;
  return DecodeImage(ImageExtension(path), bytes.data(), bytes.size(), image, options);
}

std::vector<fs::path> AtlasFiles() {
  std::vector<fs::path> files;
  for (const auto& entry : fs::recursive_directory_iterator(kContent + "atlases")) {
    if (entry.path().extension() == ".atl") files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

bool IsPowerOfTwo(uint32_t n) { return n != 0 && (n & (n - 1)) == 0; }

}  // namespace

TEST(ArtContent, EveryImageDecodesAndEachNameHasOneFile) {
  const auto images = ContentImages();
  ASSERT_FALSE(images.empty());
  for (const auto& [name, path] : images) {
    SCOPED_TRACE(path.string());
    EXPECT_EQ(images.count(name), 1u) << "two image files share the name " << name;
    EXPECT_LE(name.size(), 23u);
    DecodedImage image;
    EXPECT_TRUE(DecodeFile(path, image, false)) << image.error;
  }
}

TEST(ArtContent, SpriteNamesAreUniqueAndEveryPageHoldsItsSprites) {
  const auto images = ContentImages();
  const auto files = AtlasFiles();
  ASSERT_FALSE(files.empty());
  std::map<std::string, std::string> owner;  // sprite -> atlas file
  for (const fs::path& file : files) {
    SCOPED_TRACE(file.string());
    Bytes bytes;
    ASSERT_TRUE(ReadImageFile(file.string(), bytes));
    std::vector<AtlasEntry> entries;
    EXPECT_TRUE(ReadAtlasText(std::string(bytes.begin(), bytes.end()), entries));
    for (const AtlasEntry& e : entries) {
      SCOPED_TRACE(e.name);
      const auto [where, added] = owner.emplace(e.name, file.filename().string());
      EXPECT_TRUE(added) << "also defined in " << where->second;
      EXPECT_LE(e.name.size(), 23u);
      const auto page = images.find(e.textureName);
      ASSERT_NE(page, images.end()) << "no page " << e.textureName;
      DecodedImage image;
      ASSERT_TRUE(DecodeFile(page->second, image, true));
      EXPECT_TRUE(IsPowerOfTwo(image.imageWidth) && IsPowerOfTwo(image.imageHeight));
      EXPECT_GT(e.w, 0.0f);
      EXPECT_GT(e.h, 0.0f);
      EXPECT_GE(e.x, 0.0f);
      EXPECT_GE(e.y, 0.0f);
      EXPECT_LE(e.x + e.w, static_cast<float>(image.imageWidth));
      EXPECT_LE(e.y + e.h, static_cast<float>(image.imageHeight));
    }
  }
}

// Splash pictures and backgrounds ("splash<n>", "<name>_bg") fill the screen.
TEST(ArtContent, FullScreenPicturesAre1280By768) {
  int checked = 0;
  for (const auto& [name, path] : ContentImages()) {
    const bool splash = name.rfind("splash", 0) == 0;
    const bool background = name.size() > 3 && name.compare(name.size() - 3, 3, "_bg") == 0;
    if (!splash && !background) continue;
    SCOPED_TRACE(path.string());
    DecodedImage image;
    ASSERT_TRUE(DecodeFile(path, image, true)) << image.error;
    EXPECT_EQ(image.imageWidth, 1280u);
    EXPECT_EQ(image.imageHeight, 768u);
    ++checked;
  }
  EXPECT_GE(checked, 2);
}

// Text stays readable over the pictures behind it: the credits roll up the
// middle of their night sky, and a story page's caption stands at the top of
// the pages' sky. No star and no lit window (pale yellow to white) lies
// behind either, on any screen shape (the pictures are drawn centred at
// their own size).
TEST(ArtContent, NoStarOrLitWindowLiesBehindTheCreditsOrTheStoryCaption) {
  struct Area {
    const char* picture;
    uint32_t x0, y0, x1, y1;
    const char* what;
  };
  const Area areas[] = {
      {"credits_bg", 340, 0, 940, 768, "the column the credits roll up"},
      {"comics_bg", 250, 40, 1030, 175, "the caption above the story pages"},
  };
  const auto images = ContentImages();
  for (const Area& area : areas) {
    SCOPED_TRACE(area.picture);
    const auto file = images.find(area.picture);
    ASSERT_NE(file, images.end());
    DecodedImage image;
    ASSERT_TRUE(DecodeFile(file->second, image, true)) << image.error;
    ASSERT_EQ(image.format, PixelBgra);
    int bright = 0;
    for (uint32_t y = area.y0; y < area.y1 && y < image.imageHeight; ++y)
      for (uint32_t x = area.x0; x < area.x1 && x < image.imageWidth; ++x) {
        const uint8_t* p = image.pixels + (size_t(y) * image.imageWidth + x) * 4;
        if (p[2] > 200 && p[1] > 150) ++bright;  // B, G, R, A
      }
    EXPECT_EQ(bright, 0) << "bright pixels behind " << area.what;
  }
}

// Through the game's own services, as it starts up; with the icons that
// texts draw inline (the market's stars, the prices' crystal).
TEST_F(TextureTest, EverySpriteTheEngineNamesLoads) {
  Mount(kContent);
  SpriteAtlas::Create()->LoadAtlases();
  for (const char* name : {"cursor", "loading_sign", "arrow_circle", "scrframe", "resicons", "splash1", "menu_bg",
                           "icon_crystal", "icon_res", "icon_worker", "icon_star", "icon_starbw"}) {
    SCOPED_TRACE(name);
    Sprite* sprite = SpriteAtlas::instance->GetSprite(name);
    ASSERT_NE(sprite, nullptr);
    EXPECT_GT(sprite->width, 0.0f);
    EXPECT_NE(sprite->texture->handle, 0u);
  }
  EXPECT_TRUE(textures->Find("splash1")->Has(TextureFlag::Packed));
  EXPECT_FALSE(textures->Find("scrframe")->Has(TextureFlag::Packed));
  Sprite* icons = SpriteAtlas::instance->GetSprite("resicons");
  EXPECT_EQ(icons->width, icons->height);  // a 2 x 2 sheet of square icons
}
