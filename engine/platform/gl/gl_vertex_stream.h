#pragma once
// The vertices of the renderer's draws on their way to OpenGL: one ring
// buffer of four segments. Where the driver offers persistent mapping the
// vertices are copied straight into the mapped ring; elsewhere into a copy
// of it in memory, sent with one mapped write per draw. Quad draws that
// follow each other with nothing changed between them (a full batch, then
// the next) become one OpenGL draw. A fence marks each segment when it is
// left; it is waited for before the ring comes round to that segment again.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/platform/graphics_device.h"

class GlVertexStream {
 public:
  // In the current context, with the vertex array object bound: makes the
  // buffers and binds them to it, mapping the ring persistently when allowed
  // and the driver can. False when a buffer cannot be made.
  bool Create(bool allowPersistent);
  void Destroy();
  // Binds the ring as the array buffer (the vertex array keeps the index buffer).
  void Bind() const;

  // Queues a draw of vertexCount vertices forming vertexCount / 4 quads in
  // the renderer's fixed index order. False when the stream cannot take them.
  bool AppendQuads(const Vertex* vertices, int vertexCount);
  // Sends a draw with its own indices at once (what is queued goes first).
  void DrawIndexed(const Vertex* vertices, int vertexCount, const uint16_t* indices, int indexCount);
  bool HasPending() const { return pendingVertices > 0; }
  // Issues the queued quads as one draw.
  void FlushPending();

  bool IsPersistent() const { return mapped != nullptr; }

 private:
  // Room for bytes in one segment; the offset where they go.
  size_t Reserve(size_t bytes);
  void LeaveSegment(size_t index);
  void EnterSegment(size_t index);
  uint8_t* WritePointer(size_t offset);
  void Upload(size_t offset, size_t bytes);

  uint32_t vertexBuffer = 0;
  uint32_t quadIndexBuffer = 0;
  uint32_t ownIndexBuffer = 0;  // indices of a draw that is not plain quads
  uint8_t* mapped = nullptr;    // the persistently mapped ring, or null
  std::vector<uint8_t> staging;  // the ring's copy in memory without persistent mapping
  void* fences[4] = {};
  size_t offset = 0;            // next free byte of the ring
  size_t segment = 0;           // the segment being written
  size_t pendingFirst = 0;      // first vertex of the queued quads
  size_t pendingVertices = 0;
};
