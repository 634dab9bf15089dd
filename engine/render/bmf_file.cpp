/*
 * Reads and writes the bitmap-font file byte for byte in the header's layout, using the
 * little-endian helpers for each 32-bit field.
 */
#include "engine/render/bmf_file.h"

#include "engine/platform/endian.h"

namespace {

// Written at the head of every file; the reader skips these eight bytes without comparing them.
constexpr uint8_t kMagic[kBmfHeaderSize] = {'B', 'M', 'F', '1', 1, 0, 0, 0};

BmfGlyphRecord ReadRecord(const uint8_t* p) {
  BmfGlyphRecord r;
  r.code = ReadLE32(p);
  r.x = ReadLE32s(p + 4);
  r.y = ReadLE32s(p + 8);
  r.w = ReadLE32s(p + 12);
  r.h = ReadLE32s(p + 16);
  r.xOffset = ReadLE32s(p + 20);
  r.yOffset = ReadLE32s(p + 24);
  r.xAdvance = ReadLE32s(p + 28);
  return r;
}

void WriteRecord(uint8_t* p, const BmfGlyphRecord& r) {
  WriteLE32(p, r.code);
  const int32_t fields[7] = {r.x, r.y, r.w, r.h, r.xOffset, r.yOffset, r.xAdvance};
  for (int i = 0; i < 7; ++i) WriteLE32(p + 4 + 4 * i, static_cast<uint32_t>(fields[i]));
  // Bytes 32 to 39 of each record are the zero padding, which ReadRecord never reads.
  for (int i = 32; i < 40; ++i) p[i] = 0;
}

}  // namespace

bool ReadBmfFile(const uint8_t* data, size_t size, BmfFile* out, std::string* error) {
  // At least twelve bytes are needed: the header and the name length. error must be non-null,
  // since every failure writes to it.
  if (!data || size < kBmfHeaderSize + 4) {
    *error = "too short for a font header";
    return false;
  }
  const uint32_t nameLength = ReadLE32(data + kBmfHeaderSize);
  if (nameLength > kBmfMaxNameLength) {
    *error = "texture name length " + std::to_string(nameLength) + " is over 255";
    return false;
  }
  // 64-bit offsets keep the sums from wrapping where size_t is 32 bits. With a 5-byte name the
  // count is at 17 and the records at 21, so two glyphs need at least 101 bytes.
  const uint64_t countAt = kBmfHeaderSize + 4 + static_cast<uint64_t>(nameLength);
  if (countAt + 4 > size) {
    *error = "cut off inside the texture name";
    return false;
  }
  const uint32_t count = ReadLE32(data + countAt);
  const uint64_t recordsAt = countAt + 4;
  if (recordsAt + static_cast<uint64_t>(count) * kBmfRecordSize > size) {
    *error = std::to_string(count) + " glyph records do not fit the file";
    return false;
  }
  // Filled only after every check has passed, which is what leaves *out untouched on failure.
  out->textureName.assign(reinterpret_cast<const char*>(data + kBmfHeaderSize + 4), nameLength);
  out->glyphs.resize(count);
  for (uint32_t k = 0; k < count; ++k) out->glyphs[k] = ReadRecord(data + recordsAt + k * kBmfRecordSize);
  return true;
}

std::vector<uint8_t> WriteBmfFile(const BmfFile& font) {
  const size_t nameLength = font.textureName.size();
  // Eight bytes beyond the header: the name length and the glyph count.
  std::vector<uint8_t> bytes(kBmfHeaderSize + 8 + nameLength + kBmfRecordSize * font.glyphs.size());
  for (size_t i = 0; i < kBmfHeaderSize; ++i) bytes[i] = kMagic[i];
  WriteLE32(&bytes[kBmfHeaderSize], static_cast<uint32_t>(nameLength));
  for (size_t i = 0; i < nameLength; ++i) bytes[kBmfHeaderSize + 4 + i] = static_cast<uint8_t>(font.textureName[i]);
  uint8_t* p = &bytes[kBmfHeaderSize + 4 + nameLength];
  WriteLE32(p, static_cast<uint32_t>(font.glyphs.size()));
  p += 4;
  for (const BmfGlyphRecord& r : font.glyphs) {
    WriteRecord(p, r);
    p += kBmfRecordSize;
  }
  return bytes;
}
