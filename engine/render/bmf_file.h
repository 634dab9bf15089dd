#pragma once
// The ".bmf" bitmap-font file: the name of the glyph texture and one record
// per glyph saying where it lies on that texture. Little-endian:
//   0    8     magic "BMF1" and version 1 (not checked by the reader)
//   8    4     L, length of the texture name (at most 255)
//   12   L     texture name, 8-bit, no terminator, no extension
//   12+L 4     N, number of glyph records
//   16+L 40*N  records: code u32, x y w h xOffset yOffset xAdvance i32, 8 zero bytes
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct BmfGlyphRecord {
  uint32_t code = 0;  // a UTF-16 code unit; larger values are ignored by the loader
  int32_t x = 0, y = 0, w = 0, h = 0;  // rectangle on the texture, y from the top
  int32_t xOffset = 0, yOffset = 0, xAdvance = 0;
};

struct BmfFile {
  std::string textureName;
  std::vector<BmfGlyphRecord> glyphs;
};

constexpr size_t kBmfHeaderSize = 8;
constexpr size_t kBmfRecordSize = 40;
constexpr uint32_t kBmfMaxNameLength = 255;

// Reads a whole font file. A file whose name length or record count does not
// fit its size fails with the reason in *error; *out is untouched then.
bool ReadBmfFile(const uint8_t* data, size_t size, BmfFile* out, std::string* error);

// The bytes of a font file, as ReadBmfFile reads them back.
std::vector<uint8_t> WriteBmfFile(const BmfFile& font);
