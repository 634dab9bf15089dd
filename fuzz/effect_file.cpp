// Effect files come from the content tree and archives: parse anything, then
// run what parsed through the kit and the game's adapters: its textures are
// made (the built-in ones too) and its particles drawn through the renderer
// into a recording device.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/data/vfs.h"
#include "engine/platform/null/recording_device.h"
#include "engine/platform/particlekit/effect_desc.h"
#include "engine/platform/particlekit/particle_kit.h"
#include "engine/render/particle_adapters.h"
#include "engine/render/renderer.h"
#include "engine/render/texture_manager.h"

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

GraphicsDevice* MakeQuietDevice() {
  RecordingDevice* device = new RecordingDevice(1280, 800);
  device->keepLog = false;  // nothing kept, input after input
  return device;
}

// The services the adapters draw and make textures through, made once.
bool StartServices() {
  SetGraphicsDeviceFactory(&MakeQuietDevice);
  Vfs::Create();  // empty: textures named by a file are simply missing
  if (!Renderer::Create()->Init(false)) return false;
  TextureManager::Create();
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool started = StartServices();
  if (!started) return 0;
  particlekit::EffectDesc desc;
  std::string message;
  particlekit::ParseEffect(reinterpret_cast<const char*>(data), size, desc, message);

  PyroParticles::CGraphics graphics;
  particlekit::Library library;
  library.Init(&graphics);
  Bytes file(data, size);
  particlekit::File* loaded = library.Load(&file);
  if (loaded) {
    loaded->CreateTextures();
    for (int i = 0; i < loaded->EmitterCount(); ++i) {
      particlekit::Emitter* emitter = loaded->CreateEmitter(i);
      for (int frame = 1; frame <= 3; ++frame) {
        emitter->Prepare(0.25f * static_cast<float>(frame), 0.25f);
        emitter->Move(0.25f * static_cast<float>(frame), 0.25f, 10.0f, -5.0f, 0.0f, frame < 3);
        emitter->Render();
      }
      delete emitter;
    }
    Renderer::instance->Flush();
    loaded->DestroyTextures();
    delete loaded;
  }
  library.Shutdown();
  return 0;
}
