// mkfont RECIPE NAME OUT_DIR [--strings DIR]... [--fonts-dir DIR]...
// Bakes the bitmap font NAME from the TrueType faces of a recipe: writes
// OUT_DIR/NAME.bmf and its glyph texture OUT_DIR/NAME_glyphs.png (square,
// power of two, white glyphs with coverage as alpha, dark outline or shadow
// when asked for). The glyph set is ASCII, Latin-1, common typographic marks
// and every character of the texts in the string files under each --strings
// folder; a text character that no face has is an error.
//
// What the game's text code expects of the glyphs: the pen advances by the
// drawn width, so each glyph's rectangle is its whole advance cell; every cell
// is one line high (texture / 32 pixels, drawn 2 x size units) with the
// capitals centred in it; the space's record is half its advance, with the
// whole advance left blank; 4-pixel gutters keep mipmaps from bleeding.
#include <ft2build.h>
#include FT_FREETYPE_H
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "engine/platform/utf.h"
#include "engine/render/bmf_file.h"
#include "tools/mkfont/font_recipe.h"

namespace fs = std::filesystem;

namespace {

constexpr int kGutter = 4;

struct Options {
  std::string recipePath, name, outDir;
  std::vector<std::string> stringDirs;
  std::vector<std::string> fontDirs;
};

// One rendered glyph before packing: coverage 0..1, cell-sized.
struct Cell {
  uint32_t code = 0;
  int width = 0, advance = 0;
  std::vector<float> fill;  // width x cellHeight
  int x = 0, y = 0;         // place on the texture
};

bool ParseOptions(int argc, char** argv, Options* o) {
  if (argc < 4) return false;
  o->recipePath = argv[1];
  o->name = argv[2];
  o->outDir = argv[3];
  for (int i = 4; i < argc; ++i) {
    const std::string arg = argv[i];
    if (i + 1 >= argc) return false;
    if (arg == "--strings") o->stringDirs.push_back(argv[++i]);
    else if (arg == "--fonts-dir") o->fontDirs.push_back(argv[++i]);
    else return false;
  }
  if (o->fontDirs.empty()) o->fontDirs = {"/usr/share/fonts", "/usr/local/share/fonts"};
  return true;
}

std::string FindFontFile(const std::string& file, const std::vector<std::string>& dirs) {
  if (fs::path(file).is_absolute()) return fs::exists(file) ? file : "";
  for (const std::string& dir : dirs) {
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) continue;
    for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
      if (it->path().filename() == file) return it->path().string();
    }
  }
  return "";
}

// Every code unit of the texts (values after "=") of the string files.
bool CollectStringCharacters(const std::string& dir, std::set<uint32_t>* out) {
  std::error_code ec;
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(dir, ec))
    if (entry.path().extension() == ".txt") files.push_back(entry.path());
  if (ec) {
    fprintf(stderr, "mkfont: %s: cannot list the string files\n", dir.c_str());
    return false;
  }
  for (const fs::path& path : files) {
    std::ifstream in(path, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
      line = line.substr(0, line.find(';'));
      const size_t eq = line.find('=');
      if (eq == std::string::npos) continue;
      for (char16_t unit : Utf8ToUtf16(line.substr(eq + 1))) {
        if (unit >= 0xD800 && unit <= 0xDFFF) {
          fprintf(stderr, "mkfont: %s: a character outside the 16-bit range cannot be drawn\n", path.c_str());
          return false;
        }
        if (unit >= 32 && unit != 0xFEFF) out->insert(unit);
      }
    }
  }
  return true;
}

std::set<uint32_t> BaseCharacters() {
  std::set<uint32_t> set;
  for (uint32_t c = 32; c < 127; ++c) set.insert(c);
  for (uint32_t c = 160; c < 256; ++c) set.insert(c);
  for (uint32_t c : {0x2013u, 0x2014u, 0x2018u, 0x2019u, 0x201Cu, 0x201Du, 0x2022u, 0x2026u, 0x20ACu})
    set.insert(c);
  return set;
}

class Faces {
 public:
  ~Faces() {
    for (FT_Face f : faces_) FT_Done_Face(f);
    if (library_) FT_Done_FreeType(library_);
  }
  bool Open(const FontRecipe& recipe, const std::vector<std::string>& dirs) {
    if (FT_Init_FreeType(&library_) != 0) return false;
    std::vector<std::string> names = {recipe.face};
    names.insert(names.end(), recipe.fallbacks.begin(), recipe.fallbacks.end());
    for (const std::string& name : names) {
      const std::string path = FindFontFile(name, dirs);
      FT_Face face = nullptr;
      if (path.empty() || FT_New_Face(library_, path.c_str(), 0, &face) != 0) {
        fprintf(stderr, "mkfont: %s: font face not found (install fonts-dejavu-core)\n", name.c_str());
        return false;
      }
      FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(recipe.pixels));
      faces_.push_back(face);
    }
    return true;
  }
  // The first face that has the character, rendered; null when none has it.
  FT_GlyphSlot Render(uint32_t code) {
    for (FT_Face face : faces_) {
      if (FT_Get_Char_Index(face, code) == 0) continue;
      if (FT_Load_Char(face, code, FT_LOAD_RENDER) != 0) continue;
      return face->glyph;
    }
    return nullptr;
  }
  FT_Face Main() const { return faces_.front(); }

 private:
  FT_Library library_ = nullptr;
  std::vector<FT_Face> faces_;
};

// Makes the cell of one glyph: its whole advance (widened by ink, rim and
// shadow that hang over either side), one line high.
Cell MakeCell(uint32_t code, FT_GlyphSlot slot, int cellHeight, int baseline, const FontRecipe& recipe) {
  const FT_Bitmap& bm = slot->bitmap;
  const int advance = static_cast<int>((slot->advance.x + 32) >> 6);
  // Half an outline may be cut where two letters meet: their rims touch
  // there anyway, and wider cells would space the letters out.
  const int rim = (recipe.outline + 1) / 2;
  const int inkLeft = slot->bitmap_left - rim;
  const int inkRight = slot->bitmap_left + static_cast<int>(bm.width) + rim + recipe.shadow;
  const int left = std::min(0, inkLeft);
  Cell cell;
  cell.code = code;
  cell.advance = advance;
  cell.width = std::max(advance, inkRight) - left;
  cell.fill.assign(static_cast<size_t>(cell.width) * cellHeight, 0.0f);
  const int x0 = slot->bitmap_left - left;
  const int y0 = baseline - slot->bitmap_top;
  for (unsigned row = 0; row < bm.rows; ++row) {
    const int y = y0 + static_cast<int>(row);
    if (y < 0 || y >= cellHeight) continue;
    for (unsigned col = 0; col < bm.width; ++col) {
      const int x = x0 + static_cast<int>(col);
      cell.fill[static_cast<size_t>(y) * cell.width + x] = bm.buffer[row * bm.pitch + col] / 255.0f;
    }
  }
  return cell;
}

// The space: blank, its record half the advance, the whole advance reserved.
Cell MakeSpaceCell(FT_GlyphSlot slot, int cellHeight) {
  Cell cell;
  cell.code = 32;
  cell.advance = static_cast<int>((slot->advance.x + 32) >> 6);
  cell.width = (cell.advance + 1) / 2;
  cell.fill.assign(static_cast<size_t>(cell.width * 2) * cellHeight, 0.0f);
  return cell;
}

int CellSpan(const Cell& c) { return c.code == 32 ? c.width * 2 : c.width; }

bool Pack(std::vector<Cell>& cells, int texture, int cellHeight) {
  int x = kGutter, y = kGutter;
  for (Cell& c : cells) {
    if (x + CellSpan(c) + kGutter > texture) {
      x = kGutter;
      y += cellHeight + kGutter;
    }
    if (y + cellHeight + kGutter > texture) return false;
    c.x = x;
    c.y = y;
    x += CellSpan(c) + kGutter;
  }
  return true;
}

// Coverage grown by a disk of the given radius, anti-aliased at its rim.
std::vector<float> Dilate(const std::vector<float>& src, int w, int h, int radius) {
  const int reachOut = radius + 1, side = 2 * reachOut + 1;
  std::vector<float> kernel(static_cast<size_t>(side) * side);
  for (int dy = -reachOut; dy <= reachOut; ++dy)
    for (int dx = -reachOut; dx <= reachOut; ++dx)
      kernel[static_cast<size_t>(dy + reachOut) * side + dx + reachOut] = std::clamp(
          static_cast<float>(radius) + 0.5f - std::sqrt(static_cast<float>(dx * dx + dy * dy)), 0.0f, 1.0f);
  std::vector<float> out(src.size(), 0.0f);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const float value = src[static_cast<size_t>(y) * w + x];
      if (value <= 0) continue;
      for (int dy = -reachOut; dy <= reachOut; ++dy) {
        const int ty = y + dy;
        if (ty < 0 || ty >= h) continue;
        for (int dx = -reachOut; dx <= reachOut; ++dx) {
          const int tx = x + dx;
          if (tx < 0 || tx >= w) continue;
          float& dst = out[static_cast<size_t>(ty) * w + tx];
          dst = std::max(dst, value * kernel[static_cast<size_t>(dy + reachOut) * side + dx + reachOut]);
        }
      }
    }
  return out;
}

// Whole-texture layers: white fill over a dark outline and shadow.
void Compose(const std::vector<Cell>& cells, const FontRecipe& recipe, int cellHeight, std::vector<uint8_t>* rgba) {
  const int t = recipe.texture;
  std::vector<float> fill(static_cast<size_t>(t) * t, 0.0f);
  for (const Cell& c : cells)
    for (int y = 0; y < cellHeight; ++y)
      for (int x = 0; x < c.width; ++x)
        fill[static_cast<size_t>(c.y + y) * t + c.x + x] = c.fill.empty() ? 0 : c.fill[static_cast<size_t>(y) * c.width + x];
  std::vector<float> dark(fill.size(), 0.0f);
  const std::vector<float> body = recipe.outline > 0 ? Dilate(fill, t, t, recipe.outline) : fill;
  if (recipe.outline > 0) dark = body;
  if (recipe.shadow > 0) {
    const int d = recipe.shadow;
    for (int y = d; y < t; ++y)
      for (int x = d; x < t; ++x) {
        float& px = dark[static_cast<size_t>(y) * t + x];
        px = std::max(px, 0.6f * body[static_cast<size_t>(y - d) * t + (x - d)]);
      }
  }
  const bool hasDark = recipe.outline > 0 || recipe.shadow > 0;
  rgba->assign(fill.size() * 4, 0);
  for (size_t i = 0; i < fill.size(); ++i) {
    const float f = fill[i], a = f + dark[i] * (1 - f);
    const float white = a > 0 ? f / a : (hasDark ? 0.0f : 1.0f);
    const uint8_t level = static_cast<uint8_t>(std::lround(white * 255));
    (*rgba)[i * 4 + 0] = (*rgba)[i * 4 + 1] = (*rgba)[i * 4 + 2] = level;
    (*rgba)[i * 4 + 3] = static_cast<uint8_t>(std::lround(a * 255));
  }
}

bool WritePng(const std::string& path, const std::vector<uint8_t>& rgba, int size) {
  FILE* file = fopen(path.c_str(), "wb");
  if (!file) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  bool ok = png && info && setjmp(png_jmpbuf(png)) == 0;
  if (ok) {
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(size), static_cast<png_uint_32>(size), 8, PNG_COLOR_TYPE_RGBA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < size; ++y)
      png_write_row(png, const_cast<png_bytep>(&rgba[static_cast<size_t>(y) * size * 4]));
    png_write_end(png, nullptr);
  }
  png_destroy_write_struct(&png, &info);
  return fclose(file) == 0 && ok;
}

bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out.flush());
}

BmfFile Records(const std::vector<Cell>& cells, const std::string& textureName, int cellHeight) {
  BmfFile file;
  file.textureName = textureName;
  for (const Cell& c : cells) {
    BmfGlyphRecord r;
    r.code = c.code;
    r.x = c.x;
    r.y = c.y;
    r.w = c.width;
    r.h = cellHeight;
    r.xAdvance = c.advance;
    file.glyphs.push_back(r);
  }
  return file;
}

int Bake(const Options& o) {
  FontRecipe recipe;
  if (!ReadFontRecipe(o.recipePath, &recipe)) return 1;
  std::set<uint32_t> wanted;
  for (const std::string& dir : o.stringDirs)
    if (!CollectStringCharacters(dir, &wanted)) return 1;
  const std::set<uint32_t> textChars = wanted;
  const std::set<uint32_t> base = BaseCharacters();
  wanted.insert(base.begin(), base.end());

  Faces faces;
  if (!faces.Open(recipe, o.fontDirs)) return 1;
  const int cellHeight = recipe.texture / 32;
  FT_GlyphSlot capital = faces.Render('H');
  const int capHeight = capital ? capital->bitmap_top : recipe.pixels * 7 / 10;
  const int baseline = (cellHeight + capHeight + 1) / 2;

  std::vector<Cell> cells;
  for (uint32_t code : wanted) {
    FT_GlyphSlot slot = faces.Render(code);
    if (!slot) {
      if (textChars.count(code)) {
        fprintf(stderr, "mkfont: %s: no face has a glyph for U+%04X used in the string files\n",
                o.recipePath.c_str(), code);
        return 1;
      }
      continue;
    }
    cells.push_back(code == 32 ? MakeSpaceCell(slot, cellHeight) : MakeCell(code, slot, cellHeight, baseline, recipe));
  }
  if (!Pack(cells, recipe.texture, cellHeight)) {
    fprintf(stderr, "mkfont: %s: %zu glyphs do not fit a %d-pixel texture\n", o.recipePath.c_str(), cells.size(),
            recipe.texture);
    return 1;
  }
  std::vector<uint8_t> rgba;
  Compose(cells, recipe, cellHeight, &rgba);
  const std::string textureName = o.name + "_glyphs";
  const std::string pngPath = o.outDir + "/" + textureName + ".png";
  const std::string bmfPath = o.outDir + "/" + o.name + ".bmf";
  std::error_code ec;
  fs::create_directories(o.outDir, ec);
  if (!WritePng(pngPath, rgba, recipe.texture) || !WriteFile(bmfPath, WriteBmfFile(Records(cells, textureName, cellHeight)))) {
    fprintf(stderr, "mkfont: cannot write %s\n", bmfPath.c_str());
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!ParseOptions(argc, argv, &options)) {
    fprintf(stderr, "usage: mkfont RECIPE NAME OUT_DIR [--strings DIR]... [--fonts-dir DIR]...\n");
    return 2;
  }
  return Bake(options);
}
