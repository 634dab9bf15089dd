// The atlas packer, run as the content build runs it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/render/image_decode.h"
#include "engine/render/image_encode.h"
#include "engine/render/sprite_atlas.h"
#include "support/temp_folder.h"
#include "support/texture_fixture.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The packer is run as its own process from the build tree, the way the content build calls it, so
// the test sees its exit status and output files only.
const std::string kMkatlas = std::string(OLVANI_BINARY_DIR) + "/tools/mkatlas/mkatlas";

// A sprite whose every pixel tells its position: B = x, G = y, R = seed.
std::string WriteSprite(const TempFolder& tmp, const std::string& name, uint32_t w, uint32_t h, uint8_t seed) {
  // Four bytes a pixel. Coordinates are stored as uint8_t and would wrap past 255, but the 200 x
  // 200 tiles stay below that, so every corner value checked later is exact.
  Bytes pixels(size_t{w} * h * 4);
  for (uint32_t y = 0; y < h; ++y) {
    for (uint32_t x = 0; x < w; ++x) {
      uint8_t* p = &pixels[(size_t{y} * w + x) * 4];
      p[0] = static_cast<uint8_t>(x);
      p[1] = static_cast<uint8_t>(y);
      p[2] = seed;
      p[3] = 255;
    }
  }
  // The file stem becomes the atlas entry name: "tile7" is read back later as seed 7.
  const Bytes file = TestPng(pixels, w, h);
  return tmp.Write("in/" + name + ".png", std::string(file.begin(), file.end()));
}

int RunMkatlas(const std::string& out, const std::string& atlas, const std::vector<std::string>& sprites) {
  std::string command = kMkatlas + " " + out + " " + atlas;
  for (const std::string& s : sprites) command += " " + s;
  // Standard error is discarded. The tests only compare the raw std::system status with zero.
  return std::system((command + " 2>/dev/null").c_str());
}

}  // namespace

TEST(Mkatlas, PacksSpritesOntoPagesTheAtlasReaderFinds) {
  TempFolder tmp;
  std::filesystem::create_directories(tmp.path() + "out");
  std::vector<std::string> inputs;
  // Enough 200 x 200 sprites to need a second 1024 page.
  for (int i = 0; i < 30; ++i) inputs.push_back(WriteSprite(tmp, "tile" + std::to_string(i), 200, 200, uint8_t(i)));
  // A small odd-sized sprite with seed 99, which no tile seed (0 to 29) can equal.
  inputs.push_back(WriteSprite(tmp, "dot", 3, 5, 99));
  ASSERT_EQ(RunMkatlas(tmp.path() + "out", "test", inputs), 0);

  const std::string text = ReadWholeFile(tmp.path() + "out/test.atl");
  std::vector<AtlasEntry> entries;
  ASSERT_TRUE(ReadAtlasText(text, entries));
  // 30 tiles and the dot, 31 entries.
  ASSERT_EQ(entries.size(), 31u);
  std::map<std::string, Bytes> pages;
  for (const AtlasEntry& e : entries) {
    SCOPED_TRACE(e.name);
    // Each page is read once and cached by texture name, so the final size of the map counts the
    // distinct pages.
    if (!pages.count(e.textureName)) {
      const std::string page = ReadWholeFile(tmp.path() + "out/" + e.textureName + ".png");
      pages[e.textureName] = Bytes(page.begin(), page.end());
    }
    const Bytes& file = pages[e.textureName];
    DecodedImage image;
    ASSERT_TRUE(DecodePng(file.data(), file.size(), image, DecodeOptions()));
    EXPECT_EQ(image.textureWidth, 1024u);
    // "tile17".substr(4) gives "17", the seed its pixels were written with.
    const uint8_t seed = e.name == "dot" ? 99 : uint8_t(std::stoi(e.name.substr(4)));
    const uint32_t x = uint32_t(e.x), y = uint32_t(e.y);
    // Top-left (0, 0) and bottom-right (w - 1, h - 1). For a tile at (199, 199) the page must hold
    // B = 199, G = 199 and R = seed, which shows the sprite was neither flipped nor cropped.
    const uint32_t corners[][2] = {{0, 0}, {uint32_t(e.w) - 1, uint32_t(e.h) - 1}};
    for (const auto& c : corners) {
      const uint8_t* p = image.pixels + (size_t(y + c[1]) * image.textureWidth + x + c[0]) * 4;
      EXPECT_EQ(p[0], c[0]);
      EXPECT_EQ(p[1], c[1]);
      EXPECT_EQ(p[2], seed);
    }
    // The edge repeats one pixel out, so filtering never pulls in a neighbour.
    const uint8_t* left = image.pixels + (size_t(y) * image.textureWidth + x - 1) * 4;
    // The pixel at x - 1 repeats the sprite's first column, so it has the sprite's seed and is
    // opaque.
    EXPECT_EQ(left[2], seed);
    EXPECT_EQ(left[3], 255);
  }
  // With one pixel of border on each side a tile needs 202 pixels, so at most 25 fit on a 1024
  // page and 30 need a second.
  EXPECT_EQ(pages.size(), 2u);
}

// Two files both named "same.png" in different folders give the same entry name.
TEST(Mkatlas, RefusesDuplicateAndLongNames) {
  TempFolder tmp;
  std::filesystem::create_directories(tmp.path() + "out");
  const std::string a = WriteSprite(tmp, "same", 4, 4, 1);
  std::filesystem::create_directories(tmp.path() + "in/other");
  const std::string b = tmp.path() + "in/other/same.png";
  std::filesystem::copy_file(a, b);
  EXPECT_NE(RunMkatlas(tmp.path() + "out", "dup", {a, b}), 0);
  // This name is 24 characters and must be refused.
  const std::string longName = WriteSprite(tmp, "a_sprite_name_of_24_char", 4, 4, 1);
  EXPECT_NE(RunMkatlas(tmp.path() + "out", "long", {longName}), 0);
  // A refused run writes no atlas text.
  EXPECT_FALSE(std::filesystem::exists(tmp.path() + "out/dup.atl"));
  EXPECT_FALSE(std::filesystem::exists(tmp.path() + "out/long.atl"));
}
