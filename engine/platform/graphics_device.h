#pragma once
// The graphics device: exactly what the 2D renderer needs of the hardware,
// as one abstract interface. GlDevice (gl/) draws through OpenGL 3.3 core;
// RecordingDevice (null/) records every call for tests and headless runs.
// Only the renderer and the window layer talk to it.
#include <cstddef>
#include <cstdint>
#include <string>

// The device's vertex format: position, colour as 32-bit ARGB (bytes B, G, R,
// A in memory), texture coordinates. Fonts and particles write it directly.
struct Vertex {
  float x = 0;
  float y = 0;
  float z = 0;
  uint32_t colour = 0xFFFFFFFF;
  float u = 0;
  float v = 0;
};
static_assert(sizeof(Vertex) == 24);
static_assert(offsetof(Vertex, colour) == 12);
static_assert(offsetof(Vertex, u) == 16);

// Render switches, by the numbers the renderer's cache uses.
enum RenderState : int {
  RenderLighting = 0,
  RenderDepthTest = 1,
  RenderDepthWrite = 2,
  RenderAlphaBlend = 3,
  RenderAlphaTest = 4,
  RenderCulling = 5,  // on: clockwise triangles are culled
  RenderScissorTest = 6,
  RenderStateCount = 7,
};

// Texture sampling bits: wrap in u, wrap in v (off: clamp), linear filtering
// with mips (off: none).
enum TextureMode : uint32_t {
  TextureWrapU = 1,
  TextureWrapV = 2,
  TextureWrapUV = 3,
  TextureLinear = 4,
};

// Source and destination blend factors; any other value is taken as 0.
enum BlendMode : int {
  BlendAlpha = 0,          // src alpha, 1 - src alpha
  BlendAddAlpha = 1,       // src alpha, one
  BlendMultiply = 2,       // dest colour, zero
  BlendReplace = 3,        // one, zero
  BlendAdd = 4,            // one, one
  BlendPremultiplied = 5,  // one, 1 - src alpha
  BlendModeCount = 6,
};

// A texture object of the device; 0 is none.
using DeviceTexture = uint32_t;

// What the device needs to know to make a texture. Pixels are 32-bit, bytes
// B, G, R, A in memory (the native format, code 1), width x height, rows top
// first.
struct DeviceTextureInfo {
  int width = 0;
  int height = 0;
  bool hasAlpha = false;  // else the texture reads alpha 1 everywhere
  bool mipmaps = false;   // a full chain, filled on the CPU
};

// What the device reads of the renderer to size its back buffer.
struct DisplaySettings {
  bool fullScreen = false;
  bool depthBuffer = false;
  float logicalWidth = 1024;
  float logicalHeight = 768;
};

struct PixelSize {
  int width = 0;
  int height = 0;
  bool operator==(const PixelSize&) const = default;
};

// The back buffer for these settings: the desktop in full screen; in a
// window the logical size, shrunk to 1024 and then 800 wide (same shape)
// while it is not at least 50 pixels shorter than the desktop, and on a
// desktop where even that is too tall, to the height that leaves those 50
// pixels (same shape).
PixelSize ComputeBackBufferSize(const DisplaySettings& settings, int desktopWidth, int desktopHeight);

// The pixel rectangle of a scissor given with y from the bottom of a back
// buffer bufferHeight high.
struct PixelRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  bool operator==(const PixelRect&) const = default;
};
PixelRect ScissorFromBottom(int x, int yFromBottom, int w, int h, int bufferHeight);

// Halves a 32-bit image: each destination pixel averages the 2x2 source block
// at (2x, 2y), per byte, truncating. Source rows and columns past the last
// (an odd or single-pixel side) repeat the last one. Pitches are in bytes.
void DownsampleBox2x2(const uint8_t* src, int srcWidth, int srcHeight, int srcPitch,
                      uint8_t* dst, int dstWidth, int dstHeight, int dstPitch);
// The number of levels of a full chain down to 1x1 (1 for a 1x1 texture).
int MipLevelCount(int width, int height);
// The size of mip level n (never below 1).
PixelSize MipLevelSize(int width, int height, int level);

class GraphicsDevice {
 public:
  // The holder's sizes: the back buffer as last set up, the desktop as read
  // when the device was made. The mouse mapping reads them.
  int backBufferWidth = 0;
  int backBufferHeight = 0;
  int desktopWidth = 0;
  int desktopHeight = 0;

  virtual ~GraphicsDevice() = default;

  // Makes the device for the main window. True when it already exists. On
  // failure the player sees a message box and the program ends.
  virtual bool CreateDevice(const DisplaySettings& settings) = 0;
  // Fills the back-buffer size for the settings (ComputeBackBufferSize).
  void SetupPresentParameters(const DisplaySettings& settings);
  // The next Present switches window mode and resets for these settings.
  void RequestReset(const DisplaySettings& settings);
  // Bit 1 applies the window style (full screen or not), bit 2 its position
  // and size.
  virtual void SetWindowMode(int flags) = 0;
  virtual void Release() = 0;

  // The states of a fresh device: clamped sampling, no texture bound, no
  // scissor test. The renderer's caches rely on them after a reset.
  virtual void SetDefaultStates() = 0;
  virtual void BeginScene() = 0;
  virtual void EndScene() = 0;
  // Before a frame: true when the back buffer took the size the window has
  // now (a window manager may grant a size late, without a window event);
  // the caller re-applies every state. A device of fixed size says false.
  virtual bool FollowWindowSize() { return false; }
  // Shows the frame, then performs a requested reset. True when it reset:
  // the caller re-applies every state (Renderer::ResetStates).
  virtual bool Present() = 0;
  // True once after a reset in Present.
  bool TakeResetFlag();
  virtual void Clear(uint32_t argb) = 0;

  // Row-vector matrices of sixteen floats, row 3 the translation.
  virtual void SetWorldTransform(const float* m) = 0;
  virtual void SetViewTransform(const float* m) = 0;
  virtual void SetProjectionTransform(const float* m) = 0;
  virtual void SetViewport(int x, int y, int w, int h) = 0;
  // Pixels, y measured from the bottom of the back buffer.
  virtual void SetScissorRect(int x, int yFromBottom, int w, int h) = 0;

  virtual void EnableState(int state) = 0;
  virtual void DisableState(int state) = 0;
  // mode is 1, 2, 3 or 4; other values do nothing.
  virtual void EnableTextureMode(uint32_t mode) = 0;
  virtual void DisableTextureMode(uint32_t mode) = 0;
  virtual void SetBlendMode(int mode) = 0;

  // 0 unbinds: draws then show the plain vertex colour.
  virtual void SetTexture(DeviceTexture texture) = 0;
  // Null pixels give a texture of that size with undefined content. 0 when
  // the device cannot make it. Does not change the bound texture.
  virtual DeviceTexture CreateTexture(const DeviceTextureInfo& info, const void* pixels) = 0;
  virtual void ReleaseTexture(DeviceTexture texture) = 0;
  // An indexed triangle list (mode 0, the only one) from the caller's memory:
  // at most 2048 vertices and 3072 indices.
  virtual void DrawIndexed(int mode, int vertexCount, const Vertex* vertices, int indexCount,
                           const uint16_t* indices) = 0;

  // The shift that makes texel centres meet pixel centres when one logical
  // unit is one pixel.
  virtual void GetHalfPixelOffset(float& x, float& y) const = 0;
  // Pixel format code 1 (bytes B, G, R, A) is the device's own.
  bool IsNativeFormat(int code) const { return code == 1; }

  // Bytes of texture memory the device holds now; 0 when it keeps none.
  virtual uint64_t GetTextureBytes() const { return 0; }

  // Tests: the back buffer's pixels of (x, y, w, h), y from the top, as bytes
  // R, G, B, A with the top row first. False when the device cannot.
  virtual bool ReadPixels(int x, int y, int w, int h, uint8_t* rgba);

 protected:
  // The reset part of Present: with a reset requested, applies the window
  // mode and reports true.
  bool PerformRequestedReset();

  bool wasReset = false;
  bool resetRequested = false;
  DisplaySettings settings;
};

// Makes the device the renderer will use: GlDevice, or the recording device
// when OLVANI_GRAPHICS=null is set (headless runs) or a test installed a
// factory. The desktop size is read at once.
GraphicsDevice* CreatePlatformGraphicsDevice();
using GraphicsDeviceFactory = GraphicsDevice* (*)();
void SetGraphicsDeviceFactory(GraphicsDeviceFactory factory);  // null restores the default

// The message the player sees when no device can be made.
extern const char* const DeviceFailureText;
extern const char* const DeviceFailureCaption;
