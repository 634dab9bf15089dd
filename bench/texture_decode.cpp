// Every picture of the built content loaded through the texture manager
// (look-up, decode, padding or packing, texture creation on a recording
// device) against the same files decoded into memory by libpng and libjpeg
// alone, the limit. The goal is a ratio of at most 1.1. Both passes run in
// one case, in turn, each timed by the thread's CPU time.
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

// One pass through the texture manager: every picture looked up, decoded,
// made a texture and removed again.
void LoadThroughTextureManager() {
  for (const Picture& p : Pictures()) {
    Texture* t = TextureManager::instance->GetTexture(p.name.c_str());
    benchmark::DoNotOptimize(t);
    TextureManager::instance->Remove(t);
  }
}

// ---- The limit: the libraries' own plain decodes into memory ----

void PlainDecode(std::vector<uint8_t>& out) {
  for (const Picture& p : Pictures()) {
    if (p.extension == ".png") PlainPng(p.bytes, out);
    if (p.extension == ".jpg") PlainJpeg(p.bytes.data(), p.bytes.size(), out);
    if (p.extension == ".jpa") PlainJpa(p.bytes, out);
    if (p.extension == ".bp4") out.assign(p.bytes.begin() + 12, p.bytes.end());
    benchmark::DoNotOptimize(out.data());
  }
}

// The two passes in turn, the first of them alternating, each timed by the
// thread's CPU time: a pass takes half a second, and a load of the machine
// that comes and goes over seconds falls on both alike.
void BM_TextureLoading(benchmark::State& state) {
  SetGraphicsDeviceFactory(MakeQuietDevice);
  Renderer::Create()->Init(false);
  (new Vfs)->Init(ContentFolder().c_str(), nullptr);
  TextureManager::Create();
  std::vector<uint8_t> out;
  double manager = 0, plain = 0;
  bool managerFirst = true;
  for (auto _ : state) {
    for (int k = 0; k < 2; ++k) {
      const double start = ThreadCpuSeconds();
      if (managerFirst == (k == 0)) {
        LoadThroughTextureManager();
        manager += ThreadCpuSeconds() - start;
      } else {
        PlainDecode(out);
        plain += ThreadCpuSeconds() - start;
      }
    }
    managerFirst = !managerFirst;
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["manager_ms"] = manager * 1000 / n;
  state.counters["plain_ms"] = plain * 1000 / n;
  delete TextureManager::instance;
  delete Vfs::instance;
  Renderer::instance->ReleaseDevice();
  delete Renderer::instance;
  SetGraphicsDeviceFactory(nullptr);
}
BENCHMARK(BM_TextureLoading)->Unit(benchmark::kMillisecond)->Iterations(4);

}  // namespace

int main(int argc, char** argv) {
  if (Pictures().empty()) {
    fprintf(stderr, "bench_texture_decode: no pictures under %s (build the content first)\n", ContentFolder().c_str());
    return 1;
  }
  const std::string title = "texture loading: " + std::to_string(Pictures().size()) + " pictures against a plain decode";
  return RunComparisons(argc, argv, {SameCase(title, "BM_TextureLoading", "manager_ms", "plain_ms", "ms", 1.1)});
}
