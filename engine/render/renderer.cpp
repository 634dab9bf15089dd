/*
 * Implements the singleton Renderer over a platform GraphicsDevice. Set-up picks a logical screen
 * size from the desktop's shape, frame calls wrap the device's scene and present, and quads
 * collect in one vertex batch whose index array is built once for 512 quads. Every state setter
 * flushes pending quads before it reaches the device. ResetStates rebuilds the cached state,
 * viewport, transforms and batch after Init and whenever BeginScene, EndScene or Present report a
 * change from the device.
 */
#include "engine/render/renderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#include "engine/data/player_profiles.h"

Renderer* Renderer::instance = nullptr;

namespace {

struct AspectSize {
  float width;
  float height;
};
constexpr AspectSize AspectSizes[AspectModeCount] = {
    {1024, 768}, {1080, 720}, {1280, 768}, {1280, 720}, {1280, 800}};

void WriteVertex(Vertex& v, float x, float y, float z, float u, float tv, uint32_t colour) {
  v.x = x;
  v.y = y;
  v.z = z;
  v.colour = colour;
  v.u = u;
  v.v = tv;
}

// Truncates toward zero, then keeps the value in 0..limit.
int ClampPixels(float value, int limit) {
  // E.g. 2.7 with limit 2 gives 2, and -0.5 truncates to 0.
  const int pixels = static_cast<int>(value);
  if (pixels <= 0) return 0;
  return pixels < limit ? pixels : limit;
}

}  // namespace

void GetAspectSize(AspectMode mode, float& width, float& height) {
  const AspectSize& size = AspectSizes[(mode >= 0 && mode < AspectModeCount) ? mode : 0];
  width = size.width;
  height = size.height;
}

AspectMode AspectModeForDesktop(int desktopWidth, int desktopHeight) {
  // A zero or negative desktop size falls back to mode 0.
  if (desktopWidth <= 0 || desktopHeight <= 0) return 0;
  // Single precision throughout, so that a ratio of exactly 0.58 is not
  // below the threshold.
  const float r = static_cast<float>(desktopHeight) / static_cast<float>(desktopWidth);
  // Ratios of height to width: 1920x1080 gives 0.5625, mode 3; 1280x768 gives 0.6, mode 2;
  // 1680x1050 gives 0.625, mode 4; 1080x720 gives 0.667, mode 1; 1024x768 gives 0.75, mode 0.
  if (r < 0.58f) return 3;
  if (r <= 0.62f) return 2;
  if (r <= 0.63f) return 4;
  if (r <= 0.70f) return 1;
  return 0;
}

bool IsWideScreen() { return Renderer::instance && Renderer::instance->GetAspectMode() != 0; }

Renderer* Renderer::Create() {
  // The constructor stores itself in instance, so the result of new need not be kept here; a
  // second call returns the existing renderer.
  if (!instance) new Renderer();
  return instance;
}

Renderer::Renderer() {
  instance = this;
  // All states start unknown, so the first Enable or DisableState of each always reaches the
  // device.
  for (int32_t& state : stateCache) state = -1;
  device = CreatePlatformGraphicsDevice();
}

Renderer::~Renderer() {
  delete device;
  if (instance == this) instance = nullptr;
}

AspectMode Renderer::DetectAspectMode() {
  SetAspectMode(AspectModeForDesktop(device->desktopWidth, device->desktopHeight));
  return aspectMode;
}

void Renderer::SetAspectMode(AspectMode mode) {
  aspectMode = (mode >= 0 && mode < AspectModeCount) ? mode : 0;
  GetAspectSize(aspectMode, width, height);
}

void Renderer::GetHalfPixelOffset(float& x, float& y) const { device->GetHalfPixelOffset(x, y); }

bool Renderer::Init(bool withDepthBuffer) {
  if (PlayerProfiles::instance) {
    fullScreen = (PlayerProfiles::instance->settings.flags & SettingFullScreen) != 0;
  }
  depthBuffer = withDepthBuffer;
  // The device gets the logical width and height of the aspect mode set before this call.
  if (!device->CreateDevice(DisplaySettings{fullScreen, depthBuffer, width, height})) return false;
  ResetStates();
  return true;
}

void Renderer::SetFullscreen(bool flag) {
  if (flag == fullScreen) return;
  fullScreen = flag;
  device->RequestReset(DisplaySettings{fullScreen, depthBuffer, width, height});
}

void Renderer::ReleaseDevice() {
  // With the batch dropped and pending zeroed, a later ResetStates allocates a fresh batch.
  batchVertices.reset();
  batchIndices.reset();
  pending = 0;
  device->Release();
}

// ---- Frame ---------------------------------------------------------------

void Renderer::BeginScene() {
  // When FollowWindowSize reports true, states, viewport and transforms are applied again before
  // the scene begins.
  if (device->FollowWindowSize()) ResetStates();
  device->BeginScene();
}

void Renderer::Clear(uint32_t argb) { device->Clear(argb); }

void Renderer::EndScene() {
  // Flushed first so that the frame's last quads are submitted inside the scene.
  Flush();
  device->EndScene();
  if (device->TakeResetFlag()) ResetStates();
}

void Renderer::Present() {
  vertexCount = 0;
  drawCallCount = 0;
  if (device->Present()) ResetStates();
}

// ---- Quads ---------------------------------------------------------------

void Renderer::DrawQuadTopLeft(const Rect& r, const float uv[4], uint32_t colour) {
  const float w = std::fabs(r.x1 - r.x0);
  const float h = std::fabs(r.y1 - r.y0);
  Rect quad(0, 0, w, h);
  // Converts the top-left, y-down centre to the centred, y-up screen; e.g. in mode 0, Rect(0, 0,
  // 1024, 768) gives the centre (0, 0) for a 1024x768 quad.
  quad.CenterOn(Point{r.x0 + w / 2 - GetHalfWidth(), GetHalfHeight() - (r.y0 + h / 2)});
  DrawQuad(quad, uv, colour);
}

void Renderer::DrawGradientQuad(const Rect& r, uint32_t colourA, uint32_t colourB) {
  Vertex* q = AppendQuad();
  if (!q) return;
  WriteVertex(q[0], r.x0, r.y0, 0, 0, 0, colourA);
  WriteVertex(q[1], r.x1, r.y0, 0, 1, 0, colourA);
  WriteVertex(q[2], r.x1, r.y1, 0, 1, 1, colourB);
  WriteVertex(q[3], r.x0, r.y1, 0, 0, 1, colourB);
  EndQuad();
}

void Renderer::DrawBackground(uint32_t colour) {
  // The packed texture holds the middle 1024x768 in rows 128..895, the right
  // strip turned into rows 0..127 and the left one into rows 896..1023.
  static const float middle[4] = {0, 0.125f, 1, 0.875f};
  static const float rightStrip[4] = {0, 0, 0.75f, 0.125f};
  static const float leftStrip[4] = {0, 0.875f, 0.75f, 1};
  // Mode 0 shows only the middle. The wide modes put the middle in the centre and the 128-wide
  // strips beside it, drawn transposed because they are stored turned into rows.
  if (aspectMode == 0) {
    DrawQuadTopLeft(Rect(0, 0, 1024, 768), middle, colour);
  } else {
    DrawQuad(Rect(-512, 384, 512, -384), middle, colour);
    DrawQuadTransposed(Rect(512, -384, 640, 384), rightStrip, colour);
    DrawQuadTransposed(Rect(-640, -384, -512, 384), leftStrip, colour);
  }
  DrawScreenFrame();
}

void Renderer::DrawQuads(const Vertex* quads, int count) {
  if (!batchVertices) return;
  int left = count * 4;
  while (left > 0) {
    // Copies as much as the batch has room for, and EndQuad flushes once it is full; e.g. with
    // 2000 pending, 20 quads copy 48 vertices, flush, then copy the other 32.
    const int n = std::min(left, BatchVertices - pending);
    std::memcpy(&batchVertices[pending], quads, static_cast<size_t>(n) * sizeof(Vertex));
    quads += n;
    left -= n;
    pending += n;
    EndQuad();
  }
}

Vertex* Renderer::GetVertexBuffer() {
  // Flushed so that the array holds no pending quads for the caller's writes to overwrite.
  Flush();
  return batchVertices.get();
}

void Renderer::DrawVertices(int count, int indexCount, int mode) {
  Flush();
  if (!batchVertices || count <= 0 || indexCount <= 0) return;
  // Counts are clamped to the batch sizes; mode goes to the device unchanged.
  if (count > BatchVertices) count = BatchVertices;
  if (indexCount > BatchIndices) indexCount = BatchIndices;
  device->DrawIndexed(mode, count, batchVertices.get(), indexCount, batchIndices.get());
  vertexCount += static_cast<uint32_t>(count);
  drawCallCount += 1;
}

void Renderer::Flush() {
  if (pending == 0) return;
  // pending / 2 * 3 is six indices per quad; e.g. a full batch of 2048 vertices uses all 3072
  // indices.
  device->DrawIndexed(0, pending, batchVertices.get(), pending / 2 * 3, batchIndices.get());
  pending = 0;
  drawCallCount += 1;
}

// ---- State ---------------------------------------------------------------

void Renderer::ChangeBlendMode(int mode) {
  if (mode < 0 || mode >= BlendModeCount) mode = BlendAlpha;  // layouts can carry any number
  if (mode == blendCache) return;
  Flush();
  device->SetBlendMode(mode);
  blendCache = mode;
}

void Renderer::EnableState(int state) {
  // The flush submits the quads drawn before this change, while the device still holds the old
  // state.
  if (state < 0 || state >= RenderStateCount || stateCache[state] == 1) return;
  stateCache[state] = 1;
  Flush();
  device->EnableState(state);
}

void Renderer::DisableState(int state) {
  if (state < 0 || state >= RenderStateCount || stateCache[state] == 0) return;
  stateCache[state] = 0;
  Flush();
  device->DisableState(state);
}

void Renderer::ChangeTextureMode(uint32_t bits, bool on) {
  // Flushes even when the device already has these bits; the inline wrappers do the skipping.
  Flush();
  if (on) {
    textureModeMask |= bits;
    device->EnableTextureMode(bits);
  } else {
    textureModeMask &= ~bits;
    device->DisableTextureMode(bits);
  }
}

void Renderer::SetWorldTransform(const Matrix& m) {
  Flush();
  device->SetWorldTransform(m.m);
}

void Renderer::SetViewTransform(const Matrix& m) {
  Flush();
  device->SetViewTransform(m.m);
}

void Renderer::SetProjectionTransform(const Matrix& m) {
  Flush();
  device->SetProjectionTransform(m.m);
}

void Renderer::SetupTransforms() {
  float halfX = 0;
  float halfY = 0;
  GetHalfPixelOffset(halfX, halfY);
  Matrix view;
  // The view shifts by the device's half-pixel offset and moves z 0 to 150, which the ortho range
  // 1..300 maps to (150 - 1) / 299, about 0.498.
  view.Translate(halfX, halfY, 150);
  SetViewTransform(view);
  Matrix projection;
  projection.SetOrtho(width, height, 1, 300);
  SetProjectionTransform(projection);
  SetWorldTransform(Matrix::Identity());
}

void Renderer::ResetStates() {
  device->SetDefaultStates();
  // Every cache is forced to unknown, so each call below reaches the device instead of being
  // skipped.
  blendCache = -1;
  boundTexture = nullptr;
  textureUnknown = false;
  for (int32_t& state : stateCache) state = -1;
  textureModeMask = 0;
  DisableState(RenderLighting);
  DisableState(RenderDepthTest);
  DisableState(RenderDepthWrite);
  EnableState(RenderAlphaBlend);
  DisableState(RenderCulling);
  EnableTextureMode(TextureLinear);
  device->SetViewport(0, 0, device->backBufferWidth, device->backBufferHeight);
  SetupTransforms();
  SetBlendMode(BlendAlpha);
  // Allocates only when there is no batch, so the batch outlives device resets until
  // ReleaseDevice.
  if (!batchVertices) AllocateBatch();
}

void Renderer::AllocateBatch() {
  batchVertices.reset(new (std::nothrow) Vertex[BatchVertices]);
  batchIndices.reset(new (std::nothrow) uint16_t[BatchIndices]);
  if (!batchVertices || !batchIndices) {
    batchVertices.reset();
    batchIndices.reset();
    return;
  }
  // Each quad's four vertices become the triangles (0, 2, 3) and (0, 1, 2); e.g. quad 1 gets 4, 6,
  // 7, 4, 5, 6. The highest base, 2044, fits in uint16_t.
  for (int q = 0; q < BatchIndices / 6; ++q) {
    const uint16_t base = static_cast<uint16_t>(q * 4);
    uint16_t* index = &batchIndices[q * 6];
    index[0] = base;
    index[1] = base + 2;
    index[2] = base + 3;
    index[3] = base;
    index[4] = base + 1;
    index[5] = base + 2;
  }
}

void Renderer::SetScissorRect(int x, int y, int w, int h) {
  Flush();
  const int bw = device->backBufferWidth;
  const int bh = device->backBufferHeight;
  // x scales with the width, y with the height, so that a forced aspect on a
  // desktop of another shape clips where the projection draws.
  const float sx = static_cast<float>(bw) / width;
  const float sy = static_cast<float>(bh) / height;
  const int px = ClampPixels(static_cast<float>(x) * sx, bw);
  const int py = ClampPixels(static_cast<float>(y) * sy, bh);
  // Width and height are clamped to what remains after the origin, so the rectangle stays inside
  // the back buffer.
  const int pw = ClampPixels(static_cast<float>(w) * sx, bw - px);
  const int ph = ClampPixels(static_cast<float>(h) * sy, bh - py);
  // y is flipped against the back-buffer height; e.g. mode 0 on a 1024x768 buffer with y 0 and h
  // 100 passes 668.
  device->SetScissorRect(px, bh - ph - py, pw, ph);
}
