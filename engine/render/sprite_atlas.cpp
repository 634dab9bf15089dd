/*
 * Builds the sprite map in two stages. LoadAtlases parses every atlas file with ReadAtlasText and
 * stores each rectangle, still in pixels. GetSprite and LoadTexture then attach the texture on
 * first use and convert the rectangle to texture coordinates. A name no atlas defines gets a
 * whole-texture sprite the first time it is asked for. LoadAtlases must run before such a look-up,
 * because try_emplace keeps whichever entry came first.
 */
#include "engine/render/sprite_atlas.h"

#include <cstdio>
#include <locale>
#include <sstream>

#include "engine/data/vfs.h"
#include "engine/platform/utf.h"
#include "engine/render/texture_manager.h"

SpriteAtlas* SpriteAtlas::instance = nullptr;

bool ReadAtlasText(const std::string& text, std::vector<AtlasEntry>& entries) {
  // The mark is dropped so that the first word can compare equal to "Atlas" or "Tex".
  std::istringstream in(std::string(WithoutUtf8Mark(text)));
  in.imbue(std::locale::classic());  // "10.5" is ten and a half everywhere
  std::string texture;
  std::string word;
  while (in >> word) {
    if (word == "Atlas") {
      in >> texture;
    } else if (word == "Tex") {
      AtlasEntry entry;
      std::string ignored;
      // A "Tex" at the very end of the text ends reading and still returns true.
      if (!(in >> entry.name)) break;
      entry.textureName = texture;
      // Short-circuiting stops at the first read that fails, so every later field keeps its
      // default 0.
      const bool complete = (in >> ignored) && (in >> entry.x) && (in >> entry.y) && (in >> entry.w) &&
                            (in >> entry.h);
      if (!complete) {
        // A failed read stores 0 in the number it was reading.
        entries.push_back(entry);
        return false;
      }
      entries.push_back(entry);
    }
  }
  return true;
}

SpriteAtlas* SpriteAtlas::Create() {
  // The constructor stores itself in instance, so the result of new needs no other holder.
  if (!instance) new SpriteAtlas;
  return instance;
}

SpriteAtlas::SpriteAtlas() { instance = this; }

SpriteAtlas::~SpriteAtlas() {
  // Only the registered instance clears the pointer.
  if (instance == this) instance = nullptr;
}

void SpriteAtlas::LoadAtlases() {
  Vfs* vfs = Vfs::instance;
  if (vfs == nullptr) return;
  for (VfsEntry* file : vfs->ListFiles("content/atlases/", ".atl")) {
    uint32_t size = 0;
    const uint8_t* data = vfs->GetFile(file->baseName.c_str(), &size);
    if (data == nullptr) continue;
    // The bytes are copied into a string before Release, so parsing does not depend on the Vfs
    // buffer.
    const std::string text(reinterpret_cast<const char*>(data), size);
    vfs->Release(data);
    std::vector<AtlasEntry> entries;
    // The entries read before the failure are still turned into sprites.
    if (!ReadAtlasText(text, entries)) {
      fprintf(stderr, "olvani: %s: a number cannot be read; the rest of the atlas is ignored\n",
              file->baseName.c_str());
    }
    for (const AtlasEntry& e : entries) {
      Sprite sprite;
      sprite.name = e.name;
      sprite.textureName = e.textureName;
      // x, y, w, h are parked in u0..v1 until LoadTexture converts them; width and height keep the
      // pixel size.
      sprite.u0 = e.x;
      sprite.v0 = e.y;
      sprite.u1 = e.w;
      sprite.v1 = e.h;
      sprite.width = e.w;
      sprite.height = e.h;
      sprites.try_emplace(e.name, sprite);  // the first definition wins
    }
  }
}

namespace {

// A non-positive size yields 0 instead of dividing by it.
float Ratio(float value, int32_t size) { return size > 0 ? value / static_cast<float>(size) : 0.0f; }

// The pixel rectangle x, y, w, h in u0..v1 becomes texture coordinates.
void ToTextureCoordinates(Sprite& s) {
  const Texture& t = *s.texture;
  const float x = s.u0, y = s.v0, w = s.u1, h = s.v1;
  s.u0 = Ratio(x, t.textureWidth);
  s.v0 = Ratio(y, t.textureHeight);
  // The far edge is x + w: with x 64, w 128 and a texture width of 512, u0 is 0.125 and u1 is
  // 0.375.
  s.u1 = Ratio(x + w, t.textureWidth);
  s.v1 = Ratio(y + h, t.textureHeight);
}

}  // namespace

Sprite* SpriteAtlas::GetSprite(const std::string& name) {
  TextureManager* textures = TextureManager::instance;
  if (textures == nullptr) return nullptr;
  auto found = sprites.find(name);
  if (found == sprites.end()) {
    // An undefined name falls back to a texture of the same name, without mipmaps.
    Texture* t = textures->GetTexture(name.c_str(), false);
    if (t == nullptr) return nullptr;
    Sprite whole;
    whole.name = name;
    whole.textureName = name;
    whole.texture = t;
    // The image size is divided by the padded texture size, so an image 300 wide on a texture 512
    // wide gives u1 of about 0.586. u0 and v0 stay 0.
    whole.u1 = Ratio(static_cast<float>(t->imageWidth), t->textureWidth);
    whole.v1 = Ratio(static_cast<float>(t->imageHeight), t->textureHeight);
    whole.width = static_cast<float>(t->imageWidth);
    whole.height = static_cast<float>(t->imageHeight);
    // std::map nodes do not move, so the returned pointer stays valid as more sprites are added.
    return &sprites.emplace(name, whole).first->second;
  }
  return LoadTexture(found->second) ? &found->second : nullptr;
}

bool SpriteAtlas::LoadTexture(Sprite& s) {
  TextureManager* textures = TextureManager::instance;
  if (textures == nullptr) return false;
  // The conversion runs once, when the texture is attached. If GetTexture fails, the rectangle
  // stays in pixels for the next try.
  if (s.texture == nullptr) {
    Texture* t = textures->GetTexture(s.textureName.c_str(), false);
    if (t == nullptr) return false;
    s.texture = t;
    ToTextureCoordinates(s);
  } else if (s.texture->Has(TextureFlag::Unloaded)) {
    textures->Reload(s.texture);
  }
  return true;
}

std::string SpriteAtlas::GetTextureName(const std::string& name) const {
  auto found = sprites.find(name);
  return found == sprites.end() ? name : found->second.textureName;
}
