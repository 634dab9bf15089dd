/*
 * Implements the kit's device on the global Renderer and TextureManager. Vertex buffers are plain
 * heap arrays that DrawQuads copies into the renderer's batch, while BeginQuads and EndQuads let
 * the kit write straight into that batch. SetTexture and SetBlendFactors only record state, which
 * the next DrawQuads or BeginQuads applies to the renderer. The device's int methods all return 0;
 * a failure shows as a null out pointer or a zero grant.
 */
#include "engine/render/particle_adapters.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <new>

#include "engine/data/format.h"
#include "engine/render/renderer.h"
#include "engine/render/texture_manager.h"

namespace PyroParticles {

int CGraphics::textureCounter = 0;

namespace {

// Vertex buffers larger than this are refused: far beyond any emitter pool.
constexpr uint64_t kMaxVertexBufferBytes = 64u << 20;

}  // namespace

// Three factor pairs are recognised, giving 0, 1 and 4; every other pair gets 5.
int BlendModeForFactors(int source, int destination) {
  using namespace particlekit;
  if (source == kFactorSourceAlpha && destination == kFactorInverseSourceAlpha) return 0;
  if (source == kFactorSourceAlpha && destination == kFactorOne) return 1;
  if (source == kFactorOne && destination == kFactorOne) return 4;
  return 5;
}

CTexture::CTexture(CGraphics* g, Texture* t, bool own) : graphics(g), texture(t), owned(own) {}

// Clears the device's current texture when it is this one, so a later draw does not read a
// destroyed CTexture. Only textures made by CreateTexture are removed from the manager.
CTexture::~CTexture() {
  if (graphics && graphics->currentTexture == this) graphics->currentTexture = nullptr;
  if (owned && TextureManager::instance) TextureManager::instance->Remove(texture);
}

CVertexBuffer::CVertexBuffer(std::unique_ptr<uint8_t[]> d, uint32_t n, uint32_t s, uint32_t f)
    : data(std::move(d)), count(n), stride(s), format(f) {}

int CGraphics::SetBlendFactors(int source, int destination) {
  blendMode = BlendModeForFactors(source, destination);
  return 0;
}

int CGraphics::CreateVertexBuffer(particlekit::IVertexBuffer** out, uint32_t count, uint32_t stride,
                                  uint32_t format) {
  *out = nullptr;
  // Multiplied in 64 bits so a large count times stride cannot wrap before the size test; a zero
  // size or one over 64 MiB leaves *out null.
  uint64_t bytes = uint64_t{count} * stride;
  if (bytes == 0 || bytes > kMaxVertexBufferBytes) return 0;
  // Zero-filled, and nothrow, so a failed allocation also leaves *out null instead of throwing.
  std::unique_ptr<uint8_t[]> data(new (std::nothrow) uint8_t[bytes]());
  if (data) *out = new CVertexBuffer(std::move(data), count, stride, format);
  return 0;
}

int CGraphics::CreateBitmap(particlekit::Bitmap** out, const uint8_t* data, int width, int height,
                            uint32_t extra) {
  // The pixel pointer is stored, not copied; CreateTexture later passes it on to the texture
  // manager.
  auto* bitmap = new CBitmap;
  bitmap->data = data;
  bitmap->width = width;
  bitmap->height = height;
  bitmap->extra = extra;
  *out = bitmap;
  return 0;
}

int CGraphics::CreateTexture(particlekit::ITexture** out, particlekit::Bitmap* bitmap) {
  *out = nullptr;
  // The counter advances before the null checks, so a failed call still uses up a number; the
  // first call names its texture _pyroTex0000.
  std::string name = Format("_pyroTex%04d", textureCounter++);
  if (!bitmap || !TextureManager::instance) return 0;
  Texture* texture = TextureManager::instance->CreateFromPixels(name.c_str(), bitmap->width, bitmap->height, 0,
                                                                TextureFlag::HasAlpha, bitmap->data);
  if (texture) *out = new CTexture(this, texture, true);
  return 0;
}

int CGraphics::LoadTexture(particlekit::ITexture** out, const char* name) {
  *out = nullptr;
  if (!TextureManager::instance || !name) return 0;
  Texture* texture = TextureManager::instance->GetTexture(name, false);
  if (texture) *out = new CTexture(this, texture, false);
  return 0;
}

int CGraphics::SetTexture(particlekit::ITexture* texture) {
  // The kit only ever hands back textures this device made.
  currentTexture = static_cast<CTexture*>(texture);
  return 0;
}

int CGraphics::DrawQuads(particlekit::IVertexBuffer* buffer, uint32_t firstQuad, uint32_t quadCount) {
  auto* vb = static_cast<CVertexBuffer*>(buffer);
  Renderer* renderer = Renderer::instance;
  // A stride below sizeof(Vertex) is refused, since each vertex copy reads sizeof(Vertex) bytes
  // from the buffer.
  if (!vb || !vb->data || !renderer || vb->stride < sizeof(Vertex)) return 0;
  // Only whole quads count; a firstQuad past the last one draws nothing, and quadCount is clipped
  // to the quads that remain.
  uint32_t quadsInBuffer = vb->count / particlekit::kVerticesPerQuad;
  if (firstQuad >= quadsInBuffer) return 0;
  quadCount = std::min(quadCount, quadsInBuffer - firstQuad);
  renderer->SetTexture(currentTexture ? currentTexture->texture : nullptr);
  renderer->SetBlendMode(blendMode);
  const size_t quadBytes = size_t{vb->stride} * particlekit::kVerticesPerQuad;
  const uint8_t* source = vb->data.get() + quadBytes * firstQuad;
  while (quadCount > 0) {
    uint32_t n = std::min(quadCount, kQuadsPerDraw);
    // GetVertexBuffer flushes the renderer's pending quads first, so this chunk is drawn after
    // them.
    Vertex* target = renderer->GetVertexBuffer();
    if (!target) return 0;
    for (uint32_t i = 0; i < n * particlekit::kVerticesPerQuad; ++i) {
      // Copied one vertex at a time because the kit's stride may be larger than a Vertex; only the
      // leading sizeof(Vertex) bytes of each are taken.
      std::memcpy(&target[i], source + size_t{i} * vb->stride, sizeof(Vertex));
    }
    // Chunks of at most 512 quads use the renderer's prebuilt quad indices; e.g. 600 quads go as
    // 512, then 88.
    renderer->DrawVertices(static_cast<int>(n * 4), static_cast<int>(n * 6), 0);
    source += quadBytes * n;
    quadCount -= n;
  }
  return 0;
}

// The kit's vertex is the renderer's: one memory layout.
static_assert(sizeof(particlekit::QuadVertex) == sizeof(Vertex));
// With the size check, these matching offsets let the memcpy above and the pointer BeginQuads
// hands out treat kit vertices as Vertex.
static_assert(offsetof(particlekit::QuadVertex, color) == offsetof(Vertex, colour));
static_assert(offsetof(particlekit::QuadVertex, u) == offsetof(Vertex, u));

void* CGraphics::BeginQuads(uint32_t maxQuads, uint32_t* granted) {
  *granted = 0;
  Renderer* renderer = Renderer::instance;
  if (!renderer) return nullptr;
  renderer->SetTexture(currentTexture ? currentTexture->texture : nullptr);
  renderer->SetBlendMode(blendMode);
  Vertex* target = renderer->GetVertexBuffer();
  // The grant is capped at 512 quads, the 2048 vertices of the batch; the kit writes them and then
  // calls EndQuads.
  if (target) *granted = std::min(maxQuads, kQuadsPerDraw);
  return target;
}

int CGraphics::EndQuads(uint32_t quadCount) {
  Renderer* renderer = Renderer::instance;
  // Clamped again so that a count above the grant cannot submit past the batch; zero submits
  // nothing.
  quadCount = std::min(quadCount, kQuadsPerDraw);
  if (renderer && quadCount > 0) renderer->DrawVertices(static_cast<int>(quadCount * 4), static_cast<int>(quadCount * 6), 0);
  return 0;
}

int CFileIO::Seek(int offset, int origin) {
  // Returns the position after the seek, not a status.
  file.Seek(offset, origin);
  return static_cast<int>(file.position);
}

}  // namespace PyroParticles
