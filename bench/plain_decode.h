#pragma once
// The floor of any picture loader: the libraries' own plain decodes into
// memory (libpng's simplified reader, libjpeg, zlib for the alpha plane of a
// "jpa"), for the benchmarks that compare loading with them.
// jpeglib.h needs size_t and FILE declared first.
// clang-format off
#include <cstddef>
#include <cstdio>
#include <jpeglib.h>
// clang-format on
#include <png.h>
#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/platform/endian.h"

inline void PlainPng(const std::vector<uint8_t>& bytes, std::vector<uint8_t>& out) {
  png_image image;
  memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return;
  image.format = PNG_FORMAT_BGRA;
  out.resize(PNG_IMAGE_SIZE(image));
  png_image_finish_read(&image, nullptr, out.data(), 0, nullptr);
}

inline void PlainJpeg(const uint8_t* data, size_t size, std::vector<uint8_t>& out) {
  jpeg_decompress_struct info;
  jpeg_error_mgr error;
  info.err = jpeg_std_error(&error);
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
  jpeg_read_header(&info, TRUE);
  info.out_color_space = JCS_EXT_BGRA;
  jpeg_start_decompress(&info);
  const size_t pitch = size_t{info.output_width} * 4;
  out.resize(pitch * info.output_height);
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = out.data() + info.output_scanline * pitch;
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
}

inline void PlainJpa(const std::vector<uint8_t>& bytes, std::vector<uint8_t>& out) {
  const uint32_t jpegLength = ReadLE32(bytes.data() + 4);
  const uint32_t alphaLength = ReadLE32(bytes.data() + 8);
  PlainJpeg(bytes.data() + 12, jpegLength, out);
  std::vector<uint8_t> alpha(out.size() / 4);
  uLongf length = static_cast<uLongf>(alpha.size());
  uncompress(alpha.data(), &length, bytes.data() + 12 + jpegLength, alphaLength);
  for (size_t i = 0; i < alpha.size(); ++i) out[i * 4 + 3] = alpha[i];
}
