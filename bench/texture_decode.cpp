// Every picture of the built content loaded through the texture manager
// (look-up, decode, padding or packing, texture creation on a recording
// device) against the same files decoded into memory by libpng and libjpeg
// alone, the limit. The goal is a ratio of at most 1.1.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "bench/plain_decode.h"
#include "engine/data/vfs.h"
#include "engine/platform/endian.h"
#include "engine/platform/null/recording_device.h"
#include "engine/platform/platform.h"
#include "engine/render/image_encode.h"
#include "engine/render/renderer.h"
#include "engine/render/texture_manager.h"

namespace {

namespace fs = std::filesystem;

std::string ContentFolder() { return GetExecutableFolder() + "../run/content/"; }

struct Picture {
  std::string name;  // without extension: what the game asks for
  std::string extension;
  std::vector<uint8_t> bytes;
};

const std::vector<Picture>& Pictures() {
  static std::vector<Picture> pictures = [] {
    std::vector<Picture> found;
    std::error_code error;
    for (const auto& entry : fs::recursive_directory_iterator(ContentFolder(), error)) {
      const std::string extension = entry.path().extension().string();
      if (extension != ".png" && extension != ".jpg" && extension != ".jpa" && extension != ".bp4") continue;
      Picture picture{entry.path().stem().string(), extension, {}};
      ReadImageFile(entry.path().string(), picture.bytes);
      found.push_back(std::move(picture));
    }
    std::sort(found.begin(), found.end(), [](const Picture& a, const Picture& b) { return a.name < b.name; });
    return found;
  }();
  return pictures;
}

void BM_LoadThroughTextureManager(benchmark::State& state) {
  SetGraphicsDeviceFactory(MakeQuietDevice);
  Renderer::Create()->Init(false);
  (new Vfs)->Init(ContentFolder().c_str(), nullptr);
  TextureManager::Create();
  for (auto _ : state) {
    for (const Picture& p : Pictures()) {
      Texture* t = TextureManager::instance->GetTexture(p.name.c_str());
      benchmark::DoNotOptimize(t);
      TextureManager::instance->Remove(t);
    }
  }
  delete TextureManager::instance;
  delete Vfs::instance;
  Renderer::instance->ReleaseDevice();
  delete Renderer::instance;
  SetGraphicsDeviceFactory(nullptr);
}
BENCHMARK(BM_LoadThroughTextureManager)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// ---- The limit: the libraries' own plain decodes into memory ----

void BM_BaselinePlainDecode(benchmark::State& state) {
  std::vector<uint8_t> out;
  for (auto _ : state) {
    for (const Picture& p : Pictures()) {
      if (p.extension == ".png") PlainPng(p.bytes, out);
      if (p.extension == ".jpg") PlainJpeg(p.bytes.data(), p.bytes.size(), out);
      if (p.extension == ".jpa") PlainJpa(p.bytes, out);
      if (p.extension == ".bp4") out.assign(p.bytes.begin() + 12, p.bytes.end());
      benchmark::DoNotOptimize(out.data());
    }
  }
}
BENCHMARK(BM_BaselinePlainDecode)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace

int main(int argc, char** argv) {
  if (Pictures().empty()) {
    fprintf(stderr, "bench_texture_decode: no pictures under %s (build the content first)\n", ContentFolder().c_str());
    return 1;
  }
  const std::string title = "texture loading: " + std::to_string(Pictures().size()) + " pictures against a plain decode";
  return RunComparisons(argc, argv, {{title, "BM_LoadThroughTextureManager", "BM_BaselinePlainDecode", 1.1, Measure::ThreadCpu}});
}
