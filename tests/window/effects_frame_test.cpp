// Three of the free effects drawn by the OpenGL device: fire, a firework and
// snow, left as a frame in the artifact folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "engine/data/vfs.h"
#include "engine/render/effect_manager.h"
#include "engine/render/texture_manager.h"
#include "gl_fixture.h"

namespace {

struct Placed {
  const char* name;
  float x, y;      // centre on screen, y up
  int prerunMs;
};

// How many pixels of a rectangle (top-left origin) pass a test.
int CountPixels(const std::vector<uint8_t>& frame, int left, int top, int right, int bottom,
                bool (*test)(const uint8_t* rgba)) {
  int count = 0;
  for (int y = std::max(0, top); y < std::min(GlTest::Height, bottom); ++y) {
    for (int x = std::max(0, left); x < std::min(GlTest::Width, right); ++x) {
      count += test(&frame[(static_cast<size_t>(y) * GlTest::Width + x) * 4]);
    }
  }
  return count;
}

}  // namespace

TEST_F(GlTest, ThreeRunningEffects) {
  Vfs vfs;
  vfs.Init((std::string(OLVANI_RUN_DIR) + "/content/").c_str(), nullptr);
  TextureManager::Create();
  auto* manager = EffectManager::Create();
  manager->LoadAll();

  const Placed placed[] = {{"fire", -400, -150, 1500}, {"firework", 200, 100, 300}, {"snow", 0, 360, 10000}};
  std::vector<std::unique_ptr<Effect>> effects;
  for (const Placed& p : placed) {
    effects.emplace_back(manager->CreateEffect(p.name));
    ASSERT_TRUE(effects.back()) << p.name;
    effects.back()->x = -p.x;
    effects.back()->y = -p.y;
    for (int t = 0; t < p.prerunMs; t += 25) effects.back()->Update(25);
  }

  renderer->Clear(0xFF182030);
  for (auto& effect : effects) effect->Render();
  renderer->SetBlendMode(0);
  SaveFrame("effects_fire_firework_snow");
  const std::vector<uint8_t> frame = ReadFrame();

  // Fire rises from its base at (240, 510): warm, bright pixels over the dark blue.
  auto warm = [](const uint8_t* p) { return p[0] > 180 && p[0] > p[2] + 80; };
  EXPECT_GT(CountPixels(frame, 200, 430, 280, 520, warm), 200);
  EXPECT_EQ(CountPixels(frame, 0, 0, 160, 720, warm), 0);  // and nowhere else
  // The firework bursts around (840, 260).
  auto bright = [](const uint8_t* p) { return p[0] + p[1] + p[2] > 500; };
  EXPECT_GT(CountPixels(frame, 740, 160, 940, 360, bright), 30);
  // Snow covers the screen down to the bottom edge.
  auto flake = [](const uint8_t* p) { return p[0] > 160 && p[1] > 160 && p[2] > 160; };
  EXPECT_GT(CountPixels(frame, 0, 640, GlTest::Width, GlTest::Height, flake), 10);
  EXPECT_GT(CountPixels(frame, 0, 0, GlTest::Width, 80, flake), 10);

  effects.clear();
  delete manager;
  delete TextureManager::instance;
}
