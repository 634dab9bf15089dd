/*
 * Encodes B,G,R,A or grey pixels into PNG, JPEG and the game's bp4 and jpa layouts in byte
 * vectors, and writes and reads whole files. The PNG and JPEG writers run libpng and libjpeg under
 * setjmp in small functions holding only plain C data; their callers own the vectors and free the
 * libraries' state after any jump. A jpa is EncodeJpeg's output followed by a zlib stream of the
 * alpha bytes, behind the twelve-byte header DecodeJpa reads.
 */
#include "engine/render/image_encode.h"

// jpeglib.h needs size_t and FILE declared first.
// clang-format off
#include <cstddef>
#include <cstdio>
#include <jpeglib.h>
// clang-format on
#include <png.h>
#include <zlib.h>

#include <csetjmp>
#include <cstdlib>
#include <cstring>

#include "engine/platform/endian.h"

namespace {

// libpng's io pointer: each written piece is appended to this vector.
struct PngWriteState {
  std::vector<uint8_t>* out;
};

void PngWriteBytes(png_structp png, png_bytep data, size_t length) {
  auto* state = static_cast<PngWriteState*>(png_get_io_ptr(png));
  state->out->insert(state->out->end(), data, data + length);
}

void PngFlushNothing(png_structp) {}

// Any libpng error jumps back to PngWriteAll's setjmp; the message is dropped, so EncodePng just
// returns false.
void PngWriteError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void PngWriteQuiet(png_structp, png_const_charp) {}

// Plain data only in this frame: libpng longjmps back into it.
bool PngWriteAll(png_structp png, png_infop info, const PngPicture& p, png_bytepp rows, png_colorp colours,
                 int colourCount) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_IHDR(png, info, p.width, p.height, p.bitDepth, p.colorType, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (colourCount > 0) png_set_PLTE(png, info, colours, colourCount);
  if (!p.transparency.empty()) {
    png_set_tRNS(png, info, p.transparency.data(), static_cast<int>(p.transparency.size()), nullptr);
  }
  png_write_info(png, info);
  // Set after png_write_info, this transform turns the rows' B,G,R order into the file's R,G,B.
  if (p.bgr) png_set_bgr(png);
  png_write_image(png, rows);
  png_write_end(png, nullptr);
  return true;
}

}  // namespace

bool EncodePng(const PngPicture& picture, std::vector<uint8_t>& out) {
  out.clear();
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, PngWriteError, PngWriteQuiet);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  PngWriteState state = {&out};
  png_set_write_fn(png, &state, PngWriteBytes, PngFlushNothing);
  std::vector<png_bytep> rows(picture.height);
  for (uint32_t y = 0; y < picture.height; ++y) {
    // libpng takes non-const row pointers but only reads them; row y starts y * pitch bytes in, so
    // padded texture rows need no copy.
    rows[y] = const_cast<png_bytep>(picture.samples + y * picture.pitch);
  }
  // Bytes past the last whole triple are dropped: a 7-byte palette gives 2 colours.
  std::vector<png_color> colours(picture.palette.size() / 3);
  for (size_t i = 0; i < colours.size(); ++i) {
    colours[i] = {picture.palette[3 * i], picture.palette[3 * i + 1], picture.palette[3 * i + 2]};
  }
  const bool ok =
      PngWriteAll(png, info, picture, rows.data(), colours.data(), static_cast<int>(colours.size()));
  png_destroy_write_struct(&png, &info);
  return ok;
}

namespace {

struct JpegWriteError {
  jpeg_error_mgr pub;
  jmp_buf jump;
};

// Must not return to libjpeg: it jumps back to JpegWriteAll's setjmp.
void JpegWriteErrorExit(j_common_ptr info) { longjmp(reinterpret_cast<JpegWriteError*>(info->err)->jump, 1); }

struct JpegWriter {
  jpeg_compress_struct info;
  JpegWriteError error;
  // jpeg_mem_dest allocates and grows this buffer because it starts null after the memset in
  // EncodeJpeg; EncodeJpeg frees it.
  unsigned char* buffer;
  unsigned long size;
};

bool JpegWriteAll(JpegWriter& w, const uint8_t* samples, uint32_t width, uint32_t height, size_t pitch,
                  int components, int quality) {
  w.info.err = jpeg_std_error(&w.error.pub);
  w.error.pub.error_exit = JpegWriteErrorExit;
  if (setjmp(w.error.jump)) return false;
  jpeg_create_compress(&w.info);
  jpeg_mem_dest(&w.info, &w.buffer, &w.size);
  w.info.image_width = width;
  w.info.image_height = height;
  w.info.input_components = components;
  // With four components the fourth byte of each pixel is ignored by the colour conversion, so
  // alpha is lost here and jpa stores it apart.
  w.info.in_color_space = components == 1 ? JCS_GRAYSCALE : JCS_EXT_BGRA;
  jpeg_set_defaults(&w.info);
  jpeg_set_quality(&w.info, quality, TRUE);
  jpeg_start_compress(&w.info, TRUE);
  while (w.info.next_scanline < height) {
    JSAMPROW row = const_cast<JSAMPROW>(samples + w.info.next_scanline * pitch);
    jpeg_write_scanlines(&w.info, &row, 1);
  }
  jpeg_finish_compress(&w.info);
  return true;
}

}  // namespace

bool EncodeJpeg(const uint8_t* samples, uint32_t width, uint32_t height, size_t pitch, int components,
                int quality, std::vector<uint8_t>& out) {
  out.clear();
  if (components != 1 && components != 4) return false;
  JpegWriter writer;
  memset(&writer, 0, sizeof writer);
  const bool ok = JpegWriteAll(writer, samples, width, height, pitch, components, quality);
  if (ok) out.assign(writer.buffer, writer.buffer + writer.size);
  jpeg_destroy_compress(&writer.info);
  free(writer.buffer);
  return ok;
}

std::vector<uint8_t> EncodeBp4(const uint8_t* bgra, uint32_t width, uint32_t height, size_t pitch) {
  // Header of the three letters with their terminating zero, then width and height little-endian;
  // rows follow tightly, width * 4 bytes each, whatever the pitch. A 2x1 picture gives 12 + 8 = 20
  // bytes.
  std::vector<uint8_t> out(12 + size_t{width} * height * 4);
  memcpy(out.data(), "BP4", 4);
  WriteLE32(out.data() + 4, width);
  WriteLE32(out.data() + 8, height);
  for (uint32_t y = 0; y < height; ++y) {
    memcpy(out.data() + 12 + size_t{y} * width * 4, bgra + y * pitch, size_t{width} * 4);
  }
  return out;
}

bool EncodeJpa(const uint8_t* bgra, uint32_t width, uint32_t height, size_t pitch, int quality,
               std::vector<uint8_t>& out) {
  std::vector<uint8_t> jpeg;
  if (!EncodeJpeg(bgra, width, height, pitch, 4, quality, jpeg)) return false;
  std::vector<uint8_t> alpha(size_t{width} * height);
  for (uint32_t y = 0; y < height; ++y) {
    for (uint32_t x = 0; x < width; ++x) alpha[size_t{y} * width + x] = bgra[y * pitch + size_t{x} * 4 + 3];
  }
  // compressBound gives room for the worst case; compress lowers packedSize to the real length,
  // which alone is stored.
  uLongf packedSize = compressBound(static_cast<uLong>(alpha.size()));
  std::vector<uint8_t> packed(packedSize);
  if (compress(packed.data(), &packedSize, alpha.data(), static_cast<uLong>(alpha.size())) != Z_OK) return false;
  out.assign(12, 0);
  memcpy(out.data(), "JPA", 4);
  WriteLE32(out.data() + 4, static_cast<uint32_t>(jpeg.size()));
  WriteLE32(out.data() + 8, static_cast<uint32_t>(packedSize));
  out.insert(out.end(), jpeg.begin(), jpeg.end());
  out.insert(out.end(), packed.begin(), packed.begin() + static_cast<std::ptrdiff_t>(packedSize));
  return true;
}

bool WriteImageFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  // The target changes only through the rename, after every byte is written and the file closed;
  // on any failure the temporary file is removed.
  const std::string temporary = path + ".tmp";
  FILE* file = fopen(temporary.c_str(), "wb");
  if (file == nullptr) return false;
  const bool written = fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  const bool closed = fclose(file) == 0;
  if (!written || !closed || rename(temporary.c_str(), path.c_str()) != 0) {
    remove(temporary.c_str());
    return false;
  }
  return true;
}

bool ReadImageFile(const std::string& path, std::vector<uint8_t>& bytes) {
  bytes.clear();
  FILE* file = fopen(path.c_str(), "rb");
  if (file == nullptr) return false;
  uint8_t chunk[65536];
  size_t n;
  while ((n = fread(chunk, 1, sizeof chunk, file)) > 0) bytes.insert(bytes.end(), chunk, chunk + n);
  // fread returns 0 both at the end and on an error; ferror tells them apart.
  const bool ok = ferror(file) == 0;
  fclose(file);
  return ok;
}
