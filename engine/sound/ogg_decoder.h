#pragma once
// Ogg Vorbis decoding through vorbisfile, reading a SoundFile through the
// engine's own callbacks. Shared by the sound effects and the music stream.
#include <vorbis/vorbisfile.h>

#include <cstdint>
#include <memory>
#include <string>

#include "engine/sound/sound_file.h"

// A sample is decoded whole into memory; longer ones are refused.
constexpr uint64_t MaxSampleBytes = 64ull * 1024 * 1024;

// 16-bit signed little-endian PCM of a whole sound.
struct DecodedSample {
  std::string name;
  std::unique_ptr<uint8_t[]> data;  // null when empty
  uint32_t size = 0;
  int rate = 0;
  int channels = 0;
};

// Opens decoder over file (which must outlive it). False, with nothing to
// clear, when the data is not Ogg Vorbis.
bool OpenOggDecoder(SoundFile* file, OggVorbis_File* decoder);
// Checks what the engine can play: 1 or 2 channels and a sane rate, the same
// in every chained stream, and a known, non-zero length in frames that a file
// of fileBytes can hold. False with the reason.
bool CheckOggStream(OggVorbis_File* decoder, uint64_t fileBytes, int64_t& frames, std::string& reason);
// Decodes up to size bytes of PCM; stops early at the end of the stream or
// at a read error. Returns the bytes written.
uint32_t DecodePcm(OggVorbis_File* decoder, uint8_t* out, uint32_t size);
// Decodes a whole file. False with the reason when it is not a sound the
// engine can hold.
bool DecodeSample(SoundFile& file, DecodedSample& sample, std::string& reason);
