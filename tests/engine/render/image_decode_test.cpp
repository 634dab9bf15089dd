/*
 * Tests the image decoder on in-memory files: JPEG, PNG, JPA and BP4 made by the matching
 * encoders, TGA built by hand, and damaged variants of each. Decoded pictures are checked for
 * B,G,R,A byte order and for padding up to power-of-two texture sides. They are also checked for
 * alpha rules per format, borrowing of stored pixels, and the packing of a 1280 x 768 picture into
 * a 1024 x 1024 texture. Decode wraps DecodeImage for files that must load and Refuses for files
 * that must fail, so each case is one line.
 */
#include "engine/render/image_decode.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/platform/endian.h"
#include "engine/render/image_decode_internal.h"
#include "engine/render/image_encode.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A B,G,R,A test picture whose every pixel differs from its neighbours.
Bytes Pattern(uint32_t width, uint32_t height) {
  Bytes pixels(size_t{width} * height * 4);
  for (uint32_t y = 0; y < height; ++y) {
    for (uint32_t x = 0; x < width; ++x) {
      uint8_t* p = &pixels[(size_t{y} * width + x) * 4];
      // Channels step by 7, 5 and 3, and alpha is x ^ y, so horizontal and vertical neighbours
      // never match in every byte.
      p[0] = static_cast<uint8_t>(x * 7);
      p[1] = static_cast<uint8_t>(y * 5);
      p[2] = static_cast<uint8_t>((x + y) * 3);
      p[3] = static_cast<uint8_t>(x ^ y);
    }
  }
  return pixels;
}

// A smooth picture, which JPEG keeps close.
Bytes Gradient(uint32_t width, uint32_t height) {
  Bytes pixels(size_t{width} * height * 4);
  for (uint32_t y = 0; y < height; ++y) {
    for (uint32_t x = 0; x < width; ++x) {
      uint8_t* p = &pixels[(size_t{y} * width + x) * 4];
      // Blue ramps across, green ramps down and red stays at 128, all opaque: at width 96, x = 48
      // gives 127.
      p[0] = static_cast<uint8_t>(x * 255 / width);
      p[1] = static_cast<uint8_t>(y * 255 / height);
      p[2] = 128;
      p[3] = 255;
    }
  }
  return pixels;
}

const uint8_t* PixelAt(const DecodedImage& image, uint32_t x, uint32_t y) {
  // Rows are strided by the texture width, since each decoded row is padded out to it.
  return image.pixels + (size_t{y} * image.textureWidth + x) * 4;
}

// Little-endian, so blue is the low byte and alpha the top: 0xFF000000 is opaque black.
uint32_t Word(const uint8_t* p) { return ReadLE32(p); }

// Every pixel right of and below the picture has this value.
void ExpectOutside(const DecodedImage& image, uint32_t value) {
  for (uint32_t y = 0; y < image.textureHeight; ++y) {
    // Rows inside the picture are checked only right of it, rows below it across their full width.
    for (uint32_t x = y < image.imageHeight ? image.imageWidth : 0; x < image.textureWidth; ++x) {
      ASSERT_EQ(Word(PixelAt(image, x, y)), value) << x << "," << y;
    }
  }
}

Bytes Png(const Bytes& samples, uint32_t width, uint32_t height, int colorType, int channels,
          Bytes palette = {}, Bytes transparency = {}, int bitDepth = 8) {
  PngPicture picture;
  picture.samples = samples.data();
  picture.width = width;
  picture.height = height;
  // Bytes per row are width x channels x bytes per sample, so 16-bit samples take two bytes each.
  picture.pitch = size_t{width} * channels * (bitDepth / 8);
  picture.colorType = colorType;
  picture.bitDepth = bitDepth;
  picture.palette = std::move(palette);
  picture.transparency = std::move(transparency);
  Bytes out;
  EXPECT_TRUE(EncodePng(picture, out));
  return out;
}

// Writes an uncompressed TGA without a colour map: byte 0 the id length, 2 the image type, 12 to
// 15 width and height, 16 the bits per pixel and 17 the descriptor, followed by the id and the
// pixels.
Bytes Tga(uint32_t width, uint32_t height, int bits, uint8_t type, uint8_t descriptor, const Bytes& pixels,
          const std::string& id = "") {
  Bytes file(18 + id.size() + pixels.size(), 0);
  file[0] = static_cast<uint8_t>(id.size());
  file[2] = type;
  WriteLE16(&file[12], static_cast<uint16_t>(width));
  WriteLE16(&file[14], static_cast<uint16_t>(height));
  file[16] = static_cast<uint8_t>(bits);
  file[17] = descriptor;
  std::copy(id.begin(), id.end(), file.begin() + 18);
  std::copy(pixels.begin(), pixels.end(), file.begin() + 18 + static_cast<long>(id.size()));
  return file;
}

DecodedImage Decode(int extension, const Bytes& file, DecodeOptions options = DecodeOptions()) {
  DecodedImage image;
  // Success is expected, and the decoder's error text is printed if it fails.
  EXPECT_TRUE(DecodeImage(extension, file.data(), file.size(), image, options)) << image.error;
  return image;
}

bool Refuses(int extension, const Bytes& file, DecodeOptions options = DecodeOptions()) {
  DecodedImage image;
  const bool ok = DecodeImage(extension, file.data(), file.size(), image, options);
  // A refusal must give false, leave no pixels and set an error message.
  return !ok && image.pixels == nullptr && !image.error.empty();
}

}  // namespace

TEST(NextPowerOfTwo, RoundsUpAndGivesZeroOutOfRange) {
  // Zero stays zero, and anything above 2^31 gives 0 because no larger power fits in 32 bits.
  const uint32_t cases[][2] = {{0, 0}, {1, 1}, {2, 2}, {3, 4}, {300, 512}, {1024, 1024},
                               {1025, 2048}, {0x80000000u, 0x80000000u}, {0x80000001u, 0}};
  for (const auto& c : cases) EXPECT_EQ(NextPowerOfTwo(c[0]), c[1]) << c[0];
}

TEST(DecodeJpeg, PadsToPowersOfTwoWithZerosAndOpaquePicture) {
  const Bytes source = Gradient(300, 200);
  Bytes file;
  ASSERT_TRUE(EncodeJpeg(source.data(), 300, 200, 300 * 4, 4, 95, file));
  DecodedImage image = Decode(ImageJpg, file);
  EXPECT_EQ(image.imageWidth, 300u);
  EXPECT_EQ(image.imageHeight, 200u);
  // 300 x 200 rounds up to 512 x 256; the padding is zero even in alpha, while the picture's own
  // alpha is 255.
  EXPECT_EQ(image.textureWidth, 512u);
  EXPECT_EQ(image.textureHeight, 256u);
  EXPECT_EQ(image.format, PixelBgra);
  EXPECT_FALSE(image.hasAlpha);
  EXPECT_FALSE(image.packed);
  ExpectOutside(image, 0);
  for (uint32_t y = 0; y < 200; y += 7) {
    for (uint32_t x = 0; x < 300; x += 11) {
      const uint8_t* got = PixelAt(image, x, y);
      const uint8_t* want = &source[(size_t{y} * 300 + x) * 4];
      ASSERT_EQ(got[3], 255);
      // JPEG is lossy, so colour is allowed to drift by 8.
      for (int c = 0; c < 3; ++c) ASSERT_NEAR(got[c], want[c], 8) << x << "," << y;
    }
  }
}

// libjpeg gets the bytes through the decoder's own source: a segment it skips
// may be longer than any buffer it is handed, and a stream cut short ends in
// the end-of-image marker the source gives past the data.
TEST(DecodeJpeg, SkipsLongSegmentsAndEndsACutStream) {
  const Bytes source = Gradient(96, 64);
  Bytes file;
  ASSERT_TRUE(EncodeJpeg(source.data(), 96, 64, 96 * 4, 4, 95, file));
  const DecodedImage whole = Decode(ImageJpg, file);
  Bytes commented(file.begin(), file.begin() + 2);
  // A JPEG segment length counts its own two bytes, so 50,000 filler bytes follow it.
  const Bytes comment = {0xFF, 0xFE, 0xC3, 0x52};  // a segment of 50,002 bytes
  commented.insert(commented.end(), comment.begin(), comment.end());
  commented.resize(commented.size() + 50000, 'x');
  // The original file after its 2-byte start-of-image marker.
  commented.insert(commented.end(), file.begin() + 2, file.end());
  const DecodedImage skipped = Decode(ImageJpg, commented);
  ASSERT_EQ(skipped.textureWidth, 128u);
  // 96 rounds up to 128, and the skipped comment leaves every decoded byte unchanged.
  EXPECT_EQ(memcmp(skipped.pixels, whole.pixels, 128 * 64 * 4), 0);

  const Bytes cut(file.begin(), file.begin() + static_cast<long>(file.size() * 2 / 3));
  const DecodedImage ended = Decode(ImageJpg, cut);
  // The height still comes from the frame header even though the data stops early.
  ASSERT_EQ(ended.imageHeight, 64u);
  EXPECT_EQ(memcmp(ended.pixels, whole.pixels, 128 * 8 * 4), 0);  // the first rows are whole
  // Row 2 lies in the whole first rows, so x = 48 keeps blue near 48 x 255 / 96 = 127 and red near
  // 128.
  EXPECT_NEAR(PixelAt(ended, 48, 2)[0], 127, 8);
  EXPECT_NEAR(PixelAt(ended, 48, 2)[2], 128, 8);
}

TEST(DecodeJpeg, WidensGreyToEqualChannels) {
  Bytes grey(64 * 32);
  for (size_t i = 0; i < grey.size(); ++i) grey[i] = static_cast<uint8_t>(i % 64 * 4);
  Bytes file;
  ASSERT_TRUE(EncodeJpeg(grey.data(), 64, 32, 64, 1, 100, file));
  DecodedImage image = Decode(ImageJpg, file);
  // The single grey channel is copied into B, G and R, and alpha is 255: column 40 holds 40 x 4 =
  // 160.
  const uint8_t* p = PixelAt(image, 40, 10);
  EXPECT_EQ(p[0], p[1]);
  EXPECT_EQ(p[1], p[2]);
  EXPECT_NEAR(p[0], 160, 6);
  EXPECT_EQ(p[3], 255);
}

TEST(DecodePng, EveryColourTypeComesOutAsBgra) {
  // Four pixels: each case stores them in its own layout.
  struct Case {
    const char* what;
    int colorType;
    int channels;
    Bytes samples;
    Bytes palette;
    Bytes transparency;
    int bitDepth;
    Bytes want;  // B,G,R,A of the four pixels
  };
  // PNG decoding reports hasAlpha for every colour type here, even those without an alpha channel.
  const Case cases[] = {
      {"rgba", PngRgba, 4, {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120, 1, 2, 3, 4}, {}, {}, 8,
       {30, 20, 10, 40, 70, 60, 50, 80, 110, 100, 90, 120, 3, 2, 1, 4}},
      {"rgb", PngRgb, 3, {10, 20, 30, 50, 60, 70, 90, 100, 110, 1, 2, 3}, {}, {}, 8,
       {30, 20, 10, 255, 70, 60, 50, 255, 110, 100, 90, 255, 3, 2, 1, 255}},
      {"grey", PngGrey, 1, {0, 85, 170, 255}, {}, {}, 8,
       {0, 0, 0, 255, 85, 85, 85, 255, 170, 170, 170, 255, 255, 255, 255, 255}},
      {"grey+alpha", PngGreyAlpha, 2, {9, 0, 99, 128, 200, 255, 255, 1}, {}, {}, 8,
       {9, 9, 9, 0, 99, 99, 99, 128, 200, 200, 200, 255, 255, 255, 255, 1}},
      {"palette+tRNS", PngPalette, 1, {0, 1, 2, 1}, {255, 0, 0, 0, 255, 0, 0, 0, 255}, {0, 128}, 8,
       {0, 0, 255, 0, 0, 255, 0, 128, 255, 0, 0, 255, 0, 255, 0, 128}},
      {"rgba16", PngRgba, 4,
       {10, 1, 20, 2, 30, 3, 40, 4, 50, 5, 60, 6, 70, 7, 80, 8, 90, 9, 100, 1, 110, 1, 120, 1, 1, 1, 2, 2, 3, 3, 4, 4},
       {}, {}, 16, {30, 20, 10, 40, 70, 60, 50, 80, 110, 100, 90, 120, 3, 2, 1, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Bytes file = Png(c.samples, 2, 2, c.colorType, c.channels, c.palette, c.transparency, c.bitDepth);
    DecodedImage image = Decode(ImagePng, file);
    EXPECT_EQ(image.textureWidth, 2u);
    EXPECT_TRUE(image.hasAlpha);
    EXPECT_EQ(image.format, PixelBgra);
    // A 2 x 2 texture is 8 bytes a row, so 16 bytes cover both rows.
    const Bytes got(image.pixels, image.pixels + 16);
    EXPECT_EQ(got, c.want);
  }
}

TEST(DecodePng, PadsAndKeepsExactBytes) {
  const Bytes source = Pattern(5, 3);
  DecodedImage image = Decode(ImagePng, [&] {
    PngPicture p;
    p.samples = source.data();
    p.width = 5;
    p.height = 3;
    p.pitch = 20;
    // The samples are already B,G,R,A, so the decoded rows must equal the source byte for byte.
    p.bgr = true;
    Bytes out;
    EncodePng(p, out);
    return out;
  }());
  // 5 x 3 pads to 8 x 4.
  EXPECT_EQ(image.textureWidth, 8u);
  EXPECT_EQ(image.textureHeight, 4u);
  ExpectOutside(image, 0);
  for (uint32_t y = 0; y < 3; ++y) EXPECT_EQ(memcmp(PixelAt(image, 0, y), &source[y * 20], 20), 0);
}

TEST(DecodeTga, ReadsEachDepthBottomUpOrTopFirst) {
  // 2 x 2 pictures; the file lists the bottom row first unless bit 5 is set.
  const Bytes bgra = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  const Bytes bgr = {1, 2, 3, 5, 6, 7, 9, 10, 11, 13, 14, 15};
  const Bytes grey = {10, 20, 30, 40};
  struct Case {
    const char* what;
    Bytes file;
    bool hasAlpha;
    Bytes topRow;     // texture row 0, the two picture pixels
    uint32_t outside; // the padding pixel (as a little-endian word)
  };
  const Case cases[] = {
      {"32 bits", Tga(2, 2, 32, 2, 0, bgra), true, {9, 10, 11, 12, 13, 14, 15, 16}, 0},
      {"24 bits", Tga(2, 2, 24, 2, 0, bgr), false, {9, 10, 11, 255, 13, 14, 15, 255}, 0xFF000000u},
      {"8 bits", Tga(2, 2, 8, 3, 0, grey), true, {255, 255, 255, 30, 255, 255, 255, 40}, 0x00FFFFFFu},
      {"top first", Tga(2, 2, 32, 2, 0x20, bgra), true, {1, 2, 3, 4, 5, 6, 7, 8}, 0},
      {"with id", Tga(2, 2, 32, 2, 0, bgra, "made by hand"), true, {9, 10, 11, 12, 13, 14, 15, 16}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DecodedImage image = Decode(ImageTga, c.file);
    EXPECT_EQ(image.hasAlpha, c.hasAlpha);
    EXPECT_EQ(Bytes(image.pixels, image.pixels + 8), c.topRow);
    EXPECT_EQ(image.textureWidth, 2u);
  }
  // Padding: a 3 x 1 picture in a 4 x 1 texture.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes file = c.file;
    // Bytes per pixel come from the header's bits-per-pixel field.
    const int bytes = file[16] / 8;
    WriteLE16(&file[12], 3);
    WriteLE16(&file[14], 1);
    // Keeps the header, the id (its length is byte 0) and exactly three pixels.
    file.resize(18 + file[0] + 3 * bytes);
    DecodedImage image = Decode(ImageTga, file);
    EXPECT_EQ(image.textureWidth, 4u);
    ExpectOutside(image, c.outside);
  }
}

TEST(DecodeTga, SixtyFourSquareGreyIsWhiteWithTheFileAsAlphaLastRowOnTop) {
  Bytes grey(64 * 64);
  // Each byte is its file row number, so alpha reads back which file row ended where.
  for (size_t i = 0; i < grey.size(); ++i) grey[i] = static_cast<uint8_t>(i / 64);
  DecodedImage image = Decode(ImageTga, Tga(64, 64, 8, 3, 0, grey));
  // Texture row 0 is file row 63, so alpha is 63, or 0x3F.
  EXPECT_EQ(Word(PixelAt(image, 5, 0)), 0x3FFFFFFFu);  // file row 63
  EXPECT_EQ(Word(PixelAt(image, 5, 63)), 0x00FFFFFFu);
}

TEST(DecodeBp4, IsTakenAsStoredAtItsOwnSize) {
  const Bytes source = Pattern(256, 128);
  const Bytes file = EncodeBp4(source.data(), 256, 128, 1024);
  // A 12-byte header and then 256 x 128 x 4 = 131072 pixel bytes.
  ASSERT_EQ(file.size(), 12u + 131072u);
  for (bool borrow : {false, true}) {
    DecodeOptions options;
    options.borrow = borrow;
    DecodedImage image = Decode(ImageBp4, file, options);
    EXPECT_EQ(image.textureWidth, 256u);
    EXPECT_EQ(image.textureHeight, 128u);
    EXPECT_EQ(image.format, PixelStored);
    EXPECT_TRUE(image.hasAlpha);
    EXPECT_EQ(memcmp(image.pixels, source.data(), source.size()), 0);
    // When borrowing, the pixels point into the file past its header, so the file bytes must
    // outlive the image.
    EXPECT_EQ(image.pixels == file.data() + 12, borrow);
  }
  // Not a power of two: kept as it is.
  const Bytes odd = EncodeBp4(source.data(), 3, 5, 1024);
  DecodedImage image = Decode(ImageBp4, odd);
  EXPECT_EQ(image.textureWidth, 3u);
  EXPECT_EQ(image.textureHeight, 5u);
}

TEST(DecodeJpa, TakesColourFromTheJpegAndAlphaFromTheStream) {
  Bytes source = Gradient(40, 30);
  // Alpha is zero throughout, so any non-zero decoded alpha could only come from the JPEG part.
  for (size_t i = 3; i < source.size(); i += 4) source[i] = 0;
  Bytes file;
  ASSERT_TRUE(EncodeJpa(source.data(), 40, 30, 160, 95, file));
  DecodedImage image = Decode(ImageJpa, file);
  EXPECT_TRUE(image.hasAlpha);
  EXPECT_EQ(image.textureWidth, 64u);
  ExpectOutside(image, 0);
  for (uint32_t y = 0; y < 30; ++y) {
    for (uint32_t x = 0; x < 40; ++x) ASSERT_EQ(PixelAt(image, x, y)[3], 0);
  }
  EXPECT_NEAR(PixelAt(image, 20, 10)[0], source[(10 * 40 + 20) * 4], 8);
  EXPECT_NEAR(PixelAt(image, 20, 10)[1], source[(10 * 40 + 20) * 4 + 1], 8);

  // A stream that ends early: the pixels it does not reach are opaque.
  Bytes few(40 * 2, 7);
  uLongf length = compressBound(few.size());
  Bytes packed(length);
  ASSERT_EQ(compress(packed.data(), &length, few.data(), few.size()), Z_OK);
  // The JPEG length sits at offset 4 and the JPEG starts at offset 12; offset 8 holds the alpha
  // stream's length.
  const uint32_t jpegLength = ReadLE32(&file[4]);
  Bytes shortFile(file.begin(), file.begin() + 12 + jpegLength);
  WriteLE32(&shortFile[8], static_cast<uint32_t>(length));
  shortFile.insert(shortFile.end(), packed.begin(), packed.begin() + length);
  image = Decode(ImageJpa, shortFile);
  EXPECT_EQ(PixelAt(image, 39, 1)[3], 7);
  EXPECT_EQ(PixelAt(image, 0, 2)[3], 255);
  EXPECT_EQ(PixelAt(image, 39, 29)[3], 255);
}

TEST(PackWidePicture, PlacesTheMiddleAndTurnsTheStrips) {
  const Bytes source = [] {
    Bytes p(1280 * 768 * 4);
    // i + 1 names the source pixel and is never zero, so zero padding cannot be mistaken for a
    // copied pixel.
    for (uint32_t i = 0; i < 1280 * 768; ++i) WriteLE32(&p[i * 4], i + 1);  // never zero
    return p;
  }();
  auto at = [&](uint32_t row, uint32_t column) { return row * 1280 + column + 1; };
  // 0xAB fill shows that packing writes every byte, including the zero regions.
  std::vector<uint8_t> packed(1024 * 1024 * 4, 0xAB);
  PackWidePicture(source.data(), packed.data());
  auto word = [&](uint32_t row, uint32_t column) { return ReadLE32(&packed[(row * 1024 + column) * 4]); };
  // Row 896, column 767 maps to source row 767 - 767 = 0 and column 896 - 896 = 0.
  EXPECT_EQ(word(896, 767), at(0, 0));
  EXPECT_EQ(word(127, 767), at(0, 1279));
  EXPECT_EQ(word(128, 0), at(0, 128));
  EXPECT_EQ(word(895, 1023), at(767, 1151));
  // Every packed pixel maps back to exactly one source pixel, and back again.
  std::vector<uint8_t> seen(1280 * 768, 0);
  for (uint32_t row = 0; row < 1024; ++row) {
    for (uint32_t column = 0; column < 1024; ++column) {
      const uint32_t v = word(row, column);
      const bool strip = row < 128 || row >= 896;
      if (strip && column >= 768) {
        ASSERT_EQ(v, 0u) << row << "," << column;
        continue;
      }
      // Rows 128 to 895 hold source columns 128 to 1151 one row up. Rows 0 to 127 hold columns
      // 1152 to 1279 turned, and rows 896 to 1023 hold columns 0 to 127 turned; strip columns from
      // 768 on are zero.
      uint32_t r = row - 128, c = column + 128;
      if (row < 128) r = 767 - column, c = 1152 + row;
      if (row >= 896) r = 767 - column, c = row - 896;
      ASSERT_EQ(v, at(r, c)) << row << "," << column;
      seen[r * 1280 + c] += 1;
    }
  }
  // 1024 x 768 middle pixels plus 2 x 128 x 768 strip pixels equal 1280 x 768, so each source
  // pixel appears exactly once.
  for (uint8_t count : seen) ASSERT_EQ(count, 1);
}

// The band a full-screen picture is decoded into starts 16 bytes past a
// 32-byte boundary wherever its storage lies, and within the storage's slack.
TEST(PackWidePicture, BandRowsStartOffTheBoundaryThatBypassesTheCache) {
  alignas(64) uint8_t storage[128];
  for (size_t from = 0; from < 64; ++from) {
    // The start is the next address that is 16 past a multiple of 32: offsets 0 to 16 give 16, 17
    // to 48 give 48, and the rest give 80.
    const size_t expected = from <= 16 ? 16 : from <= 48 ? 48 : 80;
    const uint8_t* start = image_decode::CachedRowsStart(storage + from);
    EXPECT_EQ(static_cast<size_t>(start - storage), expected) << from;
    EXPECT_LE(static_cast<size_t>(start - (storage + from)), image_decode::kCachedRowsSlack) << from;
  }
}

TEST(PackWidePicture, EveryFormatPacksAFullScreenPicture) {
  Bytes source(1280 * 768 * 4);
  for (uint32_t x = 0; x < 1280; ++x) {
    for (uint32_t y = 0; y < 768; ++y) {
      uint8_t* p = &source[(y * 1280 + x) * 4];
      // A dark left half and a bright right half let lossy formats still show which source column
      // landed where.
      p[0] = x < 640 ? 0 : 255;  // left half dark, right half bright
      p[1] = p[2] = p[0];
      p[3] = 255;
    }
  }
  PngPicture png;
  png.samples = source.data();
  png.width = 1280;
  png.height = 768;
  png.pitch = 1280 * 4;
  png.bgr = true;
  Bytes pngFile, jpegFile, jpaFile;
  ASSERT_TRUE(EncodePng(png, pngFile));
  ASSERT_TRUE(EncodeJpeg(source.data(), 1280, 768, 1280 * 4, 4, 90, jpegFile));
  ASSERT_TRUE(EncodeJpa(source.data(), 1280, 768, 1280 * 4, 90, jpaFile));
  const std::pair<int, Bytes> files[] = {{ImagePng, pngFile},
                                         {ImageJpg, jpegFile},
                                         {ImageJpa, jpaFile},
                                         {ImageBp4, EncodeBp4(source.data(), 1280, 768, 1280 * 4)}};
  for (const auto& [extension, file] : files) {
    SCOPED_TRACE(kImageExtensions[extension]);
    DecodedImage image = Decode(extension, file);
    EXPECT_TRUE(image.packed);
    EXPECT_EQ(image.imageWidth, 1024u);
    EXPECT_EQ(image.textureHeight, 1024u);
    // x is the column, so this is packed row 896, column 767: source (0, 0), which is dark.
    EXPECT_LT(PixelAt(image, 767, 896)[0], 20);   // source (0, 0)
    EXPECT_GT(PixelAt(image, 767, 127)[0], 235);  // source (0, 1279)
    // Row 50, column 900 is strip padding, so zero.
    EXPECT_EQ(Word(PixelAt(image, 900, 50)), 0u);
  }
  DecodeOptions exact;
  // exactSize turns packing off, leaving the picture 1280 wide.
  exact.exactSize = true;
  DecodedImage image = Decode(ImagePng, pngFile, exact);
  EXPECT_FALSE(image.packed);
  EXPECT_EQ(image.textureWidth, 1280u);
}

TEST(DecodeImage, RefusesDamagedAndUnsupportedFiles) {
  const Bytes source = Pattern(16, 16);
  const Bytes bp4 = EncodeBp4(source.data(), 16, 16, 64);
  Bytes jpeg, jpa;
  ASSERT_TRUE(EncodeJpeg(source.data(), 16, 16, 64, 4, 90, jpeg));
  ASSERT_TRUE(EncodeJpa(source.data(), 16, 16, 64, 90, jpa));
  const Bytes png = Png(source, 16, 16, PngRgba, 4);
  const Bytes tga = Tga(16, 16, 32, 2, 0, source);
  auto cut = [](const Bytes& b, size_t n) { return Bytes(b.begin(), b.begin() + static_cast<long>(n)); };
  auto with = [](Bytes b, size_t at, uint32_t v) { WriteLE32(&b[at], v); return b; };
  auto withByte = [](Bytes b, size_t at, uint8_t v) { b[at] = v; return b; };
  Bytes corruptJpeg = jpeg;
  // XOR from byte 2 on scrambles the headers after the start marker.
  for (size_t i = 2; i < 200 && i < corruptJpeg.size(); ++i) corruptJpeg[i] ^= 0x5A;
  Bytes badAlpha = jpa;
  // Overwriting the alpha stream with 0x33 leaves it unreadable as zlib data.
  for (size_t i = 12 + ReadLE32(&jpa[4]); i < jpa.size(); ++i) badAlpha[i] = 0x33;
  // 300 pixels wide, which the maxSide 256 option below refuses.
  Bytes hugePng = Png(Bytes(4 * 300), 300, 1, PngRgba, 4);

  struct Case { const char* what; int extension; Bytes file; };
  // These cover short headers and pixel data, lengths past the end or wrapping in 32 bits, damaged
  // streams, the wrong container for the extension, and TGA features the decoder does not take:
  // RLE, colour maps, 16 bits, right-to-left order and zero width. The last two give unsupported
  // extensions valid BP4 bytes.
  const Case cases[] = {
      {"bp4 header", ImageBp4, cut(bp4, 11)},
      {"bp4 pixels", ImageBp4, cut(bp4, bp4.size() - 1)},
      {"bp4 no pixels", ImageBp4, with(bp4, 4, 0)},
      {"bp4 huge", ImageBp4, with(with(bp4, 4, 0x40000000u), 8, 0x40000000u)},
      {"bp4 wraps 32 bits", ImageBp4, with(with(bp4, 4, 0x10000u), 8, 0x10000u)},
      {"jpa header", ImageJpa, cut(jpa, 8)},
      {"jpa lengths", ImageJpa, with(jpa, 8, 0xFFFFFFF0u)},
      {"jpa alpha damaged", ImageJpa, badAlpha},
      {"jpa without alpha", ImageJpa, with(cut(jpa, 12 + ReadLE32(&jpa[4])), 8, 0)},
      {"jpeg corrupt", ImageJpg, corruptJpeg},
      {"jpeg not a jpeg", ImageJpg, png},
      {"jpeg empty", ImageJpg, Bytes()},
      {"png cut", ImagePng, cut(png, png.size() / 2)},
      {"png not a png", ImagePng, jpeg},
      {"tga header", ImageTga, cut(tga, 17)},
      {"tga pixels", ImageTga, cut(tga, tga.size() - 1)},
      {"tga rle", ImageTga, withByte(tga, 2, 10)},
      {"tga colour map", ImageTga, withByte(tga, 1, 1)},
      {"tga 16 bits", ImageTga, withByte(tga, 16, 16)},
      {"tga right to left", ImageTga, withByte(tga, 17, 0x10)},
      {"tga zero width", ImageTga, withByte(withByte(tga, 12, 0), 13, 0)},
      {"pvr", ImagePvr, bp4},
      {"ktx", ImageKtx, bp4},
  };
  for (const Case& c : cases) EXPECT_TRUE(Refuses(c.extension, c.file)) << c.what;

  DecodeOptions small;
  small.maxSide = 256;
  EXPECT_TRUE(Refuses(ImagePng, hugePng, small));
  EXPECT_TRUE(Refuses(ImageBp4, EncodeBp4(Bytes(300 * 4).data(), 300, 1, 1200), small));
  DecodedImage image;
  // Null data of size zero is refused as well.
  EXPECT_FALSE(DecodeImage(ImagePng, nullptr, 0, image));
}
