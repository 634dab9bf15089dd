// The built effects: every name the game asks for exists, parses cleanly,
// loops or ends as its use needs, and the weather covers the screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "engine/platform/particlekit/particle_kit.h"
#include "support/particle_capture.h"
#include "support/temp_folder.h"

using namespace particlekit;

namespace {

// Effects that run until the game stops them.
const char* const kLooping[] = {
    "fire",   "fog01", "fog02",  "fog03",        "fog04",         "fog05", "fog06", "objective",
    "worker_bonus", "rain", "snow", "sand", "leaves", "sparkle", "chimney_smoke",
};
// Effects that must end by themselves: the lists that hold them only drop dead ones.
const char* const kOneShot[] = {
    "dust",       "build",     "collect",        "collect01",  "collect02",   "collect03",
    "collect04",  "hh_click",  "hh_spawn",       "collectible", "respawn",    "objective_done",
    "complete",   "hidden_obj", "bonus_on",      "bonus_off",  "crystal_dec", "crown_hide",
    "trophy_dlg", "stars",     "aftermath_dlg_sparkle", "firework", "castle_new_item", "stage_unlock",
};

constexpr float kFlipY[12] = {1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1, 0};

struct LoadedEffect {
  CaptureDevice device;
  Library library;
  std::unique_ptr<File> file;
  std::vector<std::unique_ptr<Emitter>> emitters;

  explicit LoadedEffect(const std::string& name) {
    std::string text = ReadWholeFile(std::string(OLVANI_RUN_DIR) + "/content/effects/" + name + ".pyro");
    library.Init(&device);
    TextFile io(text);
    file.reset(library.Load(&io));
    if (!file) return;
    file->CreateTextures();
    for (int i = 0; i < file->EmitterCount(); ++i) {
      emitters.emplace_back(file->CreateEmitter(i));
      emitters.back()->SetTransform(kFlipY);
    }
  }
  // The game's frame: the kit sees the centre with y negated.
  void Run(float seconds, float centreX, float centreY) {
    for (float t = 0; t < seconds; t += 0.025f) {
      for (auto& e : emitters) e->Move(t, 0.025f, centreX, -centreY, 0, true);
    }
  }
  bool Alive() const {
    return std::any_of(emitters.begin(), emitters.end(),
                       [](const auto& e) { return e->IsEmitting() || e->HasParticles(); });
  }
};

}  // namespace

TEST(EffectsContent, EveryEffectParsesWithoutDoubtfulValues) {
  std::vector<std::string> names(std::begin(kLooping), std::end(kLooping));
  names.insert(names.end(), std::begin(kOneShot), std::end(kOneShot));
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    LoadedEffect effect(name);
    ASSERT_TRUE(effect.file) << effect.library.LastMessage();
    EXPECT_EQ(effect.library.LastMessage(), "");
    EXPECT_GT(effect.file->EmitterCount(), 0);
  }
}

TEST(EffectsContent, LoopingEffectsNeverEndAndOneShotsDo) {
  for (const char* name : kLooping) {
    LoadedEffect effect(name);
    effect.Run(20.0f, 0, 0);
    EXPECT_TRUE(effect.Alive()) << name;
    EXPECT_TRUE(std::any_of(effect.emitters.begin(), effect.emitters.end(),
                            [](const auto& e) { return e->HasParticles(); })) << name;
  }
  for (const char* name : kOneShot) {
    LoadedEffect effect(name);
    effect.Run(0.3f, 0, 0);
    EXPECT_TRUE(effect.Alive()) << name;
    effect.Run(5.0f, 0, 0);
    EXPECT_FALSE(effect.Alive()) << name << " still runs after five seconds";
  }
}

TEST(EffectsContent, WeatherCoversTheScreenFromItsAnchor) {
  struct Weather {
    const char* name;
    float x, y;  // the centre the level places it at
  };
  const Weather weathers[] = {{"rain", 100, 400}, {"snow", 0, 400}, {"sand", -680, 0}, {"leaves", 500, 0}};
  for (const Weather& w : weathers) {
    SCOPED_TRACE(w.name);
    LoadedEffect effect(w.name);
    effect.Run(10.0f, w.x, w.y);  // the level's pre-run
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    for (auto& e : effect.emitters) {
      e->Render();
      for (const QuadVertex& v : effect.device.quads) {
        minX = std::min(minX, v.x), maxX = std::max(maxX, v.x);
        minY = std::min(minY, v.y), maxY = std::max(maxY, v.y);
      }
    }
    // The widest logical screen: 1280 x 800 around the centre, y up.
    EXPECT_LT(minX, -600);
    EXPECT_GT(maxX, 600);
    EXPECT_LT(minY, -360);
    EXPECT_GT(maxY, 360);
  }
}
