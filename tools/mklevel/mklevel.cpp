// mklevel CATALOGUE RECIPE LEVEL.dat BACKGROUND.svg : turns a level recipe
// (content/levels/lvl_SS_LL.txt) into the level text the game reads and the
// SVG of its full-screen background, whose base name names it in the level.
// The recipe words are documented in content/levels/README.md.
#include <cstdio>
#include <fstream>
#include <string>

#include "background.h"
#include "catalogue.h"
#include "level_writer.h"
#include "recipe.h"

namespace {

// Strips the folder and the last extension: "out/lvl_01_02.dat" gives "lvl_01_02".
std::string BaseName(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const size_t dot = name.find_last_of('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

// Writes to PATH.tmp and renames it over PATH, so a failed write leaves any earlier file in place;
// both failures print the same message.
bool WriteFile(const std::string& path, const std::string& text) {
  const std::string tmp = path + ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    if (!out.flush()) {
      fprintf(stderr, "mklevel: cannot write %s\n", path.c_str());
      return false;
    }
  }
  if (std::rename(tmp.c_str(), path.c_str()) != 0) {
    fprintf(stderr, "mklevel: cannot write %s\n", path.c_str());
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  // Exit code 2 means wrong arguments; every later failure exits with 1 after the step that failed
  // has reported it, and later files are not written.
  if (argc != 5) {
    fprintf(stderr, "usage: mklevel CATALOGUE RECIPE LEVEL.dat BACKGROUND.svg\n");
    return 2;
  }
  Catalogue catalogue;
  if (!catalogue.Load(argv[1])) return 1;
  LevelRecipe recipe;
  if (!ReadRecipe(argv[2], catalogue, recipe)) return 1;
  const std::string levelName = BaseName(argv[3]);
  char expected[32];
  // The level file's name must match the recipe's level line: stage 1, level 2 requires lvl_01_02.
  snprintf(expected, sizeof expected, "lvl_%02d_%02d", recipe.stage, recipe.level);
  if (levelName != expected) {
    fprintf(stderr, "%s: the recipe is for %s, not %s\n", argv[2], expected, levelName.c_str());
    return 1;
  }
  LevelWriter writer(recipe);
  if (!writer.Arrange(argv[2])) return 1;
  // ReadRecipe succeeds only after finding the recipe's land in the catalogue, so FindLand does
  // not return null here.
  const std::string background = BackgroundSvg(*catalogue.FindLand(recipe.land), recipe, writer.Edges(), writer.Order());
  if (background.empty()) return 1;
  const std::string recipeName = BaseName(argv[2]) + ".txt";
  // The level is written first and names the background by its base name; if the background then
  // fails to write, the new level text stays.
  if (!WriteFile(argv[3], writer.Text(BaseName(argv[4]), recipeName))) return 1;
  return WriteFile(argv[4], background) ? 0 : 1;
}
