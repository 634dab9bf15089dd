#pragma once
// Writers of the image files that the content tools make (atlas pages, bp4,
// jpa) and that tests build as fixtures or leave as frames. All of them write
// into memory; WriteImageFile stores the bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// PNG colour types, as the file stores them.
enum PngColorType : int {
  PngGrey = 0,
  PngRgb = 2,
  PngPalette = 3,
  PngGreyAlpha = 4,
  PngRgba = 6,
};

// Samples in the file's own layout: rows of `pitch` bytes, `bitDepth` bits a
// sample. With bgr, colour samples are stored B,G,R (the decoders' order).
struct PngPicture {
  const uint8_t* samples = nullptr;
  uint32_t width = 0;
  uint32_t height = 0;
  size_t pitch = 0;
  int colorType = PngRgba;
  int bitDepth = 8;
  bool bgr = false;
  std::vector<uint8_t> palette;       // R,G,B triplets (PngPalette)
  std::vector<uint8_t> transparency;  // alpha of the first palette entries (tRNS)
};
bool EncodePng(const PngPicture& picture, std::vector<uint8_t>& out);

// A baseline JPEG from B,G,R,A pixels (alpha ignored) or, with one component,
// from grey samples.
bool EncodeJpeg(const uint8_t* samples, uint32_t width, uint32_t height, size_t pitch, int components,
                int quality, std::vector<uint8_t>& out);

// "bp4" from B,G,R,A pixels.
std::vector<uint8_t> EncodeBp4(const uint8_t* bgra, uint32_t width, uint32_t height, size_t pitch);

// "jpa": the colour as a JPEG and the alpha as a zlib stream.
bool EncodeJpa(const uint8_t* bgra, uint32_t width, uint32_t height, size_t pitch, int quality,
               std::vector<uint8_t>& out);

// Writes the bytes through a temporary file renamed over the target.
bool WriteImageFile(const std::string& path, const std::vector<uint8_t>& bytes);
// The whole file; false when it cannot be read.
bool ReadImageFile(const std::string& path, std::vector<uint8_t>& bytes);
