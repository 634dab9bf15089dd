#pragma once
// Shared pieces of the sound tests: Ogg files made on the spot, a library of
// them in memory, a loopback device that mixes only when asked, a fake clock.
#include <AL/al.h>
#include <AL/alc.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "support/temp_folder.h"

// A sine tone of exactly `frames` frames as Ogg Vorbis.
std::vector<uint8_t> MakeOggTone(uint32_t frames, int rate, int channels, float freq = 440.0f,
                                 float level = 0.5f);
// Two streams one after the other, as `cat` joins them into a chained file;
// the second gets a serial number of its own.
std::vector<uint8_t> ChainOgg(const std::vector<uint8_t>& first, std::vector<uint8_t> second);
// The stream with its last page claiming `granule` frames, as a damaged or
// crafted file may; the page checksum is made anew.
std::vector<uint8_t> WithLastGranule(std::vector<uint8_t> ogg, uint64_t granule);

// A content tree of sound files in a temporary folder, mounted as the Vfs
// that the engine reads through, as the game does.
class SoundTree {
 public:
  SoundTree();
  ~SoundTree();
  // Effects go to content/sounds/, names starting with "music_" to content/music/.
  void Add(const std::string& name, const std::vector<uint8_t>& bytes);

 private:
  TempFolder folder_;
};

ALCdevice* OpenLoopbackDevice();
// 44.1 kHz stereo 16-bit, the loopback device's format.
extern const ALCint LoopbackAttributes[];
constexpr int LoopbackRate = 44100;
// Mixes ms milliseconds on a loopback device; the samples, interleaved.
std::vector<int16_t> RenderLoopback(ALCdevice* device, uint32_t ms);

// A clock the test moves by hand; installed for the fixture's lifetime.
struct FakeClock {
  FakeClock();
  ~FakeClock();
  void Advance(uint32_t ms);
  static uint32_t now;
};
