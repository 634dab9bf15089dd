// mkimg IN.png OUT.bp4|OUT.jpa [QUALITY] : writes a picture in one of the
// game's own formats. "bp4" holds the raw B,G,R,A pixels; "jpa" a JPEG of the
// colour (QUALITY, default 90) and a zlib stream of the alpha.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/render/image_decode.h"
#include "engine/render/image_encode.h"

namespace {

bool EndsWith(const std::string& text, const char* ending) {
  const size_t n = strlen(ending);
  return text.size() >= n && text.compare(text.size() - n, n, ending) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) {
    fprintf(stderr, "usage: mkimg IN.png OUT.bp4|OUT.jpa [QUALITY]\n");
    return 2;
  }
  const std::string in = argv[1];
  const std::string out = argv[2];
  const int quality = argc == 4 ? atoi(argv[3]) : 90;
  if (quality < 1 || quality > 100) {
    fprintf(stderr, "mkimg: the quality must be 1 to 100\n");
    return 2;
  }
  std::vector<uint8_t> bytes;
  if (!ReadImageFile(in, bytes)) {
    fprintf(stderr, "mkimg: %s: cannot read the file\n", in.c_str());
    return 1;
  }
  DecodeOptions exact;
  exact.exactSize = true;
  DecodedImage image;
  if (!DecodePng(bytes.data(), bytes.size(), image, exact)) {
    fprintf(stderr, "mkimg: %s: %s\n", in.c_str(), image.error.c_str());
    return 1;
  }
  const size_t pitch = size_t{image.imageWidth} * 4;
  std::vector<uint8_t> file;
  if (EndsWith(out, ".bp4")) {
    file = EncodeBp4(image.pixels, image.imageWidth, image.imageHeight, pitch);
  } else if (EndsWith(out, ".jpa")) {
    if (!EncodeJpa(image.pixels, image.imageWidth, image.imageHeight, pitch, quality, file)) {
      fprintf(stderr, "mkimg: %s: cannot encode the picture\n", out.c_str());
      return 1;
    }
  } else {
    fprintf(stderr, "mkimg: %s: the name must end in .bp4 or .jpa\n", out.c_str());
    return 2;
  }
  if (!WriteImageFile(out, file)) {
    fprintf(stderr, "mkimg: %s: cannot write the file\n", out.c_str());
    return 1;
  }
  return 0;
}
