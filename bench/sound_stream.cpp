// The sound thread's cost: CPU time of the music refills while one track
// streams for 30 s of audio through a loopback device, against decoding the
// same 30 s with ov_read into memory, the least any streaming can cost. The
// loopback device mixes only when asked: a thread of its own mixes 400 ms,
// the sound thread's sleep, between refills, as OpenAL's mixer runs beside
// the sound thread in the game, so the refills' time holds no mixing. Each
// side's figure is the mean over its iterations. A ratio near 1 means the
// refills cost nothing beyond decoding. The gap is split by two cases in
// between: the same 30 s decoded in the stream's chunks of 44,100 bytes
// back to back, and those chunks also copied into an OpenAL buffer as the
// refill copies them; what the stream costs beyond that is the thread's
// steps (the source's queries, unqueueing and queueing, the fade, the lock,
// and a decoder gone cold while the mixer ran for 400 ms).
#include <AL/alc.h>
#include <AL/alext.h>
#include <benchmark/benchmark.h>

#include <condition_variable>
#include <cstdio>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "bench/bench_support.h"
#include "engine/data/vfs.h"
#include "engine/platform/platform.h"
#include "engine/sound/ogg_decoder.h"
#include "engine/sound/sound_engine.h"

namespace {

const char* const Track = "main_menu";
constexpr uint32_t AudioSeconds = 30;
// The sound thread wakes every 400 ms while no fade runs; three buffers hold
// 750 ms, so the queue never runs dry between its steps.
constexpr uint32_t StepMs = 400;
constexpr int Rate = 44100;
constexpr uint32_t ChunkBytes = 44100;  // a refill's unit, a quarter second of stereo

std::string ContentFolder() { return GetExecutableFolder() + "../run/content/"; }

uint32_t fakeNow = 0;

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
    const double start = ThreadCpuSeconds();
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
    state.SetIterationTime(ThreadCpuSeconds() - start);
  }
  Vfs::instance->Release(data);
}

// 30 s in the stream's chunks, each handed to use as the refill hands it on.
template <class Use>
void DecodeInChunks(benchmark::State& state, Use use) {
  uint32_t size = 0;
  const uint8_t* data = Vfs::instance->GetFile((std::string(Track) + ".ogg").c_str(), &size);
  std::vector<uint8_t> chunk(ChunkBytes);
  for (auto _ : state) {
    const double start = ThreadCpuSeconds();
    MemorySoundFile file(data, size);
    OggVorbis_File decoder;
    if (!OpenOggDecoder(&file, &decoder)) return state.SkipWithError("the track does not decode");
    for (uint32_t done = 0; done < static_cast<uint32_t>(Rate) * 4 * AudioSeconds;) {
      const uint32_t got = DecodePcm(&decoder, chunk.data(), ChunkBytes);
      if (got < ChunkBytes) ov_raw_seek(&decoder, 0);
      if (got) use(chunk.data(), got);
      done += got;
    }
    ov_clear(&decoder);
    state.SetIterationTime(ThreadCpuSeconds() - start);
  }
  Vfs::instance->Release(data);
}

void BM_DecodeInStreamChunks(benchmark::State& state) {
  DecodeInChunks(state, [](const uint8_t* pcm, uint32_t) { benchmark::DoNotOptimize(pcm); });
}

// The chunks copied into one buffer of a loopback device's context.
void BM_DecodeInChunksIntoOpenAL(benchmark::State& state) {
  ALCdevice* device = OpenLoopback();
  ALCcontext* context = device ? alcCreateContext(device, loopbackAttributes) : nullptr;
  if (!context || !alcMakeContextCurrent(context)) {
    if (context) alcDestroyContext(context);
    if (device) alcCloseDevice(device);
    return state.SkipWithError("no loopback device");
  }
  ALuint buffer = 0;
  alGenBuffers(1, &buffer);
  DecodeInChunks(state, [&](const uint8_t* pcm, uint32_t bytes) {
    alBufferData(buffer, AL_FORMAT_STEREO16, pcm, static_cast<ALsizei>(bytes), Rate);
  });
  alDeleteBuffers(1, &buffer);
  alcMakeContextCurrent(nullptr);
  alcDestroyContext(context);
  alcCloseDevice(device);
}

// Mixes one step (400 ms) of the loopback device on its own thread whenever
// asked.
class Mixer {
 public:
  Mixer(ALCdevice* device, LPALCRENDERSAMPLESSOFT render)
      : device_(device), render_(render), mix_(static_cast<size_t>(Rate) * StepMs / 1000 * 2),
        thread_([this] { Loop(); }) {}
  ~Mixer() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      quit_ = true;
    }
    wake_.notify_all();
    thread_.join();
  }
  // Returns once the step is mixed.
  void MixStep() {
    std::unique_lock<std::mutex> lock(mutex_);
    asked_ = true;
    wake_.notify_all();
    wake_.wait(lock, [this] { return !asked_; });
  }

 private:
  void Loop() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
      wake_.wait(lock, [this] { return asked_ || quit_; });
      if (quit_) return;
      render_(device_, mix_.data(), static_cast<ALCsizei>(mix_.size() / 2));
      asked_ = false;
      wake_.notify_all();
    }
  }

  ALCdevice* device_;
  LPALCRENDERSAMPLESSOFT render_;
  std::vector<int16_t> mix_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool asked_ = false;
  bool quit_ = false;
  std::thread thread_;
};

// The same 30 s streamed: the refill steps the sound thread would run.
void BM_StreamThroughEngine(benchmark::State& state) {
  SetTimeSource([] { return fakeNow; });
  SoundEngineOptions options;
  options.startThread = false;
  options.openDevice = OpenLoopback;
  options.contextAttributes = loopbackAttributes;
  auto render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
  for (auto _ : state) {
    SoundEngine engine(options);
    if (!engine.HasDevice()) return state.SkipWithError("no loopback device");
    Mixer mixer(engine.GetDevice(), render);
    double spent = 0, start = ThreadCpuSeconds();
    engine.PlayMusic(Track);
    spent += ThreadCpuSeconds() - start;
    for (uint32_t ms = 0; ms < AudioSeconds * 1000; ms += StepMs) {
      mixer.MixStep();
      fakeNow += StepMs;
      start = ThreadCpuSeconds();
      engine.UpdateMusic();
      spent += ThreadCpuSeconds() - start;
    }
    state.SetIterationTime(spent);
  }
  SetTimeSource(nullptr);
}

BENCHMARK(BM_DecodeIntoMemory)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_StreamThroughEngine)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_DecodeInStreamChunks)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_DecodeInChunksIntoOpenAL)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
  Vfs::Create()->Init(ContentFolder().c_str(), "");
  if (!Vfs::instance->FindEntry((std::string(Track) + ".ogg").c_str())) {
    fprintf(stderr, "bench_sound_stream: no %s.ogg under %s (build the content first)\n", Track,
            ContentFolder().c_str());
    return 1;
  }
  const int result = RunComparisons(
      argc, argv,
      {{"music streaming: 30 s of refills against ov_read", "BM_StreamThroughEngine", "BM_DecodeIntoMemory", 1.1},
       NoGoal("music streaming, its gap: decoding in the stream's chunks against ov_read", "BM_DecodeInStreamChunks",
              "BM_DecodeIntoMemory", "a part of the gap above"),
       NoGoal("music streaming, its gap: those chunks copied into OpenAL against ov_read",
              "BM_DecodeInChunksIntoOpenAL", "BM_DecodeIntoMemory", "a part of the gap above"),
       NoGoal("music streaming, its gap: the refills against those chunks copied", "BM_StreamThroughEngine",
              "BM_DecodeInChunksIntoOpenAL", "the thread's steps, the rest of the gap")});
  delete Vfs::instance;
  return result;
}
