/*
 * Loads, unloads and reloads textures by name. A request goes through Load, which picks the name
 * variant, then LoadFile, which picks the extension, then DecodeAndCreate. A Target tells
 * DecodeAndCreate whether to fill a new record, refill an existing one, or fill the preload slot.
 * Records live in the map and are freed only by Remove or DeleteAll. Unloading releases just the
 * device texture and sets Unloaded, and Reload refills the same record. Preload runs on a loader
 * thread and touches only preloadRecord. FinishPreload, on the main thread, moves that record into
 * the map. AssertNoPreload checks that the map stays unchanged meanwhile.
 */
#include "engine/render/texture_manager.h"

#include <cassert>
#include <cstdio>
#include <cstring>

#include "engine/data/vfs.h"
#include "engine/render/image_decode.h"
#include "engine/render/renderer.h"

TextureManager* TextureManager::instance = nullptr;

namespace {

// The extensions tried, in order; "pvr" and "ktx" hold table places only.
constexpr int kLookupOrder[] = {ImageBp4, ImageJpa, ImageJpg, ImagePng, ImageTga};

void ReportFailure(const std::string& file, const std::string& what) {
  fprintf(stderr, "olvani: %s: %s\n", file.c_str(), what.c_str());
}

}  // namespace

TextureManager* TextureManager::Create() {
  if (!instance) new TextureManager;
  return instance;
}

TextureManager::TextureManager() { instance = this; }

TextureManager::~TextureManager() {
  // Device textures are released before the records that hold their handles are deleted.
  UnloadAll();
  DeleteAll();
  if (instance == this) instance = nullptr;
}

Texture* TextureManager::Find(const char* name) {
  if (name == nullptr) return nullptr;
  auto found = textures.find(name);
  return found == textures.end() ? nullptr : found->second;
}

Texture* TextureManager::GetTexture(const char* name, bool mipmaps) {
  if (name == nullptr) return nullptr;
  // An existing record is returned as is, and the mipmaps argument is then ignored.
  if (Texture* t = Find(name)) {
    if (t->Has(TextureFlag::Unloaded)) Reload(t);
    return t;
  }
  return Load(name, mipmaps, Target());
}

// The "_<name>_comp" variant first (unless the name starts with "_"), then
// the name; the record is always known by the plain name.
Texture* TextureManager::Load(const std::string& name, bool mipmaps, Target target) {
  if (name.empty()) return nullptr;
  if (name[0] != '_') {
    // For "menu" this tries "_menu_comp" first and then "menu". Either way the record is keyed
    // "menu".
    if (Texture* t = LoadFile("_" + name + "_comp", name, mipmaps, target)) {
      t->flags |= TextureFlag::Packed;
      return t;
    }
  }
  return LoadFile(name, name, mipmaps, target);
}

Texture* TextureManager::LoadFile(const std::string& fileName, const std::string& recordName, bool mipmaps,
                                  Target target) {
  Vfs* vfs = Vfs::instance;
  if (vfs == nullptr) return nullptr;
  for (int extension : kLookupOrder) {
    const std::string file = fileName + "." + kImageExtensions[extension];
    if (vfs->FindEntry(file.c_str()) == nullptr) continue;
    uint32_t size = 0;
    const uint8_t* data = vfs->GetFile(file.c_str(), &size);
    if (data == nullptr) {
      ReportFailure(file, "cannot read the file");
      // A file that exists but cannot be read ends the search; the next extension is not tried.
      return nullptr;
    }
    Texture* t = DecodeAndCreate(file, recordName, data, size, extension, mipmaps, target);
    vfs->Release(data);
    return t;  // the first existing file decides
  }
  return nullptr;
}

namespace {

void FillRecord(Texture* t, const DecodedImage& image, uint32_t flags) {
  t->imageWidth = static_cast<int32_t>(image.imageWidth);
  t->imageHeight = static_cast<int32_t>(image.imageHeight);
  t->textureWidth = static_cast<int32_t>(image.textureWidth);
  t->textureHeight = static_cast<int32_t>(image.textureHeight);
  t->format = image.format;
  t->handle = 0;
  t->pendingPixels.reset();
  t->flags = flags;
}

}  // namespace

Texture* TextureManager::DecodeAndCreate(const std::string& file, const std::string& recordName,
                                         const uint8_t* data, uint32_t size, int extension, bool mipmaps,
                                         Target target) {
  DecodeOptions options;
  // When borrowing, the pixels may point into data, which is released right after this call
  // returns.
  options.borrow = !target.preload;  // the device copies at once; a preload outlives the data
  DecodedImage image;
  if (!DecodeImage(extension, data, size, image, options)) {
    ReportFailure(file, image.error);
    return nullptr;
  }
  // A reload keeps the record's earlier flags, so Packed, Group and Mipmaps survive. Reload has
  // already cleared Unloaded.
  const bool reload = target.record != nullptr && !target.preload;
  uint32_t flags = 0;
  if (reload) {
    flags = target.record->flags;
  } else {
    if (image.packed) flags |= TextureFlag::Packed;
    if (image.hasAlpha) flags |= TextureFlag::HasAlpha;
    if (mipmaps) flags |= TextureFlag::Mipmaps;
    if (groupMode) flags |= TextureFlag::Group;
  }
  Texture* t = target.record ? target.record : NewRecord(recordName);
  // The old handle and any pending pixels are reset, whichever target is filled.
  FillRecord(t, image, flags);
  if (target.preload) {
    if (image.owned) {
      t->pendingPixels = std::move(image.owned);
    } else {
      // The copy covers the padded size: 512 × 256 pixels make 524288 bytes.
      const size_t bytes = size_t{image.textureWidth} * image.textureHeight * 4;
      t->pendingPixels.reset(new uint8_t[bytes]);
      memcpy(t->pendingPixels.get(), image.pixels, bytes);
    }
    return t;
  }
  // CreateTexture stores the device handle in t->handle, which stays 0 on failure.
  if (Renderer::instance) Renderer::instance->CreateTexture(t, image.pixels);
  if (t->handle != 0) return t;
  ReportFailure(file, "the device cannot create the texture");
  if (!reload) Remove(t);  // a reloaded record stays: sprites and fonts point at it
  return nullptr;
}

void TextureManager::AssertNoPreload() const {
  assert(!preloadInFlight && "a texture changed while a loader thread reads the texture map");
}

Texture* TextureManager::NewRecord(const std::string& name) {
  AssertNoPreload();
  // An existing record of that name is reused, not replaced.
  auto [entry, added] = textures.try_emplace(name, nullptr);
  if (added) {
    entry->second = new Texture;
    entry->second->name = name;
  }
  return entry->second;
}

Texture* TextureManager::CreateFromPixels(const char* name, int width, int height, int format, uint32_t flags,
                                          const void* pixels) {
  if (name == nullptr || width <= 0 || height <= 0 || pixels == nullptr || Renderer::instance == nullptr) {
    return nullptr;
  }
  Renderer* renderer = Renderer::instance;
  Texture* t = Find(name);
  // The old device texture is released before its handle is overwritten.
  if (t && t->handle) renderer->ReleaseTexture(t);
  if (t == nullptr) t = NewRecord(name);
  // The image and texture sizes are the same here, with no padding.
  t->imageWidth = t->textureWidth = width;
  t->imageHeight = t->textureHeight = height;
  t->format = format;
  t->flags = flags;
  t->handle = 0;
  t->pendingPixels.reset();
  if (renderer->IsNativeFormat(format)) {
    renderer->CreateTexture(t, pixels);
  } else {
    const size_t bytes = size_t(width) * size_t(height) * 4;
    std::unique_ptr<uint8_t[]> swapped(new uint8_t[bytes]);
    memcpy(swapped.get(), pixels, bytes);
    // Bytes 0 and 2 of each pixel are swapped, turning R,G,B,A into B,G,R,A: 10, 20, 30, 40
    // becomes 30, 20, 10, 40.
    for (size_t i = 0; i < bytes; i += 4) std::swap(swapped[i], swapped[i + 2]);
    renderer->CreateTexture(t, swapped.get());
  }
  if (t->handle != 0) return t;
  // On failure the record is deleted, even when it was reused.
  Remove(t);
  return nullptr;
}

void TextureManager::Remove(Texture* t) {
  if (t == nullptr) return;
  AssertNoPreload();
  // The map is keyed by name, so the record is found by comparing pointers.
  for (auto it = textures.begin(); it != textures.end(); ++it) {
    if (it->second != t) continue;
    if (t->handle && Renderer::instance) Renderer::instance->ReleaseTexture(t);
    textures.erase(it);
    delete t;
    return;
  }
}

void TextureManager::SetGroupMode() { groupMode = true; }

void TextureManager::Unload(Texture* t) {
  AssertNoPreload();
  if (t->handle && Renderer::instance) Renderer::instance->ReleaseTexture(t);
  t->handle = 0;
  // The flag makes GetTexture, BindTexture and SpriteAtlas::LoadTexture reload the texture on next
  // use.
  t->flags |= TextureFlag::Unloaded;
}

void TextureManager::UnloadGroup() {
  if (Renderer::instance) Renderer::instance->SetTexture(nullptr);
  for (auto& [name, t] : textures) {
    // Only group textures that are still loaded are released; records outside the group keep their
    // device textures.
    if (t->Has(TextureFlag::Group) && !t->Has(TextureFlag::Unloaded)) Unload(t);
  }
}

void TextureManager::UnloadAll() {
  if (Renderer::instance) Renderer::instance->SetTexture(nullptr);
  for (auto& [name, t] : textures) {
    if (!t->Has(TextureFlag::Unloaded)) Unload(t);
  }
}

void TextureManager::Reload(Texture* t) {
  if (t == nullptr) return;
  AssertNoPreload();
  // The flag is cleared first, so a failed reload leaves a record with handle 0 rather than one
  // still marked unloaded.
  t->flags &= ~uint32_t{TextureFlag::Unloaded};
  if (t->handle && Renderer::instance) Renderer::instance->ReleaseTexture(t);
  t->handle = 0;
  Target target;
  target.record = t;
  // The reload repeats the "_comp"-then-plain search into the same record.
  Load(t->name, t->Has(TextureFlag::Mipmaps), target);
}

void TextureManager::Preload(const char* name) {
  // Empty names and names already in the map are not preloaded.
  if (name == nullptr || *name == 0 || Find(name)) return;
  // A new preload replaces any earlier record still waiting in the slot.
  preloadRecord = std::make_unique<Texture>();
  preloadRecord->name = name;
  Target target;
  target.record = preloadRecord.get();
  target.preload = true;
  Load(name, false, target);
}

void TextureManager::FinishPreload() {
  // The slot is emptied first, so a rejected record is deleted when this returns.
  std::unique_ptr<Texture> record = std::move(preloadRecord);
  // Missing or undecodable, or loaded meanwhile under the same name (the
  // first one stays): the record and its pixels go.
  if (!record || !record->pendingPixels || Find(record->name.c_str())) return;
  // From here on the map owns the record.
  Texture* t = record.release();
  textures.emplace(t->name, t);
  if (Renderer::instance) Renderer::instance->CreateTexture(t, t->pendingPixels.get());
  // The decoded pixels are freed once the device has its copy, whether or not creation worked.
  t->pendingPixels.reset();
  if (t->handle != 0) return;
  ReportFailure(t->name, "the device cannot create the texture");
  Remove(t);
}

void TextureManager::DeleteAll() {
  for (auto& [name, t] : textures) delete t;
  textures.clear();
}
