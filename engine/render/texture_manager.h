#pragma once
// Textures by name: the record every sprite, font and effect points at, and
// the manager that finds, decodes, unloads and reloads them.
#include <cstdint>
#include <map>
#include <memory>
#include <string>

// Bits of Texture::flags. The value 4 is not used.
struct TextureFlag {
  enum : uint32_t {
    HasAlpha = 1,   // the device texture keeps its alpha channel
    Packed = 2,     // a 1280x768 picture packed into 1024x1024
    Mipmaps = 8,    // full mip chain, filled by the device
    Group = 16,     // loaded in group mode; released by UnloadGroup
    Unloaded = 32,  // device texture released; reloads itself on next use
  };
};

// One texture, owned by the TextureManager. Its address stays valid until the
// record is removed, across any number of unloads and reloads.
struct Texture {
  std::string name;  // the full name it was requested under
  uint32_t flags = 0;
  int32_t imageWidth = 0;  // picture size used for texture coordinates
  int32_t imageHeight = 0;
  int32_t textureWidth = 0;  // the device texture's size
  int32_t textureHeight = 0;
  int32_t format = 0;  // 0 R,G,B,A; 1 B,G,R,A (the device's order); 4 taken as stored
  uintptr_t handle = 0;  // the device's texture (a GL name); 0 while unloaded or failed
  // Decoded B,G,R,A pixels waiting for the main thread to create the device
  // texture (preload only); null otherwise.
  std::unique_ptr<uint8_t[]> pendingPixels;

  bool Has(uint32_t flag) const { return (flags & flag) != 0; }
};

// Owns every texture. A texture is asked for by its bare name; the manager
// tries "_<name>_comp" (a picture stored already packed) and then the name,
// each with the extensions bp4, jpa, jpg, png and tga in that order, through
// the Vfs. The first file that exists decides, even when it cannot be
// decoded; a miss is not remembered.
//
// Textures loaded once the group mode is on form a group whose device
// textures a leaving screen releases (UnloadGroup); the records stay, and
// every holder's pointer with them, and reload themselves on next use.
//
// Everything runs on the main thread except Preload, which the splash
// screen's loader thread calls. No lock guards the map: while a preload is in
// flight the main thread loads, reloads and removes no texture, and the loader
// only decodes into the preload slot; FinishPreload, on the main thread, makes
// the device texture.
class TextureManager {
 public:
  static TextureManager* instance;
  // Makes the one instance when there is none.
  static TextureManager* Create();
  TextureManager();
  ~TextureManager();
  TextureManager(const TextureManager&) = delete;
  TextureManager& operator=(const TextureManager&) = delete;

  // The texture of that name, loaded on first use; an unloaded one reloads in
  // place. Null when no file exists or it cannot be decoded or created.
  Texture* GetTexture(const char* name, bool mipmaps = false);
  // The record of that name, also while unloaded; null when absent.
  Texture* Find(const char* name);
  // A texture of exactly width x height from the caller's 32-bit pixels
  // (format 0 R,G,B,A or the device's 1 B,G,R,A). A record of that name is
  // reused. The caller keeps its pixels. Null when the device cannot make it.
  Texture* CreateFromPixels(const char* name, int width, int height, int format, uint32_t flags,
                            const void* pixels);
  // Releases and deletes a record of the map; null and strangers are ignored.
  void Remove(Texture* t);
  // From now on every loaded texture joins the group.
  void SetGroupMode();
  void UnloadGroup();
  void UnloadAll();
  // Loads t again from its file, in place. When that fails the record stays,
  // without a device texture, so that every pointer to it stays valid.
  void Reload(Texture* t);
  // Loader thread: decodes the named texture into the preload slot.
  void Preload(const char* name);
  // Set by the main thread for as long as a loader thread may run: the main
  // thread then adds, reloads and removes no texture (debug builds assert
  // it), and the renderer does not look its screen frame up again.
  bool preloadInFlight = false;
  // Main thread, after the loader signalled: the preloaded texture joins the
  // map with its device texture; a failed or superseded one is deleted.
  void FinishPreload();
  // The device's reset hooks act on render targets, and the game makes none.
  void ReleaseRenderTargets() {}
  void RecreateRenderTargets() {}
  void DeleteAll();
  size_t GetCount() const { return textures.size(); }
  // Every record by the name it was asked for, for tests that name what was drawn.
  const std::map<std::string, Texture*>& Records() const { return textures; }

 private:
  // Where a decoded picture goes: a new record (record null), a record being
  // reloaded, or the preload slot (no device).
  struct Target {
    Texture* record = nullptr;
    bool preload = false;
  };
  Texture* Load(const std::string& name, bool mipmaps, Target target);
  Texture* LoadFile(const std::string& fileName, const std::string& recordName, bool mipmaps, Target target);
  Texture* DecodeAndCreate(const std::string& file, const std::string& recordName, const uint8_t* data,
                           uint32_t size, int extension, bool mipmaps, Target target);
  Texture* NewRecord(const std::string& name);
  void Unload(Texture* t);
  // The map changes only while no loader thread reads it.
  void AssertNoPreload() const;

  std::map<std::string, Texture*> textures;  // owned; keyed by the requested name
  std::unique_ptr<Texture> preloadRecord;    // the one preload slot
  bool groupMode = false;
};
