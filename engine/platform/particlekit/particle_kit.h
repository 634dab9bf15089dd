#pragma once
// Our particle kit: loads effect files, simulates their emitters and draws
// them as textured quads through a device the program supplies. It knows
// nothing of the program; everything it needs comes through the four
// interfaces below, which the program's adapters implement.
//
// Kit space: x right, y down, in the caller's units. Every emitter draws its
// particles after a 3 x 4 transform the caller sets (rows of x, y, z and a
// translation), so the caller decides how kit space meets its own.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/particlekit/effect_desc.h"

namespace particlekit {

// Blend factors as the kit passes them to the device.
enum BlendFactor : int { kFactorOne = 1, kFactorSourceAlpha = 4, kFactorInverseSourceAlpha = 5 };

// The vertex the kit writes: position, ARGB colour (alpha in the top byte),
// texture coordinates. A quad is four consecutive vertices.
struct QuadVertex {
  float x, y, z;
  uint32_t color;
  float u, v;
};
static_assert(sizeof(QuadVertex) == 24);
constexpr uint32_t kVerticesPerQuad = 4;

class ITexture {
 public:
  virtual ~ITexture() = default;
};

class IVertexBuffer {
 public:
  virtual ~IVertexBuffer() = default;
  virtual void* GetData() = 0;
};

// Pixels handed to the device to become a texture: rows of R, G, B, A bytes.
// The kit owns the pixels; the device keeps none of them after CreateTexture.
struct Bitmap {
  virtual ~Bitmap() = default;
  const uint8_t* data = nullptr;
  int width = 0;
  int height = 0;
  uint32_t extra = 0;
};

// What the kit asks of the program. Operations return 0 on success.
class IDevice {
 public:
  virtual ~IDevice() = default;
  virtual int SetBlendFactors(int source, int destination) = 0;
  // *out is null when the buffer cannot be made.
  virtual int CreateVertexBuffer(IVertexBuffer** out, uint32_t count, uint32_t stride, uint32_t format) = 0;
  virtual int CreateBitmap(Bitmap** out, const uint8_t* data, int width, int height, uint32_t extra) = 0;
  virtual int CreateTexture(ITexture** out, Bitmap* bitmap) = 0;
  // A texture from the program's own images, by name; *out null when none.
  virtual int LoadTexture(ITexture** out, const char* name) = 0;
  virtual int SetTexture(ITexture* texture) = 0;
  virtual int DrawQuads(IVertexBuffer* buffer, uint32_t firstQuad, uint32_t quadCount) = 0;
  // Optional: room for up to maxQuads quads (QuadVertex layout, written with
  // memcpy) right where the device draws from, after the blend factors and
  // texture set last; *granted says how many fit. Null, the default, makes
  // the kit fill its vertex buffer and call DrawQuads instead.
  virtual void* BeginQuads(uint32_t maxQuads, uint32_t* granted) {
    (void)maxQuads;
    *granted = 0;
    return nullptr;
  }
  // Draws the first quadCount quads written since BeginQuads.
  virtual int EndQuads(uint32_t quadCount) {
    (void)quadCount;
    return 0;
  }
};

// A readable file. Seek origins: 0 start, 1 current, 2 end.
class IFileIO {
 public:
  virtual ~IFileIO() = default;
  virtual int Read(void* buffer, int count) = 0;
  virtual int Seek(int offset, int origin) = 0;
  virtual int Tell() = 0;
};

class Library;
struct EmitterState;

// One running emitter, made by File::CreateEmitter. Fixed pools: nothing is
// allocated after creation.
class Emitter {
 public:
  ~Emitter();
  Emitter(const Emitter&) = delete;
  Emitter& operator=(const Emitter&) = delete;

  void SetTransform(const float matrix[12]);
  // Marks the start of a frame; the simulation itself runs in Move.
  void Prepare(float time, float dt);
  // Moves the emitter to (x, y, z) over dt seconds and advances the
  // particles, in steps of at most 1/30 s so that long steps match short ones.
  void Move(float time, float dt, float x, float y, float z, bool emitting);
  // Draws the live particles: blend factors, texture, then one or more quad calls.
  void Render();

  // True until the emission time has passed or SetEmitting(false).
  bool IsEmitting() const;
  bool HasParticles() const;
  int ParticleCount() const;
  // Multiplies the spawn rate and the burst.
  void SetFactor(float factor);
  // Off stops spawning for good; the particles live on.
  void SetEmitting(bool on);

 private:
  friend class File;
  explicit Emitter(std::unique_ptr<EmitterState> state);
  std::unique_ptr<EmitterState> state_;
};

struct FileTexture;

// A loaded effect file: its emitters' descriptions and their textures.
class File {
 public:
  ~File();
  File(const File&) = delete;
  File& operator=(const File&) = delete;

  int EmitterCount() const;
  // Empty for an index outside the file.
  const std::string& EmitterName(int index) const;
  const EmitterDesc* GetEmitterDesc(int index) const;
  // Null for an unknown name or index.
  Emitter* CreateEmitter(const char* name);
  Emitter* CreateEmitter(int index);

  // Makes one device texture per distinct texture of the file.
  void CreateTextures();
  void DestroyTextures();

 private:
  friend class Library;
  File(Library& library, EffectDesc desc);
  Library& library_;
  EffectDesc desc_;
  std::vector<std::unique_ptr<FileTexture>> textures_;
  std::vector<int> textureOfEmitter_;
};

class Library {
 public:
  Library() = default;
  Library(const Library&) = delete;
  Library& operator=(const Library&) = delete;

  void Init(IDevice* device);
  // Reads the whole file and parses it. Null when it is no effect file;
  // LastMessage says why. A file that loads may still leave a message about
  // a value it replaced.
  File* Load(IFileIO* file);
  const std::string& LastMessage() const { return message_; }
  void Shutdown();

  IDevice* GetDevice() const { return device_; }
  // Emitters draw their own random numbers, seeded from this counter, so
  // effects never disturb the game's sequence and a fixed seed replays.
  void SeedEmitters(uint32_t seed) { nextSeed_ = seed; }
  uint32_t NextEmitterSeed();

 private:
  IDevice* device_ = nullptr;
  std::string message_;
  uint32_t nextSeed_ = 1;
};

}  // namespace particlekit
