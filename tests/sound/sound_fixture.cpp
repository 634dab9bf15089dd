#include "sound/sound_fixture.h"

#include <AL/alext.h>

#include <cmath>

#include "engine/data/vfs.h"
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

SoundTree::SoundTree() {
  Vfs::Create()->Init((folder_.path() + "content/").c_str(), folder_.path().c_str());
}

SoundTree::~SoundTree() { delete Vfs::instance; }

// Files added after mounting are read by path, as the Vfs allows; they are
// then found by base name like scanned ones.
void SoundTree::Add(const std::string& name, const std::vector<uint8_t>& bytes) {
  const std::string folder = name.rfind("music_", 0) == 0 ? "content/music/" : "content/sounds/";
  const std::string path = folder_.Write(folder + name, std::string(bytes.begin(), bytes.end()));
  uint32_t size = 0;
  Vfs::instance->Release(Vfs::instance->GetFile(path.c_str(), &size));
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
