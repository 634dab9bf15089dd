#pragma once
// Helpers the image decoders share; not for use outside engine/render/.
#include <cstdint>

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

}  // namespace image_decode
