// mkatlas OUT_FOLDER ATLAS SPRITE.png... : packs sprite pictures into square
// power-of-two pages (1024, or 2048 when a sprite needs it) and writes the
// pages as ATLAS_0.png, ATLAS_1.png, ... and the atlas file ATLAS.atl that
// the game reads:
//     Atlas ATLAS_0
//     Tex cursor 0 2 2 32 32
// A sprite is named after its file. Names must be unique, at most 23
// characters and free of white space; the tool refuses anything else.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/render/image_decode.h"
#include "engine/render/image_encode.h"

namespace {

constexpr size_t kMaxName = 23;
constexpr uint32_t kPageSides[] = {1024, 2048};
// Each sprite sits in a cell with this margin on every side; the first ring
// of the margin repeats the sprite's edge so that filtering never pulls in a
// neighbour or a transparent seam.
constexpr uint32_t kMargin = 2;

struct PackedSprite {
  std::string name;
  DecodedImage image;
  uint32_t page = 0;
  uint32_t x = 0;  // top-left pixel of the picture on its page
  uint32_t y = 0;
};

std::string SpriteName(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  if (name.size() > 4 && name.compare(name.size() - 4, 4, ".png") == 0) name.resize(name.size() - 4);
  return name;
}

bool ValidName(const std::string& name) {
  if (name.empty() || name.size() > kMaxName) return false;
  return std::none_of(name.begin(), name.end(), [](char c) { return c <= ' '; });
}

bool LoadSprite(const std::string& path, PackedSprite& sprite) {
  sprite.name = SpriteName(path);
  if (!ValidName(sprite.name)) {
    fprintf(stderr, "mkatlas: %s: a sprite name must have 1 to %zu characters and no spaces\n", path.c_str(),
            kMaxName);
    return false;
  }
  std::vector<uint8_t> bytes;
  if (!ReadImageFile(path, bytes)) {
    fprintf(stderr, "mkatlas: %s: cannot read the file\n", path.c_str());
    return false;
  }
  DecodeOptions exact;
  exact.exactSize = true;
  if (!DecodePng(bytes.data(), bytes.size(), sprite.image, exact)) {
    fprintf(stderr, "mkatlas: %s: %s\n", path.c_str(), sprite.image.error.c_str());
    return false;
  }
  return true;
}

// Shelf packing, tallest first: sprites fill a row left to right, a row as
// tall as its first sprite; a full page opens the next one.
uint32_t Pack(std::vector<PackedSprite*>& order, uint32_t side) {
  std::sort(order.begin(), order.end(), [](const PackedSprite* a, const PackedSprite* b) {
    if (a->image.imageHeight != b->image.imageHeight) return a->image.imageHeight > b->image.imageHeight;
    if (a->image.imageWidth != b->image.imageWidth) return a->image.imageWidth > b->image.imageWidth;
    return a->name < b->name;
  });
  uint32_t page = 0, x = 0, y = 0, shelf = 0;
  for (PackedSprite* s : order) {
    const uint32_t w = s->image.imageWidth + 2 * kMargin;
    const uint32_t h = s->image.imageHeight + 2 * kMargin;
    if (x + w > side) {
      x = 0;
      y += shelf;
      shelf = 0;
    }
    if (y + h > side) {
      ++page;
      x = y = shelf = 0;
    }
    s->page = page;
    s->x = x + kMargin;
    s->y = y + kMargin;
    x += w;
    shelf = std::max(shelf, h);
  }
  return order.empty() ? 0 : page + 1;
}

// Copies the sprite onto the page and repeats its edge pixels one ring out.
void Blit(const PackedSprite& s, std::vector<uint8_t>& page, uint32_t side) {
  const DecodedImage& image = s.image;
  const int w = static_cast<int>(image.imageWidth);
  const int h = static_cast<int>(image.imageHeight);
  for (int y = -1; y <= h; ++y) {
    const int sy = std::clamp(y, 0, h - 1);
    for (int x = -1; x <= w; ++x) {
      const int sx = std::clamp(x, 0, w - 1);
      const uint8_t* from = image.pixels + (size_t(sy) * w + sx) * 4;
      const size_t to = (size_t(int(s.y) + y) * side + size_t(int(s.x) + x)) * 4;
      memcpy(&page[to], from, 4);
    }
  }
}

std::string PageName(const std::string& atlas, uint32_t page) { return atlas + "_" + std::to_string(page); }

bool WritePages(const std::vector<PackedSprite>& sprites, const std::string& folder, const std::string& atlas,
                uint32_t pages, uint32_t side) {
  for (uint32_t p = 0; p < pages; ++p) {
    std::vector<uint8_t> pixels(size_t{side} * side * 4, 0);
    for (const PackedSprite& s : sprites) {
      if (s.page == p) Blit(s, pixels, side);
    }
    PngPicture picture;
    picture.samples = pixels.data();
    picture.width = picture.height = side;
    picture.pitch = size_t{side} * 4;
    picture.bgr = true;
    std::vector<uint8_t> file;
    const std::string path = folder + "/" + PageName(atlas, p) + ".png";
    if (!EncodePng(picture, file) || !WriteImageFile(path, file)) {
      fprintf(stderr, "mkatlas: %s: cannot write the page\n", path.c_str());
      return false;
    }
  }
  // Pages left from an earlier, larger run would shadow nothing but waste space.
  for (uint32_t p = pages;; ++p) {
    const std::string stale = folder + "/" + PageName(atlas, p) + ".png";
    if (remove(stale.c_str()) != 0) break;
  }
  return true;
}

bool WriteAtlasFile(const std::vector<PackedSprite>& sprites, const std::string& folder, const std::string& atlas,
                    uint32_t pages) {
  std::string text;
  for (uint32_t p = 0; p < pages; ++p) {
    text += "Atlas " + PageName(atlas, p) + "\n";
    for (const PackedSprite& s : sprites) {
      if (s.page != p) continue;
      text += "Tex " + s.name + " 0 " + std::to_string(s.x) + " " + std::to_string(s.y) + " " +
              std::to_string(s.image.imageWidth) + " " + std::to_string(s.image.imageHeight) + "\n";
    }
  }
  const std::string path = folder + "/" + atlas + ".atl";
  if (!WriteImageFile(path, std::vector<uint8_t>(text.begin(), text.end()))) {
    fprintf(stderr, "mkatlas: %s: cannot write the atlas\n", path.c_str());
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    fprintf(stderr, "usage: mkatlas OUT_FOLDER ATLAS SPRITE.png...\n");
    return 2;
  }
  const std::string folder = argv[1];
  const std::string atlas = argv[2];
  if (!ValidName(PageName(atlas, 99))) {
    fprintf(stderr, "mkatlas: %s: the atlas name is too long for its page names\n", atlas.c_str());
    return 1;
  }
  std::vector<PackedSprite> sprites(static_cast<size_t>(argc - 3));
  for (int i = 3; i < argc; ++i) {
    if (!LoadSprite(argv[i], sprites[static_cast<size_t>(i - 3)])) return 1;
  }
  std::sort(sprites.begin(), sprites.end(), [](const PackedSprite& a, const PackedSprite& b) { return a.name < b.name; });
  for (size_t i = 1; i < sprites.size(); ++i) {
    if (sprites[i].name == sprites[i - 1].name) {
      fprintf(stderr, "mkatlas: %s: the sprite name is used twice\n", sprites[i].name.c_str());
      return 1;
    }
  }
  uint32_t largest = 0;
  for (const PackedSprite& s : sprites) largest = std::max({largest, s.image.imageWidth, s.image.imageHeight});
  uint32_t side = 0;
  for (uint32_t candidate : kPageSides) {
    if (side == 0 && largest + 2 * kMargin <= candidate) side = candidate;
  }
  if (side == 0) {
    fprintf(stderr, "mkatlas: a sprite is larger than the largest page (%u)\n", kPageSides[1]);
    return 1;
  }
  std::vector<PackedSprite*> order;
  for (PackedSprite& s : sprites) order.push_back(&s);
  const uint32_t pages = Pack(order, side);
  return WritePages(sprites, folder, atlas, pages, side) && WriteAtlasFile(sprites, folder, atlas, pages) ? 0 : 1;
}
