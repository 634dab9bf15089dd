// Sound effects on OpenAL Soft's null backend: preloading, playing, handles,
// volumes, freeing, pause and resume.
#include <gtest/gtest.h>

#include <memory>

#include "engine/platform/platform.h"
#include "engine/sound/device_choice.h"
#include "engine/sound/sound_engine.h"
#include "engine/sound/sound_manager.h"
#include "sound/sound_fixture.h"

// The picker reads OpenAL-style name lists. With enumeration and a list holding "Generic
// Software", it reports true and writes that name. With enumeration but no such entry, it still
// reports true and writes an empty name. Without enumeration, or with a null list, it reports
// false and leaves the name alone.
TEST(SoundDeviceChoice, PicksSoftwareElseDefault) {
  struct Case {
    bool enumeration;
    const char* list;  // names ended by zeros, as OpenAL gives them
    bool named;
    const char* name;
  } cases[] = {
      {true, "Generic Hardware\0Generic Software\0\0", true, "Generic Software"},
      {true, "No Output\0Wave File Writer\0\0", true, ""},
      {true, "\0", true, ""},
      {false, "Generic Software\0\0", false, "untouched"},
      {true, nullptr, false, "untouched"},
  };
  for (const Case& c : cases) {
    // The sentinel shows whether the picker wrote the name at all.
    std::string name = "untouched";
    EXPECT_EQ(PickDeviceName(c.enumeration, c.list, name), c.named);
    EXPECT_EQ(name, c.name);
  }
}

// One SoundTree of generated files serves the whole suite, and each test gets a fresh engine built
// without its thread, so the test runs the upload and release steps by hand and sees their effects
// at once.
class SoundEffects : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    files = new SoundTree;
    // Frame counts over rates give lengths: 4410 frames at 22050 Hz is 200 ms, 2205 at 22050 Hz is
    // 100 ms, and 11025 at 44100 Hz is 250 ms.
    files->Add("mono.ogg", MakeOggTone(4410, 22050, 1));
    files->Add("stereo.ogg", MakeOggTone(11025, 44100, 2));
    files->Add("short.ogg", MakeOggTone(2205, 22050, 1));
    // These entries are meant to be rejected: three channels, bytes that are not Ogg at all, and
    // chains whose second stream changes the rate or the channel count.
    files->Add("three.ogg", MakeOggTone(2205, 22050, 3));
    files->Add("text.ogg", std::vector<uint8_t>(300, 'x'));
    files->Add("chain_same.ogg", ChainOgg(MakeOggTone(4410, 22050, 1), MakeOggTone(2205, 22050, 1)));
    files->Add("chain_rates.ogg", ChainOgg(MakeOggTone(4410, 22050, 1), MakeOggTone(4410, 44100, 1)));
    files->Add("chain_channels.ogg", ChainOgg(MakeOggTone(4410, 22050, 1), MakeOggTone(4410, 22050, 2)));
    // 2^62 + 10 stereo frames would be 40 bytes once the size wraps.
    // (Four seconds: a last page that is also the first holds no claim of its own.)
    files->Add("wrapping.ogg", WithLastGranule(MakeOggTone(88200, 22050, 2), (1ull << 62) + 10));
  }
  static void TearDownTestSuite() { delete files; }
  void SetUp() override {
    engine.reset();
    SoundEngineOptions options;
    // Without the thread, nothing is uploaded or freed behind the test's back.
    options.startThread = false;
    engine = std::make_unique<SoundEngine>(options);
    ASSERT_TRUE(engine->HasDevice());
  }
  // Queues a file and uploads it at once; with no thread running, nothing else would upload it.
  void Preload(const char* fileName) {
    engine->PreloadSample(fileName);
    engine->UploadPendingSample();
  }
  // A freed handle maps to source 0, on which the query fails and leaves the value at 0.
  ALint SourceInt(uint32_t handle, ALenum what) {
    ALint value = 0;
    alGetSourcei(engine->GetSource(handle), what, &value);
    return value;
  }
  // Starting at -1 tells a failed query apart from a real gain of 0.
  float Gain(uint32_t handle) {
    float gain = -1;
    alGetSourcef(engine->GetSource(handle), AL_GAIN, &gain);
    return gain;
  }

  static SoundTree* files;
  std::unique_ptr<SoundEngine> engine;
};

SoundTree* SoundEffects::files = nullptr;

TEST_F(SoundEffects, PreloadedSamplesPlayAndOthersDoNot) {
  Preload("mono.ogg");
  Preload("stereo.ogg");
  Preload("chain_same.ogg");
  const struct {
    const char* name;
    ALint bytes;
  } samples[] = {{"mono", 4410 * 2}, {"stereo", 11025 * 4}, {"chain_same", (4410 + 2205) * 2}};
  for (const auto& s : samples) {
    const ALuint buffer = engine->GetSampleBuffer(s.name);
    ASSERT_NE(buffer, 0u) << s.name;
    ALint size = 0;
    alGetBufferi(buffer, AL_SIZE, &size);
    EXPECT_EQ(size, s.bytes) << s.name;
    const uint32_t handle = engine->PlaySound(s.name, false);
    EXPECT_NE(handle, 0u);
    EXPECT_EQ(SourceInt(handle, AL_SOURCE_STATE), AL_PLAYING);
    EXPECT_EQ(SourceInt(handle, AL_SOURCE_RELATIVE), AL_TRUE);
  }
  // Only preloaded names give a handle; any other name gives 0.
  EXPECT_EQ(engine->PlaySound("never_loaded", false), 0u);
  EXPECT_EQ(engine->PlaySound("mono.ogg", false), 0u);  // names are looked up without ".ogg"
}

TEST_F(SoundEffects, PreloadingTwiceDecodesOnce) {
  Preload("mono.ogg");
  const ALuint first = engine->GetSampleBuffer("mono");
  Preload("mono.ogg");
  // The buffer id is unchanged, so the second preload made no new buffer.
  EXPECT_EQ(engine->GetSampleBuffer("mono"), first);
}

TEST_F(SoundEffects, FilesThatAreNoUsableSoundGiveNoSample) {
  for (const char* name :
       {"three.ogg", "text.ogg", "missing.ogg", "chain_rates.ogg", "chain_channels.ogg", "wrapping.ogg"}) {
    testing::internal::CaptureStderr();
    Preload(name);
    const std::string message = testing::internal::GetCapturedStderr();
    // The key is the name up to its first dot, so "chain_rates.ogg" gives "chain_rates".
    const std::string key = std::string(name).substr(0, std::string(name).find('.'));
    EXPECT_EQ(engine->GetSampleBuffer(key), 0u) << name;
    EXPECT_EQ(engine->PlaySound(key.c_str(), false), 0u) << name;
    // Each rejected file must be named on stderr; a missing file is only required to give no
    // sample.
    if (key != "missing") {
      EXPECT_NE(message.find(name), std::string::npos) << message;
    }
  }
}

TEST_F(SoundEffects, GainIsTheSquareOfTheVolumeAndFollowsIt) {
  Preload("mono.ogg");
  // A looping sound stays alive while the volume changes.
  const uint32_t playing = engine->PlaySound("mono", true);
  engine->SetSoundVolume(0.5f);
  // 0.5 squared is 0.25, applied both to the sound already playing and to the next one started.
  EXPECT_FLOAT_EQ(Gain(playing), 0.25f);
  EXPECT_FLOAT_EQ(Gain(engine->PlaySound("mono", false)), 0.25f);
  engine->SetSoundVolume(1.0f);
  EXPECT_FLOAT_EQ(Gain(playing), 1.0f);
  EXPECT_FLOAT_EQ(engine->GetSoundVolume(), 1.0f);
}

TEST_F(SoundEffects, FinishedSoundsAreFreedAndLoopsLiveUntilStopped) {
  Preload("short.ogg");  // 100 ms
  const uint32_t once = engine->PlaySound("short", false);
  const uint32_t loop = engine->PlaySound("short", true);
  // 350 ms is well past the 100 ms sample on the real-time null backend, so the one-shot has
  // stopped and the loop has not.
  SleepMs(350);
  engine->ReleaseStoppedSources();
  EXPECT_EQ(engine->GetSource(once), 0u);
  ASSERT_NE(engine->GetSource(loop), 0u);
  engine->StopSource(loop);
  EXPECT_NE(engine->GetSource(loop), 0u);  // freed at the next tick, not at once
  engine->ReleaseStoppedSources();
  EXPECT_EQ(engine->GetLiveSourceCount(), 0u);
}

TEST_F(SoundEffects, AStaleHandleNeverTouchesANewerSound) {
  Preload("mono.ogg");
  const uint32_t old = engine->PlaySound("mono", false);
  engine->StopSource(old);
  engine->ReleaseStoppedSources();
  const uint32_t newer = engine->PlaySound("mono", true);
  EXPECT_NE(newer, old);
  // A freed handle stays invalid: the new sound got another handle, and stop and pause through the
  // old one must leave it playing.
  engine->StopSource(old);
  engine->PauseSource(old);
  EXPECT_EQ(SourceInt(newer, AL_SOURCE_STATE), AL_PLAYING);
  engine->PauseSource(newer);
  EXPECT_EQ(SourceInt(newer, AL_SOURCE_STATE), AL_PAUSED);
  engine->PlaySource(newer);
  EXPECT_EQ(SourceInt(newer, AL_SOURCE_STATE), AL_PLAYING);
}

TEST_F(SoundEffects, SuspendPausesSoundsAndResumeRestartsOnlyThose) {
  Preload("mono.ogg");
  const uint32_t running = engine->PlaySound("mono", true);
  const uint32_t heldByGame = engine->PlaySound("mono", true);
  engine->PauseSource(heldByGame);
  engine->Suspend();
  EXPECT_EQ(SourceInt(running, AL_SOURCE_STATE), AL_PAUSED);
  engine->ReleaseStoppedSources();  // paused sounds are kept
  EXPECT_EQ(engine->GetLiveSourceCount(), 2u);
  engine->Resume();
  EXPECT_EQ(SourceInt(running, AL_SOURCE_STATE), AL_PLAYING);
  EXPECT_EQ(SourceInt(heldByGame, AL_SOURCE_STATE), AL_PAUSED);
}

TEST_F(SoundEffects, TheManagerListsEverySoundFileByName) {
  // The manager creates its own engine, so the fixture's engine is destroyed first.
  engine.reset();
  SoundEngineOptions options;
  options.startThread = false;
  SoundManager* sound = SoundManager::Create(options);
  std::vector<std::string> names = {"kept"};
  // Names are appended after what the vector already holds, with their extensions, in name order.
  sound->ListSoundFiles(names);
  EXPECT_EQ(names, (std::vector<std::string>{"kept", "chain_channels.ogg", "chain_rates.ogg", "chain_same.ogg",
                                             "mono.ogg", "short.ogg", "stereo.ogg", "text.ogg", "three.ogg",
                                             "wrapping.ogg"}));
  // Stderr is captured only to keep the rejection messages of the bad files out of the log.
  testing::internal::CaptureStderr();
  for (size_t i = 1; i < names.size(); ++i) {
    sound->PreloadSample(names[i].c_str());
    sound->UploadPendingSample();
  }
  testing::internal::GetCapturedStderr();
  EXPECT_NE(sound->PlaySound("stereo"), 0u);
  delete sound;
}
