// The format dispatch, the two raw formats (bp4, TGA), padding and packing.
// JPEG and jpa are in image_decode_jpeg.cpp, PNG in image_decode_png.cpp.
#include "engine/render/image_decode.h"

#include <cstring>

#include "engine/platform/endian.h"
#include "engine/render/image_decode_internal.h"

const char* const kImageExtensions[ImageExtensionCount] = {"bp4", "pvr", "ktx", "jpa",
                                                            "jpg", "png", "tga"};

// Spreads the highest set bit into every lower bit and adds one: 64 stays 64, 65 becomes 128. 0
// wraps to 0, as do values above 2^31.
uint32_t NextPowerOfTwo(uint32_t n) {
  n -= 1;
  n |= n >> 1;
  n |= n >> 2;
  n |= n >> 4;
  n |= n >> 8;
  n |= n >> 16;
  return n + 1;
}

namespace image_decode {

// Drops any buffer so no half-decoded pixels are seen; always false, for "return Fail(...)".
bool Fail(DecodedImage& out, const char* why) {
  out.owned.reset();
  out.pixels = nullptr;
  out.error = why;
  return false;
}

// Takes 64-bit sides so values read from headers compare without wrapping.
bool CheckSides(uint64_t width, uint64_t height, const DecodeOptions& options, DecodedImage& out) {
  if (width == 0 || height == 0) return Fail(out, "the picture has no pixels");
  if (width > options.maxSide || height > options.maxSide) return Fail(out, "the picture is too large");
  return true;
}

static bool IsWidePicture(uint32_t width, uint32_t height) {
  return width == kWidePictureWidth && height == kWidePictureHeight;
}

bool AllocatePadded(DecodedImage& out, uint32_t width, uint32_t height, const DecodeOptions& options) {
  if (!CheckSides(width, height, options, out)) return false;
  // The wide picture is left unpadded, so its rows keep the picture's pitch that PackWidePicture
  // reads.
  const bool wide = options.exactSize || IsWidePicture(width, height);
  out.imageWidth = width;
  out.imageHeight = height;
  out.textureWidth = wide ? width : NextPowerOfTwo(width);
  out.textureHeight = wide ? height : NextPowerOfTwo(height);
  // Checked again after rounding: with maxSide 1000 a 600-px side pads to 1024 and fails.
  if (out.textureWidth > options.maxSide || out.textureHeight > options.maxSide) {
    return Fail(out, "the picture is too large");
  }
  // The buffer is not cleared; the caller writes the picture and FillOutsidePicture the padding.
  out.owned.reset(new uint8_t[size_t{out.textureWidth} * out.textureHeight * 4]);
  out.pixels = out.owned.get();
  return true;
}

void FillOutsidePicture(DecodedImage& out, const uint8_t fill[4]) {
  uint8_t* pixels = out.owned.get();
  const size_t pitch = size_t{out.textureWidth} * 4;
  // Most fills are one byte four times (clear black): a row's rest is then
  // set in one go.
  const bool oneByte = fill[0] == fill[1] && fill[1] == fill[2] && fill[2] == fill[3];
  for (uint32_t y = 0; y < out.textureHeight; ++y) {
    // E.g. a 3 x 2 picture in a 4 x 4 texture fills column 3 of rows 0-1 and all of rows 2-3.
    const uint32_t from = y < out.imageHeight ? out.imageWidth : 0;
    uint8_t* row = pixels + y * pitch;
    if (oneByte) {
      memset(row + size_t{from} * 4, fill[0], size_t{out.textureWidth - from} * 4);
      continue;
    }
    for (uint32_t x = from; x < out.textureWidth; ++x) memcpy(row + size_t{x} * 4, fill, 4);
  }
}

bool IsPackedPicture(uint32_t width, uint32_t height, const DecodeOptions& options) {
  return !options.exactSize && IsWidePicture(width, height);
}

void SetPacked(DecodedImage& out, std::unique_ptr<uint8_t[]> packed) {
  // The previous buffer is freed here.
  out.owned = std::move(packed);
  out.pixels = out.owned.get();
  out.imageWidth = out.imageHeight = kPackedSide;
  out.textureWidth = out.textureHeight = kPackedSide;
  out.packed = true;
}

bool FinishPicture(DecodedImage& out, const uint8_t* source, const DecodeOptions& options) {
  if (!IsPackedPicture(out.imageWidth, out.imageHeight, options)) return true;
  std::unique_ptr<uint8_t[]> packed(new uint8_t[size_t{kPackedSide} * kPackedSide * 4]);
  // Packing comes before SetPacked because the source may be out.owned, which SetPacked frees.
  PackWidePicture(source, packed.get());
  SetPacked(out, std::move(packed));
  return true;
}

// Going by the sizes in these constants, the picture is 1280 x 768 and the packed texture 1024 x
// 1024.
void PlaceWideRows(const uint8_t* rows, uint32_t first, uint32_t count, uint8_t* packed) {
  constexpr size_t kSourcePitch = size_t{kWidePictureWidth} * 4;
  constexpr size_t kPackedPitch = size_t{kPackedSide} * 4;
  constexpr uint32_t kStrip = 128;                                // width of each side strip
  constexpr uint32_t kLast = kWidePictureHeight - 1;              // 767
  constexpr uint32_t kLeftRows = kPackedSide - kStrip;            // 896
  constexpr uint32_t kRightColumns = kWidePictureWidth - kStrip;  // 1152
  for (uint32_t k = 0; k < count; ++k) {
    // Columns 128-1151 of source row r become packed row 128 + r, so rows 128-895 hold the middle
    // of the picture.
    memcpy(packed + (kStrip + first + k) * kPackedPitch, rows + k * kSourcePitch + kStrip * 4, kPackedPitch);
  }
  // Column by column the band's rows land side by side in one texture row.
  for (uint32_t c = 0; c < kStrip; ++c) {
    uint8_t* rightRow = packed + c * kPackedPitch;
    uint8_t* leftRow = packed + (kLeftRows + c) * kPackedPitch;
    for (uint32_t k = 0; k < count; ++k) {
      const uint8_t* sourceRow = rows + k * kSourcePitch;
      const uint32_t r = first + k;
      // Strip column c becomes packed row c (right strip) or 896 + c (left strip), and source row
      // r lands at x = 767 - r, filling x 0-767.
      memcpy(rightRow + (kLast - r) * 4, sourceRow + (kRightColumns + c) * 4, 4);
      memcpy(leftRow + (kLast - r) * 4, sourceRow + c * 4, 4);
    }
  }
}

void ClearPackedCorners(uint8_t* packed) {
  constexpr size_t kPackedPitch = size_t{kPackedSide} * 4;
  constexpr uint32_t kStrip = 128;
  // The strip rows use x 0-767, so x 768-1023 of those 256 rows is zeroed.
  const size_t unused = (kPackedSide - kWidePictureHeight) * 4;
  for (uint32_t c = 0; c < kStrip; ++c) {
    memset(packed + c * kPackedPitch + kWidePictureHeight * 4, 0, unused);
    memset(packed + (kPackedSide - kStrip + c) * kPackedPitch + kWidePictureHeight * 4, 0, unused);
  }
}

uint8_t* CachedRowsStart(uint8_t* storage) {
  const uintptr_t address = reinterpret_cast<uintptr_t>(storage);
  // Moves the start to an address 16 past a multiple of 32: address 0x18 gives offset 24, i.e.
  // 0x30. The storage needs up to 31 bytes beyond the rows.
  return storage + ((16 - address) & 31);
}

}  // namespace image_decode

using namespace image_decode;

void PackWidePicture(const uint8_t* source, uint8_t* packed) {
  for (uint32_t r = 0; r < kWidePictureHeight; r += kPackingBand) {
    // The source rows are read at the full picture width with no padding.
    PlaceWideRows(source + size_t{r} * kWidePictureWidth * 4, r, kPackingBand, packed);
  }
  ClearPackedCorners(packed);
}

bool DecodeImage(int extension, const uint8_t* data, size_t size, DecodedImage& out,
                 const DecodeOptions& options) {
  // Null data fails for every format before the dispatch.
  if (data == nullptr) return Fail(out, "no data");
  switch (extension) {
    case ImageBp4: return DecodeBp4(data, size, out, options);
    case ImageJpa: return DecodeJpa(data, size, out, options);
    case ImageJpg: return DecodeJpeg(data, size, out, options);
    case ImagePng: return DecodePng(data, size, out, options);
    case ImageTga: return DecodeTga(data, size, out, options);
    default: return Fail(out, "this image format is not supported");
  }
}

// bp4: "BP4\0", width, height (u32 each), then width x height B,G,R,A pixels.
bool DecodeBp4(const uint8_t* data, size_t size, DecodedImage& out, const DecodeOptions& options) {
  constexpr size_t kHeader = 12;
  if (size < kHeader) return Fail(out, "the bp4 header is cut short");
  // Only the sides are read from the header; the first four bytes are not checked.
  const uint32_t width = ReadLE32(data + 4);
  const uint32_t height = ReadLE32(data + 8);
  if (!CheckSides(width, height, options, out)) return false;
  // In 64 bits so the product cannot wrap before the size test.
  const uint64_t bytes = uint64_t{width} * height * 4;
  if (kHeader + bytes > size) return Fail(out, "the bp4 pixels are cut short");
  out.imageWidth = out.textureWidth = width;
  out.imageHeight = out.textureHeight = height;
  out.format = PixelStored;
  out.hasAlpha = true;
  const uint8_t* pixels = data + kHeader;
  // A wide picture is packed straight from the file's bytes without a copy.
  if (!options.exactSize && IsWidePicture(width, height)) return FinishPicture(out, pixels, options);
  if (options.borrow) {
    // Borrowed pixels point into data, so data must outlive them; nothing is owned.
    out.pixels = pixels;
    return true;
  }
  // bp4 pictures are not padded: the texture size equals the picture size.
  out.owned.reset(new uint8_t[bytes]);
  memcpy(out.owned.get(), pixels, bytes);
  out.pixels = out.owned.get();
  return true;
}

// TGA: uncompressed true colour (type 2, 24 or 32 bits) or grey (type 3, 8
// bits), no colour map. Grey is read as the alpha of a white picture.
bool DecodeTga(const uint8_t* data, size_t size, DecodedImage& out, const DecodeOptions& options) {
  constexpr size_t kHeader = 18;
  if (size < kHeader) return Fail(out, "the TGA header is cut short");
  const uint32_t idLength = data[0];
  const uint8_t mapType = data[1];
  const uint8_t imageType = data[2];
  const uint32_t width = ReadLE16(data + 12);
  const uint32_t height = ReadLE16(data + 14);
  const uint32_t bits = data[16];
  const uint8_t descriptor = data[17];
  if (mapType != 0) return Fail(out, "colour-mapped TGA files are not supported");
  if (imageType != 2 && imageType != 3) return Fail(out, "only uncompressed TGA files are supported");
  const bool bitsFit = imageType == 2 ? (bits == 24 || bits == 32) : bits == 8;
  if (!bitsFit) return Fail(out, "this TGA bit depth is not supported");
  // Only left-to-right pixel order is read.
  if (descriptor & 0x10) return Fail(out, "right-to-left TGA files are not supported");
  if (!CheckSides(width, height, options, out)) return false;
  const uint32_t bytesPerPixel = bits / 8;
  const uint64_t offset = kHeader + idLength;
  // The offset skips the header and the image ID field.
  if (offset + uint64_t{width} * height * bytesPerPixel > size) return Fail(out, "the TGA pixels are cut short");
  if (!AllocatePadded(out, width, height, options)) return false;

  const bool topFirst = (descriptor & 0x20) != 0;
  const size_t pitch = size_t{out.textureWidth} * 4;
  for (uint32_t y = 0; y < height; ++y) {
    // Without the top-first bit the file stores rows bottom-up, so picture row 0 reads file row
    // height - 1.
    const uint32_t fileRow = topFirst ? y : height - 1 - y;
    const uint8_t* in = data + offset + size_t{fileRow} * width * bytesPerPixel;
    uint8_t* row = out.owned.get() + y * pitch;
    for (uint32_t x = 0; x < width; ++x, in += bytesPerPixel) {
      uint8_t* pixel = row + size_t{x} * 4;
      if (bytesPerPixel == 1) {
        // Grey becomes white with the grey value as alpha.
        pixel[0] = pixel[1] = pixel[2] = 255;
        pixel[3] = in[0];
      } else {
        // The file's B, G, R order is kept, stored as PixelBgra.
        pixel[0] = in[0];
        pixel[1] = in[1];
        pixel[2] = in[2];
        pixel[3] = bytesPerPixel == 4 ? in[3] : 255;
      }
    }
  }
  static const uint8_t kClear[4] = {0, 0, 0, 0};
  static const uint8_t kOpaqueBlack[4] = {0, 0, 0, 255};
  static const uint8_t kClearWhite[4] = {255, 255, 255, 0};
  // 32-bit pictures pad with clear black, 24-bit with opaque black to match their missing alpha,
  // and grey with clear white.
  FillOutsidePicture(out, bytesPerPixel == 4 ? kClear : bytesPerPixel == 3 ? kOpaqueBlack : kClearWhite);
  out.format = PixelBgra;
  out.hasAlpha = bytesPerPixel != 3;
  // The padded buffer is the source, so a wide picture is packed from it before it is freed.
  return FinishPicture(out, out.owned.get(), options);
}
