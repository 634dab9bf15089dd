// The fixture level played through the controller and drawn by the real
// OpenGL device with the built content: in play, with rain, the two birds
// and the cost indicator over the open tree; then in its end phase, darkened,
// with a firework. The frames are left as build/test-artifacts/level_play.png
// and level_end.png. Then the first level of each stage, played for a while
// by the test player: level_SS_LL_play.png; and level 1-2 in an upgrade,
// straight through and continued: upgrade_straight.png and
// upgrade_continued.png.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/app/app.h"
#include "engine/data/constants.h"
#include "engine/data/player_profiles.h"
#include "engine/data/random.h"
#include "engine/data/string_table.h"
#include "engine/data/value_table.h"
#include "engine/data/vfs.h"
#include "engine/render/effect_manager.h"
#include "engine/render/sprite_atlas.h"
#include "engine/render/texture_manager.h"
#include "game/level/game_logic.h"
#include "game/world/game_data.h"
#include "game/world/level.h"
#include "game/world/particle_effect.h"
#include "gl_fixture.h"
#include "support/fake_hud.h"
#include "support/level_player.h"
#include "support/save_folder.h"
#include "support/temp_folder.h"

namespace {

struct Counted {
  int pixels = 0;
  int brightness = 0;  // average of r + g + b
};

// Pixels of the rectangle (top-left origin) that pass the test, and the
// average brightness of the whole rectangle.
template <class Test>
Counted Count(const std::vector<uint8_t>& frame, int left, int top, int right, int bottom, Test test) {
  Counted counted;
  long long sum = 0;
  int all = 0;
  for (int y = std::max(0, top); y < std::min(GlTest::Height, bottom); ++y) {
    for (int x = std::max(0, left); x < std::min(GlTest::Width, right); ++x) {
      const uint8_t* p = &frame[(static_cast<size_t>(y) * GlTest::Width + x) * 4];
      counted.pixels += test(p) ? 1 : 0;
      sum += p[0] + p[1] + p[2];
      ++all;
    }
  }
  counted.brightness = all ? static_cast<int>(sum / all) : 0;
  return counted;
}

// Pixel column and row of a world point (the 16:9 screen at one pixel per unit).
int Px(float x) { return static_cast<int>(x) + GlTest::Width / 2; }
int Py(float y) { return GlTest::Height / 2 - static_cast<int>(y); }

class LevelFramesTest : public GlTest {
 protected:
  void SetUp() override {
    GlTest::SetUp();
    if (IsSkipped()) return;
    (new Vfs)->Init((std::string(OLVANI_RUN_DIR) + "/content/").c_str(), nullptr);
    TextureManager::Create();
    SpriteAtlas::Create()->LoadAtlases();
    EffectManager::Create()->LoadAll();
    StringTable::Create();
    ValueTable::Create();
    Constants::Create(nullptr);
    App::Create();
    ASSERT_TRUE(GameData::Load());
    App::instance->lastTime = 100000;
    logic.Attach(&hud);
  }
  void TearDown() override {
    if (IsSkipped()) return;
    logic.Reset();
    logic.Attach(nullptr);
    ReleaseMarkers();
    GameData::Clear();
    App::Destroy();
    delete Constants::instance;
    delete ValueTable::instance;
    delete StringTable::instance;
    delete EffectManager::instance;
    delete SpriteAtlas::instance;
    delete TextureManager::instance;
    delete Vfs::instance;
  }
  // The fixture level, with rain, started and in play.
  void Play() {
    std::string text = ReadWholeFile(std::string(OLVANI_SOURCE_DIR) + "/tests/fixtures/levels/lvl_fixture.dat");
    text.insert(text.find("[Level]\n") + 8, "Effect=1\n");
    logic.Reset();
    ASSERT_TRUE(LevelInstance.Load(text.data(), static_cast<uint32_t>(text.size())));
    ASSERT_TRUE(logic.StartLevel());
    logic.OnBriefingClosed();
    hud.startOverlay = false;
    logic.BeginPlay();
  }
  void Frames(int count) {
    for (int i = 0; i < count; ++i) {
      App::instance->lastTime += 100;
      renderer->Clear(0xFF000000);
      hud.Frame(100);
    }
  }

  GameLogic& logic = GameLogicInstance;
  FakeHud hud;
};

}  // namespace

TEST_F(LevelFramesTest, ALevelInPlayAndInItsEndPhase) {
  Play();
  Frames(120);
  SaveFrame("level_play");
  const std::vector<uint8_t> play = ReadFrame();

  // The tree is open and affordable: the green marker turns over it.
  const LevelObject* tree = LevelInstance.FindObject(30);
  ASSERT_TRUE(tree && tree->Has(FlagPulsing));
  auto green = [](const uint8_t* p) { return p[1] > 200 && p[0] < 90 && p[2] < 90; };
  const int tx = Px(tree->Box.x), ty = Py(tree->Box.y);
  EXPECT_GT(Count(play, tx - 60, ty - 60, tx + 60, ty + 60, green).pixels, 150);
  // Rain streaks fall over the whole screen: pale blue pixels at the top and the bottom.
  auto drop = [](const uint8_t* p) { return p[2] > 170 && p[2] > p[0] + 10 && p[1] > 150; };
  EXPECT_GT(Count(play, 0, 0, Width, 120, drop).pixels, 40);
  EXPECT_GT(Count(play, 0, Height - 200, Width, Height, drop).pixels, 40);
  // Both birds have flown in from their edges.
  ASSERT_EQ(logic.state.Birds.size(), 2u);
  for (const LevelObject* bird : logic.state.Birds) {
    EXPECT_LT(std::abs(bird->Box.y), Height / 2.0f - 20) << "a bird is on screen";
  }

  // The level is won: the world darkens and a firework bursts.
  logic.SetResult(LevelWon);
  Frames(8);
  ASSERT_GT(logic.EndTimer, 384);
  ASSERT_FALSE(logic.EndEffects.empty());
  SaveFrame("level_end");
  const std::vector<uint8_t> end = ReadFrame();
  EXPECT_LT(Count(end, 0, 0, Width, Height, green).brightness,
            Count(play, 0, 0, Width, Height, green).brightness * 2 / 3);
  auto spark = [](const uint8_t* p) { return p[0] + p[1] + p[2] > 560; };
  EXPECT_GT(Count(end, 0, 0, Width, Height, spark).pixels, 30);
}

namespace {

// A shipped level entered through the controller, with the player's saves.
class ShippedLevelTest : public LevelFramesTest {
 protected:
  void SetUp() override {
    LevelFramesTest::SetUp();
    if (IsSkipped()) return;
    PlayerProfiles::Create();
    for (const char* file : {"strings.txt", "briefings.txt", "dialogs.txt"}) StringTable::instance->Load(file);
    SeedRand(1);
  }
  void TearDown() override {
    if (IsSkipped()) return;
    LevelFramesTest::TearDown();
    delete PlayerProfiles::instance;
  }
  TempSaveFolder saves;
};

class ShippedLevelFrames : public ShippedLevelTest, public ::testing::WithParamInterface<int> {};

std::string LevelName(const ::testing::TestParamInfo<int>& info) { return ShippedLevelName(info.param); }

}  // namespace

// Twenty seconds into play the workers are out and the frame is the level's
// own picture from edge to edge: no black left by a background that was
// culled or not packed.
TEST_P(ShippedLevelFrames, TwentySecondsIn) {
  StageNum = GetParam() / 100;
  LevelNum = GetParam() % 100;
  logic.Enter();
  ASSERT_FALSE(LevelInstance.Objects.empty());
  int frames = 0;
  const LevelRun run = PlayLevel(hud, [&] {
    App::instance->lastTime += 100;
    return ++frames < 200;
  });
  EXPECT_GT(run.clicks, 0);
  renderer->Clear(0xFF000000);
  hud.Draw();
  char name[32];
  std::snprintf(name, sizeof name, "level_%02d_%02d_play", StageNum, LevelNum);
  SaveFrame(name);
  const std::vector<uint8_t> frame = ReadFrame();
  int black = 0;
  for (size_t i = 0; i < frame.size(); i += 4) black += frame[i] + frame[i + 1] + frame[i + 2] < 24;
  EXPECT_LT(black, Width * Height / 100) << "black pixels";
}

// A level's goals are marked by an opaque mark with a dark outline: it
// darkens the land where it stands, on the grass, the sand and the snow of
// every stage alike, which no glow can do (the light ring over a site that
// can be worked, the old faint ring of the goals, sparkles: they all only
// add light). The mark is compared with the same frame drawn without it.
TEST_P(ShippedLevelFrames, EveryGoalIsMarkedDarkerThanTheLandAroundIt) {
  StageNum = GetParam() / 100;
  LevelNum = GetParam() % 100;
  logic.Enter();
  ASSERT_FALSE(LevelInstance.Objects.empty());
  Frames(15);  // the mark at the top of its hop
  // Only the goals' marks differ between the two frames: the other effects
  // (fires, dust) are taken away from both, as they change with each draw.
  std::vector<std::pair<LevelObject*, std::unique_ptr<ParticleEffect>>> others;
  for (LevelObject* o : LevelInstance.Objects) {
    if (o->AttachedEffect && !o->Has(FlagObjective)) others.emplace_back(o, std::move(o->AttachedEffect));
  }
  renderer->Clear(0xFF000000);
  hud.Draw();
  char name[40];
  std::snprintf(name, sizeof name, "level_%02d_%02d_goals", StageNum, LevelNum);
  SaveFrame(name);
  const std::vector<uint8_t> marked = ReadFrame();
  std::vector<std::pair<LevelObject*, std::unique_ptr<ParticleEffect>>> goals;
  for (LevelObject* o : LevelInstance.Objects) {
    if (o->Has(FlagObjective) && !o->Has(FlagHidden) && o->AttachedEffect) {
      goals.emplace_back(o, std::move(o->AttachedEffect));
    }
  }
  ASSERT_FALSE(goals.empty()) << "the level has no goal to mark";
  renderer->Clear(0xFF000000);
  hud.Draw();
  const std::vector<uint8_t> bare = ReadFrame();
  for (auto& [goal, effect] : goals) {
    const Point at{goal->Centre().x + effect->Offset.x, goal->Centre().y + effect->Offset.y};
    SCOPED_TRACE(testing::Message() << "goal " << goal->ID << " at (" << at.x << ", " << at.y << ")");
    int darker = 0;
    for (int y = std::max(0, Py(at.y) - 130); y < std::min(Height, Py(at.y) + 40); ++y) {
      for (int x = std::max(0, Px(at.x) - 60); x < std::min(Width, Px(at.x) + 60); ++x) {
        const uint8_t* m = &marked[(size_t(y) * Width + size_t(x)) * 4];
        const uint8_t* b = &bare[(size_t(y) * Width + size_t(x)) * 4];
        darker += m[0] + m[1] + m[2] + 150 < b[0] + b[1] + b[2];
      }
    }
    EXPECT_GT(darker, 150) << "pixels the mark darkens";
    goal->AttachedEffect = std::move(effect);
  }
  for (auto& [o, effect] : others) o->AttachedEffect = std::move(effect);
}

INSTANTIATE_TEST_SUITE_P(FirstOfEachStage, ShippedLevelFrames, ::testing::Values(101, 201, 301, 401), LevelName);

// Level 1-2's house upgraded and the level continued six seconds into it:
// the old stage has faded out under the construction by then and still
// stands, unseen. The continued level draws the house's box as the level
// played straight through does (upgrade_straight.png, upgrade_continued.png),
// where the old stage showed fully opaque inside the construction.
TEST_F(ShippedLevelTest, AnUpgradeContinuedLooksAsItDidInPlay) {
  StageNum = 1;
  LevelNum = 2;
  logic.Enter();
  ASSERT_FALSE(LevelInstance.Objects.empty());
  logic.OnBriefingClosed();
  hud.startOverlay = false;
  logic.BeginPlay();
  LevelObject* house = nullptr;
  for (LevelObject* o : LevelInstance.Objects) {
    if (o->Class == ClassBuilding && !o->Has(FlagHidden) && FindNextStage(o)) house = o;
  }
  ASSERT_NE(house, nullptr);
  const uint16_t houseId = house->ID;
  logic.AddResources(100);
  logic.StartUpgrade(house);
  ASSERT_TRUE(hud.FindUpgradeTimer(houseId)->visible);
  Frames(60);
  ASSERT_FALSE(house->Has(FlagHidden)) << "still before the upgrade's last two seconds";
  const ObjectBox box = house->Box;
  // The objects alone: the birds fly anew and the particles (the goals'
  // marks) start afresh on a continued level, so they are left out.
  auto drawTheObjects = [&] {
    for (LevelObject* bird : logic.state.Birds) bird->Box.x = 10000;
    for (LevelObject* o : LevelInstance.Objects) {
      o->DetachEffect(true);
      o->ShowObjParticles(false);
    }
    LevelInstance.LayerEffects.clear();
    LevelInstance.OverlayEffects.clear();
    renderer->Clear(0xFF000000);
    hud.Draw();
  };
  drawTheObjects();
  SaveFrame("upgrade_straight");
  const std::vector<uint8_t> straight = ReadFrame();
  ASSERT_TRUE(SaveAndContinue(hud));
  drawTheObjects();
  SaveFrame("upgrade_continued");
  const std::vector<uint8_t> continued = ReadFrame();
  const int left = Px(box.x - box.hw), right = Px(box.x + box.hw);
  const int top = Py(box.y + box.hh), bottom = Py(box.y - box.hh);
  int differing = 0, all = 0;
  for (int y = std::max(0, top); y < std::min(Height, bottom); ++y) {
    for (int x = std::max(0, left); x < std::min(Width, right); ++x) {
      const size_t at = (static_cast<size_t>(y) * Width + x) * 4;
      int most = 0;
      for (int k = 0; k < 3; ++k) most = std::max(most, std::abs(straight[at + k] - continued[at + k]));
      differing += most > 8;
      ++all;
    }
  }
  std::printf("the house's box: %d of %d pixels differ\n", differing, all);
  EXPECT_GT(all, 1000);
  EXPECT_LT(differing, all / 100);
}
