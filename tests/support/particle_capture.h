#pragma once
// A particle-kit device that keeps what the kit asked it to draw, and a file
// over a string: fixtures for tests of the kit and of effect content.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/platform/particlekit/particle_kit.h"

namespace particlekit {

// The kit's device, keeping what it was asked to draw.
class CaptureDevice : public IDevice {
 public:
  struct Buffer : IVertexBuffer {
    std::vector<uint8_t> bytes;
    void* GetData() override { return bytes.data(); }
  };
  struct Tex : ITexture {
    Tex(std::vector<int>& log, int id) : log_(log), id_(id) {}
    ~Tex() override { log_.push_back(id_); }
    std::vector<int>& log_;
    int id_;
  };

  int SetBlendFactors(int s, int d) override {
    source = s, destination = d;
    return 0;
  }
  int CreateVertexBuffer(IVertexBuffer** out, uint32_t count, uint32_t stride, uint32_t) override {
    auto* b = new Buffer;
    b->bytes.resize(size_t{count} * stride);
    *out = b;
    return 0;
  }
  int CreateBitmap(Bitmap** out, const uint8_t* data, int w, int h, uint32_t extra) override {
    auto* b = new Bitmap;
    b->data = data, b->width = w, b->height = h, b->extra = extra;
    *out = b;
    return 0;
  }
  int CreateTexture(ITexture** out, Bitmap* bitmap) override {
    textureSizes.push_back(bitmap->width);
    *out = new Tex(destroyed, static_cast<int>(textureSizes.size()));
    return 0;
  }
  int LoadTexture(ITexture** out, const char* name) override {
    loaded.push_back(name);
    *out = nullptr;
    return 0;
  }
  int SetTexture(ITexture* t) override {
    texture = t;
    return 0;
  }
  int DrawQuads(IVertexBuffer* buffer, uint32_t first, uint32_t count) override {
    auto* v = static_cast<const QuadVertex*>(buffer->GetData()) + first * kVerticesPerQuad;
    quads.assign(v, v + count * kVerticesPerQuad);
    ++drawCalls;
    return 0;
  }

  int source = 0, destination = 0, drawCalls = 0;
  ITexture* texture = nullptr;
  std::vector<int> textureSizes, destroyed;
  std::vector<std::string> loaded;
  std::vector<QuadVertex> quads;
};

// The same device offering its own vertices, a few quads at a time, as the
// program's adapter offers the renderer's batch: the kit writes straight
// into them and never fills its vertex buffer.
class DirectCaptureDevice : public CaptureDevice {
 public:
  static constexpr uint32_t kRoom = 3;  // quads per round, so that a draw takes several
  void* BeginQuads(uint32_t maxQuads, uint32_t* granted) override {
    *granted = std::min(maxQuads, kRoom);
    return room;
  }
  int EndQuads(uint32_t count) override {
    auto* v = reinterpret_cast<const QuadVertex*>(room);
    written.insert(written.end(), v, v + count * kVerticesPerQuad);
    ++rounds;
    return 0;
  }
  alignas(QuadVertex) uint8_t room[kRoom * kVerticesPerQuad * sizeof(QuadVertex)] = {};
  std::vector<QuadVertex> written;
  int rounds = 0;
};

class TextFile : public IFileIO {
 public:
  explicit TextFile(std::string text) : text_(std::move(text)) {}
  int Read(void* buffer, int count) override {
    int n = std::min(count, static_cast<int>(text_.size()) - pos_);
    std::memcpy(buffer, text_.data() + pos_, static_cast<size_t>(n));
    pos_ += n;
    return n;
  }
  int Seek(int offset, int) override { return pos_ = offset; }
  int Tell() override { return pos_; }

 private:
  std::string text_;
  int pos_ = 0;
};

}  // namespace particlekit
