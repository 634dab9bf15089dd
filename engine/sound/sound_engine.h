#pragma once
// The sound engine behind SoundManager: the OpenAL device and context, the
// decoded sound effects and their sources, and the one streamed music track
// with its fades, refilled by the sound thread.
//
// Threads: everything runs on the main thread except PreloadSample (the
// splash screen's loader thread) and the music refill (the sound thread).
// One mutex guards the whole music stream; the sound thread only tries it and
// skips its step while the main thread holds it.
#include <AL/al.h>
#include <AL/alc.h>
#include <vorbis/vorbisfile.h>

#include <atomic>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/sound/ogg_decoder.h"
#include "engine/sound/sound_file.h"

struct SoundEngineOptions {
  bool startThread = true;
  // Opens the audio device; null picks one from OpenAL's list. Tests pass a
  // loopback device, which mixes only when asked to.
  ALCdevice* (*openDevice)() = nullptr;
  const ALCint* contextAttributes = nullptr;
  // Where sounds and music come from; null reads through the Vfs.
  SoundLibrary* files = nullptr;
};

enum MusicState { MusicNone = 0, MusicReady = 1, MusicPlaying = 2 };

// A copy of the music stream's state, for tests and diagnostics.
struct MusicStatus {
  std::string name, nextMusic;
  int state = MusicNone;
  float fadeFactor = 1, fadeDirection = 0;
  float gain = 0;
  int queued = 0;
  int64_t decoderFrame = 0;
  ALuint source = 0;
};

class SoundEngine {
 public:
  static SoundEngine* instance;
  static SoundEngine* Create(const SoundEngineOptions& options = SoundEngineOptions());
  explicit SoundEngine(const SoundEngineOptions& options);
  ~SoundEngine();
  SoundEngine(const SoundEngine&) = delete;
  SoundEngine& operator=(const SoundEngine&) = delete;

  bool HasDevice() const { return context != nullptr; }
  ALCdevice* GetDevice() const { return device; }

  // Sound effects.
  void PreloadSample(const char* fileName);
  void UploadPendingSample();
  // A handle of the new sound, 0 when the name was never preloaded or no
  // source could be made. Handles are never reused.
  uint32_t PlaySound(const char* name, bool loop);
  void StopSource(uint32_t handle);
  void PauseSource(uint32_t handle);
  void PlaySource(uint32_t handle);
  void ReleaseStoppedSources();
  void SetSoundVolume(float volume);
  float GetSoundVolume() const { return soundVolume; }
  // The window lost or got the focus: sounds pause and resume, the music
  // fades out and back in.
  void Suspend();
  void Resume();

  // Music.
  void PlayMusic(const char* name);
  void SetMusicVolume(float volume);
  float GetMusicVolume() const { return musicVolume; }
  // One refill and fade step, as the sound thread runs it; true while a fade
  // runs. Skipped while the main thread holds the stream.
  bool UpdateMusic();
  MusicStatus GetMusicStatus();

  // For tests: the OpenAL objects behind names and handles (0 for none).
  ALuint GetSampleBuffer(const std::string& name) const;
  ALuint GetSource(uint32_t handle) const;
  size_t GetLiveSourceCount() const { return liveSources.size(); }

 private:
  struct LiveSource {
    uint32_t handle;
    ALuint source;
    bool pausedBySuspend;
  };
  struct MusicStream {
    std::string name;
    int state = MusicNone;
    ALuint source = 0;
    ALuint buffers[3] = {0, 0, 0};
    std::vector<ALuint> idle;  // buffers waiting for data
    std::unique_ptr<OggVorbis_File> decoder;
    std::unique_ptr<SoundFile> file;
    std::unique_ptr<uint8_t[]> chunk;
    int64_t frames = 0;
    int channels = 0, rate = 0;
    float fadeFactor = 1, fadeDirection = 0;
    uint32_t fadeClock = 0;
  };

  void OpenDevice(const SoundEngineOptions& options);
  void Shutdown();
  LiveSource* FindLive(uint32_t handle);
  bool BufferInUse(ALuint buffer) const;
  void ReplaceSample(const std::string& name, ALuint buffer);

  void PlayMusicLocked(const std::string& name);
  void OpenMusic(const std::string& name);
  void CloseMusic();
  void StopMusic();
  void StartFade(float direction);
  void StartFadeLocked(float direction);
  void ResumeMusic();
  void StepFade();
  void SettleFade(float factor);
  void SwitchTrack();
  uint32_t FillChunk();
  void QueueIdleBuffers();
  void Refill();
  void ApplyMusicGain();
  void StreamThread();
  void Wake();

  std::unique_ptr<SoundLibrary> ownFiles;
  SoundLibrary* files = nullptr;
  ALCdevice* device = nullptr;
  ALCcontext* context = nullptr;

  float soundVolume = 1.0f;
  std::map<std::string, ALuint> sampleCache;
  std::vector<ALuint> retiredBuffers;  // replaced while still playing
  std::vector<LiveSource> liveSources;
  uint32_t lastHandle = 0;
  DecodedSample pendingSample;

  // The music stream and everything the sound thread reads, under musicMutex.
  std::mutex musicMutex;
  MusicStream music;
  std::string nextMusic;
  float musicVolume = 1.0f;

  // The sound thread: App's active and quit flags mirrored by Suspend,
  // Resume and the destructor.
  std::thread thread;
  std::atomic<bool> active{true};
  std::atomic<bool> quitting{false};
  std::atomic<bool> fading{false};
  std::mutex wakeMutex;
  std::condition_variable wakeSignal;
  bool wakeRequested = false;
};
