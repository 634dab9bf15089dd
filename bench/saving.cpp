// A saved level is packed and written on every menu opening and every focus
// loss, so it must stay far below one frame. The baselines: zlib's compress2
// of the same payload (what packing adds), a plain write of the same blob
// (what the atomic write adds), reading and inflating the same bytes (what
// loading adds) and snprintf (what the typed formatter costs per HUD text).
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_support.h"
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

void BM_PackSave(benchmark::State& state) {
  const std::vector<uint8_t> payload = LevelLikePayload();
  std::vector<uint8_t> blob;
  for (auto _ : state) {
    PackSaveData(payload.data(), static_cast<uint32_t>(payload.size()), false, blob);
    benchmark::DoNotOptimize(blob.data());
  }
}
BENCHMARK(BM_PackSave);

// zlib alone on the same payload, at the level the blob uses.
void BM_BaselineCompress2(benchmark::State& state) {
  const std::vector<uint8_t> payload = LevelLikePayload();
  std::vector<uint8_t> packed(compressBound(static_cast<uLong>(payload.size())));
  for (auto _ : state) {
    uLongf size = static_cast<uLongf>(packed.size());
    compress2(packed.data(), &size, payload.data(), static_cast<uLong>(payload.size()), Z_DEFAULT_COMPRESSION);
    benchmark::DoNotOptimize(packed.data());
  }
}
BENCHMARK(BM_BaselineCompress2);

std::vector<uint8_t> LevelLikeBlob() {
  const std::vector<uint8_t> payload = LevelLikePayload();
  std::vector<uint8_t> blob;
  PackSaveData(payload.data(), static_cast<uint32_t>(payload.size()), false, blob);
  return blob;
}

// Temporary file, check, keep-aside and rename.
void BM_AtomicWriteSave(benchmark::State& state) {
  BenchFolder folder;
  const std::vector<uint8_t> blob = LevelLikeBlob();
  for (auto _ : state)
    benchmark::DoNotOptimize(WriteSaveFile("1\\Game", blob.data(), static_cast<uint32_t>(blob.size())));
}
BENCHMARK(BM_AtomicWriteSave);

// The same blob written in place, with nothing to fall back on.
void BM_BaselinePlainWrite(benchmark::State& state) {
  BenchFolder folder;
  const std::vector<uint8_t> blob = LevelLikeBlob();
  const std::string path = MakeSavePath("1\\Plain");
  for (auto _ : state) {
    FILE* file = fopen(path.c_str(), "wb");
    if (!file) break;
    benchmark::DoNotOptimize(fwrite(blob.data(), 1, blob.size(), file));
    fclose(file);
  }
}
BENCHMARK(BM_BaselinePlainWrite);

// Reading a saved level back: the file's checks, then the blob unpacked.
void BM_LoadSave(benchmark::State& state) {
  BenchFolder folder;
  const std::vector<uint8_t> blob = LevelLikeBlob();
  WriteSaveFile("1\\Game", blob.data(), static_cast<uint32_t>(blob.size()));
  std::vector<uint8_t> read, payload;
  for (auto _ : state) {
    ReadSaveFile("1\\Game", read);
    UnpackSaveData(read, false, payload);
    benchmark::DoNotOptimize(payload.data());
  }
}
BENCHMARK(BM_LoadSave);

// The same bytes read whole and inflated into a buffer of the known length.
void BM_BaselineReadAndInflate(benchmark::State& state) {
  BenchFolder folder;
  const std::vector<uint8_t> blob = LevelLikeBlob();
  const std::string path = MakeSavePath("1\\Plain");
  if (FILE* file = fopen(path.c_str(), "wb")) {
    fwrite(blob.data(), 1, blob.size(), file);
    fclose(file);
  }
  std::vector<uint8_t> read(blob.size()), payload(LevelLikePayload().size());
  for (auto _ : state) {
    FILE* file = fopen(path.c_str(), "rb");
    if (!file) break;
    const size_t got = fread(read.data(), 1, read.size(), file);
    fclose(file);
    uLongf size = static_cast<uLongf>(payload.size());
    uncompress(payload.data(), &size, read.data(), static_cast<uLong>(got - 4));
    benchmark::DoNotOptimize(payload.data());
  }
}
BENCHMARK(BM_BaselineReadAndInflate);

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

int main(int argc, char** argv) {
  return RunComparisons(
      argc, argv,
      {NoGoal("saving: packing a level against compress2", "BM_PackSave", "BM_BaselineCompress2",
              "a save is written on a menu or a focus change", Measure::ThreadCpu),
       NoGoal("saving: the atomic write against a plain write", "BM_AtomicWriteSave", "BM_BaselinePlainWrite",
              "the check and the rename keep a save whole", Measure::ThreadCpu),
       NoGoal("loading a save against reading and inflating", "BM_LoadSave", "BM_BaselineReadAndInflate",
              "a save loads once, behind the briefing", Measure::ThreadCpu),
       NoGoal("formatting three arguments against snprintf", "BM_FormatThreeArguments", "BM_BaselineSnprintf",
              "typed and checked; a tenth of a microsecond", Measure::ThreadCpu)});
}
