#pragma once
// The one 2D renderer: the logical screen of the chosen aspect mode (origin at
// the centre, x right, y up), the transforms that map it onto the whole back
// buffer, and textured, coloured quads appended to one batch of 2048 vertices
// that goes to the graphics device as one indexed triangle list. Caches in
// front of the device make a state change that changes nothing free; every
// real change first submits what was drawn before it, so the draw order on
// screen is the call order.
#include <cstdint>
#include <memory>

#include "engine/platform/graphics_device.h"
#include "engine/render/geometry.h"
#include "engine/render/matrix.h"

struct Texture;
struct Sprite;

// The logical screen: 0 4:3 1024x768, 1 3:2 1080x720, 2 15:9 1280x768,
// 3 16:9 1280x720, 4 16:10 1280x800. A mode other than 0 is a wide screen.
using AspectMode = int32_t;
constexpr int AspectModeCount = 5;
// The logical size of a mode (mode 0 for a value out of range).
void GetAspectSize(AspectMode mode, float& width, float& height);
// The mode for a desktop of this shape.
AspectMode AspectModeForDesktop(int desktopWidth, int desktopHeight);
// The renderer's logical screen is not 4:3 (false without a renderer).
bool IsWideScreen();

class Renderer {
 public:
  static constexpr int BatchVertices = 2048;
  static constexpr int BatchIndices = 3072;  // 512 quads

  static Renderer* instance;
  // Makes the one instance (and its device holder) when there is none.
  static Renderer* Create();
  Renderer();
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  bool fullScreen = false;
  bool depthBuffer = false;
  AspectMode aspectMode = 0;
  int32_t blendCache = -1;  // -1: unknown
  int32_t stateCache[RenderStateCount];  // -1 unknown, 0 off, 1 on
  uint32_t textureModeMask = 0;
  Texture* boundTexture = nullptr;  // null: none
  bool textureUnknown = false;      // the device's binding is not known
  uint32_t vertexCount = 0;         // vertices through DrawVertices this frame
  uint32_t drawCallCount = 0;       // submissions this frame

  // ---- Set-up ----
  AspectMode DetectAspectMode();  // from the desktop; stored and returned
  void SetAspectMode(AspectMode mode);
  AspectMode GetAspectMode() const { return aspectMode; }
  float GetWidth() const { return width; }
  float GetHeight() const { return height; }
  float GetHalfWidth() const { return width * 0.5f; }
  float GetHalfHeight() const { return height * 0.5f; }
  // Makes the device for the main window with the full-screen flag of the
  // settings; false when it cannot (the program then ends).
  bool Init(bool depthBuffer);
  // A change switches the window at the next Present.
  void SetFullscreen(bool flag);
  GraphicsDevice* GetGraphicsDevice() const { return device; }
  bool IsNativeFormat(int code) const { return device && device->IsNativeFormat(code); }
  void GetHalfPixelOffset(float& x, float& y) const;
  // Frees the batch and the device (shut-down, after every texture is gone).
  void ReleaseDevice();

  // ---- Frame ----
  void BeginScene();
  void Clear(uint32_t argb);
  void EndScene();
  void Present();

  // ---- Quads (uv is u0, v0, u1, v1) ----
  // The appends are written here, in the header, so that a control or an
  // object that draws many quads writes their vertices in place rather than
  // calling out for each one.
  // Vertices (x0,y0) (x1,y0) (x1,y1) (x0,y1), z 0.
  void DrawQuad(const Rect& r, const float uv[4], uint32_t colour) {
    Vertex* q = AppendQuad();
    if (!q) return;
    QuadVertices(q, r, uv, colour);
    EndQuad();
  }
  // The four vertices DrawQuad appends, written to q.
  static void QuadVertices(Vertex* q, const Rect& r, const float uv[4], uint32_t colour) {
    q[0] = Vertex{r.x0, r.y0, 0, colour, uv[0], uv[1]};
    q[1] = Vertex{r.x1, r.y0, 0, colour, uv[2], uv[1]};
    q[2] = Vertex{r.x1, r.y1, 0, colour, uv[2], uv[3]};
    q[3] = Vertex{r.x0, r.y1, 0, colour, uv[0], uv[3]};
  }
  // Quads laid out before (four vertices each), appended as they are in one
  // copy: the same batch, and the same submissions, as that many DrawQuad
  // calls.
  void DrawQuads(const Vertex* quads, int count);
  // The same positions with u along y and v along x.
  void DrawQuadTransposed(const Rect& r, const float uv[4], uint32_t colour) {
    Vertex* q = AppendQuad();
    if (!q) return;
    q[0] = Vertex{r.x0, r.y0, 0, colour, uv[0], uv[1]};
    q[1] = Vertex{r.x1, r.y0, 0, colour, uv[0], uv[3]};
    q[2] = Vertex{r.x1, r.y1, 0, colour, uv[2], uv[3]};
    q[3] = Vertex{r.x0, r.y1, 0, colour, uv[2], uv[1]};
    EndQuad();
  }
  // r with a top-left origin and y down, e.g. (x, y, x + w, y + h).
  void DrawQuadTopLeft(const Rect& r, const float uv[4], uint32_t colour);
  // Four points of x, y, z as vertices 0 to 3.
  void DrawQuadCorners(const float p0[3], const float p1[3], const float p2[3], const float p3[3],
                       const float uv[4], uint32_t colour) {
    Vertex* q = AppendQuad();
    if (!q) return;
    q[0] = Vertex{p0[0], p0[1], p0[2], colour, uv[0], uv[1]};
    q[1] = Vertex{p1[0], p1[1], p1[2], colour, uv[2], uv[1]};
    q[2] = Vertex{p2[0], p2[1], p2[2], colour, uv[2], uv[3]};
    q[3] = Vertex{p3[0], p3[1], p3[2], colour, uv[0], uv[3]};
    EndQuad();
  }
  // The same three forms with the texture rectangle as a Rect (u0, v0, u1, v1).
  void DrawQuad(const Rect& r, const Rect& uv, uint32_t colour) {
    const float t[4] = {uv.x0, uv.y0, uv.x1, uv.y1};
    DrawQuad(r, t, colour);
  }
  void DrawQuadTransposed(const Rect& r, const Rect& uv, uint32_t colour) {
    const float t[4] = {uv.x0, uv.y0, uv.x1, uv.y1};
    DrawQuadTransposed(r, t, colour);
  }
  void DrawQuadTopLeft(const Rect& r, const Rect& uv, uint32_t colour) {
    const float t[4] = {uv.x0, uv.y0, uv.x1, uv.y1};
    DrawQuadTopLeft(r, t, colour);
  }
  // colourA on the y0 edge, colourB on the y1 edge.
  void DrawGradientQuad(const Rect& r, uint32_t colourA, uint32_t colourB);
  // A 1280x768 picture packed into the bound 1024x1024 texture, with its side
  // strips in the wide modes, then the screen frame.
  void DrawBackground(uint32_t colour);
  // The "scrframe" tiles along the top and bottom edges, in mode 4 only.
  void DrawScreenFrame();

  // The batch array, after a flush: write up to 2048 vertices, then call
  // DrawVertices with no batched quad in between. Null without a batch.
  Vertex* GetVertexBuffer();
  // Submits vertices written into the batch array; indexCount is 6 per quad.
  void DrawVertices(int vertexCount, int indexCount, int mode = 0);
  void Flush();

  // ---- State ----
  // The caches are tested here, in the header: a state that already holds,
  // which is most calls of a frame, costs one compare and no call.
  void SetTexture(Texture* t) {
    if (t != boundTexture || textureUnknown) BindTexture(t);
  }
  void SetBlendMode(int mode) {  // outside 0..5 counts as 0
    if (mode < 0 || mode != blendCache) ChangeBlendMode(mode);
  }
  void EnableState(int state);
  void DisableState(int state);
  void EnableTextureMode(uint32_t bits) {
    if ((bits & ~textureModeMask) != 0) ChangeTextureMode(bits, true);
  }
  void DisableTextureMode(uint32_t bits) {
    if ((bits & textureModeMask) != 0) ChangeTextureMode(bits, false);
  }
  void SetWorldTransform(const Matrix& m);
  void SetViewTransform(const Matrix& m);
  void SetProjectionTransform(const Matrix& m);
  // The default view, projection and world transforms of the mode.
  void SetupTransforms();
  // Re-applies every state to the device and forgets the caches.
  void ResetStates();
  // Logical units, top-left origin, y down; clamped to the back buffer.
  void SetScissorRect(int x, int y, int w, int h);

  // ---- Textures ----
  // The device texture of t from pixels (may be null), into t's handle.
  void CreateTexture(Texture* t, const void* pixels);
  void ReleaseTexture(Texture* t);

 private:
  // The next four batch vertices, or null without a batch; EndQuad submits
  // the batch once it is full.
  Vertex* AppendQuad() {
    if (!batchVertices) return nullptr;
    Vertex* quad = &batchVertices[pending];
    pending += 4;
    return quad;
  }
  void EndQuad() {
    if (pending >= BatchVertices) Flush();
  }
  void AllocateBatch();
  // The changes behind the caches' tests.
  void BindTexture(Texture* t);
  void ChangeBlendMode(int mode);
  void ChangeTextureMode(uint32_t bits, bool on);
  // An unloaded texture bound again loads itself in place.
  void ReloadTexture(Texture* t);
  // The frame's two rows of tiles sw x sh along the top and bottom edges.
  void DrawFrameTiles(Texture* texture, const float uv[4], float sw, float sh);

  GraphicsDevice* device = nullptr;
  float width = 1024;
  float height = 768;
  std::unique_ptr<Vertex[]> batchVertices;
  std::unique_ptr<uint16_t[]> batchIndices;
  int pending = 0;
  Sprite* frameSprite = nullptr;
};
