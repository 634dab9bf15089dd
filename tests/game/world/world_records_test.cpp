// The world's records: level defaults, flags, boxes, the object list, links,
// copies, removal and the worker accessors.
#include <gtest/gtest.h>

#include <cmath>

#include "game/world/game_data.h"
#include "game/world/game_random.h"
#include "game/world/level.h"
#include "game/world/road_graph.h"
#include "support/world_fixture.h"

namespace {

// Lists every value that both a freshly constructed Level and one after Clear() must hold. A field
// that Clear resets needs a check here, or ANewLevelEqualsAClearedOne cannot see it go wrong.
void ExpectClearedLevel(const Level& level) {
  EXPECT_EQ(level.GameMode, 0);
  EXPECT_EQ(level.Difficulty, 0);
  EXPECT_EQ(level.LevelTime, 360);
  EXPECT_EQ(level.Deadline, 240);
  EXPECT_EQ(level.Redline, 120);
  EXPECT_EQ(level.Music, 0);
  EXPECT_EQ(level.Effect, 0);
  EXPECT_EQ(level.PeriodTime, 10);
  EXPECT_EQ(level.WorkersHired, 1);
  EXPECT_EQ(level.WorkersFree, 0);
  EXPECT_EQ(level.WorkerSpeed, 20.0f);
  EXPECT_EQ(level.StorageSpace, 20);
  EXPECT_EQ(level.ObjectsFromFile, 0);
  // Resources, Income and QuestRes are each checked over four entries.
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(level.Resources[k], 0);
    EXPECT_EQ(level.Income[k], 0);
    EXPECT_EQ(level.QuestRes[k], 0);
  }
  EXPECT_EQ(level.ObjectivesLeft, 0);
  EXPECT_EQ(level.WorkerTypes, 1);
  EXPECT_EQ(level.FogHeight, 0);
  EXPECT_EQ(level.FogColor, 0xFF000000u);
  EXPECT_EQ(level.NextId, 1);
  EXPECT_EQ(level.WorkerLayer, 0);
  EXPECT_EQ(level.LevelTimeCur, 0);
  EXPECT_EQ(level.PeriodTimeCur, 0);
  EXPECT_TRUE(level.Objects.empty());
  EXPECT_TRUE(level.Workers.empty());
  // StartNodes is a fixed set of node pointers, so it is checked for nulls rather than emptiness.
  for (const RoadNode* node : level.StartNodes) EXPECT_EQ(node, nullptr);
  EXPECT_TRUE(level.LayerEffects.empty());
  EXPECT_TRUE(level.FrameEffects.empty());
  EXPECT_TRUE(level.OverlayEffects.empty());
  EXPECT_TRUE(level.Nodes.empty());
  EXPECT_TRUE(level.Timers.empty());
  EXPECT_EQ(level.GameState, 0);
  EXPECT_EQ(level.GameTime, 0);
  EXPECT_EQ(level.RestoredMessage, DialogRecord());
  EXPECT_EQ(level.MaskCompanion, nullptr);
}

// Calls ResolveLinks on each object of the shared LevelInstance in list order. Tests that depend
// on which linker is seen first, such as back links and In slots, rely on this order.
void ResolveAll() {
  for (LevelObject* object : LevelInstance.Objects) object->ResolveLinks();
}

}  // namespace

// A default Level and a dirtied Level after Clear() must both match the same defaults.
TEST(Level, ANewLevelEqualsAClearedOne) {
  Level fresh;
  ExpectClearedLevel(fresh);

  // The dirtied level gets at least one non-default value in its scalars, arrays, object list,
  // timers, effects, nodes, start nodes and restored message, so Clear has to reset each kind.
  Level used;
  used.GameMode = 3;
  used.FogColor = 0;
  used.WorkerSpeed = 15;
  used.Resources[2] = 9;
  used.Objects.Create(5, "", {});
  used.Timers.push_back({});
  used.LayerEffects.push_back(std::make_unique<ParticleEffect>("dust", Point{}));
  // The node sits in both Nodes and StartNodes[0], so Clear has to empty the list and null the
  // start slot; the test does not delete the node itself.
  auto* node = new RoadNode;
  used.Nodes.push_back(node);
  used.StartNodes[0] = node;
  used.RestoredMessage.text = 4;
  used.Clear();
  ExpectClearedLevel(used);
}

// ParseFlags maps each letter to one bit, and FormatFlags writes the set bits back in a fixed
// order. So "xa" returns as "ax", a repeated "ii" collapses to one "i", and an upper-case letter
// comes back lower-case.
TEST(ObjectFlags, LettersAndBitsRoundTrip) {
  struct Case {
    const char* letters;
    uint32_t bits;
    const char* formatted;
  };
  const Case cases[] = {
      {"xa", FlagAvailable | FlagTexScroll, "ax"},
      {"", 0, ""},
      {"A", FlagAvailable, "a"},  // upper case folds onto the lower-case bit
      {"ii", FlagHidden, "i"},
      {"bimo", FlagBackground | FlagHidden | FlagHasDialog | FlagObjective, "bimo"},
      {"\x80", 1u << 31, "\x80"},  // the same bit whether char is signed or not
      {"z{", FlagReachable | (1u << 26), "z{"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.letters);
    EXPECT_EQ(ParseFlags(c.letters), c.bits);
    EXPECT_EQ(FormatFlags(c.bits), c.formatted);
  }
}

// Set keeps the stored angle within a half turn: 190 becomes -170, -190 becomes 170, 540 becomes
// 180 and 725 becomes 5, while ±180 are kept as given.
TEST(ObjectBox, SetRotatesTheCornersAndKeepsTheAngleWithinAHalfTurn) {
  struct Case {
    float degrees, stored;
  };
  const Case cases[] = {{190, -170}, {-190, 170}, {180, 180}, {-180, -180}, {540, 180}, {725, 5}, {0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.degrees);
    ObjectBox box;
    box.Set({5, 6}, {10, 4}, c.degrees);
    EXPECT_NEAR(box.rotation, c.stored, 1e-3f);
    // The expected corner uses the unreduced angle; sine and cosine repeat every full turn, so it
    // must equal the corner built from the stored one.
    const float a = c.degrees * kDegreesToRadians;
    // Top-left corner (-hw, hh) turned by the angle.
    EXPECT_NEAR(box.corners[0].x, -10 * std::cos(a) - 4 * std::sin(a), 1e-3f);
    EXPECT_NEAR(box.corners[0].y, -10 * std::sin(a) + 4 * std::cos(a), 1e-3f);
    // The centre is stored exactly as passed to Set.
    EXPECT_EQ(box.x, 5);
    EXPECT_EQ(box.y, 6);
  }
  // Even at a very large angle, Set must return and leave the rotation within ±180.
  ObjectBox huge;
  huge.Set({}, {1, 1}, 3.0e9f);  // returns at once, within range
  EXPECT_LE(std::fabs(huge.rotation), 180.0f);
}

// SetFromRect(10, 20, -10, -20) gives centre (0, 0) with hw 10 and hh 20. With no rotation,
// corners[1] is (hw, hh) and corners[3] is (-hw, -hh).
TEST(ObjectBox, RectScaleAndRotationRebuildTheCorners) {
  ObjectBox box;
  box.SetFromRect(10, 20, -10, -20);
  EXPECT_EQ(box.x, 0);
  EXPECT_EQ(box.y, 0);
  EXPECT_EQ(box.hw, 10);
  EXPECT_EQ(box.hh, 20);
  EXPECT_EQ(box.rotation, 0);
  EXPECT_EQ(box.corners[1].x, 10);
  EXPECT_EQ(box.corners[1].y, 20);
  EXPECT_EQ(box.corners[3].x, -10);
  EXPECT_EQ(box.corners[3].y, -20);

  // Each SetRotation builds the corners again from hw and hh. After two calls the angle is 90, not
  // 180, and corner 1 (10, 20) turned a quarter becomes (-20, 10).
  box.SetRotation(90);
  box.SetRotation(90);  // rebuilt, not turned twice
  EXPECT_NEAR(box.rotation, 90, 1e-4f);
  EXPECT_NEAR(box.corners[1].x, -20, 1e-3f);
  EXPECT_NEAR(box.corners[1].y, 10, 1e-3f);

  // Scale multiplies hw by 0.5 and hh by 2 (10→5, 20→40) and keeps the rotation. Corner 1 (5, 40)
  // turned 90° becomes (-40, 5).
  box.Scale(0.5f, 2);
  EXPECT_EQ(box.hw, 5);
  EXPECT_EQ(box.hh, 40);
  EXPECT_NEAR(box.corners[1].x, -40, 1e-3f);
  EXPECT_NEAR(box.corners[1].y, 5, 1e-3f);

  // With no texture, the sizes fall back so that factor 1 gives hw 32 and factor 0.5 gives hh 16.
  box.SetSizeFromTexture(nullptr, 1, 0.5f);
  EXPECT_EQ(box.hw, 32);
  EXPECT_EQ(box.hh, 16);
}

TEST(ObjectBox, VectorHelpers) {
  // (3, -4) has length 5, so the unit vector is (0.6, -0.8). A zero vector comes back as (0, 0)
  // rather than the NaNs a divide by zero would give.
  const Point unit = NormalizeVector({3, -4});
  EXPECT_FLOAT_EQ(unit.x, 0.6f);
  EXPECT_FLOAT_EQ(unit.y, -0.8f);
  const Point zero = NormalizeVector({0, 0});
  EXPECT_EQ(zero.x, 0);
  EXPECT_EQ(zero.y, 0);
  // (2, 1) is (1, 0) from the centre (1, 1). A positive 90° turn gives (0, 1), and adding the
  // centre back gives (1, 2).
  const Point turned = RotatePointAbout({2, 1}, 90 * kDegreesToRadians, {1, 1});
  EXPECT_NEAR(turned.x, 1, 1e-5f);
  EXPECT_NEAR(turned.y, 2, 1e-5f);
}

// Create truncates the position toward zero: 10.7 becomes 10 and -3.9 becomes -3, not the -4 that
// flooring would give.
TEST(LevelObjectList, CreateFindRemove) {
  LevelObjectList list;
  LevelObject* a = list.Create(7, "", {10.7f, -3.9f});
  EXPECT_EQ(a->Box.x, 10);
  EXPECT_EQ(a->Box.y, -3);
  EXPECT_EQ(a->ObjID, 2);  // what a fresh object carries until it is read
  EXPECT_EQ(a->Colour, 0xFFFFFFFFu);
  LevelObject* b = list.Create(7, "", {});
  LevelObject* c = list.Create(9, "", {});
  EXPECT_EQ(list.FindById(7), a);  // the first of two
  EXPECT_EQ(list.FindById(8), nullptr);
  // Remove answers false for an object that was never in the list.
  LevelObject stranger;
  EXPECT_FALSE(list.Remove(&stranger));
  EXPECT_TRUE(list.Remove(a));
  ASSERT_EQ(list.size(), 2u);
  // Removal keeps the order of the rest: b moves to index 0 and c to index 1.
  EXPECT_EQ(list[0], b);
  EXPECT_EQ(list.IndexOf(c), 1);
  // Adding a null pointer is ignored, so the size stays 2.
  list.Add(nullptr);
  EXPECT_EQ(list.size(), 2u);
}

// Adds nothing to WorldTest; each test below runs on that fixture's setup.
class WorldRecordsTest : public WorldTest {};

// The pictures are written and the services started before Create runs, since Create takes the box
// size from the sprite.
TEST_F(WorldRecordsTest, APackedPictureMakesAFullScreenBackground) {
  WritePicture("meadow_bg", 1280, 768);
  WritePicture("rock", 40, 30);
  StartServices();
  LevelObjectList list;
  // The background ignores the position passed in: it is centred at (0, 0), with half sizes 640
  // and 384 taken from its 1280x768 picture.
  LevelObject* background = list.Create(1, "meadow_bg", {10.7f, -3.9f});
  EXPECT_TRUE(background->Has(FlagBackground));
  EXPECT_EQ(background->Box.x, 0);
  EXPECT_EQ(background->Box.y, 0);
  EXPECT_EQ(background->Box.hw, 640);
  EXPECT_EQ(background->Box.hh, 384);
  LevelObject* rock = list.Create(2, "rock", {10.7f, -3.9f});
  EXPECT_FALSE(rock->Has(FlagBackground));
  EXPECT_EQ(rock->Box.hw, 20);  // the sprite's size around the truncated centre
  EXPECT_EQ(rock->Box.hh, 15);
  EXPECT_EQ(rock->Box.x, 10);
  // The right texture coordinate must lie past the left one, so the sprite's UV range is filled
  // in.
  EXPECT_GT(rock->UV[2], rock->UV[0]);

  // One cell of an animated sheet.
  rock->Anim = std::make_unique<SpriteAnim>();
  // With FlagAnimated set, ApplySprite sizes the box to one cell of the sheet. 40/4 = 10 and 30/3
  // = 10 give half sizes 5 and 5.
  rock->Anim->Columns = 4;
  rock->Anim->Rows = 3;
  rock->Set(FlagAnimated);
  rock->ApplySprite();
  EXPECT_EQ(rock->Box.hw, 5);
  EXPECT_EQ(rock->Box.hh, 5);
}

TEST_F(WorldRecordsTest, RemoveObjectDropsEveryReferenceToIt) {
  // site and other both list 30 among their links, and stump is created naming 30, so after
  // resolving it points at tree.
  LevelObject* site = AddRoad(20, {30});
  LevelObject* other = AddRoad(21, {30});
  LevelObject* tree = AddObject(30, ClassResource);
  LevelObject* stump = AddObject(31, ClassPlain, 30);
  site->ObjLink = 30;
  tree->ObjLink = 31;
  ResolveAll();
  // stump is resolved after site, so it is the last object to name tree and becomes tree's Back.
  ASSERT_EQ(site->Linked, tree);
  ASSERT_EQ(stump->Linked, tree);
  ASSERT_EQ(tree->Back, stump);  // the last to name it
  ASSERT_EQ(stump->Back, tree);

  // RemoveObject clears every reference to tree: the ObjLink fields and road Links entries that
  // hold its ID, and the Linked and Back pointers. It also reports the object to host.forgotten
  // exactly once.
  EXPECT_TRUE(LevelInstance.RemoveObject(tree));
  EXPECT_EQ(LevelInstance.FindObject(30), nullptr);
  EXPECT_EQ(site->ObjLink, 0);
  EXPECT_EQ(site->Links[0], 0);
  EXPECT_EQ(other->Links[0], 0);
  EXPECT_EQ(site->Linked, nullptr);
  EXPECT_EQ(stump->ObjLink, 0);
  EXPECT_EQ(stump->Linked, nullptr);
  EXPECT_EQ(stump->Back, nullptr);
  ASSERT_EQ(host.forgotten.size(), 1u);
  EXPECT_EQ(host.forgotten[0], tree);

  // Road objects carry the graph and stay; strangers change nothing.
  EXPECT_FALSE(LevelInstance.RemoveObject(site));
  LevelObject stranger;
  EXPECT_FALSE(LevelInstance.RemoveObject(&stranger));
  // Only site, other and stump remain after the refused removals.
  EXPECT_EQ(LevelInstance.Objects.size(), 3u);
}

// Both objects carry ID 0, so removal must match the pointer; matching by ID would take the first
// object instead.
TEST_F(WorldRecordsTest, RemoveObjectTakesThePointerNotTheFirstOfItsId) {
  AddObject(0);
  LevelObject* second = AddObject(0);
  EXPECT_TRUE(LevelInstance.RemoveObject(second));
  ASSERT_EQ(LevelInstance.Objects.size(), 1u);
  EXPECT_NE(LevelInstance.Objects[0], second);
}

TEST_F(WorldRecordsTest, ResolveLinksBuildsEdgesAndBackLinksOfAtMostThree) {
  LevelObject* hub = AddRoad(10);
  LevelObject* roads[5];
  for (int k = 0; k < 4; ++k) roads[k] = AddRoad(static_cast<uint16_t>(11 + k), {10});
  // Only 10 becomes an edge, so Out[1] and Out[2] of this road stay null.
  roads[4] = AddRoad(0, {10, 99, 50});  // a missing ID and a non-road are skipped
  AddObject(50, ClassResource);
  // Source is the file name that the warning quotes.
  LevelInstance.Source = "lvl_09_09.dat";
  // Only the output of ResolveAll is captured, so the message found belongs to linking.
  testing::internal::CaptureStderr();
  ResolveAll();
  const std::string said = testing::internal::GetCapturedStderr();
  // Each road that the full hub drops is said, with the file.
  EXPECT_NE(said.find("olvani: lvl_09_09.dat: road 10 is named by a fourth road, 14: workers cannot go from 10 to 14\n"),
            std::string::npos)
      << said;
  // In resolve order, roads 11 to 13 fill the hub's three In slots and back links, and each of
  // them gets the hub as Out[0].
  RoadNode* hubNode = hub->Payload.Node();
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(hub->BackLinks[k], 11 + k);
    EXPECT_EQ(hubNode->In[k], roads[k]->Payload.Node());
    EXPECT_EQ(roads[k]->Payload.Node()->Out[0], hubNode);
  }
  // The fourth still links out, but the hub keeps its three back links.
  EXPECT_EQ(roads[3]->Payload.Node()->Out[0], hubNode);
  RoadNode* last = roads[4]->Payload.Node();
  EXPECT_EQ(last->Out[0], hubNode);
  EXPECT_EQ(last->Out[1], nullptr);
  EXPECT_EQ(last->Out[2], nullptr);
  // With cursor 0 the hub has no current neighbour; with cursor 4 it answers the second incoming
  // road.
  EXPECT_EQ(hubNode->CurrentNeighbour(), nullptr);
  hubNode->Cursor = 4;
  EXPECT_EQ(hubNode->CurrentNeighbour(), roads[1]->Payload.Node());
}

// Roads with ID 0 cannot be told apart by ID, yet each still gets its own In slot, in resolve
// order.
TEST_F(WorldRecordsTest, LinkersWithoutAnIdTakeASlotEach) {
  LevelObject* hub = AddRoad(10);
  LevelObject* a = AddRoad(0, {10});
  LevelObject* b = AddRoad(0, {10});
  ResolveAll();
  EXPECT_EQ(hub->Payload.Node()->In[0], a->Payload.Node());
  EXPECT_EQ(hub->Payload.Node()->In[1], b->Payload.Node());
}

// Both tables hold an entry with id 4, so only the class can choose the table. A resource reads
// ObjectTable and a building reads BuildingTable. A plain object and an id with no entry both get
// an empty record.
TEST_F(WorldRecordsTest, ResolveLinksFindsRecordsByClass) {
  ObjectTable.push_back({});
  ObjectTable.back().id = 4;
  BuildingTable.push_back({});
  BuildingTable.back().id = 4;
  LevelObject* tree = AddObject(1, ClassResource);
  LevelObject* house = AddObject(2, ClassBuilding);
  LevelObject* plain = AddObject(3, ClassPlain);
  LevelObject* lost = AddObject(4, ClassResource);
  tree->ObjID = house->ObjID = plain->ObjID = 4;
  lost->ObjID = 5;
  ResolveAll();
  EXPECT_EQ(tree->Record.Object(), &ObjectTable[0]);
  EXPECT_EQ(tree->Record.Building(), nullptr);  // never read as another kind
  EXPECT_EQ(house->Record.Building(), &BuildingTable[0]);
  EXPECT_EQ(house->Record.Object(), nullptr);
  EXPECT_TRUE(plain->Record.Empty());
  EXPECT_TRUE(lost->Record.Empty());
}

TEST_F(WorldRecordsTest, CopyToCopiesAnimationAndDialogButNoEffect) {
  WriteEffect("fire");
  StartServices();
  LevelObject src("");
  src.ID = 12;
  src.Class = ClassCollectible;
  src.ObjID = 3;
  src.Box.Set({4, 5}, {6, 7}, 30);
  src.Colour = 0x80FF0000;
  src.Respawn[1] = 9;
  src.Links[2] = 44;
  src.ObjLink = 45;
  src.Anim = std::make_unique<SpriteAnim>();
  src.Anim->Frame = 5;
  src.Anim->Elapsed = 33;
  src.Dialog = std::make_unique<DialogRecord>();
  src.Dialog->text = 7;
  src.Set(FlagHasDialog | FlagAnimated);
  src.AttachEffect("fire");
  ASSERT_TRUE(src.Has(FlagHasEffect));
  src.RespTime = 77;
  src.AlphaMode = 1;

  // CloneObject returns a new object, and the test takes ownership with unique_ptr.
  std::unique_ptr<LevelObject> copy(Level::CloneObject(src));
  EXPECT_EQ(copy->ID, 12);
  EXPECT_EQ(copy->Class, ClassCollectible);
  EXPECT_EQ(copy->ObjID, 3);
  EXPECT_EQ(copy->Box.rotation, 30);
  EXPECT_EQ(copy->Colour, 0x80FF0000u);
  EXPECT_EQ(copy->Respawn[1], 9);
  EXPECT_EQ(copy->Links[2], 44);
  EXPECT_EQ(copy->ObjLink, 45);
  ASSERT_TRUE(copy->Anim);
  EXPECT_NE(copy->Anim.get(), src.Anim.get());
  EXPECT_EQ(copy->Anim->Frame, 5);
  // The copy keeps the animation frame but starts its elapsed time again at 0.
  EXPECT_EQ(copy->Anim->Elapsed, 0);
  ASSERT_TRUE(copy->Dialog);
  EXPECT_NE(copy->Dialog.get(), src.Dialog.get());
  EXPECT_EQ(copy->Dialog->text, 7);
  // No effect is carried over and FlagHasEffect is cleared, while the other flags stay.
  EXPECT_FALSE(copy->AttachedEffect);
  EXPECT_FALSE(copy->Has(FlagHasEffect));
  EXPECT_TRUE(copy->Has(FlagHasDialog | FlagAnimated));
  // RespTime, AlphaMode and the resolved Linked pointer start fresh in the copy.
  EXPECT_EQ(copy->RespTime, 0);
  EXPECT_EQ(copy->AlphaMode, 0);
  EXPECT_EQ(copy->Linked, nullptr);
}

TEST_F(WorldRecordsTest, EffectsAttachOnlyWhenTheEffectSystemKnowsThem) {
  WriteEffect("fire");
  WriteEffect("objective");
  StartServices();
  LevelObject object("");
  object.Box.x = 100;
  // An unknown effect name leaves the object without an effect and without the flag.
  object.AttachEffect("no_such_effect");
  EXPECT_FALSE(object.Has(FlagHasEffect));
  EXPECT_FALSE(object.AttachedEffect);
  object.AttachEffect("fire");
  ASSERT_TRUE(object.AttachedEffect);
  EXPECT_TRUE(object.Has(FlagHasEffect));
  EXPECT_EQ(object.AttachedEffect->Position.x, 100);
  EXPECT_EQ(object.AttachedEffect->Instance->x, -100);  // the kit keeps the negated place
  // A second effect releases the first to fade out among the overlay effects.
  object.AttachEffect("fire");
  EXPECT_EQ(LevelInstance.OverlayEffects.size(), 1u);
  EXPECT_FALSE(LevelInstance.OverlayEffects[0]->Instance->emitting);
}

TEST_F(WorldRecordsTest, TheObjectiveMarkerStaysBelowTheHudOnNarrowScreens) {
  WriteEffect("objective");
  StartServices();
  ObjectTable.push_back({});
  ObjectTable.back().id = 1;
  ObjectTable.back().indicatorOffset = 20;
  struct Case {
    bool wide;
    float x, y, offsetY;
  };
  // The marker sits at box y plus offset y, and on narrow screens that total is held to a limit.
  // At y 300, 300 - 20 = 280 exceeds 260, so the offset grows to -40. Under the HUD items the
  // limit is 275, giving -25. At y 200, 180 is within the limit, so -20 stays.
  const Case cases[] = {
      {true, 0, 300, -20},      // wide: the record's offset
      {false, 0, 300, -40},     // limit 260: 280 is 20 too high
      {false, -300, 300, -25},  // under the HUD items the limit is 275
      {false, 300, 200, -20},   // low enough
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    host.wide = c.wide;
    LevelObject tree("");
    tree.Class = ClassResource;
    tree.ObjID = 1;
    // Resolving first finds the record whose indicatorOffset of 20 the marker uses.
    tree.ResolveLinks();
    tree.Box.x = c.x;
    tree.Box.y = c.y;
    tree.AttachEffect("objective");
    ASSERT_TRUE(tree.AttachedEffect);
    EXPECT_EQ(tree.AttachedEffect->Offset.y, c.offsetY);
  }
}

TEST_F(WorldRecordsTest, RevealAndTriggerDialog) {
  LevelObject site("");
  site.Class = ClassRoad;
  LevelObject tree("");
  tree.Dialog = std::make_unique<DialogRecord>();
  tree.Dialog->text = 3;
  tree.Dialog->trigger = 0;
  tree.Set(FlagHasDialog);
  // Revealing a road leaves its alpha at 255 and does not make it available.
  site.Reveal();
  EXPECT_EQ(site.GetAlpha(), 255);  // a road is never drawn and only triggers its dialog
  EXPECT_FALSE(site.Has(FlagAvailable));
  // The dialog's trigger is 0, so triggering with 2 posts no message.
  tree.TriggerDialog(2);
  EXPECT_TRUE(host.messages.empty());
  // The first Reveal of the tree sets alpha 0 and flags Available and Pulsing. It posts the dialog
  // with text 3, then frees the dialog and clears FlagHasDialog, so a second Reveal posts nothing.
  tree.Reveal();
  EXPECT_EQ(tree.GetAlpha(), 0);
  EXPECT_TRUE(tree.Has(FlagAvailable | FlagPulsing));
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0].text, 3);
  EXPECT_FALSE(tree.Dialog);
  EXPECT_FALSE(tree.Has(FlagHasDialog));
  tree.Reveal();  // shown once
  EXPECT_EQ(host.messages.size(), 1u);
}

TEST_F(WorldRecordsTest, IndicatorOffsetComesFromTheRecordOrTheBackObject) {
  ObjectTable.push_back({});
  ObjectTable.back().id = 1;
  ObjectTable.back().indicatorOffset = 30;
  BuildingTable.push_back({});
  BuildingTable.back().id = 2;
  BuildingTable.back().indicatorOffset = -12;
  LevelObject* site = AddRoad(5);
  LevelObject* tree = AddObject(6, ClassResource);
  tree->ObjID = 1;
  site->ObjLink = 6;
  LevelObject* house = AddObject(7, ClassBuilding);
  house->ObjID = 2;
  LevelObject* picture = AddObject(8, ClassPlain);
  house->ObjLink = 8;
  ResolveAll();
  // The record's offset is negated: 30 becomes -30 and -12 becomes 12.
  EXPECT_EQ(tree->GetIndicatorOffset().y, -30);
  EXPECT_EQ(house->GetIndicatorOffset().y, 12);
  // picture has no record, but house names it through ObjLink, so house's record supplies 12.
  EXPECT_EQ(picture->GetIndicatorOffset().y, 12);  // from the building that leads to it
  // A road answers 0 even though it links to the tree.
  EXPECT_EQ(site->GetIndicatorOffset().y, 0);
}

TEST_F(WorldRecordsTest, WorkerAccessorsStayWithinTheWorkers) {
  // Workers 0 to 7 are regular and 8 to 12 are special. Since removing index 12 makes special 5
  // vanish, kSavedWorkerCount is 13.
  for (int k = 0; k < kSavedWorkerCount; ++k) LevelInstance.Workers.Create(0, "", {});
  EXPECT_EQ(LevelInstance.GetWorker(0), LevelInstance.Workers[0]);
  EXPECT_EQ(LevelInstance.GetWorker(7), LevelInstance.Workers[7]);
  EXPECT_EQ(LevelInstance.GetWorker(8), nullptr);  // special workers are never regular ones
  EXPECT_EQ(LevelInstance.GetWorker(-1), nullptr);
  // Special n maps to Workers[7 + n] for n from 1 to 5; 0 and 6 are outside that range.
  EXPECT_EQ(LevelInstance.GetSpecialWorker(1), LevelInstance.Workers[8]);
  EXPECT_EQ(LevelInstance.GetSpecialWorker(5), LevelInstance.Workers[12]);
  EXPECT_EQ(LevelInstance.GetSpecialWorker(0), nullptr);
  EXPECT_EQ(LevelInstance.GetSpecialWorker(6), nullptr);
  LevelInstance.Workers.Remove(LevelInstance.Workers[12]);
  EXPECT_EQ(LevelInstance.GetSpecialWorker(5), nullptr);

  // Two additions of 5 end at 8 rather than adding up past it.
  LevelInstance.AddHiredWorkers(5);
  LevelInstance.AddHiredWorkers(5);
  EXPECT_EQ(LevelInstance.WorkersHired, 8);
  // Index 0 gives LevelTime, 1 gives Deadline and 7 gives Redline, matching the cleared defaults
  // of 360, 240 and 120.
  EXPECT_EQ(LevelInstance.GetTimeLimit(0), 360);
  EXPECT_EQ(LevelInstance.GetTimeLimit(1), 240);
  EXPECT_EQ(LevelInstance.GetTimeLimit(7), 120);
}

TEST_F(WorldRecordsTest, SetWorkerAnimPicksTheRecordOfTheWorkerType) {
  // Regular entry k names "regular" plus k and has frame time 60 + k; special entries start at
  // index 2.
  for (int k = 0; k < kWorkerAnimCount; ++k) WorkerAnims[k] = {"regular" + std::to_string(k), 4, 4, 8, 60 + k};
  for (int k = 2; k < kSpecialWorkerAnimCount; ++k) SpecialWorkerAnims[k] = {"special" + std::to_string(k), 4, 2, 4, 80};
  LevelObject worker("");
  worker.Class = ClassWorker;
  worker.ObjID = 0;  // a fresh object carries 2
  worker.Payload.MakeTask();
  worker.SetWorkerAnim(3);  // without a SpriteAnim nothing happens
  EXPECT_EQ(worker.Payload.Task()->WorkAnim, 0);
  worker.Anim = std::make_unique<SpriteAnim>();
  worker.Anim->Frame = 9;
  // For ObjID 0, the argument picks regular entry 3, giving frame time 63, and the frame restarts
  // at 0.
  worker.SetWorkerAnim(3);
  EXPECT_EQ(worker.Tex, "regular3");
  EXPECT_EQ(worker.Anim->FrameMs, 63);
  EXPECT_EQ(worker.Anim->Frame, 0);
  struct Case {
    uint16_t type;
    int32_t a, stored;
    const char* sprite;
  };
  // In each case the special sprite index is twice the type plus the stored value: 2·2+0 = 4,
  // 2·2+1 = 5 and 2·5+1 = 11.
  const Case cases[] = {{2, 0, 0, "special4"}, {2, 1, 0, "special4"}, {2, 4, 1, "special5"}, {5, 2, 1, "special11"}};
  for (const Case& c : cases) {
    worker.ObjID = c.type;
    worker.SetWorkerAnim(c.a);
    EXPECT_EQ(worker.Payload.Task()->WorkAnim, c.stored);
    EXPECT_EQ(worker.Tex, c.sprite);
    EXPECT_EQ(worker.Anim->Columns, 2);
  }
}

// The payload holds one kind at a time; making or setting another kind replaces the current one,
// and the accessors for the other kinds answer null.
TEST(ObjectPayload, HoldsOneKindAndAnswersNullForTheOthers) {
  ObjectPayload payload;
  EXPECT_TRUE(payload.Empty());
  payload.MakeTask().WorkAngle = 3;
  ASSERT_NE(payload.Task(), nullptr);
  EXPECT_EQ(payload.Task()->WorkAngle, 3);
  EXPECT_EQ(payload.Node(), nullptr);
  EXPECT_EQ(payload.Bird(), nullptr);
  RoadNode node;
  payload.SetNode(&node);  // the task is freed
  EXPECT_EQ(payload.Task(), nullptr);
  EXPECT_EQ(payload.Node(), &node);
  // Making a bird replaces the node, so Node() answers null again.
  payload.MakeBird().x = 2;
  EXPECT_EQ(payload.Bird()->x, 2);
  EXPECT_EQ(payload.Node(), nullptr);
}

TEST(GameRandom, RangesAndSeeds) {
  // The same seed must give the same first value.
  GameRandom::Seed(5);
  const int32_t first = GameRandom::Next();
  GameRandom::Seed(5);
  EXPECT_EQ(GameRandom::Next(), first);
  EXPECT_EQ(GameRandom::Max(), 32767);
  // A zero or negative bound gives 0 rather than failing.
  EXPECT_EQ(GameRandom::Below(0), 0);
  EXPECT_EQ(GameRandom::Below(-4), 0);
  int32_t highest = 0;
  for (int k = 0; k < 2000; ++k) {
    const int32_t small = GameRandom::Below(7);
    EXPECT_TRUE(small >= 0 && small < 7);
    // The bound 90000 is above Max(), yet every value must stay within [0, 90000).
    const int32_t wide = GameRandom::Below(90000);
    EXPECT_TRUE(wide >= 0 && wide < 90000);
    highest = std::max(highest, wide);
    // Signed(50) may return any value from -50 to 50, both ends included.
    const float s = GameRandom::Signed(50);
    EXPECT_TRUE(s >= -50.0f && s <= 50.0f);
  }
  EXPECT_GT(highest, 32767);  // long waits are not cut at the generator's range
}
