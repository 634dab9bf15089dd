#pragma once
// The sound front every screen uses: play a sound effect or a music track by
// name, volumes, pause and resume. It holds no state of its own; the
// SoundEngine behind it owns the device, the samples and the music stream.
#include <cstdint>
#include <string>
#include <vector>

struct SoundEngineOptions;

class SoundManager {
 public:
  static SoundManager* instance;
  // Makes the one instance when there is none: opens the audio device,
  // starts the sound thread and applies the volumes of the settings.
  static SoundManager* Create();
  // Tests choose the device and the files.
  static SoundManager* Create(const SoundEngineOptions& options);
  explicit SoundManager(const SoundEngineOptions& options);
  // Stops and joins the sound thread, then closes the device.
  ~SoundManager();
  SoundManager(const SoundManager&) = delete;
  SoundManager& operator=(const SoundManager&) = delete;

  // Once per active tick: frees the sources of finished sounds.
  void Update();
  // The window was deactivated or activated.
  void Suspend();
  void Resume();
  void SetSoundVolume(float volume);  // 0..1; the gain is its square
  void SetMusicVolume(float volume);  // 0..1; the gain follows it linearly
  float GetSoundVolume() const;
  float GetMusicVolume() const;

  // Decodes "name.ogg" into the pending slot (the splash screen's loader
  // thread); UploadPendingSample then makes it playable (main thread).
  void PreloadSample(const char* fileName);
  void UploadPendingSample();
  // An id for StopSound, PauseSound and ResumeSound; 0 when nothing plays.
  uint32_t PlaySound(const char* name, bool loop = false);
  void StopSound(uint32_t id);
  void PauseSound(uint32_t id);
  void ResumeSound(uint32_t id);
  // Streams "name.ogg" in a loop; a playing track fades out first.
  void PlayMusic(const char* name);
  // Tests: sees every sound and music name asked for, known or not.
  using NameObserver = void (*)(const char* name, bool music);
  static NameObserver observer;

  // Appends the file name (with ".ogg") of every sound under "content/sounds/".
  void ListSoundFiles(std::vector<std::string>& out);
};

// The sound effect through the one manager; nothing without one (tools,
// tests without sound).
void PlaySoundIfAny(const char* name);
