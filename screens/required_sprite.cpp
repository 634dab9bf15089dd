/*
 * Looks sprites up in the atlas, with a null result when there is no atlas or no such name, and
 * the size helpers take that null directly.
 */
#include "screens/required_sprite.h"

#include <cstdio>
#include <set>

#include "engine/render/sprite_atlas.h"

Sprite* GetRequiredSprite(const std::string& name) {
  Sprite* sprite = SpriteAtlas::instance ? SpriteAtlas::instance->GetSprite(name) : nullptr;
  if (sprite) return sprite;
  // Shared by every call in the process; insert returns false for a name already reported, so
  // repeat misses print nothing.
  static std::set<std::string> reported;
  if (reported.insert(name).second) {
    std::fprintf(stderr, "olvani: the sprite \"%s\" is missing; what shows it is left out\n", name.c_str());
  }
  return nullptr;
}

float SpriteWidth(const Sprite* sprite) { return sprite ? sprite->width : 0.0f; }

float SpriteHeight(const Sprite* sprite) { return sprite ? sprite->height : 0.0f; }
