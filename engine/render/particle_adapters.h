#pragma once
// The program's side of the particle kit: its device, texture, vertex-buffer
// and file interfaces implemented on our Renderer, TextureManager and Vfs.
#include <cstdint>
#include <memory>

#include "engine/data/vfs.h"
#include "engine/platform/particlekit/particle_kit.h"

struct Texture;

namespace PyroParticles {

// The renderer's BlendMode for the kit's factor pair (1 one, 4 source alpha,
// 5 inverse source alpha).
int BlendModeForFactors(int source, int destination);

class CGraphics;

// A kit texture: one of the manager's textures. Those the kit made are
// removed with it; those it borrowed by name stay.
class CTexture : public particlekit::ITexture {
 public:
  CTexture(CGraphics* graphics, Texture* texture, bool owned);
  ~CTexture() override;
  CTexture(const CTexture&) = delete;
  CTexture& operator=(const CTexture&) = delete;

  CGraphics* graphics;
  Texture* texture;
  bool owned;
};

class CVertexBuffer : public particlekit::IVertexBuffer {
 public:
  CVertexBuffer(std::unique_ptr<uint8_t[]> data, uint32_t count, uint32_t stride, uint32_t format);
  void* GetData() override { return data.get(); }

  std::unique_ptr<uint8_t[]> data;  // count x stride bytes
  uint32_t count;
  uint32_t stride;
  uint32_t format;  // the kit's word, kept but not read
};

struct CBitmap : particlekit::Bitmap {};

class CGraphics : public particlekit::IDevice {
 public:
  // The renderer draws at most this many quads per call.
  static constexpr uint32_t kQuadsPerDraw = 512;
  // Numbers the "_pyroTex%04d" textures; process-wide, from 0.
  static int textureCounter;

  int SetBlendFactors(int source, int destination) override;
  int CreateVertexBuffer(particlekit::IVertexBuffer** out, uint32_t count, uint32_t stride, uint32_t format) override;
  int CreateBitmap(particlekit::Bitmap** out, const uint8_t* data, int width, int height, uint32_t extra) override;
  int CreateTexture(particlekit::ITexture** out, particlekit::Bitmap* bitmap) override;
  int LoadTexture(particlekit::ITexture** out, const char* name) override;
  int SetTexture(particlekit::ITexture* texture) override;
  // Binds the texture set last (none when none was set), selects the blend
  // and submits the quads through the renderer's batch, 512 at a time.
  int DrawQuads(particlekit::IVertexBuffer* buffer, uint32_t firstQuad, uint32_t quadCount) override;
  // The kit writes its quads straight into the renderer's batch, 512 at most.
  void* BeginQuads(uint32_t maxQuads, uint32_t* granted) override;
  int EndQuads(uint32_t quadCount) override;

  CTexture* currentTexture = nullptr;
  int blendMode = 0;
};

// Reads one file of the Vfs, opened by its base name so that archived
// effects stay archived.
class CFileIO : public particlekit::IFileIO {
 public:
  explicit CFileIO(const std::string& baseName) : file(baseName) {}
  bool IsOpen() const { return file.IsOpen(); }
  int Read(void* buffer, int count) override { return file.Read(buffer, count); }
  int Seek(int offset, int origin) override;
  int Tell() override { return static_cast<int>(file.position); }

  VfsFile file;
};

}  // namespace PyroParticles
