// A music track can come from an archive anyone drops in: the input is
// switched to as the music and streamed, refill after refill, on a loopback
// device that mixes only when asked.
#include <AL/alc.h>
#include <AL/alext.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/platform.h"
#include "engine/sound/sound_engine.h"
#include "fuzz/vorbis_unwinding.h"

namespace {

constexpr ALCint kRate = 44100;
const ALCint kAttributes[] = {ALC_FREQUENCY,    kRate, ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT,
                              ALC_FORMAT_TYPE_SOFT, ALC_SHORT_SOFT, 0};

ALCdevice* OpenLoopback() {
  auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
  return open ? open(nullptr) : nullptr;
}

void Mix(ALCdevice* device, int frames) {
  static auto render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(device, "alcRenderSamplesSOFT"));
  static int16_t samples[2 * kRate];
  if (render) render(device, samples, frames);
}

// Two tracks taking turns: each input becomes the track that is not playing,
// so the one that is keeps its bytes until the switch has closed it.
class TwoTracks : public SoundLibrary {
 public:
  bool Exists(const std::string& fileName) override { return Slot(fileName) != nullptr; }
  std::unique_ptr<SoundFile> Open(const std::string& fileName) override {
    const std::vector<uint8_t>* bytes = Slot(fileName);
    if (!bytes || bytes->empty()) return nullptr;
    return std::make_unique<MemorySoundFile>(bytes->data(), static_cast<uint32_t>(bytes->size()));
  }
  std::vector<uint8_t> a, b;

 private:
  const std::vector<uint8_t>* Slot(const std::string& fileName) const {
    return fileName == "a.ogg" ? &a : fileName == "b.ogg" ? &b : nullptr;
  }
};

// The sound thread's clock, moved by hand: each fade takes its full 500 ms
// in one step.
uint32_t now = 1000;
uint32_t Now() { return now; }

// Made once: a context costs far more than an input.
SoundEngine* StartEngine(TwoTracks* tracks) {
  SetTimeSource(&Now);
  SoundEngineOptions options;
  options.startThread = false;
  options.openDevice = OpenLoopback;
  options.contextAttributes = kAttributes;
  options.files = tracks;
  return new SoundEngine(options);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 20) return 0;
  static TwoTracks tracks;
  static SoundEngine* engine = StartEngine(&tracks);
  static bool second = false;
  if (!engine->HasDevice()) return 0;
  second = !second;
  (second ? tracks.b : tracks.a).assign(data, data + size);
  // The input is asked for while the last one plays: it fades out, then the
  // input opens and streams for a second, refill after refill.
  engine->PlayMusic(second ? "b" : "a");
  for (int step = 0; step < 6; ++step) {
    now += 250;
    Mix(engine->GetDevice(), kRate / 4);
    engine->UpdateMusic();
  }
  return 0;
}
