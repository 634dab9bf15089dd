// The device, the sound effects and the engine's lifetime. The music stream
// and the sound thread are in music_stream.cpp.
#include "engine/sound/sound_engine.h"

#include <algorithm>
#include <cstdio>

#include "engine/sound/device_choice.h"

// Set by the constructor itself and cleared by the destructor, so Create makes at most one engine
// while one lives.
SoundEngine* SoundEngine::instance = nullptr;

namespace {

// A null name, passed when there is no device list, asks OpenAL for its default device.
ALCdevice* OpenChosenDevice() {
  std::string name;
  const bool named = PickDeviceName(alcIsExtensionPresent(nullptr, "ALC_ENUMERATION_EXT") == ALC_TRUE,
                                    alcGetString(nullptr, ALC_DEVICE_SPECIFIER), name);
  return alcOpenDevice(named ? name.c_str() : nullptr);
}

ALenum PcmFormat(int channels) { return channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16; }

// Cuts the name at the first ".ogg" wherever it sits: "click.ogg" gives "click", and a name
// without it is kept whole. PlaySound looks samples up by this key, so callers pass names without
// the extension.
std::string SampleKey(const char* fileName) {
  std::string key = fileName;
  const size_t ogg = key.find(".ogg");
  return ogg == std::string::npos ? key : key.substr(0, ogg);
}

}  // namespace

// The constructor stores itself in instance, so the new object need not be kept here; a second
// call returns the existing engine and ignores its options.
SoundEngine* SoundEngine::Create(const SoundEngineOptions& options) {
  if (!instance) new SoundEngine(options);
  return instance;
}

SoundEngine::SoundEngine(const SoundEngineOptions& options) {
  instance = this;
  files = options.files;
  if (!files) {
    ownFiles = MakeVfsSoundLibrary();
    files = ownFiles.get();
  }
  OpenDevice(options);
  // The sound thread starts only with a working context; without one every play call returns early
  // and the game runs silent.
  if (context && options.startThread) thread = std::thread(&SoundEngine::StreamThread, this);
}

void SoundEngine::OpenDevice(const SoundEngineOptions& options) {
  device = options.openDevice ? options.openDevice() : OpenChosenDevice();
  if (!device) {
    fprintf(stderr, "olvani: audio: no audio device could be opened; the game runs silent\n");
    return;
  }
  context = alcCreateContext(device, options.contextAttributes);
  // Shutdown here destroys the context and closes the device, so context ends null and HasDevice
  // reports false.
  if (!context || alcMakeContextCurrent(context) != ALC_TRUE) {
    fprintf(stderr, "olvani: audio: the audio device refused a context; the game runs silent\n");
    Shutdown();
  }
}

// quitting is set and the thread woken before the join, so it leaves its wait at once instead of
// after up to 400 ms; Shutdown runs only after the join, so the thread cannot touch a deleted
// music source.
SoundEngine::~SoundEngine() {
  quitting = true;
  Wake();
  if (thread.joinable()) thread.join();
  Shutdown();
  instance = nullptr;
}

void SoundEngine::Shutdown() {
  {
    std::lock_guard<std::mutex> lock(musicMutex);
    CloseMusic();
  }
  // Each source is detached from its buffer before deletion, so the cached and retired buffers
  // below are free to delete.
  for (const LiveSource& live : liveSources) {
    alSourceStop(live.source);
    alSourcei(live.source, AL_BUFFER, 0);
    alDeleteSources(1, &live.source);
  }
  liveSources.clear();
  for (const auto& [name, buffer] : sampleCache) alDeleteBuffers(1, &buffer);
  sampleCache.clear();
  if (!retiredBuffers.empty()) alDeleteBuffers(static_cast<ALsizei>(retiredBuffers.size()), retiredBuffers.data());
  retiredBuffers.clear();
  if (context) {
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context);
    context = nullptr;
  }
  if (device) {
    alcCloseDevice(device);
    device = nullptr;
  }
}

// ---- Samples -------------------------------------------------------------

void SoundEngine::PreloadSample(const char* fileName) {
  // Runs on the loader thread and only decodes; the OpenAL upload is left to UploadPendingSample
  // on the main thread. There is one pending slot, so a second preload before an upload overwrites
  // the first sample.
  if (!context || !fileName) return;
  const std::string key = SampleKey(fileName);
  // A name already uploaded is skipped; a name preloaded but not yet uploaded is decoded again.
  if (sampleCache.count(key)) return;
  std::unique_ptr<SoundFile> file = files->Open(fileName);
  if (!file) return;
  DecodedSample sample;
  std::string reason;
  if (!DecodeSample(*file, sample, reason)) {
    fprintf(stderr, "olvani: %s: %s\n", fileName, reason.c_str());
    return;
  }
  sample.name = key;
  pendingSample = std::move(sample);
}

void SoundEngine::UploadPendingSample() {
  // Taken out of the slot first, so every early return below still leaves the slot empty for the
  // next preload.
  DecodedSample sample = std::move(pendingSample);
  pendingSample = DecodedSample();
  if (!context || !sample.data) return;
  alGetError();
  ALuint buffer = 0;
  alGenBuffers(1, &buffer);
  if (alGetError() != AL_NO_ERROR) return;
  alBufferData(buffer, PcmFormat(sample.channels), sample.data.get(), static_cast<ALsizei>(sample.size),
               sample.rate);
  if (alGetError() != AL_NO_ERROR) {
    fprintf(stderr, "olvani: %s.ogg: the audio device refused the sound\n", sample.name.c_str());
    alDeleteBuffers(1, &buffer);
    return;
  }
  ReplaceSample(sample.name, buffer);
}

// A buffer still attached to a playing source cannot be deleted; it waits
// for shut-down instead.
void SoundEngine::ReplaceSample(const std::string& name, ALuint buffer) {
  // The old buffer of a name is deleted when no live source holds it, else kept in retiredBuffers
  // until Shutdown.
  auto it = sampleCache.find(name);
  if (it != sampleCache.end()) {
    if (BufferInUse(it->second)) retiredBuffers.push_back(it->second);
    else alDeleteBuffers(1, &it->second);
  }
  sampleCache[name] = buffer;
}

// Asks OpenAL which buffer each listed source holds; sources already removed by
// ReleaseStoppedSources no longer count.
bool SoundEngine::BufferInUse(ALuint buffer) const {
  for (const LiveSource& live : liveSources) {
    ALint attached = 0;
    alGetSourcei(live.source, AL_BUFFER, &attached);
    if (static_cast<ALuint>(attached) == buffer) return true;
  }
  return false;
}

ALuint SoundEngine::GetSampleBuffer(const std::string& name) const {
  auto it = sampleCache.find(name);
  return it == sampleCache.end() ? 0 : it->second;
}

// ---- Sources -------------------------------------------------------------

uint32_t SoundEngine::PlaySound(const char* name, bool loop) {
  if (!context || !name) return 0;
  auto it = sampleCache.find(name);
  if (it == sampleCache.end()) return 0;
  alGetError();
  ALuint source = 0;
  alGenSources(1, &source);
  if (alGetError() != AL_NO_ERROR || source == 0) return 0;
  alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
  alSourcei(source, AL_BUFFER, static_cast<ALint>(it->second));
  alSourcei(source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
  // Gain is the volume squared: a volume of 0.5 plays at 0.25.
  alSourcef(source, AL_GAIN, soundVolume * soundVolume);
  alSourcePlay(source);
  // 0 means no sound, so it is skipped when the counter wraps: after 4294967295 the next handle is
  // 1.
  if (++lastHandle == 0) ++lastHandle;
  liveSources.push_back({lastHandle, source, false});
  return lastHandle;
}

SoundEngine::LiveSource* SoundEngine::FindLive(uint32_t handle) {
  // Handle 0 is never issued, so it is refused without a search.
  if (handle == 0) return nullptr;
  for (LiveSource& live : liveSources)
    if (live.handle == handle) return &live;
  return nullptr;
}

ALuint SoundEngine::GetSource(uint32_t handle) const {
  for (const LiveSource& live : liveSources)
    if (live.handle == handle) return live.source;
  return 0;
}

void SoundEngine::StopSource(uint32_t handle) {
  if (LiveSource* live = FindLive(handle)) alSourceStop(live->source);
}

void SoundEngine::PauseSource(uint32_t handle) {
  if (LiveSource* live = FindLive(handle)) {
    alSourcePause(live->source);
    // Clearing the flag keeps a sound the game paused itself paused when Resume runs.
    live->pausedBySuspend = false;
  }
}

void SoundEngine::PlaySource(uint32_t handle) {
  if (LiveSource* live = FindLive(handle)) {
    alSourcePlay(live->source);
    // Cleared so that Resume does not play this sound again.
    live->pausedBySuspend = false;
  }
}

void SoundEngine::ReleaseStoppedSources() {
  // Playing and paused sources, including those paused by Suspend, are kept; stopped and
  // never-started ones are detached and deleted, and entries whose source no longer exists are
  // dropped.
  auto finished = [](const LiveSource& live) {
    if (alIsSource(live.source) != AL_TRUE) return true;
    ALint state = AL_STOPPED;
    alGetSourcei(live.source, AL_SOURCE_STATE, &state);
    if (state == AL_PLAYING || state == AL_PAUSED) return false;
    alSourcei(live.source, AL_BUFFER, 0);
    alDeleteSources(1, &live.source);
    return true;
  };
  liveSources.erase(std::remove_if(liveSources.begin(), liveSources.end(), finished), liveSources.end());
}

void SoundEngine::SetSoundVolume(float volume) {
  soundVolume = std::clamp(volume, 0.0f, 1.0f);
  // Live sources take the new gain here; later ones read soundVolume in PlaySound.
  for (const LiveSource& live : liveSources) alSourcef(live.source, AL_GAIN, soundVolume * soundVolume);
}

// Sounds the game paused itself stay paused on Resume.
void SoundEngine::Suspend() {
  // Only sources playing now are paused and flagged. StartFade(-1) fades the music out, and
  // StepFade pauses it at silence unless a switch waits.
  active = false;
  for (LiveSource& live : liveSources) {
    ALint state = AL_STOPPED;
    alGetSourcei(live.source, AL_SOURCE_STATE, &state);
    if (state != AL_PLAYING) continue;
    alSourcePause(live.source);
    live.pausedBySuspend = true;
  }
  StartFade(-1);
}

void SoundEngine::Resume() {
  active = true;
  for (LiveSource& live : liveSources) {
    if (!live.pausedBySuspend) continue;
    alSourcePlay(live.source);
    live.pausedBySuspend = false;
  }
  // Fades the music back in, or keeps fading out when a new track is waiting.
  ResumeMusic();
}
