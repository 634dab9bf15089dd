#include "engine/sound/ogg_decoder.h"

#include <cstdio>
#include <cstring>
#include <new>

namespace {

size_t ReadCallback(void* buffer, size_t size, size_t count, void* source) {
  if (size == 0) return 0;
  const uint64_t wanted = static_cast<uint64_t>(size) * count;
  const uint32_t n = wanted > 0x7FFFFFFFu ? 0x7FFFFFFFu : static_cast<uint32_t>(wanted);
  return static_cast<SoundFile*>(source)->Read(buffer, n) / size;
}

// A seek outside the file fails instead of silently stopping at an end, so
// the decoder never reads from a place it did not ask for.
int SeekCallback(void* source, ogg_int64_t offset, int origin) {
  SoundFile* file = static_cast<SoundFile*>(source);
  int64_t base = 0;
  if (origin == SEEK_CUR) base = file->Position();
  else if (origin == SEEK_END) base = file->Size();
  else if (origin != SEEK_SET) return -1;
  const int64_t target = base + offset;
  if (target < 0 || target > static_cast<int64_t>(file->Size())) return -1;
  file->SetPosition(static_cast<uint32_t>(target));
  return 0;
}

long TellCallback(void* source) { return static_cast<long>(static_cast<SoundFile*>(source)->Position()); }

// The owner of the file closes it.
int CloseCallback(void*) { return 0; }

}  // namespace

uint32_t MemorySoundFile::Read(void* buffer, uint32_t n) {
  const uint32_t count = n < size_ - position_ ? n : size_ - position_;
  if (count > 0) memcpy(buffer, data_ + position_, count);
  position_ += count;
  return count;
}

bool OpenOggDecoder(SoundFile* file, OggVorbis_File* decoder) {
  const ov_callbacks callbacks = {ReadCallback, SeekCallback, CloseCallback, TellCallback};
  file->SetPosition(0);
  return ov_open_callbacks(file, decoder, nullptr, 0, callbacks) == 0;
}

// A Vorbis packet of at least a byte or two decodes to at most 4096 frames,
// so a stream never holds more frames than this per byte of its file; a
// length claimed beyond it comes from a damaged or crafted granule position.
constexpr uint64_t MaxFramesPerByte = 4096;

bool CheckOggStream(OggVorbis_File* decoder, uint64_t fileBytes, int64_t& frames, std::string& reason) {
  const vorbis_info* info = ov_info(decoder, -1);
  if (!info) return reason = "has no stream information", false;
  if (info->channels != 1 && info->channels != 2)
    return reason = "has " + std::to_string(info->channels) + " channels; sounds need 1 or 2", false;
  if (info->rate < 1000 || info->rate > 192000)
    return reason = "has an unusable sample rate", false;
  // Every sample is labelled with one format: the chained streams of a file
  // must all share the first one's.
  for (int link = 1; link < ov_streams(decoder); ++link) {
    const vorbis_info* other = ov_info(decoder, link);
    if (!other || other->channels != info->channels || other->rate != info->rate)
      return reason = "joins streams of different sample rates or channel counts", false;
  }
  frames = ov_pcm_total(decoder, -1);
  if (frames <= 0) return reason = "has no known length", false;
  if (static_cast<uint64_t>(frames) / MaxFramesPerByte > fileBytes)
    return reason = "claims a length its size cannot hold", false;
  return true;
}

uint32_t DecodePcm(OggVorbis_File* decoder, uint8_t* out, uint32_t size) {
  uint32_t done = 0;
  int section = 0;
  while (done < size) {
    const uint32_t room = size - done;
    const long got = ov_read(decoder, reinterpret_cast<char*>(out + done),
                             static_cast<int>(room > 0x10000 ? 0x10000 : room), 0, 2, 1, &section);
    if (got <= 0) break;
    done += static_cast<uint32_t>(got);
  }
  return done;
}

bool DecodeSample(SoundFile& file, DecodedSample& sample, std::string& reason) {
  OggVorbis_File decoder;
  if (!OpenOggDecoder(&file, &decoder)) return reason = "is not an Ogg Vorbis file", false;
  int64_t frames = 0;
  bool ok = CheckOggStream(&decoder, file.Size(), frames, reason);
  const uint64_t frameBytes = ok ? static_cast<uint64_t>(ov_info(&decoder, -1)->channels) * 2 : 0;
  // Compared before multiplying, so that no claimed length can wrap the size.
  if (ok && static_cast<uint64_t>(frames) > MaxSampleBytes / frameBytes)
    ok = (reason = "is too long to keep in memory", false);
  const uint64_t bytes = ok ? static_cast<uint64_t>(frames) * frameBytes : 0;
  const int channels = static_cast<int>(frameBytes / 2);
  if (ok) {
    sample.data.reset(new (std::nothrow) uint8_t[bytes]());
    if (!sample.data) ok = (reason = "does not fit in memory", false);
  }
  if (ok) {
    sample.size = static_cast<uint32_t>(bytes);
    sample.rate = static_cast<int>(ov_info(&decoder, -1)->rate);
    sample.channels = channels;
    // A stream that ends early leaves silence at its end.
    DecodePcm(&decoder, sample.data.get(), sample.size);
  }
  ov_clear(&decoder);
  return ok;
}
