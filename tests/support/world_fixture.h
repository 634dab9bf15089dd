#pragma once
// The world of a level over a content folder of the test's own: textures and
// sprites on a recording device, the effect manager with small real effect
// files, a string table, and a recording world host. Every test starts and
// ends with an empty level and empty game data tables.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "engine/data/string_table.h"
#include "engine/render/effect_manager.h"
#include "engine/render/sprite_atlas.h"
#include "game/world/game_data.h"
#include "game/world/level.h"
#include "game/world/road_graph.h"
#include "support/recording_world_host.h"
#include "support/texture_fixture.h"
#include "support/utf16_file.h"

class WorldTest : public TextureTest {
 protected:
  void SetUp() override {
    TextureTest::SetUp();
    GameData::Clear();
    LevelInstance.Clear();
    StageNum = 1;
    LevelNum = 1;
  }
  void TearDown() override {
    LevelInstance.Clear();
    ReleaseMarkers();
    GameData::Clear();
    delete EffectManager::instance;  // its textures go back to the texture manager
    delete StringTable::instance;
    TextureTest::TearDown();
  }

  // A file under content/ (text as it stands).
  void WriteContent(const std::string& relative, const std::string& text) { tmp.Write("content/" + relative, text); }
  // A string file: UTF-16LE with a byte-order mark.
  void WriteStrings(const std::string& relative, const std::u16string& text) {
    WriteContent(relative, Utf16File(text));
  }
  // A picture of that size (1280 x 768 is a packed background).
  void WritePicture(const std::string& name, uint32_t width, uint32_t height) {
    Write("pictures/" + name + ".png", Png(width, height));
  }
  // An effect that runs: one emitter of still, long-lived particles.
  void WriteEffect(const std::string& name) {
    WriteContent("effects/" + name + ".pyro",
                 "[effect]\nversion = 1\n[emitter]\nname = e\nspeed = 0\nsize = 10\nlife = 10\n");
  }
  // Mounts the content and starts the atlas and the effects.
  void StartServices() {
    Mount();
    SpriteAtlas::Create()->LoadAtlases();
    EffectManager::Create()->LoadAll();
    StringTable::Create();
  }

  // A road object of the level with its node, as the level reader makes
  // them: reading order gives the node index; startSlot is its ObjID.
  static LevelObject* AddRoad(uint16_t id, std::initializer_list<int32_t> links = {}, uint16_t startSlot = 0) {
    LevelObject* road = AddObject(id, ClassRoad);
    road->ObjID = startSlot;
    int k = 0;
    for (int32_t link : links) road->Links[k++] = link;
    auto* node = new RoadNode;
    node->Index = static_cast<int32_t>(LevelInstance.Nodes.size());
    node->Object = road;
    LevelInstance.Nodes.push_back(node);
    road->Payload.SetNode(node);
    return road;
  }
  // A plain object of the level, at x = its ID.
  static LevelObject* AddObject(uint16_t id, uint16_t objClass = ClassPlain, int32_t objLink = 0) {
    LevelObject* object = LevelInstance.Objects.Create(id, "", {static_cast<float>(id), 0});
    object->Class = objClass;
    object->ObjID = 0;
    object->ObjLink = objLink;
    return object;
  }

  RecordingWorldHost host;
};
