// The real sound thread on the null backend, which mixes in real time: it
// runs the fade and the switch on its own and is joined quickly at the end.
#include <gtest/gtest.h>

#include <chrono>

#include "engine/platform/platform.h"
#include "engine/sound/sound_engine.h"
#include "engine/sound/sound_manager.h"
#include "sound/sound_fixture.h"

TEST(SoundThread, SwitchesTracksAloneAndJoinsQuickly) {
  SoundTree files;
  files.Add("a.ogg", MakeOggTone(44100, 44100, 2, 330));
  files.Add("b.ogg", MakeOggTone(22050, 44100, 1, 440));
  SoundEngineOptions options;
  SoundManager* sound = SoundManager::Create(options);
  ASSERT_TRUE(SoundEngine::instance->HasDevice());
  sound->PlayMusic("a");
  SleepMs(100);
  sound->PlayMusic("b");
  for (int i = 0; i < 10; ++i) {  // volume changes while the thread ramps the fade
    sound->SetMusicVolume(0.5f + 0.05f * static_cast<float>(i));
    SleepMs(20);
  }
  SleepMs(1300);
  const MusicStatus status = SoundEngine::instance->GetMusicStatus();
  EXPECT_EQ(status.name, "b");
  EXPECT_EQ(status.state, MusicPlaying);
  EXPECT_FLOAT_EQ(status.fadeFactor, 1.0f);
  EXPECT_EQ(status.queued, 3);

  sound->Suspend();
  SleepMs(600);
  EXPECT_FLOAT_EQ(SoundEngine::instance->GetMusicStatus().fadeFactor, 0.0f);
  sound->Resume();
  SleepMs(600);
  EXPECT_FLOAT_EQ(SoundEngine::instance->GetMusicStatus().fadeFactor, 1.0f);

  const auto start = std::chrono::steady_clock::now();
  delete sound;
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
}
