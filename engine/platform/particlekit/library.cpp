// The library (device and loading) and loaded files (textures, emitters).
#include <algorithm>

#include "engine/platform/particlekit/builtin_textures.h"
#include "engine/platform/particlekit/emitter_state.h"

namespace particlekit {
namespace {

// Effect files are small texts; anything larger is not one.
constexpr size_t kMaxFileSize = 1 << 20;
// A texture name that starts with this prefix names an image the device loads by the rest of the
// name.
constexpr const char* kFilePrefix = "file:";

// Reads until Read returns zero or less, which counts as the end. Returns false only when the text
// would pass kMaxFileSize, so a file of exactly 1 MiB still loads.
bool ReadAll(IFileIO* file, std::string& text) {
  text.clear();
  char chunk[4096];
  for (;;) {
    int n = file->Read(chunk, static_cast<int>(sizeof chunk));
    if (n <= 0) return true;
    if (text.size() + static_cast<size_t>(n) > kMaxFileSize) return false;
    text.append(chunk, static_cast<size_t>(std::min<int>(n, static_cast<int>(sizeof chunk))));
  }
}

bool IsFileTexture(const std::string& texture) { return texture.rfind(kFilePrefix, 0) == 0; }

bool Premultiplied(Blend blend) { return blend == Blend::Add || blend == Blend::Premultiplied; }

// Emitters that share a shape, size and colour form share one texture.
std::string TextureKey(const EmitterDesc& d) {
  if (IsFileTexture(d.texture)) return d.texture;
  // A texture named spark of size 32 with Add blend gives the key spark/32/p, and with another
  // blend spark/32. File textures key on the name alone.
  return d.texture + "/" + std::to_string(d.textureSize) + (Premultiplied(d.blend) ? "/p" : "");
}

// The bitmap only feeds CreateTexture and is deleted right after. A null bitmap or texture from
// the device gives null.
ITexture* MakeBuiltin(IDevice* device, const EmitterDesc& d) {
  std::vector<uint8_t> pixels = MakeBuiltinTexture(d.texture, d.textureSize, Premultiplied(d.blend));
  Bitmap* bitmap = nullptr;
  device->CreateBitmap(&bitmap, pixels.data(), d.textureSize, d.textureSize, 0);
  if (!bitmap) return nullptr;
  ITexture* texture = nullptr;
  device->CreateTexture(&texture, bitmap);
  delete bitmap;
  return texture;
}

}  // namespace

void Library::Init(IDevice* device) { device_ = device; }

void Library::Shutdown() { device_ = nullptr; }

uint32_t Library::NextEmitterSeed() { return nextSeed_++; }

// Cleared first so that LastMessage tells only of this load; the caller owns the returned File.
File* Library::Load(IFileIO* file) {
  message_.clear();
  std::string text;
  if (!file || !ReadAll(file, text)) {
    message_ = "unreadable or larger than 1 MiB";
    return nullptr;
  }
  EffectDesc desc;
  if (!ParseEffect(text.data(), text.size(), desc, message_)) return nullptr;
  return new File(*this, std::move(desc));
}

// Makes one slot per distinct TextureKey, found by linear search. textureOfEmitter_ holds each
// emitter's slot index in emitter order, and slots start with no device texture.
File::File(Library& library, EffectDesc desc) : library_(library), desc_(std::move(desc)) {
  for (const EmitterDesc& d : desc_.emitters) {
    std::string key = TextureKey(d);
    auto found = std::find_if(textures_.begin(), textures_.end(), [&](const auto& t) { return t->key == key; });
    if (found == textures_.end()) {
      textures_.push_back(std::make_unique<FileTexture>());
      textures_.back()->key = key;
      found = textures_.end() - 1;
    }
    textureOfEmitter_.push_back(static_cast<int>(found - textures_.begin()));
  }
}

File::~File() { DestroyTextures(); }

int File::EmitterCount() const { return static_cast<int>(desc_.emitters.size()); }

const std::string& File::EmitterName(int index) const {
  static const std::string kNone;
  const EmitterDesc* d = GetEmitterDesc(index);
  return d ? d->name : kNone;
}

const EmitterDesc* File::GetEmitterDesc(int index) const {
  if (index < 0 || index >= EmitterCount()) return nullptr;
  return &desc_.emitters[static_cast<size_t>(index)];
}

Emitter* File::CreateEmitter(const char* name) {
  // When names repeat, the first emitter in the file with that name wins.
  for (int i = 0; name && i < EmitterCount(); ++i) {
    if (desc_.emitters[static_cast<size_t>(i)].name == name) return CreateEmitter(i);
  }
  return nullptr;
}

Emitter* File::CreateEmitter(int index) {
  const EmitterDesc* d = GetEmitterDesc(index);
  if (!d) return nullptr;
  // Seeds come from the library's counter in creation order, so the same SeedEmitters value and
  // the same order replay alike.
  auto state = std::make_unique<EmitterState>(*d, library_.NextEmitterSeed());
  // Points at the shared slot, so a texture that CreateTextures makes later reaches emitters
  // already created.
  state->texture = textures_[static_cast<size_t>(textureOfEmitter_[static_cast<size_t>(index)])].get();
  state->device = library_.GetDevice();
  state->particles.reserve(static_cast<size_t>(d->maxParticles));
  if (state->device) {
    // Four vertices per particle: 100 particles ask for 400 vertices of 24 bytes each. With no
    // device, no buffer is made.
    uint32_t count = static_cast<uint32_t>(d->maxParticles) * kVerticesPerQuad;
    state->device->CreateVertexBuffer(&state->vertices, count, sizeof(QuadVertex), 0);
  }
  BuildColorTable(*state);
  return new Emitter(std::move(state));
}

void File::CreateTextures() {
  IDevice* device = library_.GetDevice();
  if (!device) return;
  for (size_t i = 0; i < desc_.emitters.size(); ++i) {
    FileTexture& slot = *textures_[static_cast<size_t>(textureOfEmitter_[i])];
    if (slot.texture) continue;
    const EmitterDesc& d = desc_.emitters[i];
    if (IsFileTexture(d.texture)) {
      // When the device has no such image, slot.texture stays null and the built-in texture below
      // fills the slot.
      device->LoadTexture(&slot.texture, d.texture.c_str() + std::char_traits<char>::length(kFilePrefix));
    }
    if (!slot.texture) slot.texture = MakeBuiltin(device, d);
  }
}

void File::DestroyTextures() {
  // The slots stay and only their textures go, so emitters keep valid slot pointers and
  // CreateTextures can fill the slots again.
  for (auto& slot : textures_) {
    delete slot->texture;
    slot->texture = nullptr;
  }
}

}  // namespace particlekit
