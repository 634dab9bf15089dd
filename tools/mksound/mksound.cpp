// mksound RECIPE OUT.ogg: synthesises one sound or music track from its
// recipe (see recipe.h and content/sounds/README.txt) and writes Ogg Vorbis.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "tools/mksound/ogg_encode.h"
#include "tools/mksound/recipe.h"

int main(int argc, char** argv) {
  // Exit status 2 means a usage error; read, parse, encode and write failures return 1.
  if (argc != 3) {
    fprintf(stderr, "usage: mksound RECIPE.txt OUT.ogg\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    fprintf(stderr, "mksound: %s: cannot read\n", argv[1]);
    return 1;
  }
  // The whole file is read in binary mode in one go, so ParseRecipe sees the text exactly as
  // stored.
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  Recipe recipe;
  std::string error;
  if (!ParseRecipe(text, recipe, error)) {
    fprintf(stderr, "mksound: %s: %s\n", argv[1], error.c_str());
    return 1;
  }
  std::vector<uint8_t> ogg;
  if (!EncodeOggVorbis(RenderRecipe(recipe), recipe.channels, recipe.rate, recipe.quality, ogg)) {
    fprintf(stderr, "mksound: %s: the encoder refused the sound\n", argv[1]);
    return 1;
  }
  // The sound goes to OUT.tmp first and is renamed onto the target only after the flush succeeds,
  // so a failed write does not replace OUT.ogg with a partial file.
  const std::string tmp = std::string(argv[2]) + ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary);
    out.write(reinterpret_cast<const char*>(ogg.data()), static_cast<std::streamsize>(ogg.size()));
    if (!out.flush()) {
      fprintf(stderr, "mksound: %s: cannot write\n", argv[2]);
      return 1;
    }
  }
  // A failed rename gives exit status 1 with no message.
  return std::rename(tmp.c_str(), argv[2]) == 0 ? 0 : 1;
}
