#pragma once
// A font recipe of content/fonts/: which TrueType faces to bake and how.
//   face = DejaVuSans-Bold.ttf      the main face, found under the font folders
//   fallback = DejaVuSans.ttf       faces for characters the main one lacks (repeatable)
//   texture = 1024                  square power-of-two texture; a line cell is texture / 32 px
//   pixels = 22                     the face's pixel size
//   outline = 2                     dark outline in pixels (0 = none)
//   shadow = 2                      dark drop shadow offset in pixels (0 = none)
// ";" starts a comment.
#include <string>
#include <vector>

struct FontRecipe {
  std::string face;
  std::vector<std::string> fallbacks;
  int texture = 1024;
  int pixels = 22;
  int outline = 0;
  int shadow = 0;
};

// False with a message on stderr when the file is missing or a line is wrong.
bool ReadFontRecipe(const std::string& path, FontRecipe* recipe);
