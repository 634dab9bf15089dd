#pragma once
// Decoders of the image files the game reads: its own "bp4" (raw pixels) and
// "jpa" (JPEG plus a compressed alpha layer), JPEG, PNG and TGA. They work on
// file bytes in memory, touch no device and keep no state between calls, so
// the splash screen's loader thread can run one while the main thread draws.
//
// Every decoder delivers B,G,R,A pixels (the device's order), rows top to
// bottom, each row textureWidth pixels long. A picture of exactly 1280x768 is
// packed into one 1024x1024 texture for the full-screen backgrounds; any other
// picture is padded with zero pixels to powers of two (bp4 keeps its size).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

// The extension table, in the order the texture look-up tries it. "pvr" and
// "ktx" hold places in the table but are never read.
enum ImageExtension : int {
  ImageBp4 = 0,
  ImagePvr = 1,
  ImageKtx = 2,
  ImageJpa = 3,
  ImageJpg = 4,
  ImagePng = 5,
  ImageTga = 6,
  ImageExtensionCount = 7,
};
extern const char* const kImageExtensions[ImageExtensionCount];

// Pixel-format codes of a texture record.
enum PixelFormat : int {
  PixelRgba = 0,    // bytes R, G, B, A
  PixelBgra = 1,    // bytes B, G, R, A: the device's own order
  PixelStored = 4,  // taken as stored (bp4)
};

// Pictures with a longer side are refused before anything is allocated.
constexpr uint32_t kMaxImageSide = 8192;

// The full-screen picture that is packed, and the texture it is packed into.
constexpr uint32_t kWidePictureWidth = 1280;
constexpr uint32_t kWidePictureHeight = 768;
constexpr uint32_t kPackedSide = 1024;

struct DecodedImage {
  uint32_t imageWidth = 0;  // size for texture coordinates (1024x1024 when packed)
  uint32_t imageHeight = 0;
  uint32_t textureWidth = 0;
  uint32_t textureHeight = 0;
  int format = PixelBgra;
  bool hasAlpha = false;
  bool packed = false;
  // The pixels: owned.get(), or the file's own bytes for a bp4 decoded with
  // borrowing allowed (valid only as long as the file data).
  const uint8_t* pixels = nullptr;
  std::unique_ptr<uint8_t[]> owned;
  std::string error;  // why the decode failed, for the caller's message
};

struct DecodeOptions {
  uint32_t maxSide = kMaxImageSide;  // the device maximum, when smaller
  bool borrow = false;  // a bp4 may point into the file data instead of copying
  bool exactSize = false;  // no padding and no packing: rows of imageWidth pixels (tools)
};

// Decodes one file by its extension index. False (with out.error set) for
// damaged or unsupported data, and for "pvr" and "ktx".
bool DecodeImage(int extension, const uint8_t* data, size_t size, DecodedImage& out,
                 const DecodeOptions& options = DecodeOptions());

bool DecodeBp4(const uint8_t* data, size_t size, DecodedImage& out, const DecodeOptions& options);
bool DecodeJpa(const uint8_t* data, size_t size, DecodedImage& out, const DecodeOptions& options);
bool DecodeJpeg(const uint8_t* data, size_t size, DecodedImage& out, const DecodeOptions& options);
bool DecodePng(const uint8_t* data, size_t size, DecodedImage& out, const DecodeOptions& options);
bool DecodeTga(const uint8_t* data, size_t size, DecodedImage& out, const DecodeOptions& options);

// Packs a 1280x768 picture (rows of 1280 B,G,R,A pixels) into 1024x1024: the
// middle 1024 columns in rows 128..895, the right strip turned into rows
// 0..127, the left strip turned into rows 896..1023; the rest is zero.
void PackWidePicture(const uint8_t* source, uint8_t* packed);

// The smallest power of two >= n; 0 for 0 and for n above 2^31.
uint32_t NextPowerOfTwo(uint32_t n);
