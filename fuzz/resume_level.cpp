// The saved level is a file the player can edit: any text is resumed
// through the controller (read, started, prepared), played and drawn for a
// few frames into the recording device, and written back.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/app/app.h"
#include "engine/platform/null/recording_device.h"
#include "engine/platform/platform.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite_atlas.h"
#include "engine/render/texture_manager.h"
#include "game/level/game_hud.h"
#include "game/level/game_logic.h"
#include "game/world/game_data.h"
#include "game/world/level.h"

namespace {

GraphicsDevice* MakeQuietDevice() {
  auto* device = new RecordingDevice(1024, 768);
  device->keepLog = false;
  return device;
}

bool NoMessageBox(const WString&, bool) { return false; }

// The services a level needs, without a window, sound or saves; the game
// data records the seeds name.
struct Services {
  Services() {
    SetMessageBoxHandler(NoMessageBox);
    SetGraphicsDeviceFactory(MakeQuietDevice);
    Renderer::Create()->Init(false);
    TextureManager::Create();
    SpriteAtlas::Create();
    App::Create();
    ObjectRecord& tree = ObjectTable.emplace_back();
    tree.id = 2;
    tree.workTime = 2;
    tree.carry = 1;
    tree.yield[1] = 3;
    ObjectRecord& boulder = ObjectTable.emplace_back();
    boulder.id = 11;
    boulder.workTime = 3;
    boulder.cost[0] = 2;
    for (int32_t id : {101, 102}) {
      BuildingRecord& house = BuildingTable.emplace_back();
      house.id = id;
      house.kind = BuildingRecord::KindWorkers;
      house.value = id - 100;
      house.upgradeTime = 4;
      house.cost[1] = 5;
    }
    for (AnimRecord& anim : WorkerAnims) anim = AnimRecord{"worker", 4, 4, 8, 50};
    for (AnimRecord& anim : SpecialWorkerAnims) anim = AnimRecord{"worker", 4, 4, 8, 50};
    BirdAnims.push_back(AnimRecord{"bird_a", 8, 4, 2, 70});
    GameLogicInstance.Attach(&hud);
  }
  GameHud hud;  // the neutral HUD: no timers, nothing shown
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Services services;
  GameLogic& logic = GameLogicInstance;
  App& app = *App::instance;
  logic.Reset();
  if (LevelInstance.Load(reinterpret_cast<const char*>(data), static_cast<uint32_t>(size)) && logic.StartLevel()) {
    logic.OnBriefingClosed();
    logic.BeginPlay();
    for (LevelObject* object : LevelInstance.Objects) {
      if (object->Class != ClassRoad || !object->Linked) continue;
      logic.UpdateHint(object);
      logic.OnObjectClick(object);
    }
    for (int frame = 0; frame < 12; ++frame) {
      app.frameMs = frame % 3 == 0 ? 1.0f : 100.0f;
      app.lastTime += static_cast<uint32_t>(app.frameMs);
      LevelInstance.UpdateVisuals();
      logic.Update();
      logic.Draw();
      logic.DrawTopEffects();
    }
    std::string saved;
    LevelInstance.Save(saved);
  }
  logic.Reset();
  return 0;
}
