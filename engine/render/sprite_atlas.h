#pragma once
// Pictures by sprite name. Every ".atl" file under "content/atlases/" names
// rectangles on a texture; a name no atlas defines is taken as a whole
// texture of that name. Sprites are made once and never deleted before
// shut-down, so holders keep plain pointers.
#include <cstddef>
#include <map>
#include <string>
#include <vector>

struct Texture;

struct Sprite {
  std::string name;  // the sprite's own name
  std::string textureName;
  Texture* texture = nullptr;  // null until first use
  // The pixel rectangle x, y, w, h until first use; from then on texture
  // coordinates, divided by the texture's (padded) size.
  float u0 = 0;
  float v0 = 0;
  float u1 = 0;
  float v1 = 0;
  float width = 0;  // pixels: the default size of whatever draws it
  float height = 0;
};

// One "Tex" entry of an atlas file.
struct AtlasEntry {
  std::string name;
  std::string textureName;
  float x = 0;
  float y = 0;
  float w = 0;
  float h = 0;
};

// Reads the words of one atlas file: "Atlas <texture>" sets the texture of
// the entries after it, "Tex <name> <word> <x> <y> <w> <h>" adds one; other
// words are skipped. Numbers are read the same in every locale. False when a
// number cannot be read: that entry is kept with what was read (the rest 0)
// and the rest of the text is ignored.
bool ReadAtlasText(const std::string& text, std::vector<AtlasEntry>& entries);

class SpriteAtlas {
 public:
  static SpriteAtlas* instance;
  // Makes the one instance when there is none.
  static SpriteAtlas* Create();
  SpriteAtlas();
  ~SpriteAtlas();
  SpriteAtlas(const SpriteAtlas&) = delete;
  SpriteAtlas& operator=(const SpriteAtlas&) = delete;

  // Reads every atlas file, in path order; the first definition of a name wins.
  void LoadAtlases();
  // The sprite, with its texture loaded; null when the texture cannot be had
  // (a later call tries again).
  Sprite* GetSprite(const std::string& name);
  // The sprite's texture loaded: on its first use, or decoded again when the
  // last screen unloaded it. False when the texture cannot be had (a later
  // call tries again).
  bool LoadTexture(Sprite& sprite);
  // The texture that holds the named sprite, or the name itself.
  std::string GetTextureName(const std::string& name) const;
  size_t GetCount() const { return sprites.size(); }

 private:
  std::map<std::string, Sprite> sprites;
};
