/*
 * Builds the test inputs. MakeOggTone encodes a sine tone. The page editor walks an Ogg stream
 * page by page, lets a callback change header bytes, then rewrites each page's checksum so the
 * edited file still reads as valid Ogg; ChainOgg and WithLastGranule are two such edits. SoundTree
 * writes files into a temporary folder that it mounts as the global Vfs. The loopback helpers open
 * and render an OpenAL Soft loopback device through its extension entry points.
 */
#include "sound/sound_fixture.h"

#include <AL/alext.h>

#include <cmath>
#include <cstring>
#include <functional>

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

namespace {

// Ogg's page checksum: CRC-32 with the polynomial 0x04C11DB7, most significant
// bit first, over the page with its checksum field zeroed.
uint32_t OggPageCrc(const uint8_t* page, size_t size) {
  // The sum starts at zero and is not inverted at the end, as Ogg's checksum requires.
  uint32_t crc = 0;
  for (size_t i = 0; i < size; ++i) {
    crc ^= static_cast<uint32_t>(page[i]) << 24;
    for (int bit = 0; bit < 8; ++bit) crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
  }
  return crc;
}

// Calls edit on every page (its whole bytes, and whether it is the last one),
// then writes the page's checksum anew.
void EditOggPages(std::vector<uint8_t>& ogg, const std::function<void(uint8_t* page, bool last)>& edit) {
  size_t at = 0;
  // A page is a 27-byte header whose byte 26 counts the segment table entries, then that table,
  // then bodies whose lengths are the table's bytes. The walk stops at the first spot that does
  // not start with "OggS".
  while (at + 27 <= ogg.size() && std::memcmp(ogg.data() + at, "OggS", 4) == 0) {
    const size_t segments = ogg[at + 26];
    size_t size = 27 + segments;
    for (size_t i = 0; i < segments && at + 27 + i < ogg.size(); ++i) size += ogg[at + 27 + i];
    // A page that runs past the end is left unedited and ends the walk.
    if (at + size > ogg.size()) return;
    uint8_t* page = ogg.data() + at;
    edit(page, at + size == ogg.size());
    // The checksum field, bytes 22 to 25, must be zero while the sum is taken; the result is then
    // stored little-endian.
    std::memset(page + 22, 0, 4);
    const uint32_t crc = OggPageCrc(page, size);
    for (int i = 0; i < 4; ++i) page[22 + i] = static_cast<uint8_t>(crc >> (8 * i));
    at += size;
  }
}

}  // namespace

std::vector<uint8_t> ChainOgg(const std::vector<uint8_t>& first, std::vector<uint8_t> second) {
  // Every page of the second stream gets the same flip, so it stays one consistent stream whose
  // serial differs from the one it was encoded with.
  EditOggPages(second, [](uint8_t* page, bool) { page[14] ^= 0x5A; });  // the serial number's low byte
  std::vector<uint8_t> chained = first;
  chained.insert(chained.end(), second.begin(), second.end());
  return chained;
}

std::vector<uint8_t> WithLastGranule(std::vector<uint8_t> ogg, uint64_t granule) {
  EditOggPages(ogg, [granule](uint8_t* page, bool last) {
    if (!last) return;
    // The granule position sits in header bytes 6 to 13, little-endian.
    for (int i = 0; i < 8; ++i) page[6 + i] = static_cast<uint8_t>(granule >> (8 * i));
  });
  return ogg;
}

SoundTree::SoundTree() {
  Vfs::Create()->Init((folder_.path() + "content/").c_str(), folder_.path().c_str());
}

// Destroying any tree deletes the single global Vfs.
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
  // Gives null when the loopback extension is missing, and then no device is opened.
  auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
  return open ? open(nullptr) : nullptr;
}

std::vector<int16_t> RenderLoopback(ALCdevice* device, uint32_t ms) {
  auto render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(device, "alcRenderSamplesSOFT"));
  // For example, 100 ms at 44100 Hz is 4410 frames, so 8820 interleaved stereo samples.
  const ALCsizei frames = static_cast<ALCsizei>(LoopbackRate * ms / 1000);
  std::vector<int16_t> out(static_cast<size_t>(frames) * 2);
  render(device, out.data(), frames);
  return out;
}

uint32_t FakeClock::now = 1000;
FakeClock::FakeClock() {
  // Each clock restarts at 1000, whatever earlier clocks advanced the shared static to.
  now = 1000;
  SetTimeSource([] { return now; });
}
FakeClock::~FakeClock() { SetTimeSource(nullptr); }
void FakeClock::Advance(uint32_t ms) { now += ms; }
