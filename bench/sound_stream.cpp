// The sound thread's cost: CPU time of the music refills while one track
// streams for 30 s of audio through a loopback device (which mixes only when
// asked, so the run takes far less than 30 s), against decoding the same 30 s
// with ov_read into memory, the least any streaming can cost. A ratio near 1
// means the refills cost nothing beyond decoding (the small reused chunk can
// even beat one large buffer).
#include <AL/alc.h>
#include <AL/alext.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <ctime>
#include <memory>
#include <vector>

#include "engine/data/vfs.h"
#include "engine/platform/platform.h"
#include "engine/sound/ogg_decoder.h"
#include "engine/sound/sound_engine.h"

namespace {

const char* const Track = "main_menu";
constexpr uint32_t AudioSeconds = 30;
constexpr uint32_t StepMs = 100;
constexpr int Rate = 44100;

std::string ContentFolder() { return GetExecutableFolder() + "../run/content/"; }

double ThreadSeconds() {
  timespec t;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

uint32_t fakeNow = 0;
double baselineSeconds = 0, streamSeconds = 0;

ALCdevice* OpenLoopback() {
  auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
  return open ? open(nullptr) : nullptr;
}
const ALCint loopbackAttributes[] = {ALC_FREQUENCY, Rate, ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT,
                                     ALC_FORMAT_TYPE_SOFT, ALC_SHORT_SOFT, 0};

// Decodes 30 s of the track (looping it when shorter) into one buffer.
void BM_DecodeIntoMemory(benchmark::State& state) {
  uint32_t size = 0;
  const uint8_t* data = Vfs::instance->GetFile((std::string(Track) + ".ogg").c_str(), &size);
  std::vector<uint8_t> pcm(static_cast<size_t>(Rate) * 4 * AudioSeconds);
  for (auto _ : state) {
    const double start = ThreadSeconds();
    MemorySoundFile file(data, size);
    OggVorbis_File decoder;
    if (!OpenOggDecoder(&file, &decoder)) return state.SkipWithError("the track does not decode");
    uint32_t done = 0;
    while (done < pcm.size()) {
      const uint32_t got = DecodePcm(&decoder, pcm.data() + done, static_cast<uint32_t>(pcm.size()) - done);
      if (got == 0) ov_raw_seek(&decoder, 0);
      done += got;
    }
    ov_clear(&decoder);
    state.SetIterationTime(ThreadSeconds() - start);
    baselineSeconds = ThreadSeconds() - start;
  }
  Vfs::instance->Release(data);
}

// The same 30 s streamed: the refill steps the sound thread would run.
void BM_StreamThroughEngine(benchmark::State& state) {
  SetTimeSource([] { return fakeNow; });
  SoundEngineOptions options;
  options.startThread = false;
  options.openDevice = OpenLoopback;
  options.contextAttributes = loopbackAttributes;
  auto render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
  std::vector<int16_t> mix(static_cast<size_t>(Rate) * StepMs / 1000 * 2);
  for (auto _ : state) {
    SoundEngine engine(options);
    if (!engine.HasDevice()) return state.SkipWithError("no loopback device");
    double spent = 0, start = ThreadSeconds();
    engine.PlayMusic(Track);
    spent += ThreadSeconds() - start;
    for (uint32_t ms = 0; ms < AudioSeconds * 1000; ms += StepMs) {
      render(engine.GetDevice(), mix.data(), static_cast<ALCsizei>(mix.size() / 2));
      fakeNow += StepMs;
      start = ThreadSeconds();
      engine.UpdateMusic();
      spent += ThreadSeconds() - start;
    }
    state.SetIterationTime(spent);
    streamSeconds = spent;
  }
  SetTimeSource(nullptr);
}

BENCHMARK(BM_DecodeIntoMemory)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_StreamThroughEngine)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
  Vfs::Create()->Init(ContentFolder().c_str(), "");
  if (!Vfs::instance->FindEntry((std::string(Track) + ".ogg").c_str())) {
    fprintf(stderr, "bench_sound_stream: no %s.ogg under %s (build the content first)\n", Track,
            ContentFolder().c_str());
    return 1;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (baselineSeconds > 0)
    printf("sound thread streaming / ov_read into memory: %.2f (30 s of audio: %.1f ms against %.1f ms)\n",
           streamSeconds / baselineSeconds, streamSeconds * 1000, baselineSeconds * 1000);
  delete Vfs::instance;
  return 0;
}
