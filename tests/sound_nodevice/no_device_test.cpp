// With no audio backend at all (ALSOFT_DRIVERS names none), the game runs
// silent: every sound call returns without effect, and shut-down is quick.
#include <gtest/gtest.h>

#include <chrono>

#include "engine/sound/sound_engine.h"
#include "engine/sound/sound_manager.h"
#include "sound/sound_fixture.h"

TEST(SoundWithoutDevice, EveryCallIsANoOpAndShutDownIsFast) {
  SoundTree files;
  files.Add("click.ogg", MakeOggTone(2205, 22050, 1));
  files.Add("tune.ogg", MakeOggTone(44100, 44100, 2));
  SoundEngineOptions options;
  // Stderr is captured around creation because the failure to open a device is reported there.
  testing::internal::CaptureStderr();
  SoundManager* sound = SoundManager::Create(options);
  const std::string message = testing::internal::GetCapturedStderr();
  ASSERT_NE(sound, nullptr);
  EXPECT_FALSE(SoundEngine::instance->HasDevice());
  EXPECT_NE(message.find("olvani: audio:"), std::string::npos) << message;

  sound->PreloadSample("click.ogg");
  sound->UploadPendingSample();
  EXPECT_EQ(sound->PlaySound("click", false), 0u);
  // Handle 1 was never issued; stop, pause and resume with it must simply return.
  sound->StopSound(1);
  sound->PauseSound(1);
  sound->ResumeSound(1);
  sound->PlayMusic("tune");
  EXPECT_EQ(SoundEngine::instance->GetMusicStatus().state, MusicNone);
  sound->SetSoundVolume(0.3f);
  sound->SetMusicVolume(0.4f);
  // Volumes are still stored and read back even with no device.
  EXPECT_FLOAT_EQ(sound->GetSoundVolume(), 0.3f);
  EXPECT_FLOAT_EQ(sound->GetMusicVolume(), 0.4f);
  sound->Suspend();
  sound->Resume();
  sound->Update();

  const auto start = std::chrono::steady_clock::now();
  delete sound;
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(100));
  // Deleting the manager clears both singletons.
  EXPECT_EQ(SoundManager::instance, nullptr);
  EXPECT_EQ(SoundEngine::instance, nullptr);
}
