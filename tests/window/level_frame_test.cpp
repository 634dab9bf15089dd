// The fixture level drawn by the world through the real OpenGL device, with
// the built art: workers on the road and at work, a tree waiting under its
// respawn clock, the objective marker, dust and fog. The frame is left as
// build/test-artifacts/level_fixture.png.
#include <gtest/gtest.h>

#include <string>

#include "engine/data/constants.h"
#include "engine/data/string_table.h"
#include "engine/data/vfs.h"
#include "engine/render/effect_manager.h"
#include "engine/render/font_manager.h"
#include "engine/render/sprite_atlas.h"
#include "engine/render/texture_manager.h"
#include "game/world/game_data.h"
#include "game/world/level.h"
#include "game/world/road_graph.h"
#include "gl_fixture.h"
#include "support/recording_world_host.h"
#include "support/temp_folder.h"

namespace {

class LevelFrameTest : public GlTest {
 protected:
  void SetUp() override {
    GlTest::SetUp();
    if (IsSkipped()) return;
    (new Vfs)->Init((std::string(OLVANI_RUN_DIR) + "/content/").c_str(), nullptr);
    TextureManager::Create();
    SpriteAtlas::Create()->LoadAtlases();
    EffectManager::Create()->LoadAll();
    StringTable::Create();
    FontManager::Create();
    Constants::Create(nullptr);
    ASSERT_TRUE(GameData::Load());
    host.wide = true;
    host.viewRect = Rect(-Width / 2.0f, Height / 2.0f, Width / 2.0f, -Height / 2.0f);
  }
  void TearDown() override {
    LevelInstance.Clear();
    ReleaseMarkers();
    GameData::Clear();
    delete Constants::instance;
    delete FontManager::instance;
    delete StringTable::instance;
    delete EffectManager::instance;
    delete SpriteAtlas::instance;
    delete TextureManager::instance;  // releases its GL textures
    delete Vfs::instance;
  }

  // A worker sent from home along the nodes of the road objects named (the
  // site first), as the controller's dispatch leaves it and the site.
  LevelObject* Send(int n, std::initializer_list<uint16_t> roads) {
    if (LevelObject* target = LevelInstance.FindObject(*roads.begin())->Linked) {
      target->Unset(FlagAvailable | FlagPulsing);
      target->Set(FlagOrdered);
      target->SetAlphaState(0, 0);
    }
    LevelObject* worker = LevelInstance.Workers[static_cast<size_t>(n)];
    WorkerTask& task = *worker->Payload.Task();
    task.WorkPath.clear();
    for (uint16_t id : roads) task.WorkPath.push_back(LevelInstance.FindNode(LevelInstance.FindObject(id))->Index);
    task.WorkRevPath.assign(task.WorkPath.rbegin(), task.WorkPath.rend());
    task.WorkDest = LevelInstance.GetNodePosition(task.WorkPath.back());
    worker->Box.x = task.WorkDest.x;
    worker->Box.y = task.WorkDest.y;
    worker->Set(FlagBusy);
    worker->SetVisible(true);
    worker->SetWorkerAnim(0);
    worker->Anim->Step = 1;
    return worker;
  }

  // The frame's pixel of a world point.
  Rgb WorldPixel(float x, float y) {
    return PixelAt(static_cast<int>(x + Width / 2.0f), static_cast<int>(Height / 2.0f - y));
  }

  RecordingWorldHost host;
};

}  // namespace

TEST_F(LevelFrameTest, TheFixtureLevelWithWorkersAndEffects) {
  const std::string text = ReadWholeFile(std::string(OLVANI_SOURCE_DIR) + "/tests/fixtures/levels/lvl_fixture.dat");
  ASSERT_TRUE(LevelInstance.Load(text.data(), static_cast<uint32_t>(text.size())));
  ASSERT_TRUE(LevelInstance.Start());
  LevelInstance.GameState = GameStatePlaying;
  RevealFrom(LevelInstance.StartNodes[0]);
  // One worker chops the tree, one walks to the boulder, one stands on the
  // stepping stones right after the home (workers are drawn over them);
  // the second tree waits under its respawn clock.
  host.startWork = 0;
  host.workTimeLeft[30] = 5000;
  LevelObject* chopper = Send(0, {22, 21, 20});
  LevelObject* second = LevelInstance.FindObject(33);
  second->Set(FlagDone);
  second->StartRespawn();
  host.frameMs = 16;
  for (int frame = 0; frame < 150; ++frame) {
    if (frame == 110) Send(1, {23, 21, 20});  // half way to the fork at the end
    LevelInstance.GameTime += 16;
    LevelInstance.Update();
    renderer->Clear(0xFF000000);
    LevelInstance.Draw();
  }
  ASSERT_TRUE(chopper->Has(FlagWorking));
  LevelObject* stander = Send(2, {20});
  stander->Box.x = -290;
  stander->Box.y = -238;
  renderer->Clear(0xFF000000);
  LevelInstance.Draw();
  SaveFrame("level_fixture");

  // The stander's shirt covers the stones drawn just before the workers.
  const Rgb shirt = WorldPixel(-290, -238 + 8);
  EXPECT_NEAR(shirt.r, 0x4F, 12);
  EXPECT_NEAR(shirt.g, 0x8F, 12);
  EXPECT_NEAR(shirt.b, 0xC0, 12);
  renderer->Present();
}
