/*
 * Round-trips a font through WriteBmfFile and ReadBmfFile and checks that the reader refuses
 * damaged bytes, reports an error and leaves its output as it was. The sizes used give the layout:
 * a 16-byte header with the name's length as a little-endian 32-bit value at offset 8, then the
 * name, then the glyph count at 12 plus the name length, then 40 bytes per glyph.
 */
#include "engine/render/bmf_file.h"

#include <gtest/gtest.h>

#include "engine/platform/endian.h"
#include "support/test_font.h"

namespace {

TEST(BmfFile, WrittenFontReadsBack) {
  const BmfFile font = MakeTestFont();
  const std::vector<uint8_t> bytes = WriteBmfFile(font);
  // For example, a 4-byte name and 2 glyphs make 16 + 4 + 80 = 100 bytes.
  ASSERT_EQ(bytes.size(), 16 + font.textureName.size() + 40 * font.glyphs.size());
  BmfFile back;
  std::string error;
  ASSERT_TRUE(ReadBmfFile(bytes.data(), bytes.size(), &back, &error)) << error;
  EXPECT_EQ(back.textureName, font.textureName);
  ASSERT_EQ(back.glyphs.size(), font.glyphs.size());
  for (size_t k = 0; k < font.glyphs.size(); ++k) {
    EXPECT_EQ(back.glyphs[k].code, font.glyphs[k].code);
    EXPECT_EQ(back.glyphs[k].x, font.glyphs[k].x);
    EXPECT_EQ(back.glyphs[k].yOffset, font.glyphs[k].yOffset);
    EXPECT_EQ(back.glyphs[k].xAdvance, font.glyphs[k].xAdvance);
  }
}

// Every damaged header is refused before a record is read.
TEST(BmfFile, DamagedFilesFail) {
  const std::vector<uint8_t> good = WriteBmfFile(MakeTestFont());
  const size_t nameLength = MakeTestFont().textureName.size();
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  };
  std::vector<Case> cases;
  cases.push_back({"empty", {}});
  // Ten bytes end before the 4-byte name length at offset 8 is complete.
  cases.push_back({"header only", std::vector<uint8_t>(good.begin(), good.begin() + 10)});
  cases.push_back({"cut inside the name", std::vector<uint8_t>(good.begin(), good.begin() + 14)});
  cases.push_back({"last record cut", std::vector<uint8_t>(good.begin(), good.end() - 1)});
  std::vector<uint8_t> longName = good;
  WriteLE32(&longName[8], 256);
  cases.push_back({"name over 255", longName});
  std::vector<uint8_t> hugeName = good;
  // This length plus the 16-byte header wraps to 0 in 32 bits, so a size check done in 32 bits
  // would pass it.
  WriteLE32(&hugeName[8], 0xFFFFFFF0u);
  cases.push_back({"name length wraps", hugeName});
  std::vector<uint8_t> hugeCount = good;
  // 0x06666667 times 40 is 0x100000018, which in 32 bits is only 24.
  WriteLE32(&hugeCount[12 + nameLength], 0x06666667u);  // 40 x N wraps 32 bits
  cases.push_back({"count overflows", hugeCount});
  for (const Case& c : cases) {
    BmfFile out;
    // A name set before the read shows that a failing read does not write its output.
    out.textureName = "kept";
    std::string error;
    EXPECT_FALSE(ReadBmfFile(c.bytes.data(), c.bytes.size(), &out, &error)) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
    EXPECT_EQ(out.textureName, "kept") << c.what;
  }
}

TEST(BmfFile, EmptyFontIsValid) {
  BmfFile font;
  font.textureName = "t";
  // A one-byte name and no glyphs give 16 + 1 = 17 bytes.
  const std::vector<uint8_t> bytes = WriteBmfFile(font);
  BmfFile back;
  std::string error;
  EXPECT_TRUE(ReadBmfFile(bytes.data(), bytes.size(), &back, &error));
  EXPECT_TRUE(back.glyphs.empty());
}

}  // namespace
