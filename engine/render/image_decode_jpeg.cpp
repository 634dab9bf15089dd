// JPEG through libjpeg from memory, and "jpa": a JPEG followed by a zlib
// stream of one alpha byte per pixel.
//
// libjpeg reports fatal errors through error_exit, which must not return. Ours
// longjmps back to the setjmp in the small functions below; they hold only
// plain C data, so no destructor is skipped. Every allocation with a
// destructor lives in the callers' frames.
// jpeglib.h needs size_t and FILE declared first.
#include <cstddef>
#include <cstdio>
// clang-format off
#include <jpeglib.h>
// clang-format on
#include <zlib.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <memory>

#include "engine/platform/endian.h"
#include "engine/render/image_decode.h"
#include "engine/render/image_decode_internal.h"

using namespace image_decode;

namespace {

struct JpegErrorManager {
  jpeg_error_mgr pub;
  jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

void JpegErrorExit(j_common_ptr info) {
  auto* manager = reinterpret_cast<JpegErrorManager*>(info->err);
  (*info->err->format_message)(info, manager->message);
  longjmp(manager->jump, 1);
}

// Warnings (a damaged but readable stream) are not worth a line each.
void JpegQuiet(j_common_ptr) {}

// The source manager over the file bytes: hands libjpeg all the bytes left,
// straight from the data, and an end-of-image marker past the end. One window
// of the whole rest keeps libjpeg-turbo on its fast Huffman decoding, which it
// takes only while its buffer holds 512 bytes per block of an MCU (3 KiB for
// the usual 4:2:0 colour): windows of 4 KiB left it there a quarter of the time.
struct JpegMemorySource {
  jpeg_source_mgr pub;
  const uint8_t* data;
  size_t size;
  size_t position;  // where the bytes not yet handed over start
};

const JOCTET kJpegEndOfImage[2] = {0xFF, JPEG_EOI};

void JpegMemoryInit(j_decompress_ptr) {}
void JpegMemoryTerm(j_decompress_ptr) {}

boolean JpegMemoryFill(j_decompress_ptr info) {
  auto* source = reinterpret_cast<JpegMemorySource*>(info->src);
  const size_t left = source->size - source->position;
  if (left == 0) {
    source->pub.next_input_byte = kJpegEndOfImage;
    source->pub.bytes_in_buffer = sizeof kJpegEndOfImage;
    return TRUE;
  }
  source->pub.next_input_byte = source->data + source->position;
  source->pub.bytes_in_buffer = left;
  source->position = source->size;
  return TRUE;
}

void JpegMemorySkip(j_decompress_ptr info, long count) {
  if (count <= 0) return;
  auto* source = reinterpret_cast<JpegMemorySource*>(info->src);
  size_t n = static_cast<size_t>(count);
  if (n <= source->pub.bytes_in_buffer) {
    source->pub.next_input_byte += n;
    source->pub.bytes_in_buffer -= n;
    return;
  }
  n -= source->pub.bytes_in_buffer;
  source->position += std::min(n, source->size - source->position);
  JpegMemoryFill(info);
}

void JpegMemorySourceOver(JpegMemorySource& source, const uint8_t* data, size_t size) {
  source.pub.init_source = JpegMemoryInit;
  source.pub.fill_input_buffer = JpegMemoryFill;
  source.pub.skip_input_data = JpegMemorySkip;
  source.pub.resync_to_restart = jpeg_resync_to_restart;
  source.pub.term_source = JpegMemoryTerm;
  source.pub.next_input_byte = nullptr;
  source.pub.bytes_in_buffer = 0;
  source.data = data;
  source.size = size;
  source.position = 0;
}

// All the state of one decode; plain C data only.
struct JpegReader {
  jpeg_decompress_struct info;
  JpegErrorManager error;
  JpegMemorySource source;
};

// Creates the decompressor and reads the header.
bool JpegReadHeader(JpegReader& reader, const uint8_t* data, size_t size) {
  reader.info.err = jpeg_std_error(&reader.error.pub);
  reader.error.pub.error_exit = JpegErrorExit;
  reader.error.pub.output_message = JpegQuiet;
  if (setjmp(reader.error.jump)) return false;
  jpeg_create_decompress(&reader.info);
  JpegMemorySourceOver(reader.source, data, size);
  reader.info.src = &reader.source.pub;
  jpeg_read_header(&reader.info, TRUE);
  const J_COLOR_SPACE space = reader.info.jpeg_color_space;
  if (space == JCS_CMYK || space == JCS_YCCK) {
    strcpy(reader.error.message, "CMYK JPEG files are not supported");
    return false;
  }
  reader.info.out_color_space = JCS_EXT_BGRA;  // grey is widened too
  return true;
}

// Starts the decoding; false when the output is not the picture's size in
// four bytes a pixel. Called under the caller's setjmp.
bool StartOutput(JpegReader& reader) {
  jpeg_start_decompress(&reader.info);
  if (reader.info.output_components == 4 && reader.info.output_width == reader.info.image_width &&
      reader.info.output_height == reader.info.image_height) {
    return true;
  }
  strcpy(reader.error.message, "unexpected JPEG output");
  return false;
}

// Decodes every row straight into the texture rows (B,G,R,255).
bool JpegReadRows(JpegReader& reader, uint8_t* pixels, size_t pitch) {
  if (setjmp(reader.error.jump)) return false;
  if (!StartOutput(reader)) return false;
  while (reader.info.output_scanline < reader.info.output_height) {
    JSAMPROW row = pixels + reader.info.output_scanline * pitch;
    if (jpeg_read_scanlines(&reader.info, &row, 1) != 1) {
      strcpy(reader.error.message, "JPEG rows are missing");
      return false;
    }
  }
  jpeg_finish_decompress(&reader.info);
  return true;
}

constexpr size_t kBandBytes = size_t{kPackingBand} * kWidePictureWidth * 4;
static_assert(kWidePictureWidth * 4 % 32 == 0, "every band row starts as the first does");

// Decodes the rows of a full-screen picture a band at a time into band
// (kPackingBand rows of 1280 pixels), gives them the alpha of their pixels
// when there is an alpha layer, and places each band in the packed texture:
// the picture never stands whole in memory before it is packed.
bool JpegReadRowsPacked(JpegReader& reader, uint8_t* band, const uint8_t* alpha, uint8_t* packed) {
  if (setjmp(reader.error.jump)) return false;
  if (!StartOutput(reader)) return false;
  constexpr size_t kPitch = size_t{kWidePictureWidth} * 4;
  while (reader.info.output_scanline < reader.info.output_height) {
    const uint32_t first = reader.info.output_scanline;
    for (uint32_t k = 0; k < kPackingBand; ++k) {
      JSAMPROW row = band + k * kPitch;
      if (jpeg_read_scanlines(&reader.info, &row, 1) != 1) {
        strcpy(reader.error.message, "JPEG rows are missing");
        return false;
      }
    }
    if (alpha) {
      const uint8_t* in = alpha + size_t{first} * kWidePictureWidth;
      for (size_t i = 0; i < size_t{kPackingBand} * kWidePictureWidth; ++i) band[i * 4 + 3] = in[i];
    }
    PlaceWideRows(band, first, kPackingBand, packed);
  }
  jpeg_finish_decompress(&reader.info);
  return true;
}

// The colour picture, padded but not yet packed.
bool DecodeJpegPicture(const uint8_t* data, size_t size, DecodedImage& out, const DecodeOptions& options) {
  JpegReader reader;
  memset(&reader, 0, sizeof reader);
  bool ok = JpegReadHeader(reader, data, size);
  if (ok) ok = AllocatePadded(out, reader.info.image_width, reader.info.image_height, options);
  if (ok) ok = JpegReadRows(reader, out.owned.get(), size_t{out.textureWidth} * 4);
  jpeg_destroy_decompress(&reader.info);
  if (!ok) {
    if (!out.error.empty()) return false;  // refused before decoding
    return Fail(out, reader.error.message[0] ? reader.error.message : "damaged JPEG data");
  }
  static const uint8_t kClear[4] = {0, 0, 0, 0};
  FillOutsidePicture(out, kClear);
  out.format = PixelBgra;
  return true;
}

// Inflates an alpha layer of count bytes. A stream that ends early leaves
// the rest opaque; damaged data gives the reason.
const char* InflateAlpha(const uint8_t* stream, uint32_t length, uint8_t* alpha, size_t count) {
  z_stream zs;
  memset(&zs, 0, sizeof zs);
  if (inflateInit(&zs) != Z_OK) return "cannot start inflating the jpa alpha";
  zs.next_in = const_cast<Bytef*>(stream);
  zs.avail_in = length;
  zs.next_out = alpha;
  zs.avail_out = static_cast<uInt>(count);
  const int result = inflate(&zs, Z_FINISH);
  const size_t produced = count - zs.avail_out;
  inflateEnd(&zs);
  if (result != Z_STREAM_END && result != Z_BUF_ERROR && result != Z_OK) return "the jpa alpha layer is damaged";
  memset(alpha + produced, 255, count - produced);
  return nullptr;
}

// Inflates the alpha layer into the picture.
bool MergeAlpha(const uint8_t* stream, uint32_t length, DecodedImage& out) {
  const size_t count = size_t{out.imageWidth} * out.imageHeight;
  std::unique_ptr<uint8_t[]> alpha(new uint8_t[count]);
  if (const char* why = InflateAlpha(stream, length, alpha.get(), count)) return Fail(out, why);
  const size_t pitch = size_t{out.textureWidth} * 4;
  for (uint32_t y = 0; y < out.imageHeight; ++y) {
    uint8_t* row = out.owned.get() + y * pitch;
    const uint8_t* in = alpha.get() + size_t{y} * out.imageWidth;
    for (uint32_t x = 0; x < out.imageWidth; ++x) row[size_t{x} * 4 + 3] = in[x];
  }
  return true;
}

// A JPEG, with the alpha layer of a jpa when alphaStream is set: a
// full-screen picture is packed band by band as it is decoded, any other
// decoded whole, then given its alpha and padded.
bool DecodeJpegWithAlpha(const uint8_t* data, size_t size, const uint8_t* alphaStream, uint32_t alphaLength,
                         DecodedImage& out, const DecodeOptions& options) {
  JpegReader reader;
  memset(&reader, 0, sizeof reader);
  bool ok = JpegReadHeader(reader, data, size);
  const bool packed = ok && IsPackedPicture(reader.info.image_width, reader.info.image_height, options);
  if (!packed) {
    jpeg_destroy_decompress(&reader.info);
    if (!DecodeJpegPicture(data, size, out, options)) return false;
    if (alphaStream && !MergeAlpha(alphaStream, alphaLength, out)) return false;
    out.hasAlpha = alphaStream != nullptr;
    return FinishPicture(out, out.owned.get(), options);
  }
  if (!CheckSides(kWidePictureWidth, kWidePictureHeight, options, out)) {
    jpeg_destroy_decompress(&reader.info);
    return false;
  }
  out.imageWidth = kWidePictureWidth;
  out.imageHeight = kWidePictureHeight;
  // The alpha comes before the rows that take it; its failure is told only
  // when the colour decoded, as a whole decode would tell it.
  const size_t count = size_t{kWidePictureWidth} * kWidePictureHeight;
  std::unique_ptr<uint8_t[]> alpha(alphaStream ? new uint8_t[count] : nullptr);
  const char* alphaFault = alphaStream ? InflateAlpha(alphaStream, alphaLength, alpha.get(), count) : nullptr;
  std::unique_ptr<uint8_t[]> bandStorage(new uint8_t[kBandBytes + kCachedRowsSlack]);
  std::unique_ptr<uint8_t[]> pixels(new uint8_t[size_t{kPackedSide} * kPackedSide * 4]);
  ok = JpegReadRowsPacked(reader, CachedRowsStart(bandStorage.get()), alphaFault ? nullptr : alpha.get(),
                          pixels.get());
  jpeg_destroy_decompress(&reader.info);
  if (!ok) return Fail(out, reader.error.message[0] ? reader.error.message : "damaged JPEG data");
  if (alphaFault) return Fail(out, alphaFault);
  ClearPackedCorners(pixels.get());
  SetPacked(out, std::move(pixels));
  out.format = PixelBgra;
  out.hasAlpha = alphaStream != nullptr;
  return true;
}

}  // namespace

bool DecodeJpeg(const uint8_t* data, size_t size, DecodedImage& out, const DecodeOptions& options) {
  return DecodeJpegWithAlpha(data, size, nullptr, 0, out, options);
}

// jpa: "JPA\0", jpegLength, alphaLength (u32 each), the JPEG, the alpha stream.
bool DecodeJpa(const uint8_t* data, size_t size, DecodedImage& out, const DecodeOptions& options) {
  constexpr size_t kHeader = 12;
  if (size < kHeader) return Fail(out, "the jpa header is cut short");
  const uint32_t jpegLength = ReadLE32(data + 4);
  const uint32_t alphaLength = ReadLE32(data + 8);
  if (kHeader + uint64_t{jpegLength} + alphaLength > size) return Fail(out, "the jpa data is cut short");
  if (jpegLength == 0 || alphaLength == 0) return Fail(out, "the jpa file lacks a part");
  return DecodeJpegWithAlpha(data + kHeader, jpegLength, data + kHeader + jpegLength, alphaLength, out, options);
}
