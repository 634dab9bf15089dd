#pragma once
// A graphics device that draws nothing: it records every call as one line of
// text and keeps a copy of every submitted vertex list, so that tests check
// what the renderer asked for. It reports the half-pixel pair (-0.5, 0.5) of
// the device the game was designed with. Also the device of headless runs.
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/platform/graphics_device.h"

class RecordingDevice : public GraphicsDevice {
 public:
  struct Draw {
    int mode = 0;
    std::vector<Vertex> vertices;
    std::vector<uint16_t> indices;
    float world[16] = {};  // the world transform it was drawn with
  };

  RecordingDevice(int desktopWidth, int desktopHeight);

  // The calls in order, e.g. "EnableState 3", "SetTexture 2", "DrawIndexed 0 8 12".
  std::vector<std::string> calls;
  std::vector<Draw> draws;
  float world[16] = {};
  float view[16] = {};
  float projection[16] = {};
  // Off in headless runs of the program: nothing is kept, frame after frame.
  bool keepLog = true;
  // Tests: CreateDevice or CreateTexture fail while set.
  bool failCreateDevice = false;
  bool failCreateTexture = false;
  int liveTextures = 0;
  // Tests that measure what a drawn picture covers set this before the
  // textures are made: each texture's alpha is then kept until it is
  // released.
  bool keepAlpha = false;
  struct TextureAlpha {
    int width = 0, height = 0;
    std::vector<uint8_t> alpha;  // row by row from the top; empty: opaque
  };
  std::unordered_map<DeviceTexture, TextureAlpha> alphas;

  void ClearLog();
  // How many recorded calls begin with prefix.
  int CountCalls(const std::string& prefix) const;

  bool CreateDevice(const DisplaySettings& settings) override;
  void SetWindowMode(int flags) override;
  void Release() override;
  void SetDefaultStates() override;
  void BeginScene() override;
  void EndScene() override;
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

  PixelRect scissor;  // the last scissor as a top-origin pixel rectangle

 private:
  // A name, not a string: with the log off nothing is made.
  void Log(const char* name, std::initializer_list<long long> args = {});
  void KeepAlpha(DeviceTexture texture, const DeviceTextureInfo& info, const uint8_t* bgra);

  bool created = false;
  DeviceTexture nextTexture = 1;
};
