// Any bytes, read as a "png" file: the decoder must refuse or decode, never
// crash, over-read or hang.
#include <cstddef>
#include <cstdint>

#include "engine/render/image_decode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  DecodeOptions options;
  options.maxSide = kWidePictureWidth;  // reaches the packed 1280x768 picture, and stays fast
  DecodedImage image;
  DecodeImage(ImagePng, data, size, image, options);
  return 0;
}
