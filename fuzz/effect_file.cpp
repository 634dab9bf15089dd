// Effect files come from the content tree and archives: parse anything, then
// run what parsed through the kit without a device.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/platform/particlekit/effect_desc.h"
#include "engine/platform/particlekit/particle_kit.h"

namespace {

class Bytes : public particlekit::IFileIO {
 public:
  Bytes(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  int Read(void* buffer, int count) override {
    size_t n = std::min(static_cast<size_t>(count), size_ - pos_);
    std::copy(data_ + pos_, data_ + pos_ + n, static_cast<uint8_t*>(buffer));
    pos_ += n;
    return static_cast<int>(n);
  }
  int Seek(int, int) override { return static_cast<int>(pos_); }
  int Tell() override { return static_cast<int>(pos_); }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t pos_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  particlekit::EffectDesc desc;
  std::string message;
  particlekit::ParseEffect(reinterpret_cast<const char*>(data), size, desc, message);

  particlekit::Library library;
  Bytes file(data, size);
  particlekit::File* loaded = library.Load(&file);
  if (!loaded) return 0;
  for (int i = 0; i < loaded->EmitterCount(); ++i) {
    particlekit::Emitter* emitter = loaded->CreateEmitter(i);
    emitter->Move(0.0f, 0.5f, 1.0f, 2.0f, 0.0f, true);
    emitter->Render();
    delete emitter;
  }
  delete loaded;
  return 0;
}
