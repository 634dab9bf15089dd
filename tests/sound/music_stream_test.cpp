// The music stream on a loopback device, which mixes only when the test asks,
// with a clock the test moves: fades, switches, looping and volumes, step by
// step as the sound thread would run them.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/sound/sound_engine.h"
#include "sound/sound_fixture.h"

namespace {

constexpr uint32_t ChunkFrames = 11025;  // one 44,100-byte buffer of 44.1 kHz stereo

}  // namespace

class MusicStream : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    files = new SoundTree;
    files->Add("a.ogg", MakeOggTone(44100 * 3, 44100, 2, 330));
    files->Add("b.ogg", MakeOggTone(44100 * 3, 44100, 2, 440));
    files->Add("c.ogg", MakeOggTone(44100 * 3, 44100, 1, 550));
    files->Add("short.ogg", MakeOggTone(ChunkFrames + 3000, 44100, 2, 440));
    files->Add("exact.ogg", MakeOggTone(ChunkFrames * 2, 44100, 2, 440));
    files->Add("noise.ogg", std::vector<uint8_t>(5000, 'n'));
    // Its last page claims 2^62 frames: what is left to play, in bytes, no
    // longer fits 64 bits.
    files->Add("huge.ogg", WithLastGranule(MakeOggTone(44100 * 3, 44100, 2), 1ull << 62));
    files->Add("rates.ogg", ChainOgg(MakeOggTone(44100, 22050, 2), MakeOggTone(44100, 44100, 2)));
  }
  static void TearDownTestSuite() { delete files; }
  void SetUp() override {
    engine.reset();
    SoundEngineOptions options;
    options.startThread = false;
    options.openDevice = OpenLoopbackDevice;
    options.contextAttributes = LoopbackAttributes;
    engine = std::make_unique<SoundEngine>(options);
    ASSERT_TRUE(engine->HasDevice());
  }
  // ms of time pass: the device mixes them and the sound thread takes a step.
  MusicStatus Step(uint32_t ms) {
    RenderLoopback(engine->GetDevice(), ms);
    clock.Advance(ms);
    engine->UpdateMusic();
    return engine->GetMusicStatus();
  }

  static SoundTree* files;
  FakeClock clock;
  std::unique_ptr<SoundEngine> engine;
};

SoundTree* MusicStream::files = nullptr;

TEST_F(MusicStream, ATrackOpensFilledAndPlays) {
  engine->PlayMusic("a");
  MusicStatus s = engine->GetMusicStatus();
  EXPECT_EQ(s.name, "a");
  EXPECT_EQ(s.state, MusicPlaying);
  EXPECT_EQ(s.queued, 3);
  EXPECT_EQ(s.decoderFrame, 3 * ChunkFrames);
  EXPECT_FLOAT_EQ(s.gain, 1.0f);
  ALint state = 0;
  alGetSourcei(s.source, AL_SOURCE_STATE, &state);
  EXPECT_EQ(state, AL_PLAYING);

  engine->PlayMusic("a");  // the same track changes nothing
  EXPECT_EQ(engine->GetMusicStatus().fadeDirection, 0);
  EXPECT_EQ(engine->GetMusicStatus().source, s.source);

  s = Step(300);  // one buffer played: refilled
  EXPECT_EQ(s.queued, 3);
  EXPECT_EQ(s.decoderFrame, 4 * ChunkFrames);
}

TEST_F(MusicStream, ASwitchFadesOutThenTheNewTrackFadesIn) {
  engine->PlayMusic("a");
  engine->PlayMusic("b");
  MusicStatus s = engine->GetMusicStatus();
  EXPECT_EQ(s.name, "a");
  EXPECT_EQ(s.nextMusic, "b");
  EXPECT_EQ(s.fadeDirection, -1);
  s = Step(250);
  EXPECT_NEAR(s.fadeFactor, 0.5f, 1e-4);
  EXPECT_NEAR(s.gain, 0.5f, 1e-4);
  s = Step(250);  // faded out: b opens in the same step, silent, and fades in
  EXPECT_EQ(s.name, "b");
  EXPECT_EQ(s.nextMusic, "");
  EXPECT_EQ(s.state, MusicPlaying);
  EXPECT_EQ(s.fadeDirection, 1);
  EXPECT_FLOAT_EQ(s.gain, 0.0f);
  s = Step(250);
  EXPECT_NEAR(s.gain, 0.5f, 1e-4);
  s = Step(300);
  EXPECT_FLOAT_EQ(s.gain, 1.0f);
  EXPECT_EQ(s.fadeDirection, 0);
}

TEST_F(MusicStream, TheLastRequestDuringAFadeWins) {
  struct Case {
    const char* requests[3];
    const char* plays;
  } cases[] = {{{"a", "b", "c"}, "c"}, {{"a", "b", "a"}, "a"}};
  for (const Case& c : cases) {
    SetUp();
    for (const char* name : c.requests) {
      engine->PlayMusic(name);
      Step(100);
    }
    MusicStatus s;
    for (int i = 0; i < 12; ++i) s = Step(100);
    EXPECT_EQ(s.name, c.plays);
    EXPECT_EQ(s.nextMusic, "");
    EXPECT_FLOAT_EQ(s.fadeFactor, 1.0f);
  }
}

TEST_F(MusicStream, MissingOrBrokenFilesLeaveTheMusicAlone) {
  engine->PlayMusic("a");
  engine->PlayMusic("nothing");
  EXPECT_EQ(engine->GetMusicStatus().name, "a");
  EXPECT_EQ(engine->GetMusicStatus().nextMusic, "");

  for (const char* broken : {"noise", "huge", "rates"}) {
    SetUp();
    testing::internal::CaptureStderr();
    engine->PlayMusic(broken);
    EXPECT_NE(testing::internal::GetCapturedStderr().find(std::string(broken) + ".ogg"), std::string::npos);
    EXPECT_EQ(engine->GetMusicStatus().state, MusicNone) << broken;
    engine->PlayMusic("b");
    EXPECT_EQ(engine->GetMusicStatus().state, MusicPlaying) << broken;
  }
}

TEST_F(MusicStream, ASwitchToABrokenTrackEndsTheFade) {
  engine->PlayMusic("a");
  testing::internal::CaptureStderr();
  engine->PlayMusic("noise");
  Step(600);
  testing::internal::GetCapturedStderr();
  MusicStatus s = engine->GetMusicStatus();
  EXPECT_EQ(s.state, MusicNone);
  EXPECT_EQ(s.fadeDirection, 0);
  engine->PlayMusic("b");  // the next track is heard, not left at a faded-out gain
  EXPECT_FLOAT_EQ(engine->GetMusicStatus().gain, 1.0f);
}

// A quiet stretch longer than a few samples inside a sine tone is a gap. The
// first 100 ms are skipped: the mixer and the encoder both start softly.
size_t LongestSilence(const std::vector<int16_t>& pcm) {
  size_t longest = 0, run = 0;
  for (size_t i = LoopbackRate / 10 * 2; i < pcm.size(); i += 2) {
    run = std::abs(pcm[i]) < 4 ? run + 1 : 0;
    longest = std::max(longest, run);
  }
  return longest;
}

TEST_F(MusicStream, ShortTracksLoopWithoutAGap) {
  for (const char* name : {"short", "exact"}) {
    SetUp();
    engine->PlayMusic(name);
    MusicStatus s = engine->GetMusicStatus();
    EXPECT_EQ(s.queued, 3) << name;
    std::vector<int16_t> heard;
    for (int i = 0; i < 30; ++i) {
      std::vector<int16_t> part = RenderLoopback(engine->GetDevice(), 100);
      heard.insert(heard.end(), part.begin(), part.end());
      clock.Advance(100);
      engine->UpdateMusic();
      s = engine->GetMusicStatus();
      EXPECT_EQ(s.queued, 3) << name;
    }
    EXPECT_LT(LongestSilence(heard), 20u) << name;
  }
}

TEST_F(MusicStream, ZeroVolumeStopsTheRefillAndRaisingItResumes) {
  engine->PlayMusic("a");
  engine->SetMusicVolume(0.5f);
  EXPECT_FLOAT_EQ(engine->GetMusicStatus().gain, 0.5f);  // linear, not squared
  engine->SetMusicVolume(0);
  const int64_t frame = engine->GetMusicStatus().decoderFrame;
  MusicStatus s;
  for (int i = 0; i < 10; ++i) s = Step(100);
  EXPECT_EQ(s.decoderFrame, frame);
  engine->SetMusicVolume(1);
  s = Step(10);
  EXPECT_GT(s.decoderFrame, frame);
  EXPECT_EQ(s.queued, 3);
  ALint state = 0;
  alGetSourcei(s.source, AL_SOURCE_STATE, &state);
  EXPECT_EQ(state, AL_PLAYING);
}

TEST_F(MusicStream, SuspendFadesOutAndHoldsResumeFadesBackIn) {
  engine->PlayMusic("a");
  engine->Suspend();
  EXPECT_EQ(engine->GetMusicStatus().fadeDirection, -1);
  MusicStatus s = Step(500);
  EXPECT_FLOAT_EQ(s.fadeFactor, 0.0f);
  ALint state = 0;
  alGetSourcei(s.source, AL_SOURCE_STATE, &state);
  EXPECT_EQ(state, AL_PAUSED);
  engine->Resume();
  EXPECT_EQ(engine->GetMusicStatus().fadeDirection, 1);
  s = Step(100);
  alGetSourcei(s.source, AL_SOURCE_STATE, &state);
  EXPECT_EQ(state, AL_PLAYING);
  EXPECT_NEAR(s.fadeFactor, 0.2f, 1e-4);
  EXPECT_EQ(s.queued, 3);
}

TEST_F(MusicStream, ASwitchWhileInactiveStartsSilent) {
  engine->PlayMusic("a");
  engine->PlayMusic("b");
  engine->Suspend();
  MusicStatus s = Step(600);
  EXPECT_EQ(s.name, "b");
  EXPECT_FLOAT_EQ(s.gain, 0.0f);
  EXPECT_EQ(s.fadeDirection, 0);
  engine->Resume();
  s = Step(500);
  EXPECT_FLOAT_EQ(s.gain, 1.0f);
}

TEST_F(MusicStream, AFocusChangeDuringASwitchStillEndsOnTheNewTrack) {
  engine->PlayMusic("a");
  engine->PlayMusic("b");
  Step(200);
  engine->Suspend();
  Step(100);
  engine->Resume();  // before the fade-out reached silence
  MusicStatus s;
  for (int i = 0; i < 12; ++i) s = Step(100);
  EXPECT_EQ(s.name, "b");
  EXPECT_EQ(s.nextMusic, "");
  EXPECT_FLOAT_EQ(s.gain, 1.0f);
}
