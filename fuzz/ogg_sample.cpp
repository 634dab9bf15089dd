// The sound sample loader over arbitrary bytes: vorbisfile through the
// engine's own callbacks, the stream checks and the size limit.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/sound/ogg_decoder.h"
#include "fuzz/vorbis_unwinding.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 20) return 0;
  MemorySoundFile file(data, static_cast<uint32_t>(size));
  DecodedSample sample;
  std::string reason;
  if (DecodeSample(file, sample, reason) && sample.size % (2 * static_cast<uint32_t>(sample.channels)) != 0)
    __builtin_trap();
  return 0;
}
