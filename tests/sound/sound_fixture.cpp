#include "sound/sound_fixture.h"

#include <AL/alext.h>

#include <cmath>

#include "engine/platform/platform.h"
#include "tools/mksound/ogg_encode.h"

std::vector<uint8_t> MakeOggTone(uint32_t frames, int rate, int channels, float freq, float level) {
  std::vector<float> pcm(static_cast<size_t>(frames) * static_cast<size_t>(channels));
  for (uint32_t i = 0; i < frames; ++i)
    for (int c = 0; c < channels; ++c)
      pcm[i * static_cast<size_t>(channels) + static_cast<size_t>(c)] =
          level * std::sin(6.2831853f * freq * static_cast<float>(i) / static_cast<float>(rate));
  std::vector<uint8_t> ogg;
  EncodeOggVorbis(pcm, channels, rate, 0.3f, ogg);
  return ogg;
}

namespace {

// Keeps the bytes alive for as long as the file is open.
class SharedFile : public MemorySoundFile {
 public:
  explicit SharedFile(std::shared_ptr<std::vector<uint8_t>> bytes)
      : MemorySoundFile(bytes->data(), static_cast<uint32_t>(bytes->size())), bytes_(std::move(bytes)) {}

 private:
  std::shared_ptr<std::vector<uint8_t>> bytes_;
};

}  // namespace

void MemoryLibrary::Add(const std::string& name, std::vector<uint8_t> bytes) {
  files_[name] = std::make_shared<std::vector<uint8_t>>(std::move(bytes));
}

bool MemoryLibrary::Exists(const std::string& fileName) { return files_.count(fileName) != 0; }

std::unique_ptr<SoundFile> MemoryLibrary::Open(const std::string& fileName) {
  auto it = files_.find(fileName);
  if (it == files_.end() || it->second->empty()) return nullptr;
  return std::make_unique<SharedFile>(it->second);
}

const ALCint LoopbackAttributes[] = {ALC_FREQUENCY,       LoopbackRate, ALC_FORMAT_CHANNELS_SOFT,
                                     ALC_STEREO_SOFT,     ALC_FORMAT_TYPE_SOFT, ALC_SHORT_SOFT, 0};

ALCdevice* OpenLoopbackDevice() {
  auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
  return open ? open(nullptr) : nullptr;
}

std::vector<int16_t> RenderLoopback(ALCdevice* device, uint32_t ms) {
  auto render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(device, "alcRenderSamplesSOFT"));
  const ALCsizei frames = static_cast<ALCsizei>(LoopbackRate * ms / 1000);
  std::vector<int16_t> out(static_cast<size_t>(frames) * 2);
  render(device, out.data(), frames);
  return out;
}

uint32_t FakeClock::now = 1000;
FakeClock::FakeClock() {
  now = 1000;
  SetTimeSource([] { return now; });
}
FakeClock::~FakeClock() { SetTimeSource(nullptr); }
void FakeClock::Advance(uint32_t ms) { now += ms; }
