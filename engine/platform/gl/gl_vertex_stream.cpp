#include "engine/platform/gl/gl_vertex_stream.h"

#include <SDL2/SDL.h>

#include <cstring>

#include "engine/platform/gl/gl_functions.h"

namespace {

constexpr size_t kSegments = 4;
// A multiple of four vertices, so that every segment starts on a quad.
constexpr size_t kSegmentVertices = 87380;
constexpr size_t kSegmentBytes = kSegmentVertices * sizeof(Vertex);
constexpr size_t kRingBytes = kSegments * kSegmentBytes;
constexpr size_t kSegmentQuads = kSegmentVertices / 4;
constexpr size_t kRingQuads = kSegments * kSegmentQuads;
// A segment the driver still reads after this long is taken as finished:
// a wrong frame beats a hang.
constexpr GLuint64 kFenceWaitNanoseconds = 1000000000;

// The quad pattern over the whole ring: a run of quads anywhere in it is
// drawn from its own place in these indices, with no base vertex (which
// drivers take a slower path for; Mesa's by some percent a draw).
std::vector<uint32_t> QuadIndices() {
  std::vector<uint32_t> indices;
  indices.reserve(kRingQuads * 6);
  for (uint32_t q = 0; q < kRingQuads; ++q) {
    for (uint32_t k : {0u, 2u, 3u, 0u, 1u, 2u}) indices.push_back(q * 4 + k);
  }
  return indices;
}

bool PersistentMappingAvailable() {
  return gl.BufferStorage && SDL_GL_ExtensionSupported("GL_ARB_buffer_storage");
}

}  // namespace

bool GlVertexStream::Create(bool allowPersistent) {
  gl.GenBuffers(1, &vertexBuffer);
  gl.BindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
  if (allowPersistent && PersistentMappingAvailable()) {
    const GLbitfield flags = GL_MAP_WRITE_BIT | GL_MAP_PERSISTENT_BIT | GL_MAP_COHERENT_BIT;
    gl.BufferStorage(GL_ARRAY_BUFFER, kRingBytes, nullptr, flags);
    mapped = static_cast<uint8_t*>(gl.MapBufferRange(GL_ARRAY_BUFFER, 0, kRingBytes, flags));
  }
  if (!mapped) {
    // Without persistent mapping the storage stays mutable.
    gl.DeleteBuffers(1, &vertexBuffer);
    gl.GenBuffers(1, &vertexBuffer);
    gl.BindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    gl.BufferData(GL_ARRAY_BUFFER, kRingBytes, nullptr, GL_STREAM_DRAW);
    staging.resize(kRingBytes);
  }
  const std::vector<uint32_t> indices = QuadIndices();
  gl.GenBuffers(1, &quadIndexBuffer);
  gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadIndexBuffer);
  gl.BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)),
                indices.data(), GL_STATIC_DRAW);
  gl.GenBuffers(1, &ownIndexBuffer);
  offset = segment = 0;
  pendingVertices = 0;
  return vertexBuffer != 0 && quadIndexBuffer != 0 && ownIndexBuffer != 0;
}

void GlVertexStream::Destroy() {
  for (void*& fence : fences) {
    if (fence) gl.DeleteSync(static_cast<GLsync>(fence));
    fence = nullptr;
  }
  if (mapped) {
    gl.BindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    gl.UnmapBuffer(GL_ARRAY_BUFFER);
  }
  const GLuint buffers[] = {vertexBuffer, quadIndexBuffer, ownIndexBuffer};
  gl.DeleteBuffers(3, buffers);
  vertexBuffer = quadIndexBuffer = ownIndexBuffer = 0;
  mapped = nullptr;
  staging = {};
  offset = segment = pendingVertices = 0;
}

void GlVertexStream::Bind() const { gl.BindBuffer(GL_ARRAY_BUFFER, vertexBuffer); }

// The segment is kept apart from the offset: one filled to its last byte
// leaves the offset on the next one's first, which it has not entered yet.
size_t GlVertexStream::Reserve(size_t bytes) {
  if (offset + bytes > (segment + 1) * kSegmentBytes) {
    FlushPending();
    LeaveSegment(segment);
    segment = (segment + 1) % kSegments;
    EnterSegment(segment);
    offset = segment * kSegmentBytes;
  }
  const size_t at = offset;
  offset += bytes;
  return at;
}

// Everything drawn from the segment is issued before its fence.
void GlVertexStream::LeaveSegment(size_t index) {
  if (fences[index]) gl.DeleteSync(static_cast<GLsync>(fences[index]));
  fences[index] = gl.FenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
}

void GlVertexStream::EnterSegment(size_t index) {
  if (!fences[index]) return;
  gl.ClientWaitSync(static_cast<GLsync>(fences[index]), GL_SYNC_FLUSH_COMMANDS_BIT, kFenceWaitNanoseconds);
  gl.DeleteSync(static_cast<GLsync>(fences[index]));
  fences[index] = nullptr;
}

uint8_t* GlVertexStream::WritePointer(size_t at) { return (mapped ? mapped : staging.data()) + at; }

// Without persistent mapping: the staged bytes go to the buffer, unsynchronised,
// since the fences keep the driver off the range.
void GlVertexStream::Upload(size_t at, size_t bytes) {
  if (mapped || bytes == 0) return;
  void* target = gl.MapBufferRange(GL_ARRAY_BUFFER, static_cast<GLintptr>(at), static_cast<GLsizeiptr>(bytes),
                                   GL_MAP_WRITE_BIT | GL_MAP_UNSYNCHRONIZED_BIT | GL_MAP_INVALIDATE_RANGE_BIT);
  if (!target) return;
  std::memcpy(target, staging.data() + at, bytes);
  gl.UnmapBuffer(GL_ARRAY_BUFFER);
}

bool GlVertexStream::AppendQuads(const Vertex* vertices, int vertexCount) {
  if (vertexCount <= 0 || vertexCount % 4 != 0 || static_cast<size_t>(vertexCount) > kSegmentVertices) return false;
  const size_t bytes = static_cast<size_t>(vertexCount) * sizeof(Vertex);
  const size_t at = Reserve(bytes);
  std::memcpy(WritePointer(at), vertices, bytes);
  if (pendingVertices == 0) pendingFirst = at / sizeof(Vertex);
  pendingVertices += static_cast<size_t>(vertexCount);
  return true;
}

void GlVertexStream::FlushPending() {
  if (pendingVertices == 0) return;
  Upload(pendingFirst * sizeof(Vertex), pendingVertices * sizeof(Vertex));
  const size_t firstIndex = pendingFirst / 4 * 6;
  gl.DrawElements(GL_TRIANGLES, static_cast<GLsizei>(pendingVertices / 4 * 6), GL_UNSIGNED_INT,
                  reinterpret_cast<const void*>(firstIndex * sizeof(uint32_t)));
  pendingVertices = 0;
}

void GlVertexStream::DrawIndexed(const Vertex* vertices, int vertexCount, const uint16_t* indices, int indexCount) {
  FlushPending();
  if (vertexCount <= 0 || indexCount <= 0 || static_cast<size_t>(vertexCount) > kSegmentVertices) return;
  const size_t bytes = static_cast<size_t>(vertexCount) * sizeof(Vertex);
  // Room for whole quads, so that quads queued after these start on one.
  const size_t at = Reserve((static_cast<size_t>(vertexCount) + 3) / 4 * 4 * sizeof(Vertex));
  std::memcpy(WritePointer(at), vertices, bytes);
  Upload(at, bytes);
  // The vertex array's index buffer is switched for this draw only.
  gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, ownIndexBuffer);
  gl.BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indexCount) * sizeof(uint16_t), indices,
                GL_STREAM_DRAW);
  gl.DrawElementsBaseVertex(GL_TRIANGLES, indexCount, GL_UNSIGNED_SHORT, nullptr,
                            static_cast<GLint>(at / sizeof(Vertex)));
  gl.BindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadIndexBuffer);
}
