#pragma once
// The graphics device over OpenGL 3.3 core, in the main window's context: one
// modulate shader (texel x vertex colour), a streaming vertex buffer, a static
// index buffer, one sampler object for the sampling modes, and a 1x1 white
// texture standing for "no texture". Pixel centres already lie at half
// integers, so the half-pixel offset is (0, 0).
#include <cstdint>

#include "engine/platform/graphics_device.h"

// The context attributes, set before the window is created: 3.3 core, double
// buffered, no alpha (a translucent window under a compositor), no
// multisampling, depth and stencil only when asked for.
void SetGlWindowAttributes(bool depthBuffer);

class GlDevice : public GraphicsDevice {
 public:
  GlDevice();  // reads the desktop size
  ~GlDevice() override;

  bool CreateDevice(const DisplaySettings& settings) override;
  void SetWindowMode(int flags) override;
  void Release() override;
  void SetDefaultStates() override;
  void BeginScene() override {}
  void EndScene() override {}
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

 private:
  bool CreateContext();
  bool CreateObjects();
  void SetState(int state, bool on);
  void SetSampling(uint32_t mode, bool on);
  void UploadMatrixIfDirty();
  // Adopts the window's real drawable size; true when it changed.
  bool RefreshDrawableSize();

  void* context = nullptr;  // SDL_GLContext
  uint32_t program = 0;
  uint32_t vertexArray = 0;
  uint32_t vertexBuffer = 0;
  uint32_t indexBuffer = 0;
  uint32_t sampler = 0;
  uint32_t whiteTexture = 0;
  uint32_t boundTexture = 0;
  int matrixLocation = -1;
  const uint16_t* uploadedIndices = nullptr;
  int uploadedIndexCount = 0;
  int maxTextureSize = 0;
  long streamOffset = 0;  // bytes of the vertex buffer written since it was orphaned
  float world[16];
  float view[16];
  float projection[16];
  bool matrixDirty = true;
};
