// PNG through libpng from memory. Every colour type comes out as 8-bit
// B,G,R,A through libpng's own transforms; no gamma conversion is asked for,
// so the bytes are the file's.
//
// libpng reports errors by longjmp to the setjmp in the small functions
// below, which hold only plain C data; allocations with destructors live in
// the caller's frame.
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/render/image_decode.h"
#include "engine/render/image_decode_internal.h"

using namespace image_decode;

namespace {

// One decode's read position over the file bytes (libpng's io pointer).
struct PngMemoryReader {
  const uint8_t* data;
  size_t size;
  size_t position;
  char message[128];
};

void PngMemoryRead(png_structp png, png_bytep out, size_t length) {
  auto* reader = static_cast<PngMemoryReader*>(png_get_io_ptr(png));
  const size_t n = std::min(length, reader->size - reader->position);
  memcpy(out, reader->data + reader->position, n);
  reader->position += n;
  // libpng would go on with bytes nobody wrote.
  if (n < length) png_error(png, "the PNG data is cut short");
}

void PngError(png_structp png, png_const_charp message) {
  auto* reader = static_cast<PngMemoryReader*>(png_get_error_ptr(png));
  snprintf(reader->message, sizeof reader->message, "%s", message);
  png_longjmp(png, 1);
}

void PngQuiet(png_structp, png_const_charp) {}

// Reads the header and sets up the transforms to 8-bit B,G,R,A.
bool PngReadHeader(png_structp png, png_infop info, uint32_t& width, uint32_t& height) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_read_info(png, info);
  png_set_expand(png);
  png_set_strip_16(png);
  png_set_gray_to_rgb(png);
  png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
  png_set_bgr(png);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  width = png_get_image_width(png, info);
  height = png_get_image_height(png, info);
  if (png_get_rowbytes(png, info) != size_t{width} * 4) png_error(png, "unexpected PNG row layout");
  return true;
}

bool PngReadRows(png_structp png, png_bytepp rows) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_read_image(png, rows);
  return true;
}

}  // namespace

bool DecodePng(const uint8_t* data, size_t size, DecodedImage& out, const DecodeOptions& options) {
  PngMemoryReader reader = {data, size, 0, {0}};
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &reader, PngError, PngQuiet);
  if (png == nullptr) return Fail(out, "cannot start the PNG reader");
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return Fail(out, "cannot start the PNG reader");
  }
  png_set_read_fn(png, &reader, PngMemoryRead);
  png_set_user_limits(png, options.maxSide, options.maxSide);

  uint32_t width = 0;
  uint32_t height = 0;
  bool ok = PngReadHeader(png, info, width, height);
  ok = ok && AllocatePadded(out, width, height, options);
  if (ok) {
    std::vector<png_bytep> rows(height);
    const size_t pitch = size_t{out.textureWidth} * 4;
    for (uint32_t y = 0; y < height; ++y) rows[y] = out.owned.get() + y * pitch;
    ok = PngReadRows(png, rows.data());
  }
  png_destroy_read_struct(&png, &info, nullptr);
  if (!ok) {
    if (!out.error.empty()) return false;  // refused before decoding
    return Fail(out, reader.message[0] ? reader.message : "damaged PNG data");
  }
  static const uint8_t kClear[4] = {0, 0, 0, 0};
  FillOutsidePicture(out, kClear);
  out.format = PixelBgra;
  out.hasAlpha = true;
  return FinishPicture(out, out.owned.get(), options);
}
