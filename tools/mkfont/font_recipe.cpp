/*
 * Reads a font recipe into a FontRecipe: each line loses everything from ';' on, is trimmed, split
 * at its first '=' and handed to ApplyLine, and the first bad line, like a missing face, stops the
 * read with a message on stderr.
 */
#include "tools/mkfont/font_recipe.h"

#include <cstdio>
#include <fstream>

#include "engine/data/numbers.h"
#include "engine/data/text_utils.h"

namespace {

std::string Trimmed(std::string s) {
  Trim(s);
  return s;
}

// Writes *out only when the text parses and lies in low..high, so a rejected line leaves the
// earlier value in place.
bool SetNumber(const std::string& value, int low, int high, int* out) {
  int n = 0;
  if (!TryParseInt(value, n) || n < low || n > high) return false;
  *out = n;
  return true;
}

bool ApplyLine(const std::string& key, const std::string& value, FontRecipe* r) {
  if (key == "face") return !(r->face = value).empty();
  if (key == "fallback") {
    r->fallbacks.push_back(value);
    return !value.empty();
  }
  // A power of two has a single bit set, so n & (n - 1) is zero: 1024 & 1023 = 0 passes, 1000 &
  // 999 = 992 fails.
  if (key == "texture") return SetNumber(value, 64, 4096, &r->texture) && (r->texture & (r->texture - 1)) == 0;
  if (key == "pixels") return SetNumber(value, 4, 256, &r->pixels);
  if (key == "outline") return SetNumber(value, 0, 8, &r->outline);
  if (key == "shadow") return SetNumber(value, 0, 8, &r->shadow);
  return false;
}

}  // namespace

bool ReadFontRecipe(const std::string& path, FontRecipe* recipe) {
  std::ifstream in(path);
  if (!in) {
    fprintf(stderr, "mkfont: %s: cannot read the recipe\n", path.c_str());
    return false;
  }
  std::string line;
  // The counter runs over every line, blank and comment ones too, so the message names the line as
  // it stands in the file.
  for (int number = 1; std::getline(in, line); ++number) {
    line = Trimmed(line.substr(0, line.find(';')));
    if (line.empty()) continue;
    const size_t eq = line.find('=');
    // Keys not given keep what the recipe already held; a repeated key overwrites, except
    // fallback, which adds.
    if (eq == std::string::npos || !ApplyLine(Trimmed(line.substr(0, eq)), Trimmed(line.substr(eq + 1)), recipe)) {
      fprintf(stderr, "mkfont: %s:%d: not a valid recipe line: %s\n", path.c_str(), number, line.c_str());
      return false;
    }
  }
  if (recipe->face.empty()) {
    fprintf(stderr, "mkfont: %s: no face given\n", path.c_str());
    return false;
  }
  return true;
}
