// The font baker on small recipes of its own: the cells the text code
// expects, the characters of the string files, and a clear failure.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/render/bmf_file.h"
#include "support/temp_folder.h"

namespace {

const std::string kMkfont = std::string(OLVANI_BINARY_DIR) + "/tools/mkfont/mkfont";

// The recipe and one string file are written into the folder, and the baker's errors go to
// log.txt. The result is the exit code, or -1 when the process did not exit normally, so a crash
// never looks like the expected failure code 1.
int Bake(const TempFolder& folder, const std::string& recipe, const std::string& strings) {
  const std::string recipePath = folder.Write("test.recipe", recipe);
  folder.Write("strings/test.txt", strings);
  const std::string command = kMkfont + " " + recipePath + " testfont " + folder.path() + "out --strings " +
                              folder.path() + "strings 2>" + folder.path() + "log.txt";
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Linear search. Returns nullptr when the code has no glyph.
const BmfGlyphRecord* FindRecord(const BmfFile& font, uint32_t code) {
  for (const BmfGlyphRecord& r : font.glyphs)
    if (r.code == code) return &r;
  return nullptr;
}

TEST(Mkfont, BakesLineCellsAndTheStringCharacters) {
  TempFolder folder;
  // The string file's two characters are the last two codes checked below, so the baker must bake
  // characters taken from the string files.
  ASSERT_EQ(Bake(folder, "face = DejaVuSans.ttf\ntexture = 256\npixels = 6\n", "k = \xC5\x90 \xE2\x84\xA2\n"), 0)
      << ReadWholeFile(folder.path() + "log.txt");
  const std::string bytes = ReadWholeFile(folder.path() + "out/testfont.bmf");
  BmfFile font;
  std::string error;
  ASSERT_TRUE(ReadBmfFile(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), &font, &error)) << error;
  EXPECT_EQ(font.textureName, "testfont_glyphs");
  EXPECT_FALSE(ReadWholeFile(folder.path() + "out/testfont_glyphs.png").empty());
  for (uint32_t code : {0x41u, 0x5Eu, 0x5Cu, 0x25u, 0xE9u, 0x150u, 0x2122u}) {
    const BmfGlyphRecord* r = FindRecord(font, code);
    ASSERT_TRUE(r) << std::hex << code;
    // The cell height is the texture size over 32: 256 / 32 = 8.
    EXPECT_EQ(r->h, 256 / 32);
    EXPECT_GE(r->w, r->xAdvance);  // the whole advance cell
    EXPECT_EQ(r->yOffset, 0);
  }
  const BmfGlyphRecord* space = FindRecord(font, 32);
  ASSERT_TRUE(space);
  // Space is stored at half its advance, rounded up: an advance of 5 stores w = 3.
  EXPECT_EQ(space->w, (space->xAdvance + 1) / 2);  // doubled again at load
}

TEST(Mkfont, FailsOnAStringCharacterNoFaceHas) {
  TempFolder folder;
  // The face has no glyph for this character, so the baker exits with 1 and the log names its code
  // point.
  EXPECT_EQ(Bake(folder, "face = DejaVuSans.ttf\ntexture = 256\npixels = 6\n", "k = \xE4\xB8\x80\n"), 1);
  EXPECT_NE(ReadWholeFile(folder.path() + "log.txt").find("U+4E00"), std::string::npos);
}

TEST(Mkfont, FailsOnABadRecipe) {
  TempFolder folder;
  // An unaccepted texture size and a face file that does not exist both end in exit code 1.
  EXPECT_EQ(Bake(folder, "face = DejaVuSans.ttf\ntexture = 300\n", "k = a\n"), 1);
  EXPECT_EQ(Bake(folder, "face = NoSuchFace.ttf\n", "k = a\n"), 1);
}

}  // namespace
