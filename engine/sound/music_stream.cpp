// The streamed music: one track at a time through three queued buffers,
// looped without a gap, switched through a fade to silence, refilled by the
// sound thread.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <new>

#include "engine/platform/platform.h"
#include "engine/sound/sound_engine.h"

namespace {

// A quarter of a second of 44.1 kHz stereo per buffer; three are queued.
constexpr uint32_t ChunkBytes = 44100;
// A full fade takes 500 ms.
constexpr float FadePerMs = 0.002f;
constexpr uint32_t FadeStepMs = 10;
constexpr uint32_t IdleStepMs = 400;

}  // namespace

void SoundEngine::PlayMusic(const char* name) {
  if (!name) return;
  std::lock_guard<std::mutex> lock(musicMutex);
  PlayMusicLocked(name);
}

void SoundEngine::PlayMusicLocked(const std::string& name) {
  if (!context) return;
  if (name == music.name) {
    // Asked for again during its own fade-out: the last request wins.
    if (!nextMusic.empty()) {
      nextMusic.clear();
      StartFadeLocked(+1);
    }
  } else {
    if (!files->Exists(name + ".ogg")) return;  // the current music goes on
    if (music.state == MusicPlaying) {
      nextMusic = name;
      StartFadeLocked(-1);
      return;
    }
    CloseMusic();
    OpenMusic(name);
  }
  if (music.state == MusicReady) {
    alSourcePlay(music.source);
    music.state = MusicPlaying;
  }
}

void SoundEngine::OpenMusic(const std::string& name) {
  const std::string fileName = name + ".ogg";
  music.file = files->Open(fileName);
  if (!music.file) return;
  music.decoder = std::make_unique<OggVorbis_File>();
  if (!OpenOggDecoder(music.file.get(), music.decoder.get())) {
    fprintf(stderr, "olvani: %s: is not an Ogg Vorbis file\n", fileName.c_str());
    music.decoder.reset();
    CloseMusic();
    return;
  }
  std::string reason;
  music.chunk.reset(new (std::nothrow) uint8_t[ChunkBytes]);
  if (!CheckOggStream(music.decoder.get(), music.file->Size(), music.frames, reason) || !music.chunk) {
    fprintf(stderr, "olvani: %s: %s\n", fileName.c_str(), music.chunk ? reason.c_str() : "no memory to play it");
    CloseMusic();
    return;
  }
  const vorbis_info* info = ov_info(music.decoder.get(), -1);
  music.channels = info->channels;
  music.rate = static_cast<int>(info->rate);
  alGetError();
  alGenBuffers(3, music.buffers);
  if (alGetError() != AL_NO_ERROR) music.buffers[0] = music.buffers[1] = music.buffers[2] = 0;
  if (music.buffers[0]) alGenSources(1, &music.source);
  if (alGetError() != AL_NO_ERROR || music.source == 0) {
    fprintf(stderr, "olvani: %s: the audio device has no room for the music\n", fileName.c_str());
    music.source = 0;
    CloseMusic();
    return;
  }
  alSource3f(music.source, AL_POSITION, 0, 0, 0);
  alSource3f(music.source, AL_VELOCITY, 0, 0, 0);
  alSource3f(music.source, AL_DIRECTION, 0, 0, 0);
  alSourcef(music.source, AL_ROLLOFF_FACTOR, 0);
  alSourcei(music.source, AL_SOURCE_RELATIVE, AL_TRUE);
  ApplyMusicGain();
  music.idle.assign(music.buffers, music.buffers + 3);
  QueueIdleBuffers();
  music.name = name;
  music.state = MusicReady;
}

// Safe on a half-opened stream.
void SoundEngine::CloseMusic() {
  if (music.source) {
    alSourceStop(music.source);
    alSourcei(music.source, AL_BUFFER, 0);
    alDeleteSources(1, &music.source);
  }
  if (music.buffers[0]) alDeleteBuffers(3, music.buffers);
  if (music.decoder) ov_clear(music.decoder.get());
  music.decoder.reset();
  music.file.reset();
  music.chunk.reset();
  music.idle.clear();
  music.source = 0;
  music.buffers[0] = music.buffers[1] = music.buffers[2] = 0;
  music.frames = 0;
  music.state = MusicNone;
  music.name.clear();
}

void SoundEngine::StopMusic() {
  if (music.state != MusicPlaying) return;
  alSourceStop(music.source);
  ov_raw_seek(music.decoder.get(), 0);
  music.state = MusicReady;
}

// The next chunk of the track. When the track ends inside it, the decoder
// goes back to the start, so the chunk after it begins the track again: the
// music loops without a gap, whatever its length.
uint32_t SoundEngine::FillChunk() {
  OggVorbis_File* decoder = music.decoder.get();
  const uint64_t frameBytes = static_cast<uint64_t>(music.channels) * 2;
  const int64_t position = ov_pcm_tell(decoder);
  uint64_t restFrames = position >= 0 && position < music.frames ? static_cast<uint64_t>(music.frames - position) : 0;
  if (restFrames == 0) {
    ov_raw_seek(decoder, 0);
    restFrames = static_cast<uint64_t>(music.frames);
  }
  // The length was checked against the file's size, so this cannot wrap.
  const uint64_t rest = restFrames * frameBytes;
  const uint32_t wanted = rest > ChunkBytes ? ChunkBytes : static_cast<uint32_t>(rest);
  const uint32_t got = DecodePcm(decoder, music.chunk.get(), wanted);
  if (rest <= ChunkBytes || got < wanted) ov_raw_seek(decoder, 0);
  return got;
}

// A buffer whose chunk came out empty (a damaged track) stays idle and is
// tried again at the next refill.
void SoundEngine::QueueIdleBuffers() {
  const ALenum format = music.channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
  while (!music.idle.empty()) {
    const uint32_t got = FillChunk();
    if (got == 0) return;
    const ALuint buffer = music.idle.back();
    alBufferData(buffer, format, music.chunk.get(), static_cast<ALsizei>(got), music.rate);
    alSourceQueueBuffers(music.source, 1, &buffer);
    music.idle.pop_back();
  }
}

void SoundEngine::Refill() {
  ALint processed = 0;
  alGetSourcei(music.source, AL_BUFFERS_PROCESSED, &processed);
  for (; processed > 0; --processed) {
    ALuint buffer = 0;
    alSourceUnqueueBuffers(music.source, 1, &buffer);
    music.idle.push_back(buffer);
  }
  QueueIdleBuffers();
}

void SoundEngine::ApplyMusicGain() {
  if (music.source) alSourcef(music.source, AL_GAIN, musicVolume * music.fadeFactor);
}

void SoundEngine::SetMusicVolume(float volume) {
  std::lock_guard<std::mutex> lock(musicMutex);
  musicVolume = std::clamp(volume, 0.0f, 1.0f);
  ApplyMusicGain();
}

// ---- Fades ---------------------------------------------------------------

void SoundEngine::StartFade(float direction) {
  std::lock_guard<std::mutex> lock(musicMutex);
  StartFadeLocked(direction);
}

// The thread is woken at once, so the first step of the ramp is not late.
void SoundEngine::StartFadeLocked(float direction) {
  music.fadeDirection = direction;
  music.fadeClock = GetTimeMs();
  fading = true;
  Wake();
}

// A switch asked for before the window went inactive completes first: the
// old track goes on fading out, then the new one starts and fades in.
void SoundEngine::ResumeMusic() {
  std::lock_guard<std::mutex> lock(musicMutex);
  StartFadeLocked(nextMusic.empty() ? +1 : -1);
}

// With no track playing there is nothing to ramp: the fade ends at once.
void SoundEngine::SettleFade(float factor) {
  music.fadeFactor = factor;
  music.fadeDirection = 0;
  fading = false;
}

void SoundEngine::StepFade() {
  if (music.fadeDirection == 0) return;
  const uint32_t now = GetTimeMs();
  const uint32_t elapsed = now - music.fadeClock;
  if (elapsed == 0) return;
  music.fadeClock = now;
  music.fadeFactor += music.fadeDirection * FadePerMs * static_cast<float>(elapsed);
  if (music.fadeFactor >= 1) {
    SettleFade(1);
  } else if (music.fadeFactor <= 0) {
    SettleFade(0);
    // Faded out for good (the window is inactive): hold the track where it is.
    if (nextMusic.empty()) alSourcePause(music.source);
  }
  ApplyMusicGain();
}

// The fade-out has ended: the waiting track starts, fading in while the
// window is active and silent until Resume otherwise.
void SoundEngine::SwitchTrack() {
  const std::string next = nextMusic;
  nextMusic.clear();
  StopMusic();
  PlayMusicLocked(next);
  if (music.state == MusicNone || music.name != next) {
    CloseMusic();
    SettleFade(active ? 1.0f : 0.0f);
    return;
  }
  if (active) StartFadeLocked(+1);
}

bool SoundEngine::UpdateMusic() {
  std::unique_lock<std::mutex> lock(musicMutex, std::try_to_lock);
  if (!lock.owns_lock()) return fading;
  if (music.state != MusicPlaying) {
    if (music.fadeDirection != 0) SettleFade(music.fadeDirection > 0 ? 1.0f : 0.0f);
    return false;
  }
  StepFade();
  if (musicVolume <= 0 || music.fadeFactor <= 0) {
    if (!nextMusic.empty() && musicVolume > 0) SwitchTrack();
    return fading;
  }
  // Refilled before it plays again, so a stream that ran dry does not replay
  // its stale buffers.
  Refill();
  ALint state = AL_STOPPED, queued = 0;
  alGetSourcei(music.source, AL_SOURCE_STATE, &state);
  alGetSourcei(music.source, AL_BUFFERS_QUEUED, &queued);
  if (state != AL_PLAYING && queued > 0) alSourcePlay(music.source);
  return fading;
}

MusicStatus SoundEngine::GetMusicStatus() {
  std::lock_guard<std::mutex> lock(musicMutex);
  MusicStatus status;
  status.name = music.name;
  status.nextMusic = nextMusic;
  status.state = music.state;
  status.fadeFactor = music.fadeFactor;
  status.fadeDirection = music.fadeDirection;
  status.source = music.source;
  if (music.source) {
    alGetSourcef(music.source, AL_GAIN, &status.gain);
    ALint queued = 0;
    alGetSourcei(music.source, AL_BUFFERS_QUEUED, &queued);
    status.queued = queued;
  }
  if (music.decoder) status.decoderFrame = ov_pcm_tell(music.decoder.get());
  return status;
}

// ---- The sound thread ----------------------------------------------------

void SoundEngine::StreamThread() {
  while (!quitting) {
    if (fading || active) UpdateMusic();
    std::unique_lock<std::mutex> lock(wakeMutex);
    const uint32_t ms = fading ? FadeStepMs : IdleStepMs;
    wakeSignal.wait_for(lock, std::chrono::milliseconds(ms), [this] { return wakeRequested || quitting; });
    wakeRequested = false;
  }
}

void SoundEngine::Wake() {
  {
    std::lock_guard<std::mutex> lock(wakeMutex);
    wakeRequested = true;
  }
  wakeSignal.notify_one();
}
