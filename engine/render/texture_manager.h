#pragma once
// Textures by name: the record every sprite, font and effect points at, and
// the manager that finds, decodes, unloads and reloads them.
#include <cstdint>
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
