// The built fonts: all nine are there, their textures are square powers of
// two, and every character of every string file's texts has a glyph in each.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "engine/platform/endian.h"
#include "engine/render/bmf_file.h"
#include "support/built_content_fixture.h"
#include "support/temp_folder.h"

namespace {

// Parses font n's built file; the parser's error text is dropped, so a failure shows only as
// false.
bool ReadFont(int n, BmfFile* font) {
  const std::string bytes = ReadWholeFile(kContent + "fonts/font" + std::to_string(n) + ".bmf");
  std::string error;
  return ReadBmfFile(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), font, &error);
}

// Code units of the texts (after "=", before ";") of a built UTF-16LE string file.
std::set<char16_t> TextCharacters(const std::string& bytes) {
  std::set<char16_t> out;
  bool inText = false, inComment = false;
  // Steps one UTF-16 code unit at a time; a trailing odd byte is never read.
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    const char16_t c = static_cast<char16_t>(ReadLE16(reinterpret_cast<const uint8_t*>(&bytes[i])));
    // A line break closes both text and comment, so each line starts outside a text.
    if (c == u'\n') {
      inText = inComment = false;
    } else if (c == u';') {
      // ';' opens a comment even inside a text, so the rest of that line is not collected.
      inComment = true;
    } else if (!inComment && !inText && c == u'=') {
      // Only the first '=' of a line opens the text; a later '=' is collected as a character.
      inText = true;
    } else if (inText && !inComment && c >= 32 && c != 0xFEFF) {
      out.insert(c);
    }
  }
  return out;
}

TEST(FontsContent, NineFontsWithSquarePowerOfTwoTextures) {
  EXPECT_TRUE(std::filesystem::exists(kContent + "fonts.txt"));
  for (int n = 1; n <= 9; ++n) {
    BmfFile font;
    ASSERT_TRUE(ReadFont(n, &font)) << "font" << n;
    EXPECT_GT(font.glyphs.size(), 190u) << "font" << n;
    const std::string png = ReadWholeFile(kContent + "fonts/" + font.textureName + ".png");
    ASSERT_GE(png.size(), 24u) << font.textureName;
    // A PNG stores its width and height big-endian at bytes 16 and 20, right after the signature
    // and the IHDR chunk header.
    const uint32_t w = __builtin_bswap32(ReadLE32(reinterpret_cast<const uint8_t*>(&png[16])));
    const uint32_t h = __builtin_bswap32(ReadLE32(reinterpret_cast<const uint8_t*>(&png[20])));
    EXPECT_EQ(w, h) << font.textureName;
    // A power of two shares no bit with its predecessor: 256 & 255 is 0, while 384 & 383 is 256.
    EXPECT_EQ(w & (w - 1), 0u) << font.textureName;
  }
}

TEST(FontsContent, EveryStringCharacterHasAGlyphInEveryFont) {
  std::set<char16_t> needed = {u'^', u'\\', u'%', u' '};
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(kContent + "strings")) {
    const std::set<char16_t> chars = TextCharacters(ReadWholeFile(entry.path().string()));
    needed.insert(chars.begin(), chars.end());
    ++files;
  }
  EXPECT_GT(files, 0);
  for (int n = 1; n <= 9; ++n) {
    BmfFile font;
    ASSERT_TRUE(ReadFont(n, &font)) << "font" << n;
    std::set<char16_t> has;
    // Glyph codes are narrowed to code units to compare with the needed set.
    for (const BmfGlyphRecord& r : font.glyphs) has.insert(static_cast<char16_t>(r.code));
    for (char16_t c : needed) EXPECT_TRUE(has.count(c)) << "font" << n << " lacks U+" << std::hex << int(c);
  }
}

}  // namespace
