#pragma once
// Helpers the image decoders share; not for use outside engine/render/.
#include <cstdint>
#include <memory>

#include "engine/render/image_decode.h"

namespace image_decode {

// Clears the result, stores the reason and returns false.
bool Fail(DecodedImage& out, const char* why);
// Sides must be non-zero and at most the maximum.
bool CheckSides(uint64_t width, uint64_t height, const DecodeOptions& options, DecodedImage& out);
// Sets the picture size, the texture size (powers of two, or exactly 1280x768
// for a picture to be packed) and allocates the pixels, uninitialised.
bool AllocatePadded(DecodedImage& out, uint32_t width, uint32_t height, const DecodeOptions& options);
// Writes one pixel value right of the picture and below it.
void FillOutsidePicture(DecodedImage& out, const uint8_t fill[4]);
// Packs a 1280x768 picture whose pixels start at source; else leaves it.
bool FinishPicture(DecodedImage& out, const uint8_t* source, const DecodeOptions& options);

// A picture of this size is packed (unless the options want it exact).
bool IsPackedPicture(uint32_t width, uint32_t height, const DecodeOptions& options);
// The result becomes the packed 1024x1024 texture.
void SetPacked(DecodedImage& out, std::unique_ptr<uint8_t[]> packed);
// Rows of a 1280x768 picture are packed a band at a time: a band's rows stay
// in the cache while every strip column takes them. The rows from first
// (count of them, 1280 pixels each) go to their places in packed.
constexpr uint32_t kPackingBand = 32;
static_assert(kWidePictureHeight % kPackingBand == 0);
void PlaceWideRows(const uint8_t* rows, uint32_t first, uint32_t count, uint8_t* packed);
// The two unused corners of the packed texture (right of the turned strips).
void ClearPackedCorners(uint8_t* packed);

// libjpeg-turbo's colour conversion writes a row that starts on a 32-byte
// boundary past the cache, as suits a picture written once. A band is read
// again at once, so its rows (multiples of 32 bytes long) start 16 bytes past
// such a boundary and stay in the cache: a band on a boundary, which the heap
// gave or not by chance, made a full-screen decode 1.4 times slower.
// CachedRowsStart gives that start within storage kCachedRowsSlack bytes
// longer than the rows.
constexpr size_t kCachedRowsSlack = 31;
uint8_t* CachedRowsStart(uint8_t* storage);

}  // namespace image_decode
