// A saved level is packed and written on every menu opening and every focus
// loss, so it must stay far below one frame. The baselines are a plain write
// of the same bytes (what the atomic write adds) and snprintf (what the typed
// formatter costs per HUD text).
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/data/format.h"
#include "engine/data/save_blob.h"
#include "engine/platform/save_files.h"

namespace {

// About a large level's text: a few hundred objects of short numeric lines.
std::vector<uint8_t> LevelLikePayload() {
  std::string text;
  for (int i = 0; i < 600; ++i) text += Format("obj %d %d %.2f %.2f %d a%c\n", i, i % 37, i * 1.5, i * 0.25, i % 5, 'a' + i % 26);
  return std::vector<uint8_t>(text.begin(), text.end());
}

class BenchFolder {
 public:
  BenchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "olvani-bench-XXXXXX").string();
    if (mkdtemp(pattern.data())) path_ = pattern;
    setenv("XDG_DATA_HOME", path_.c_str(), 1);
    InitSaveFolder("Kestrune\\Olvani");
  }
  ~BenchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }

 private:
  std::string path_;
};

void BM_PackAndWriteSave(benchmark::State& state) {
  BenchFolder folder;
  const std::vector<uint8_t> payload = LevelLikePayload();
  std::vector<uint8_t> blob;
  for (auto _ : state) {
    PackSaveData(payload.data(), static_cast<uint32_t>(payload.size()), false, blob);
    benchmark::DoNotOptimize(WriteSaveFile("1\\Game", blob.data(), static_cast<uint32_t>(blob.size())));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * payload.size()));
}
BENCHMARK(BM_PackAndWriteSave);

void BM_BaselinePlainWrite(benchmark::State& state) {
  BenchFolder folder;
  const std::vector<uint8_t> payload = LevelLikePayload();
  const std::string path = MakeSavePath("1\\Plain");
  for (auto _ : state) {
    FILE* file = fopen(path.c_str(), "wb");
    if (!file) break;
    benchmark::DoNotOptimize(fwrite(payload.data(), 1, payload.size(), file));
    fclose(file);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * payload.size()));
}
BENCHMARK(BM_BaselinePlainWrite);

void BM_FormatThreeArguments(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(Format("%s: %d / %05d", "wood", 42, 1200));
}
BENCHMARK(BM_FormatThreeArguments);

void BM_BaselineSnprintf(benchmark::State& state) {
  for (auto _ : state) {
    char buffer[64];
    int n = snprintf(buffer, sizeof buffer, "%s: %d / %05d", "wood", 42, 1200);
    benchmark::DoNotOptimize(std::string(buffer, static_cast<size_t>(n)));
  }
}
BENCHMARK(BM_BaselineSnprintf);

}  // namespace

BENCHMARK_MAIN();
