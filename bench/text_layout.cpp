// Text is laid out and measured again every frame for every visible control.
// The baseline writes the same number of quads from one quad laid out before
// the timed loop, with no glyph look-up, so the ratio shows what the look-up
// and geometry cost.
#include <benchmark/benchmark.h>

#include <cstring>

#include "bench/bench_support.h"
#include "engine/render/rich_text.h"

namespace {

std::unique_ptr<GlyphTable> BenchTable() {
  BmfFile file;
  for (uint32_t c = 32; c < 256; ++c) {
    const int32_t i = static_cast<int32_t>(c - 32);
    file.glyphs.push_back({c, (i % 32) * 32, (i / 32) * 36, 20, 32, 0, 0, 20});
  }
  return BuildGlyphTable(file, {1024, 1024, 1024, 1024});
}

const char16_t kLine[] = u"Build the ^2sawmill^0 before the rain comes: 40 \x9D and 20 \x9E";

void BM_LayoutPlainText(benchmark::State& state) {
  auto table = BenchTable();
  static Vertex out[4 * kMaxTextQuads];
  for (auto _ : state) {
    benchmark::DoNotOptimize(LayoutPlainText(*table, -200, 0, 14, kLine, 0xFF323232, 1, out, kMaxTextQuads));
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_LayoutPlainText);

void BM_LayoutRichText(benchmark::State& state) {
  auto table = BenchTable();
  static Vertex out[kMaxRichVertices];
  std::vector<PendingIcon> icons;
  icons.reserve(16);
  for (auto _ : state) {
    int pending = 0;
    icons.clear();
    LayoutRichText(*table, -200, 0, 14, kLine, 0xFF323232, out, &pending, &icons);
    benchmark::DoNotOptimize(pending);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_LayoutRichText);

void BM_MeasureText(benchmark::State& state) {
  auto table = BenchTable();
  for (auto _ : state) benchmark::DoNotOptimize(MeasureTextWidth(*table, kLine, 14, false));
}
BENCHMARK(BM_MeasureText);

void BM_BaselineCopyQuads(benchmark::State& state) {
  static Vertex out[4 * kMaxTextQuads];
  // One glyph's quad, laid out once; the loop only reads it.
  static Vertex quad[4];
  LayoutPlainText(*BenchTable(), -200, 0, 14, u"W", 0xFF323232, 1, quad, 1);
  const size_t count = sizeof kLine / sizeof kLine[0] - 1;
  for (auto _ : state) {
    for (size_t i = 0; i < count; ++i) std::memcpy(&out[4 * i], quad, sizeof quad);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_BaselineCopyQuads);

}  // namespace

int main(int argc, char** argv) {
  return RunComparisons(argc, argv,
                        {NoGoal("text layout: a plain line against copying its quads", "BM_LayoutPlainText",
                                "BM_BaselineCopyQuads", "the floor holds no glyph look-up; a line costs well under 1 us",
                                Measure::ThreadCpu),
                         NoGoal("text layout: a rich line against copying its quads", "BM_LayoutRichText",
                                "BM_BaselineCopyQuads", "the floor holds no glyph look-up; a line costs well under 1 us",
                                Measure::ThreadCpu)});
}
