// The sound thread's cost: CPU time of the music refills while one track
// streams for 30 s of audio through a loopback device, against decoding the
// same 30 s with ov_read back to back, the least any streaming can cost. The
// loopback device mixes only when asked: a thread of its own mixes 400 ms,
// the sound thread's sleep, between refills, as OpenAL's mixer runs beside
// the sound thread in the game, so the refills' time holds no mixing. A
// ratio near 1 means the refills cost nothing beyond decoding.
//
// The gap is split by two sides in between: the refills' chunks decoded in
// the refills' own rhythm (three ahead, then, after every 400 ms the mixer
// mixes, as many as it played), which holds what a decoder costs that wakes
// to caches the mixer has used; and those chunks also copied into an OpenAL
// buffer as the refill copies them. What the stream costs beyond that is the
// thread's steps: the source's queries, unqueueing and queueing, the fade
// and the lock.
//
// Fair sides: every side decodes into one buffer of a refill's size, used
// again and again (30 s decoded into one buffer of 5 MB would be written
// through to memory, a cost no refill has and one that grows and shrinks
// with the memory traffic of the whole machine); all four run in one case,
// in turn, the first of them rotating, each timed by its thread's CPU time,
// so that a load that comes and goes falls on all of them alike; and all
// run on one core, the mixer too, as the scheduler would otherwise wake a
// decoder on a core of warm or cold caches by chance.
#include <AL/alc.h>
#include <AL/alext.h>
#include <benchmark/benchmark.h>
#include <pthread.h>
#include <sched.h>

#include <condition_variable>
#include <cstdio>
#include <functional>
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

// The first core the program may run on, where every side decodes and the
// mixer mixes between the steps.
int MeasuringCore() {
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) return -1;
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
    if (CPU_ISSET(cpu, &allowed)) return cpu;
  }
  return -1;
}

// Keeps the calling thread on the measuring core while it lives.
class OnMeasuringCore {
 public:
  OnMeasuringCore() {
    const int cpu = MeasuringCore();
    pinned_ = cpu >= 0 && pthread_getaffinity_np(pthread_self(), sizeof before_, &before_) == 0;
    if (!pinned_) return;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(cpu, &one);
    pinned_ = pthread_setaffinity_np(pthread_self(), sizeof one, &one) == 0;
  }
  ~OnMeasuringCore() {
    if (pinned_) pthread_setaffinity_np(pthread_self(), sizeof before_, &before_);
  }
  OnMeasuringCore(const OnMeasuringCore&) = delete;
  OnMeasuringCore& operator=(const OnMeasuringCore&) = delete;

 private:
  cpu_set_t before_;
  bool pinned_ = false;
};

ALCdevice* OpenLoopback() {
  auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
  return open ? open(nullptr) : nullptr;
}
const ALCint loopbackAttributes[] = {ALC_FREQUENCY, Rate, ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT,
                                     ALC_FORMAT_TYPE_SOFT, ALC_SHORT_SOFT, 0};

uint32_t TrackBytes() { return static_cast<uint32_t>(Rate) * 4 * AudioSeconds; }
constexpr uint32_t StepBytes = static_cast<uint32_t>(Rate) * 4 * StepMs / 1000;

// The track's decoder over its file, from the start; the file data stays
// loaded while the decoder lives.
class TrackDecoder {
 public:
  TrackDecoder() : data_(Vfs::instance->GetFile((std::string(Track) + ".ogg").c_str(), &size_)) {}
  ~TrackDecoder() { Vfs::instance->Release(data_); }
  TrackDecoder(const TrackDecoder&) = delete;
  TrackDecoder& operator=(const TrackDecoder&) = delete;
  bool Open() {
    file_ = std::make_unique<MemorySoundFile>(data_, size_);
    return OpenOggDecoder(file_.get(), &decoder_);
  }
  // One refill's chunk, the track looping as the stream loops it.
  uint32_t Chunk(uint8_t* out) {
    const uint32_t got = DecodePcm(&decoder_, out, ChunkBytes);
    if (got < ChunkBytes) ov_raw_seek(&decoder_, 0);
    return got;
  }
  void Close() { ov_clear(&decoder_); }

 private:
  uint32_t size_ = 0;
  const uint8_t* data_;
  std::unique_ptr<MemorySoundFile> file_;
  OggVorbis_File decoder_;
};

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
    OnMeasuringCore core;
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


LPALCRENDERSAMPLESSOFT RenderFunction() {
  return reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
}

// A loopback device and its context, current while it lives, with a source
// that loops a second of the track, so that the mixer really mixes.
class LoopbackPlayer {
 public:
  explicit LoopbackPlayer(TrackDecoder& track) : device_(OpenLoopback()) {
    context_ = device_ ? alcCreateContext(device_, loopbackAttributes) : nullptr;
    if (!context_ || !alcMakeContextCurrent(context_) || !track.Open()) return;
    std::vector<uint8_t> second(static_cast<size_t>(Rate) * 4);
    for (uint32_t done = 0; done + ChunkBytes <= second.size();) done += track.Chunk(second.data() + done);
    track.Close();
    alGenBuffers(1, &buffer_);
    alBufferData(buffer_, AL_FORMAT_STEREO16, second.data(), static_cast<ALsizei>(second.size()), Rate);
    alGenSources(1, &source_);
    alSourcei(source_, AL_BUFFER, static_cast<ALint>(buffer_));
    alSourcei(source_, AL_LOOPING, AL_TRUE);
    alSourcePlay(source_);
    ready_ = true;
  }
  ~LoopbackPlayer() {
    if (source_) alDeleteSources(1, &source_);
    if (buffer_) alDeleteBuffers(1, &buffer_);
    alcMakeContextCurrent(nullptr);
    if (context_) alcDestroyContext(context_);
    if (device_) alcCloseDevice(device_);
  }
  LoopbackPlayer(const LoopbackPlayer&) = delete;
  LoopbackPlayer& operator=(const LoopbackPlayer&) = delete;
  bool Ready() const { return ready_; }
  ALCdevice* Device() const { return device_; }

 private:
  ALCdevice* device_;
  ALCcontext* context_ = nullptr;
  ALuint buffer_ = 0;
  ALuint source_ = 0;
  bool ready_ = false;
};

// Each side returns the CPU seconds its thread spent on the 30 s, or -1 when
// it cannot run.

double DecodeBackToBack(TrackDecoder& track, std::vector<uint8_t>& chunk) {
  const double start = ThreadCpuSeconds();
  if (!track.Open()) return -1;
  for (uint32_t done = 0; done < TrackBytes();) done += track.Chunk(chunk.data());
  track.Close();
  return ThreadCpuSeconds() - start;
}

// The refills' chunks in their rhythm, each handed to use as the refill
// hands it on; only the decoding (and use) is timed.
double DecodeInSteps(TrackDecoder& track, std::vector<uint8_t>& chunk,
                     const std::function<void(const uint8_t*, uint32_t)>& use) {
  Mixer mixer(alcGetContextsDevice(alcGetCurrentContext()), RenderFunction());
  double start = ThreadCpuSeconds();
  if (!track.Open()) return -1;
  uint32_t chunks = 0;
  auto decodeUpTo = [&](uint32_t due) {
    for (; chunks < due; ++chunks) {
      if (const uint32_t got = track.Chunk(chunk.data())) use(chunk.data(), got);
    }
  };
  decodeUpTo(3);
  double spent = ThreadCpuSeconds() - start;
  for (uint32_t played = 0; played < TrackBytes();) {
    mixer.MixStep();
    played += StepBytes;
    start = ThreadCpuSeconds();
    decodeUpTo(3 + played / ChunkBytes);
    spent += ThreadCpuSeconds() - start;
  }
  start = ThreadCpuSeconds();
  track.Close();
  return spent + ThreadCpuSeconds() - start;
}

double StepsAlone(TrackDecoder& track, std::vector<uint8_t>& chunk) {
  LoopbackPlayer player(track);
  if (!player.Ready()) return -1;
  return DecodeInSteps(track, chunk, [](const uint8_t* pcm, uint32_t) { benchmark::DoNotOptimize(pcm); });
}

double StepsIntoOpenAL(TrackDecoder& track, std::vector<uint8_t>& chunk) {
  LoopbackPlayer player(track);
  if (!player.Ready()) return -1;
  ALuint buffer = 0;
  alGenBuffers(1, &buffer);
  const double spent = DecodeInSteps(track, chunk, [&](const uint8_t* pcm, uint32_t bytes) {
    alBufferData(buffer, AL_FORMAT_STEREO16, pcm, static_cast<ALsizei>(bytes), Rate);
  });
  alDeleteBuffers(1, &buffer);
  return spent;
}

// The refill steps the sound thread would run.
double StreamThroughEngine() {
  SetTimeSource([] { return fakeNow; });
  SoundEngineOptions options;
  options.startThread = false;
  options.openDevice = OpenLoopback;
  options.contextAttributes = loopbackAttributes;
  double spent = -1;
  {
    SoundEngine engine(options);
    if (engine.HasDevice()) {
      Mixer mixer(engine.GetDevice(), RenderFunction());
      double start = ThreadCpuSeconds();
      engine.PlayMusic(Track);
      spent = ThreadCpuSeconds() - start;
      for (uint32_t ms = 0; ms < AudioSeconds * 1000; ms += StepMs) {
        mixer.MixStep();
        fakeNow += StepMs;
        start = ThreadCpuSeconds();
        engine.UpdateMusic();
        spent += ThreadCpuSeconds() - start;
      }
    }
  }
  SetTimeSource(nullptr);
  return spent;
}

void BM_MusicStreaming(benchmark::State& state) {
  OnMeasuringCore core;
  TrackDecoder track;
  std::vector<uint8_t> chunk(ChunkBytes);
  const std::function<double()> sides[] = {
      [&] { return DecodeBackToBack(track, chunk); },
      [&] { return StepsAlone(track, chunk); },
      [&] { return StepsIntoOpenAL(track, chunk); },
      [] { return StreamThroughEngine(); },
  };
  constexpr size_t kSides = std::size(sides);
  double spent[kSides] = {};
  size_t first = 0;
  for (auto _ : state) {
    for (size_t k = 0; k < kSides; ++k) {
      const size_t side = (first + k) % kSides;
      const double seconds = sides[side]();
      if (seconds < 0) return state.SkipWithError("no loopback device, or the track does not decode");
      spent[side] += seconds;
    }
    first = (first + 1) % kSides;
  }
  const char* names[kSides] = {"ov_read_ms", "steps_ms", "copied_ms", "refills_ms"};
  for (size_t side = 0; side < kSides; ++side) {
    state.counters[names[side]] = spent[side] * 1000 / static_cast<double>(state.iterations());
  }
}

// Eight rounds: each side comes first twice.
BENCHMARK(BM_MusicStreaming)->Unit(benchmark::kMillisecond)->Iterations(8);

Comparison Part(std::string title, std::string side, std::string against) {
  Comparison c = SameCase(std::move(title), "BM_MusicStreaming", std::move(side), std::move(against),
                          "ms", 0);
  c.why = "a part of the gap above";
  return c;
}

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
      {SameCase("music streaming: 30 s of refills against ov_read", "BM_MusicStreaming", "refills_ms",
                "ov_read_ms", "ms", 1.1),
       Part("music streaming, its gap: decoding in the refills' 400 ms steps against ov_read", "steps_ms",
            "ov_read_ms"),
       Part("music streaming, its gap: those steps with OpenAL's copy against the steps alone", "copied_ms",
            "steps_ms"),
       Part("music streaming, its gap: the refills against those steps with the copy (the thread's steps)",
            "refills_ms", "copied_ms")});
  delete Vfs::instance;
  return result;
}
