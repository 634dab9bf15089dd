#pragma once
// The texture services over a content folder of the test's own, a Vfs and a
// renderer on a recording device that also keeps every uploaded picture.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/data/vfs.h"
#include "engine/platform/null/recording_device.h"
#include "engine/render/image_encode.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite_atlas.h"
#include "engine/render/texture_manager.h"
#include "support/temp_folder.h"

// A PNG of B,G,R,A pixels, width x height.
inline std::vector<uint8_t> TestPng(const std::vector<uint8_t>& pixels, uint32_t width, uint32_t height) {
  PngPicture picture;
  picture.samples = pixels.data();
  picture.width = width;
  picture.height = height;
  picture.pitch = size_t{width} * 4;
  picture.bgr = true;
  std::vector<uint8_t> file;
  EncodePng(picture, file);
  return file;
}

class UploadKeepingDevice : public RecordingDevice {
 public:
  UploadKeepingDevice() : RecordingDevice(1280, 768) {}
  DeviceTexture CreateTexture(const DeviceTextureInfo& info, const void* pixels) override {
    const auto* bytes = static_cast<const uint8_t*>(pixels);
    uploads.emplace_back();
    if (bytes) uploads.back().assign(bytes, bytes + size_t(info.width) * size_t(info.height) * 4);
    return RecordingDevice::CreateTexture(info, pixels);
  }
  std::vector<std::vector<uint8_t>> uploads;  // B,G,R,A of each creation
};

class TextureTest : public ::testing::Test {
 protected:
  using Bytes = std::vector<uint8_t>;

  static GraphicsDevice* MakeDevice() { return new UploadKeepingDevice; }

  void SetUp() override {
    SetGraphicsDeviceFactory(MakeDevice);
    Renderer::Create();
    device = static_cast<UploadKeepingDevice*>(Renderer::instance->GetGraphicsDevice());
    Renderer::instance->SetAspectMode(2);
    ASSERT_TRUE(Renderer::instance->Init(false));
    TextureManager::Create();
    textures = TextureManager::instance;
  }
  void TearDown() override {
    delete SpriteAtlas::instance;
    delete TextureManager::instance;
    delete Vfs::instance;
    Renderer::instance->ReleaseDevice();
    delete Renderer::instance;
    SetGraphicsDeviceFactory(nullptr);
  }

  // A file under content/; Mount reads the folder (or another content
  // folder, ending in "/") into a fresh Vfs.
  std::string Write(const std::string& relative, const Bytes& bytes) {
    return tmp.Write("content/" + relative, std::string(bytes.begin(), bytes.end()));
  }
  void Mount() { Mount(tmp.path() + "content/"); }
  void Mount(const std::string& folder) {
    delete Vfs::instance;
    (new Vfs)->Init(folder.c_str(), nullptr);
  }

  // A PNG of one colour (bytes B, G, R, A).
  static Bytes Png(uint32_t width, uint32_t height, uint32_t bgra = 0xFF336699) {
    Bytes pixels(size_t{width} * height * 4);
    for (size_t i = 0; i < pixels.size(); i += 4) {
      for (int c = 0; c < 4; ++c) pixels[i + c] = static_cast<uint8_t>(bgra >> (8 * c));
    }
    return TestPng(pixels, width, height);
  }
  static Bytes Jpeg(uint32_t width, uint32_t height) {
    Bytes pixels(size_t{width} * height * 4, 200);
    Bytes file;
    EncodeJpeg(pixels.data(), width, height, size_t{width} * 4, 4, 90, file);
    return file;
  }

  TempFolder tmp;
  UploadKeepingDevice* device = nullptr;
  TextureManager* textures = nullptr;
};
