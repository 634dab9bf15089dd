// The built sounds and music: every name the game plays exists, decodes, and
// is a sound the engine can hold (effects short and mono, music looping
// tracks long enough to cover the sound thread's sleeps).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/sound/ogg_decoder.h"
#include "support/temp_folder.h"

namespace {

// Each name is looked up as content/sounds/<name>.ogg under the run folder and is held to the
// effect limits.
const char* const effectNames[] = {
    "button_click", "collect_click", "worker_out", "worker_return", "work_end", "fog_hide",
    "object_respawn", "hidden_obj", "hh_spawn", "daily_income", "upgrade_start",
    "upgrade_complete", "objective", "quest_finish", "message_show", "trophy_got", "star_1",
    "star_2", "firework", "market_buy", "bonus_run_speed", "bonus_work_speed",
    "bonus_extra_res", "bonus_extra_worker", "bonus_timer_stop", "bonus_end", "start_game_1",
    "start_game_2", "start_game_3", "start_game_4", "work_wood", "work_stone", "work_food",
    "work_gold", "work_build", "work_clear",
};
// Each name is looked up as content/music/<name>.ogg and must be a two-channel track of 15 to 60
// seconds.
const char* const musicNames[] = {"main_menu", "level_music_01", "level_music_02", "win_theme",
                                  "comics_theme"};

// The result of one file. When the read or the decode fails, ok is false and the other fields keep
// their defaults.
struct Decoded {
  bool ok = false;
  DecodedSample sample;
  // The largest absolute 16-bit sample value over all channels.
  int peak = 0;
  double seconds = 0;
};

Decoded Decode(const std::string& path) {
  Decoded d;
  const std::string bytes = ReadWholeFile(path);
  MemorySoundFile file(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<uint32_t>(bytes.size()));
  std::string reason;
  // An empty read fails here without DecodeSample being called, because the && short-circuits.
  d.ok = !bytes.empty() && DecodeSample(file, d.sample, reason);
  if (!d.ok) return d;
  // Samples are taken as little-endian signed 16-bit pairs. For example, bytes 0x40 then 0x9C give
  // 0x9C40, which is -25536 as int16, so peak becomes 25536. The i + 1 bound skips a trailing odd
  // byte.
  for (uint32_t i = 0; i + 1 < d.sample.size; i += 2)
    d.peak = std::max(d.peak, std::abs(static_cast<int16_t>(d.sample.data[i] | d.sample.data[i + 1] << 8)));
  // Bytes become seconds through 2 bytes a sample, then channels, then rate. For example, 176400
  // bytes of stereo at 44100 Hz give 176400 / 2 / 2 / 44100 = 1.0 s.
  d.seconds = d.sample.size / 2.0 / d.sample.channels / d.sample.rate;
  return d;
}

}  // namespace

TEST(SoundContent, EveryEffectIsAShortAudibleMonoSound) {
  for (const char* name : effectNames) {
    const Decoded d = Decode(std::string(OLVANI_RUN_DIR) + "/content/sounds/" + name + ".ogg");
    // ASSERT ends the test at the first file that fails to decode, so its default fields are never
    // checked.
    ASSERT_TRUE(d.ok) << name;
    EXPECT_EQ(d.sample.channels, 1) << name;
    EXPECT_LE(d.seconds, 2.5) << name;
    EXPECT_GT(d.peak, 8000) << name;  // neither silent nor lost in noise
  }
}

TEST(SoundContent, EveryTrackIsALongStereoLoop) {
  for (const char* name : musicNames) {
    const Decoded d = Decode(std::string(OLVANI_RUN_DIR) + "/content/music/" + name + ".ogg");
    ASSERT_TRUE(d.ok) << name;
    EXPECT_EQ(d.sample.channels, 2) << name;
    EXPECT_GE(d.seconds, 15.0) << name;
    EXPECT_LE(d.seconds, 60.0) << name;
    EXPECT_GT(d.peak, 8000) << name;
  }
}
