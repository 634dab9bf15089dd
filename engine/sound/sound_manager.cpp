/*
 * Forwards the game's sound calls to the single SoundEngine, creating it with the player's saved
 * volumes and deleting it with the manager. The members reach the engine through
 * SoundEngine::instance, so they are only valid between Create and the destructor. PlaySound and
 * PlayMusic report each request to an optional observer before passing it on, with a null name
 * reported as empty and a flag telling music from sounds.
 */
#include "engine/sound/sound_manager.h"

#include "engine/data/player_profiles.h"
#include "engine/data/vfs.h"
#include "engine/sound/sound_engine.h"

SoundManager* SoundManager::instance = nullptr;

// Unlike the members, does nothing when no manager exists.
void PlaySoundIfAny(const char* name) {
  if (SoundManager::instance) SoundManager::instance->PlaySound(name);
}
SoundManager::NameObserver SoundManager::observer = nullptr;

SoundManager* SoundManager::Create() { return Create(SoundEngineOptions()); }

SoundManager* SoundManager::Create(const SoundEngineOptions& options) {
  // The constructor stores itself in instance; later calls return the existing manager and ignore
  // their options.
  if (!instance) new SoundManager(options);
  return instance;
}

SoundManager::SoundManager(const SoundEngineOptions& options) {
  instance = this;
  // The options reach the engine only when no engine exists yet.
  SoundEngine* engine = SoundEngine::Create(options);
  // Without loaded profiles the engine keeps its full default volumes.
  if (PlayerProfiles::instance) {
    const SettingsRecord& settings = PlayerProfiles::instance->settings;
    engine->SetSoundVolume(PercentToGain(settings.soundVolume));
    engine->SetMusicVolume(PercentToGain(settings.musicVolume));
  }
}

SoundManager::~SoundManager() {
  // Also stops and joins the sound thread and closes the device, through the engine's destructor.
  delete SoundEngine::instance;
  instance = nullptr;
}

void SoundManager::Update() { SoundEngine::instance->ReleaseStoppedSources(); }
void SoundManager::Suspend() { SoundEngine::instance->Suspend(); }
void SoundManager::Resume() { SoundEngine::instance->Resume(); }
void SoundManager::SetSoundVolume(float volume) { SoundEngine::instance->SetSoundVolume(volume); }
void SoundManager::SetMusicVolume(float volume) { SoundEngine::instance->SetMusicVolume(volume); }
float SoundManager::GetSoundVolume() const { return SoundEngine::instance->GetSoundVolume(); }
float SoundManager::GetMusicVolume() const { return SoundEngine::instance->GetMusicVolume(); }
void SoundManager::PreloadSample(const char* fileName) { SoundEngine::instance->PreloadSample(fileName); }
void SoundManager::UploadPendingSample() { SoundEngine::instance->UploadPendingSample(); }
uint32_t SoundManager::PlaySound(const char* name, bool loop) {
  if (observer) observer(name ? name : "", false);
  return SoundEngine::instance->PlaySound(name, loop);
}
void SoundManager::StopSound(uint32_t id) { SoundEngine::instance->StopSource(id); }
void SoundManager::PauseSound(uint32_t id) { SoundEngine::instance->PauseSource(id); }
void SoundManager::ResumeSound(uint32_t id) { SoundEngine::instance->PlaySource(id); }
void SoundManager::PlayMusic(const char* name) {
  if (observer) observer(name ? name : "", true);
  SoundEngine::instance->PlayMusic(name);
}

void SoundManager::ListSoundFiles(std::vector<std::string>& out) {
  if (!Vfs::instance) return;
  // Appends the base names of the .ogg files under content/sounds/, keeping what out already held;
  // without a Vfs, out is left unchanged.
  for (const VfsEntry* entry : Vfs::instance->ListFiles("content/sounds/", ".ogg")) out.push_back(entry->baseName);
}
