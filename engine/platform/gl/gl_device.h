#pragma once
// The graphics device over OpenGL 3.3 core, in the main window's context: one
// modulate shader (texel x vertex colour), the vertex stream (a ring buffer
// in which consecutive quad batches become one draw), two sampler objects for
// the sampling modes (textures with and without mip levels), and a 1x1 white
// texture standing for "no texture". Pixel centres already lie at half
// integers, so the half-pixel offset is (0, 0).
#include <cstdint>
#include <vector>

#include "engine/platform/gl/gl_vertex_stream.h"
#include "engine/platform/graphics_device.h"

// The context attributes, set before the window is created: 3.3 core, double
// buffered, no alpha (a translucent window under a compositor), no
// multisampling, depth and stencil only when asked for.
void SetGlWindowAttributes(bool depthBuffer);

class GlDevice : public GraphicsDevice {
 public:
  // Reads the desktop size. Persistent mapping of the vertex stream is used
  // where the driver has it, unless switched off (tests take both paths).
  explicit GlDevice(bool persistentMapping = true);
  ~GlDevice() override;

  bool CreateDevice(const DisplaySettings& settings) override;
  void SetWindowMode(int flags) override;
  void Release() override;
  void SetDefaultStates() override;
  void BeginScene() override {}
  bool FollowWindowSize() override;
  void EndScene() override { FlushDraws(); }
  bool Present() override;
  void Clear(uint32_t argb) override;
  void SetWorldTransform(const float* m) override;
  void SetViewTransform(const float* m) override;
  void SetProjectionTransform(const float* m) override;
  void SetViewport(int x, int y, int w, int h) override;
  void SetScissorRect(int x, int yFromBottom, int w, int h) override;
  void EnableState(int state) override;
  void DisableState(int state) override;
  void EnableTextureMode(uint32_t mode) override;
  void DisableTextureMode(uint32_t mode) override;
  void SetBlendMode(int mode) override;
  void SetTexture(DeviceTexture texture) override;
  DeviceTexture CreateTexture(const DeviceTextureInfo& info, const void* pixels) override;
  void ReleaseTexture(DeviceTexture texture) override;
  void DrawIndexed(int mode, int vertexCount, const Vertex* vertices, int indexCount,
                   const uint16_t* indices) override;
  void GetHalfPixelOffset(float& x, float& y) const override;
  bool ReadPixels(int x, int y, int w, int h, uint8_t* rgba) override;
  uint64_t GetTextureBytes() const override { return textureBytes; }

  // The stream maps its ring persistently (false before the device exists).
  bool StreamIsPersistent() const { return stream.IsPersistent(); }

 private:
  bool CreateContext();
  bool CreateObjects();
  void SetState(int state, bool on);
  void SetSampling(uint32_t mode, bool on);
  void UploadMatrixIfDirty();
  // Issues the queued quads: every change of state, and everything that
  // shows or reads the frame, comes after them.
  void FlushDraws();
  // The indices are the renderer's fixed quad pattern for vertexCount vertices.
  bool IsQuadPattern(const uint16_t* indices, int indexCount, int vertexCount);
  void BindSamplerFor(uint32_t texture);
  // Adopts the window's real drawable size; true when it changed.
  bool RefreshDrawableSize();

  void* context = nullptr;  // SDL_GLContext
  uint32_t program = 0;
  uint32_t vertexArray = 0;
  GlVertexStream stream;
  bool allowPersistentMapping = true;
  uint32_t sampler = 0;     // textures without mip levels: no mip filter
  uint32_t mipSampler = 0;  // textures with a mip chain
  uint32_t boundSampler = 0;
  uint32_t whiteTexture = 0;
  uint32_t boundTexture = 0;
  struct TextureRecord {
    bool mipmaps = false;
    uint64_t bytes = 0;
  };
  std::vector<TextureRecord> textures;  // by texture name
  uint64_t textureBytes = 0;
  int matrixLocation = -1;
  const uint16_t* checkedIndices = nullptr;  // indices last found to be the quad pattern
  int checkedIndexCount = 0;
  int maxTextureSize = 0;
  float world[16];
  float view[16];
  float projection[16];
  bool matrixDirty = true;
};
