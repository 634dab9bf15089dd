/*
 * Builds each level-controller test on fresh game singletons, with a fake HUD attached to the
 * controller. Helpers fill the game data tables, feed string and value text to their parsers, and
 * add level objects one at a time. A test adds its records and objects, calls Finish to resolve
 * links and start the level, drives frames through the HUD, and reads back the sounds and effects
 * requested.
 */
#include "controller_fixture.h"

#include <algorithm>
#include <cstring>

#include "engine/app/app.h"
#include "engine/data/random.h"
#include "engine/data/string_table.h"
#include "engine/data/value_table.h"

// The profiles, string and value singletons are created here and deleted in TearDown, so each test
// starts with empty tables.
void ControllerTest::SetUp() {
  h.StartSound();
  h.Mount();
  PlayerProfiles::Create();
  StringTable::Create();
  ValueTable::Create();
  GameData::Clear();
  // Every worker sheet: 8 headings of 4 frames.
  for (AnimRecord& anim : WorkerAnims) anim = AnimRecord{"worker", 4, 4, 8, 50};
  for (AnimRecord& anim : SpecialWorkerAnims) anim = AnimRecord{"worker", 4, 4, 8, 50};
  // The HUD is attached before Reset runs, and its log is cleared afterwards so that anything
  // logged during Reset does not reach the test.
  logic.Attach(&hud);
  logic.Reset();
  hud.log.clear();
  StageNum = 1;
  LevelNum = 1;
  // The fixed seed, the 100 ms frame and the starting clock of 100000 make random choices and
  // timing repeat from one run to the next.
  SeedRand(1);
  App::instance->frameMs = 100;
  App::instance->lastTime = 100000;
}

// The controller is reset and detached before the singletons it may use are deleted.
// ResumeSavedGame is cleared so that one test's resume setting does not carry into the next test.
void ControllerTest::TearDown() {
  logic.Reset();
  logic.Attach(nullptr);
  logic.ResumeSavedGame = false;
  ReleaseMarkers();
  GameData::Clear();
  delete ValueTable::instance;
  delete StringTable::instance;
  delete PlayerProfiles::instance;
}

ObjectRecord& ControllerTest::AddObjectRecord(int32_t id, const char16_t* name) {
  ObjectRecord& record = ObjectTable.emplace_back();
  record.id = id;
  record.name = name;
  return record;
}

BuildingRecord& ControllerTest::AddBuildingRecord(int32_t id, const char16_t* name, int32_t kind, int32_t value) {
  BuildingRecord& record = BuildingTable.emplace_back();
  record.id = id;
  record.name = name;
  record.kind = kind;
  record.value = value;
  return record;
}

// Each UTF-16 unit is split into two bytes, low byte first, so the parser receives little-endian
// text without the terminating zero. For example, u"a" becomes the bytes 0x61, 0x00.
void ControllerTest::AddStrings(const char16_t* lines) {
  std::vector<uint8_t> bytes;
  for (const char16_t* c = lines; *c; ++c) {
    bytes.push_back(static_cast<uint8_t>(*c & 0xFF));
    bytes.push_back(static_cast<uint8_t>(*c >> 8));
  }
  StringTable::instance->Parse(bytes.data(), static_cast<uint32_t>(bytes.size()));
}

void ControllerTest::AddValues(const char* lines) {
  ValueTable::instance->Parse(lines, static_cast<uint32_t>(std::strlen(lines)));
}

// Gives the object a box of {30, 30} at its place and counts it in ObjectivesLeft when flagged.
// NextId is kept above every added id, so adding id 7 when NextId is 3 raises it to 8.
LevelObject* ControllerTest::Add(uint16_t id, uint16_t cls, uint16_t objId, Point at, uint32_t flags,
                                 int32_t objLink) {
  LevelObject* object = LevelInstance.Objects.Create(id, std::string(), at);
  object->Class = cls;
  object->ObjID = objId;
  object->Flags = flags;
  object->ObjLink = objLink;
  object->Box.Set(at, Point{30, 30}, 0);
  if (flags & FlagObjective) LevelInstance.ObjectivesLeft += 1;
  LevelInstance.NextId = std::max<int32_t>(LevelInstance.NextId, id + 1);
  return object;
}

// Any links past the third are dropped after the expectation fails. The node's Index is its
// position in Nodes, so roads get indexes in the order they are added.
LevelObject* ControllerTest::Road(uint16_t id, uint16_t slot, Point at, std::initializer_list<int32_t> links,
                                  int32_t objLink) {
  LevelObject* road = Add(id, ClassRoad, slot, at, 0, objLink);
  EXPECT_LE(links.size(), 3u) << "a road object links to three others at most";
  int k = 0;
  for (int32_t link : links) {
    if (k < 3) road->Links[k++] = link;
  }
  auto* node = new RoadNode;
  node->Index = static_cast<int32_t>(LevelInstance.Nodes.size());
  node->Object = road;
  LevelInstance.Nodes.push_back(node);
  road->Payload.SetNode(node);
  return road;
}

// ObjectsFromFile counts every object added so far. Links are resolved only after all objects
// exist, because a link may name an object added later. The ASSERT returns from Finish only, so
// the calling test keeps running after a failed start.
void ControllerTest::Finish() {
  Level& level = LevelInstance;
  level.ObjectsFromFile = static_cast<int32_t>(level.Objects.size());
  for (LevelObject* object : level.Objects) object->ResolveLinks();
  ASSERT_TRUE(level.Start());
}

// The app clock moves forward before each HUD frame. The cast drops fractions, so a 16.7 ms frame
// moves the clock by 16.
void ControllerTest::Frames(int count, float ms) {
  for (int i = 0; i < count; ++i) {
    App::instance->lastTime += static_cast<uint32_t>(ms);
    hud.Frame(ms);
    h.device->ClearLog();  // what was drawn is kept only by tests that look
  }
}

// The swap leaves the harness list empty, so the next call returns only names requested after this
// one.
std::vector<std::string> ControllerTest::TakeNames() {
  std::vector<std::string> names;
  names.swap(h.names);
  return names;
}

bool Contains(const std::vector<std::string>& names, const std::string& entry) {
  return std::find(names.begin(), names.end(), entry) != names.end();
}
