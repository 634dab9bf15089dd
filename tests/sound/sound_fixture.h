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

#include "engine/sound/sound_file.h"

// A sine tone of exactly `frames` frames as Ogg Vorbis.
std::vector<uint8_t> MakeOggTone(uint32_t frames, int rate, int channels, float freq = 440.0f,
                                 float level = 0.5f);

// Sound files by name, kept in memory.
class MemoryLibrary : public SoundLibrary {
 public:
  void Add(const std::string& name, std::vector<uint8_t> bytes);
  bool Exists(const std::string& fileName) override;
  std::unique_ptr<SoundFile> Open(const std::string& fileName) override;

 private:
  std::map<std::string, std::shared_ptr<std::vector<uint8_t>>> files_;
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
