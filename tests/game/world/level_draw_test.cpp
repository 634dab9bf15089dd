// The start of a level and the picture of the world, read back from the
// recording device as decoded quads: the layer order, the workers' layer,
// indicators, effects, fog and riders, shadows, the respawn clock and the
// highlight and preview passes.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

#include "engine/data/constants.h"
#include "engine/render/effect_manager.h"
#include "game/world/game_data.h"
#include "game/world/level.h"
#include "game/world/road_graph.h"
#include "support/play_fixture.h"

namespace {

// Fixture over PlayTest that turns the quads captured from one frame into readable labels, so a
// test can compare the draw order of a whole world against a list of names.
class DrawTest : public PlayTest {
 protected:
  // The base fixture tears down first and the Constants singleton goes last; deleting a null
  // pointer does nothing, so tests that never call Constants::Create are unaffected.
  void TearDown() override {
    PlayTest::TearDown();
    delete Constants::instance;
  }

  // What each quad shows: the harness sprite it was drawn with, or the
  // world effect whose place it is drawn at; consecutive repeats once.
  std::vector<std::string> Labels(const std::vector<DrawnQuad>& quads) {
    // Example: quads labelled "rock", "rock", "bush", "rock" give {"rock", "bush", "rock"}, since
    // only neighbours collapse. A sprite drawn as several quads, or an effect's many particles,
    // therefore counts once at its place in the order.
    std::vector<std::string> labels;
    for (const DrawnQuad& q : quads) {
      std::string label = h.TextureName(q.texture);
      // A quad with no harness texture name is taken to be effect output and is named by where it
      // lies.
      if (label.empty()) label = EffectAt(q);
      if (labels.empty() || labels.back() != label) labels.push_back(label);
    }
    return labels;
  }
  std::string EffectAt(const DrawnQuad& q) {
    // Matched by the quad's centre, which must lie within 8 units of a registered place on both
    // axes.
    const Point c{(q.pos.x0 + q.pos.x1) / 2, (q.pos.y0 + q.pos.y1) / 2};
    // std::map iterates in name order, so if two places lie within 8 units of each other, the name
    // that sorts first wins.
    for (const auto& [name, at] : effectPlaces) {
      if (std::fabs(c.x - at.x) < 8 && std::fabs(c.y - at.y) < 8) return "effect " + name;
    }
    // An untextured quad near no registered place still gets a label, so an unexpected draw shows
    // up in the comparison rather than vanishing.
    return "?";
  }
  std::vector<DrawnQuad> Draw() {
    // Capture starts here so the returned quads hold only this frame and nothing drawn while the
    // level was built.
    h.StartCapture();
    LevelInstance.Draw();
    return h.Quads();
  }

  // Filled per test with each effect's name and position; while it stays empty, every untextured
  // quad is labelled "?".
  std::map<std::string, Point> effectPlaces;
};

}  // namespace

TEST_F(DrawTest, StartMakesThirteenHiddenWorkersAtTheFirstHome) {
  UseWorkerSheets();
  struct Case {
    const char* what;
    int32_t gameMode;
    std::vector<uint16_t> startIds;  // ObjID of each road object, in order
    int savedWorkers;
    bool starts;
    size_t workers;
    Point home;  // centre of the slot-0 start node
  };
  // A road's ObjID 1 marks the slot-0 home. In the first case, roads sit at x 0, 100 and 200 with
  // ObjIDs 0, 1, 0, so the home is the one at x 100. With no ObjID 1 at all, Start refuses the
  // level.
  const Case cases[] = {
      {"a new worker level", ModeObjectives, {0, 1, 0}, 0, true, 13, {100, 0}},
      {"the later of two homes of a slot wins", ModeQuest, {1, 0, 1}, 0, true, 13, {200, 0}},
      {"no home for slot 0", ModeObjectives, {2, 7, 0}, 0, false, 0, {}},
      {"a click game makes no workers", ModeWalkers, {1, 0, 0}, 0, true, 0, {0, 0}},
      {"a restored level keeps its workers", ModeObjectives, {1, 0, 0}, 13, true, 13, {0, 0}},
      {"a worker level with too few workers", ModeObjectives, {1, 0, 0}, 3, false, 3, {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LevelInstance.Clear();
    LevelInstance.GameMode = c.gameMode;
    for (size_t k = 0; k < c.startIds.size(); ++k) {
      // Road k+1 stands at x = 100 k. In the second case, ObjID 1 is at x 0 and at x 200, and the
      // expected home is the later one, at 200.
      AddRoad(static_cast<uint16_t>(k + 1), {100.0f * static_cast<float>(k), 0}, {}, c.startIds[k]);
    }
    // Workers created before Start stand in for a restored level: 13 are kept as they are, while 3
    // make Start refuse the worker level.
    for (int n = 0; n < c.savedWorkers; ++n) LevelInstance.Workers.Create(0, "", {})->Class = ClassWorker;
    FinishReading();
    // Stderr is captured in every case, so the error-box text never reaches the test log, but its
    // content is checked only for the refused restore.
    testing::internal::CaptureStderr();
    EXPECT_EQ(LevelInstance.Start(), c.starts);
    const std::string said = testing::internal::GetCapturedStderr();
    if (c.savedWorkers > 0 && !c.starts) {
      // The refusal, then its error box (which a test without a box writes to stderr).
      EXPECT_EQ(said,
                "olvani: level text: level refused: a worker level needs 13 workers, the level has 3\n"
                "olvani: Error: a worker level needs 13 workers, the level has 3\n");
    }
    ASSERT_EQ(LevelInstance.Workers.size(), c.workers);
    // Refused, restored and workerless cases stop after the count; only a fresh start is checked
    // for its home and its workers' setup.
    if (!c.starts || c.savedWorkers > 0 || c.workers == 0) continue;
    EXPECT_EQ(LevelInstance.StartNodes[0]->Object->Centre().x, c.home.x);
    for (size_t n = 0; n < c.workers; ++n) {
      const LevelObject& w = *LevelInstance.Workers[n];
      SCOPED_TRACE(n);
      EXPECT_EQ(w.Class, ClassWorker);
      // The first eight workers carry type 0, and the rest count up from 1: worker 8 gets 1 and
      // worker 12 gets 5.
      EXPECT_EQ(w.ObjID, n < 8 ? 0 : n - 7);
      EXPECT_TRUE(w.Has(FlagHidden) && w.Has(FlagAnimated));
      ASSERT_TRUE(w.Payload.Task() && w.Anim);
      EXPECT_EQ(w.Anim->Step, 0);
      EXPECT_EQ(w.Tex, "w_walk");
      // Boxed 64 x 64 from the home's centre.
      EXPECT_FLOAT_EQ(w.Box.x, c.home.x + 32);
      EXPECT_FLOAT_EQ(w.Box.y, c.home.y + 32);
      EXPECT_FLOAT_EQ(w.Box.hw, 32);
    }
  }
}

TEST_F(DrawTest, ObjectsStartInTheirState) {
  AddEffects({"objective", "fog01", "smoke"});
  // The hut's texture name selects this entry; the test checks that its last number becomes the
  // effect's y offset of 30.
  ObjParTable["hut"] = {"smoke", 4, 30};
  // A collectible record for ObjID 8, which the kite object below carries, so Start can link the
  // object to it.
  CollectibleTable.push_back({8, "kite", 3000, CollectibleRecord::Rides, 1});
  // A slot-0 home, so that Start succeeds and the objects below are put into their start state.
  AddRoad(1, {}, {}, 1);
  LevelObject* goal = AddObject(2, "", ClassBuilding, 101, {10, 10});
  goal->Set(FlagObjective);
  LevelObject* stump = AddObject(3, "", ClassResource, 2, {}, {});
  stump->Set(FlagHidden);
  // A hidden resource with a respawn setting is expected to start as done and respawning,
  // half-transparent at alpha 90.
  stump->Respawn[0] = 5;
  stump->Respawn[1] = 9;
  LevelObject* fog = AddObject(4, "", ClassFog, 1, {});
  fog->AttachEffect("fog01");
  LevelObject* kite = AddObject(5, "", ClassCollectible, 8, {});
  LevelObject* hut = AddObject(6, "hut", ClassPlain, 0, {50, 60});
  FinishReading();
  ASSERT_TRUE(LevelInstance.Start());
  ASSERT_TRUE(goal->AttachedEffect);
  EXPECT_EQ(goal->AttachedEffect->Name, "objective");
  EXPECT_TRUE(stump->Has(FlagDone) && stump->Has(FlagRespawning));
  EXPECT_FALSE(stump->Has(FlagHidden));  // waiting half-transparent under its clock
  EXPECT_EQ(stump->GetAlpha(), 90);
  EXPECT_FLOAT_EQ(fog->AttachedEffect->Instance->time, 2.0f);  // already thick
  // Start links the collectible to its table record by ObjID, here the first entry.
  EXPECT_EQ(kite->Record.Collectible(), &CollectibleTable[0]);
  ASSERT_TRUE(hut->ObjParEffect);
  EXPECT_EQ(hut->ObjParEffect->Name, "smoke");
  EXPECT_FLOAT_EQ(hut->ObjParEffect->Offset.y, 30);
}

TEST_F(DrawTest, TheWorldIsDrawnInItsLayerOrder) {
  UseWorkerSheets();
  AddEffects({"dust", "fire", "respawn", "fog01"});
  // Each named object gets its own sprite, so every texture in the frame maps back to one label.
  for (const char* name : {"rock", "bush", "hut", "cloud", "kite", "shell", "meadow_bg_mask", "indicator"}) {
    h.MakeSprite(name, 32, 32);
  }
  h.MakeBackground("meadow_bg");
  // The kite rides and is expected last of all, above the fog; the shell stays in place and is
  // drawn in object order after the hut.
  CollectibleTable.push_back({8, "kite", 3000, CollectibleRecord::Rides, 1});
  CollectibleTable.push_back({7, "shell", 3000, CollectibleRecord::InPlace, 2});
  struct Case {
    const char* what;
    int32_t workerLayer;  // -1: as the reader sets it, after the home
    float endTimer;
    bool dim;
    std::vector<std::string> expected;
  };
  // In the expected order, the dust layer effect and the workers come right after the bush, which
  // follows the textureless home road. Indicators come after every object, and the mask comes
  // after the indicators. The hut's fire, the overlay respawn, the fog pieces with the fog effect,
  // and the riding kite follow in that order.
  const std::vector<std::string> full = {"meadow_bg", "rock", "bush", "effect dust", "w_walk", "hut", "shell",
                                         "indicator", "meadow_bg_mask", "effect fire", "effect respawn", "cloud",
                                         "effect fog01", "kite"};
  std::vector<std::string> ended = full;
  // The element at index 7 is "indicator", so this list is the full order without the indicator
  // pass.
  ended.erase(ended.begin() + 7);
  // An end timer of -1 means no end phase; 0 puts the level in the end phase.
  const Case cases[] = {
      {"workers over the object after their home", -1, -1, false, full},
      {"no indicators in the end phase", -1, 0, false, ended},
      {"no indicators under a character dialog", -1, -1, true, ended},
      {"worker layer 0: before every object", 0, -1, false,
       {"effect dust", "w_walk", "meadow_bg", "rock", "bush", "hut", "shell", "indicator", "meadow_bg_mask",
        "effect fire", "effect respawn", "cloud", "effect fog01", "kite"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LevelInstance.Clear();
    // Each case rebuilds the world from scratch, so flags and effects set in one case cannot reach
    // the next.
    ReleaseMarkers();
    AddObject(1, "meadow_bg", ClassPlain, 0, {});
    AddObject(2, "rock", ClassPlain, 0, {-300, 100});
    LevelObject* home = AddRoad(3, {-300, 0}, {}, 1);
    home->Set(FlagQueued);
    // Available, the bush gets a cost indicator; the queued home above gets a queue badge. Both
    // run the indicator hook, and the consecutive dedupe makes them one label.
    AddObject(4, "bush", ClassResource, 2, {-200, 100})->Set(FlagAvailable);
    LevelObject* hut = AddObject(5, "hut", ClassPlain, 0, {0, 100});
    LevelObject* fogWithEffect = AddObject(6, "", ClassFog, 1, {200, -200});
    AddObject(7, "cloud", ClassFog, 0, {300, -200});
    AddObject(8, "kite", ClassCollectible, 8, {100, 200});
    AddObject(9, "shell", ClassCollectible, 7, {150, 200});
    FinishReading();
    // Added after reading with the next free ID, like a mask companion, yet drawn after the
    // indicators rather than with the objects.
    LevelInstance.Objects.Create(LevelInstance.NextId++, "meadow_bg_mask", {0, 0});
    // -1 leaves the layer the reader derived from the home, which is the position right after it.
    if (c.workerLayer >= 0) LevelInstance.WorkerLayer = c.workerLayer;
    ASSERT_TRUE(LevelInstance.Start());
    // Effects are attached after Start, so only these, and no start-state effects, show up in the
    // labels.
    hut->AttachEffect("fire");
    fogWithEffect->AttachEffect("fog01");
    LevelObject* worker = LevelInstance.Workers[0];
    // The first worker is made visible and moved into view; otherwise the worker layer would draw
    // nothing to label.
    worker->SetVisible(true);
    worker->Box.x = -250;
    worker->Box.y = -100;
    LevelInstance.AddLayerEffect("dust", {-400, -100});
    LevelInstance.AddOverlayEffect("respawn", {400, 300});
    // Each place matches where its effect was added, and the fire sits at the hut's centre,
    // because it is attached to the hut.
    effectPlaces = {{"dust", {-400, -100}}, {"fire", hut->Centre()}, {"respawn", {400, 300}}, {"fog01", {200, -200}}};
    host.endTimer = c.endTimer;
    host.messageDim = c.dim;
    // The hook draws one small quad with the indicator sprite, so the indicator pass shows up as a
    // label at its place in the order.
    host.onIndicator = [&](LevelObject&) {
      h.renderer->SetTexture(SpriteAtlas::instance->GetSprite("indicator")->texture);
      h.renderer->DrawQuad(Rect(0, 0, 4, 4), Rect(0, 0, 1, 1), 0xFFFFFFFF);
    };
    EXPECT_EQ(Labels(Draw()), c.expected);
    // The per-frame effect list is expected to be empty once Draw returns, whatever the case.
    EXPECT_TRUE(LevelInstance.FrameEffects.empty());
  }
}

TEST_F(DrawTest, EveryCostIndicatorIsDrawnBeforeTheQueueBadgesInTheObjectsOrder) {
  h.MakeSprite("bush", 32, 32);
  // Bush 1 is queued, bush 2 available, bush 3 both, and bush 4 pulsing: cost indicators go with
  // available or pulsing, badges with queued.
  AddObject(1, "bush", ClassResource, 0, {-300, 0})->Set(FlagQueued);
  AddObject(2, "bush", ClassResource, 0, {-100, 0})->Set(FlagAvailable);
  AddObject(3, "bush", ClassResource, 0, {100, 0})->Set(FlagAvailable | FlagQueued);
  AddObject(4, "bush", ClassResource, 0, {300, 0})->Set(FlagPulsing);
  FinishReading();
  // Calls made while the level was built are dropped, so only this frame's indicator calls are
  // compared.
  host.calls.clear();
  Draw();
  std::vector<std::string> drawn;
  for (const std::string& call : host.calls) {
    // rfind with position 0 can match only at the start, so this is a prefix test.
    if (call.rfind("cost indicator", 0) == 0 || call.rfind("queue badge", 0) == 0) drawn.push_back(call);
  }
  // Bush 3 appears in both lists, but all cost indicators come before any badge, each list in
  // object order.
  EXPECT_EQ(drawn, (std::vector<std::string>{"cost indicator 2", "cost indicator 3", "cost indicator 4",
                                             "queue badge 1", "queue badge 3"}));
}

TEST_F(DrawTest, ShadowsLieOffsetAndHalfTransparentUnderAnimatedObjects) {
  h.Mount();
  // The shadow draw needs the Constants instance; the fixture's TearDown deletes it.
  Constants::Create(nullptr);
  h.MakeSprite("mill", 128, 256);
  LevelObject* mill = AddObject(1, "mill", ClassPlain, 0, {100, 50});
  mill->Set(FlagShadow | FlagAnimated);
  mill->Anim = std::make_unique<SpriteAnim>();
  mill->Anim->Step = 0;
  mill->ApplySprite();  // one 32 x 32 cell of the 4 x 8 sheet
  const std::vector<DrawnQuad> q = Draw();
  // The shadow quad is drawn before the body quad.
  ASSERT_EQ(q.size(), 2u);
  const DrawnQuad& shadow = q[0];
  EXPECT_EQ(shadow.colour, 0x80000000u);  // black at shadowAlpha 128
  // The shadow is offset by -60 from the body's x, and each quad is offset by 16 from the 32-unit
  // cell's centre: 100 - 60 - 16 = 24, while the body starts at 84.
  EXPECT_FLOAT_EQ(shadow.pos.x0, 100 - 60 - 16);  // 60 units left
  // 50 + 8 + 16 = 74.
  EXPECT_FLOAT_EQ(shadow.pos.y0, 50 + 8 + 16);    // 8 units up
  EXPECT_FLOAT_EQ(shadow.uv.x1, q[1].uv.x1);      // the same cell
  EXPECT_EQ(q[1].colour, 0xFFFFFFFFu);
  EXPECT_FLOAT_EQ(q[1].pos.x0, 100 - 16);
}

TEST_F(DrawTest, ARespawningResourceStandsUnderItsClock) {
  // 96 x 96 gives a 3 x 3 sheet of 32-unit cells, so the clock has nine frames, 0 to 8.
  h.MakeSprite("resp_timer", 96, 96);
  h.MakeSprite("tree", 40, 60);
  LevelObject* tree = AddObject(1, "tree", ClassResource, 2, {100, 50}, {20, 30});
  tree->Respawn[0] = 5;
  tree->Respawn[1] = 10;
  tree->Set(FlagDone);
  // StartRespawn runs at game time 1000, and RespTime is then set to 11000, so the wait spans 1000
  // to 11000.
  LevelInstance.GameTime = 1000;
  tree->StartRespawn();
  tree->RespTime = 11000;  // a 10 s wait
  struct Case {
    int32_t gameTime;
    int32_t frame;
  };
  // At 1000 and 2000 the clock still shows frame 0; the frame grows with the time waited and holds
  // at the last one, 8, from 10999 on, even at 20000.
  const Case cases[] = {{1000, 0}, {2000, 0}, {5000, 3}, {10000, 7}, {10999, 8}, {20000, 8}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.gameTime);
    LevelInstance.GameTime = c.gameTime;
    const std::vector<DrawnQuad> q = Draw();
    const std::vector<DrawnQuad> clock = QuadsOf(h, q, "resp_timer");
    ASSERT_EQ(clock.size(), 1u);
    // Frames run down the columns of the 3 x 3 sheet.
    EXPECT_NEAR(clock[0].uv.x0, (c.frame / 3) / 3.0f, 1e-6);
    // For frame 7, for example, the column is 7 / 3 = 2, giving uv.x0 = 2/3, and the row is 7 % 3
    // = 1, giving uv.y0 = 1/3.
    EXPECT_NEAR(clock[0].uv.y0, (c.frame % 3) / 3.0f, 1e-6);
    EXPECT_FLOAT_EQ(clock[0].pos.x0, 100 - 16);
    EXPECT_FLOAT_EQ(clock[0].pos.y0, 50 - 12 + 16);
    const std::vector<DrawnQuad> body = QuadsOf(h, q, "tree");
    ASSERT_EQ(body.size(), 1u);
    // The body stays at alpha 90 while it waits, the same as a respawning resource after Start.
    EXPECT_EQ(body[0].colour >> 24, 90u);
  }
  // Once it is back the clock goes.
  tree->Unset(FlagRespawning);
  EXPECT_TRUE(QuadsOf(h, Draw(), "resp_timer").empty());
}

TEST_F(DrawTest, HighlightsGlowDimOrPreviewWhatASiteBecomes) {
  h.MakeSprite("plot", 32, 32);
  h.MakeSprite("house", 32, 32);
  h.MakeSprite("sheet", 128, 256);
  ObjectTable.push_back({});
  // The plot's ObjID is 1, so this entry's highlight decides how the plot is drawn in each case.
  ObjectTable.back().id = 1;
  struct Case {
    const char* what;
    int32_t highlight;
    int linked;  // 0 none, 1 a hidden still building, 2 a hidden animated object, 3 a resource
    std::vector<std::pair<std::string, uint32_t>> quads;  // texture, colour (alpha 100)
    std::vector<int> blends;
  };
  const Case cases[] = {
      {"glow", 0, 0, {{"plot", 0xFFFFFFFF}, {"plot", 0x64FFFFFF}}, {BlendAlpha, BlendAddAlpha}},
      {"dimmed", 1, 0, {{"plot", 0xC3FFFFFF}}, {BlendAlpha}},  // 255 - 100 x 3 / 5
      {"preview of the resource it leads to", 2, 3, {{"plot", 0xFFFFFFFF}, {"plot", 0x3CFFFFFF}},
       {BlendAlpha, BlendAlpha}},
      {"a building behind: shown, not glowing", 0, 1, {{"plot", 0xFFFFFFFF}, {"house", 0x3CFFFFFF}},
       {BlendAlpha, BlendAlpha}},
      {"a building behind, dimmed: shown alone", 1, 1, {{"plot", 0xFFFFFFFF}}, {BlendAlpha}},
      {"a building behind, previewing: shown alone", 2, 1, {{"plot", 0xFFFFFFFF}}, {BlendAlpha}},
      {"an animated preview is drawn at 128", 0, 2, {{"plot", 0xFFFFFFFF}, {"sheet", 0x80FFFFFF}},
       {BlendAlpha, BlendAlpha}},
      {"an unknown highlight draws nothing", 7, 0, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LevelInstance.Clear();
    ObjectTable[0].highlight = c.highlight;
    LevelObject* plot = AddObject(1, "plot", ClassResource, 1, {0, 0});
    plot->Set(FlagAvailable);
    // Alpha 100 is expected to appear only in the glow and preview colours, while the body itself
    // is drawn at full colour.
    plot->SetAlpha(100);
    if (c.linked != 0) {
      // The plot leads to object 2, which is added next, always hidden, so it can be seen only as
      // the preview.
      plot->ObjLink = 2;
      const char* tex = c.linked == 1 ? "house" : c.linked == 2 ? "sheet" : "plot";
      LevelObject* l = AddObject(2, tex, c.linked == 3 ? ClassResource : ClassBuilding, 0, {0, 40});
      l->Set(FlagHidden);
      if (c.linked == 2) {
        l->Set(FlagAnimated);
        l->Anim = std::make_unique<SpriteAnim>();
        l->Anim->Step = 0;
      }
    }
    FinishReading();
    h.StartCapture();
    // Only the plot's own draw runs here, with index 0 and the host's view, not the whole level.
    plot->Draw(0, host.ViewRect());
    const std::vector<DrawnQuad> q = h.Quads();
    ASSERT_EQ(q.size(), c.quads.size());
    for (size_t k = 0; k < q.size(); ++k) {
      EXPECT_EQ(h.TextureName(q[k].texture), c.quads[k].first) << k;
      EXPECT_EQ(q[k].colour, c.quads[k].second) << k;
      EXPECT_EQ(q[k].blend, c.blends[k]) << k;
    }
    if (c.linked == 1) {
      // The preview drew the hidden building at a lower alpha, and its own alpha is expected back
      // at 255 afterwards.
      EXPECT_EQ(LevelInstance.Objects[1]->GetAlpha(), 255);  // its own alpha is back
    }
  }
}

TEST_F(DrawTest, APreviewDrawsNoPreviewOfItsOwn) {
  // Two building stages that lead to each other, both open: each previews
  // the other, and the preview stops there.
  h.MakeSprite("plot", 32, 32);
  // Each stage links to the other, so without a stop each preview would draw the next one without
  // end.
  LevelObject* a = AddObject(1, "plot", ClassBuilding, 1, {0, 0});
  LevelObject* b = AddObject(2, "plot", ClassBuilding, 0, {0, 50});
  a->ObjLink = 2;
  b->ObjLink = 1;
  a->Set(FlagAvailable);
  b->Set(FlagAvailable);
  FinishReading();
  h.StartCapture();
  a->Draw(0, host.ViewRect());
  // Two quads: a itself and its preview of b. B's preview of a is not drawn.
  EXPECT_EQ(h.Quads().size(), 2u);
}

// The thing a site previews is drawn twice in a frame, as the preview and
// as itself; its effect runs and shows once.
TEST_F(DrawTest, APreviewedObjectsEffectRunsOnceAFrame) {
  AddEffects({"fire", "smoke"});
  h.MakeSprite("plot", 32, 32);
  ObjectTable.push_back({});
  ObjectTable.back().id = 1;
  // Highlight 2 is the preview case, so the plot draws field as a preview.
  ObjectTable.back().highlight = 2;
  LevelObject* plot = AddObject(1, "plot", ClassResource, 1, {0, 0});
  plot->Set(FlagAvailable);
  plot->ObjLink = 2;
  LevelObject* hut = AddObject(3, "", ClassPlain, 0, {100, 0});  // drawn between the two
  LevelObject* field = AddObject(2, "plot", ClassResource, 0, {0, 40});
  field->Set(FlagHidden);
  FinishReading();
  hut->AttachEffect("smoke");
  field->AttachEffect("fire");
  // At 16 ms a frame, an effect that ran once holds 0.016 s, while one that ran for both draws of
  // field would hold 0.032 s.
  host.frameMs = 16;
  ASSERT_EQ(QuadsOf(h, Draw(), "plot").size(), 2u);  // the plot and its preview
  ASSERT_TRUE(field->AttachedEffect && field->AttachedEffect->Instance);
  EXPECT_FLOAT_EQ(field->AttachedEffect->Instance->time, 0.016f);
}

TEST_F(DrawTest, CulledObjectsAreNotDrawnNorTheirEffectsRun) {
  AddEffects({"fire"});
  h.MakeSprite("hut", 32, 32);
  LevelObject* near = AddObject(1, "hut", ClassPlain, 0, {0, 0});
  // Far from the view, so neither it nor its fire is drawn, and the fire's clock stays at 0.
  LevelObject* far = AddObject(2, "hut", ClassPlain, 0, {2000, 0});
  far->AttachEffect("fire");
  LevelObject* wide = AddObject(3, "hut", ClassPlain, 0, {2000, 0});
  // Same far place as the culled hut, but screen-tiled pictures are drawn whatever their position.
  wide->Set(FlagScreenTiled);
  FinishReading();
  const std::vector<DrawnQuad> q = QuadsOf(h, Draw(), "hut");
  ASSERT_EQ(q.size(), 2u);
  EXPECT_FLOAT_EQ(q[0].pos.x0, -20);
  // A screen-tiled picture covers the view, its texture repeated.
  EXPECT_FLOAT_EQ(q[1].pos.x0, -512);
  EXPECT_FLOAT_EQ(q[1].pos.x1, 512);
  EXPECT_FLOAT_EQ(q[1].uv.x1, 16);
  EXPECT_EQ(q[1].textureMode & TextureWrapUV, uint32_t{TextureWrapUV});
  EXPECT_FLOAT_EQ(far->AttachedEffect->Instance->time, 0);
  // The cast only silences the unused-variable warning; the hut near the origin is the first quad.
  static_cast<void>(near);
}

TEST_F(DrawTest, ScrollingTexturesWrapForTheirDrawOnly) {
  h.MakeSprite("water", 32, 32);
  LevelObject* water = AddObject(1, "water", ClassPlain, 0, {0, 0});
  water->Set(FlagTexScroll);
  // The reader holds a speed to 100000 as one whole turn a millisecond, so 2000 at 10 ms is 2000 x
  // 10 / 100000 = 0.2 of a turn.
  water->TexSpeed[0] = 2000;
  host.frameMs = 10;
  LevelInstance.UpdateVisuals();
  EXPECT_FLOAT_EQ(water->TexScroll[0], 0.2f);
  const std::vector<DrawnQuad> q = Draw();
  ASSERT_EQ(q.size(), 1u);
  // Both u coordinates move by the scroll during the draw: 0 + 0.2 and 1 + 0.2.
  EXPECT_FLOAT_EQ(q[0].uv.x0, 0.2f);
  EXPECT_FLOAT_EQ(q[0].uv.x1, 1.2f);
  EXPECT_EQ(q[0].textureMode & TextureWrapUV, uint32_t{TextureWrapUV});
  EXPECT_FLOAT_EQ(water->UV[0], 0);  // restored
  // Set past the reader's limit: -400000 x 10 / 100000 = -40 turns in one frame, which must still
  // wrap to between -1 and 1.
  water->TexSpeed[0] = -400000;       // a whole turn and more in one frame
  LevelInstance.UpdateVisuals();
  EXPECT_GE(water->TexScroll[0], -1);
  EXPECT_LE(water->TexScroll[0], 1);
  EXPECT_EQ(host.calls.back(), "markers");
}

// A fog piece stops feeding its effect as it lifts: while it fades, and
// once a work without a work phase hid it at once; the rest of its mist
// drifts out as it does after a fade.
TEST_F(DrawTest, FogLiftsWhenItFadesOrIsHidden) {
  AddEffects({"fog01"});
  struct Row {
    const char* what;
    bool hidden;
    int32_t fade;
    bool emitting;
  } rows[] = {{"standing", false, 0, true}, {"fading", false, -1, false}, {"hidden", true, 0, false}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    LevelInstance.Clear();
    AddRoad(1, {}, {}, 1);
    LevelObject* fog = AddObject(4, "", ClassFog, 1, {});
    fog->AttachEffect("fog01");
    FinishReading();
    // Start succeeds because of the slot-0 home, and the fog's effect starts with it.
    ASSERT_TRUE(LevelInstance.Start());
    if (row.fade != 0) fog->SetAlphaState(row.fade, 0);
    if (row.hidden) fog->SetVisible(false);
    // A single frame is enough for the lifting piece to stop feeding its effect.
    LevelInstance.Draw();
    ASSERT_TRUE(fog->AttachedEffect && fog->AttachedEffect->Instance);
    EXPECT_EQ(fog->AttachedEffect->Instance->emitting, row.emitting);
  }
}

TEST_F(DrawTest, FogBandFadesDownFromTheTopEdge) {
  LevelInstance.FogHeight = 120;
  LevelInstance.FogColor = 0xC0203040;
  h.StartCapture();
  // FogHeight 120 with the band drawn from the view's top edge at 384 down to 384 - 120 = 264.
  LevelInstance.DrawFog();
  const std::vector<DrawnQuad> q = h.Quads();
  ASSERT_EQ(q.size(), 1u);
  // Texture 0 means the band is drawn untextured, from corner colours alone.
  EXPECT_EQ(q[0].texture, 0u);
  EXPECT_FLOAT_EQ(q[0].pos.x0, -512);
  EXPECT_FLOAT_EQ(q[0].pos.x1, 512);
  EXPECT_FLOAT_EQ(q[0].pos.y0, 384);
  EXPECT_FLOAT_EQ(q[0].pos.y1, 264);
  EXPECT_EQ(q[0].corners[0].colour, 0xC0203040u);
  // The colour keeps its RGB while the alpha runs from 0xC0 at the top corners to 0 at the bottom
  // corners.
  EXPECT_EQ(q[0].corners[2].colour, 0x00203040u);
  LevelInstance.FogHeight = 0;
  h.StartCapture();
  LevelInstance.DrawFog();
  EXPECT_TRUE(h.Quads().empty());
}

TEST_F(DrawTest, EffectsRunOnlyWhileTheWorldRunsAndDeadOnesGo) {
  AddEffects({"dust"}, 0.05f);
  AddRoad(1, {}, {}, 1);
  FinishReading();
  // The layer effect is never drawn, yet the test expects it to age and be removed like the
  // overlay one.
  LevelInstance.WorkerLayer = 5;  // beyond the list: the dust is never drawn
  LevelInstance.AddLayerEffect("dust", {});
  LevelInstance.AddOverlayEffect("dust", {});
  host.frameMs = 100;
  // While paused, a 100 ms frame must not advance either effect's clock.
  host.paused = true;
  Draw();
  EXPECT_FLOAT_EQ(LevelInstance.OverlayEffects[0]->Instance->time, 0);
  EXPECT_FLOAT_EQ(LevelInstance.LayerEffects[0]->Instance->time, 0);
  host.paused = false;
  // Fifteen running frames of 100 ms each, 1.5 s in all, after which both lists are expected to
  // have dropped their dead effect.
  for (int k = 0; k < 15; ++k) Draw();
  EXPECT_TRUE(LevelInstance.OverlayEffects.empty());
  EXPECT_TRUE(LevelInstance.LayerEffects.empty());
}

TEST_F(DrawTest, ARidersEffectsAreDrawnOverItInTheSameFrame) {
  AddEffects({"sparkle", "hidden_obj"});
  h.MakeSprite("kite", 32, 32);
  h.MakeSprite("cloud", 32, 32);
  // The sparkle's y offset of 50 puts it at (100, 200 + 50), which is where effectPlaces expects
  // it.
  ObjParTable["kite"] = {"sparkle", 0, 50};
  CollectibleTable.push_back({8, "kite", 3000, CollectibleRecord::RidesAndBobs, 1});
  LevelObject* kite = AddObject(1, "kite", ClassCollectible, 8, {100, 200});
  AddObject(2, "cloud", ClassFog, 0, {100, 200});
  FinishReading();
  // Starting the kite alone, not the level, links its record and creates its ObjPar sparkle.
  kite->Start();
  kite->AttachEffect("hidden_obj");
  effectPlaces = {{"sparkle", {100, 250}}, {"hidden_obj", {100, 200}}};
  // The cloud is fog, yet it is drawn first; the riding kite and both of its effects follow it,
  // all in the same frame.
  EXPECT_EQ(Labels(Draw()), (std::vector<std::string>{"cloud", "kite", "effect sparkle", "effect hidden_obj"}));
  EXPECT_TRUE(LevelInstance.FrameEffects.empty());
  // The next frame the same, and the effects have run once a frame.
  EXPECT_EQ(Labels(Draw()), (std::vector<std::string>{"cloud", "kite", "effect sparkle", "effect hidden_obj"}));
  // After two frames each effect holds 0.032 s, one 0.016 s step per frame, so neither was stepped
  // twice.
  EXPECT_FLOAT_EQ(kite->ObjParEffect->Instance->time, 0.032f);
  EXPECT_FLOAT_EQ(kite->AttachedEffect->Instance->time, 0.032f);
}

TEST_F(DrawTest, AnEffectTheEffectSystemLacksIsNeverKept) {
  h.MakeSprite("kite", 32, 32);
  h.Mount();
  // The named effect does not exist, so the kite is expected to keep no ObjPar effect at all.
  ObjParTable["kite"] = {"no_such_effect", 0, 0};
  CollectibleTable.push_back({8, "kite", 3000, CollectibleRecord::RidesAndBobs, 1});
  LevelObject* kite = AddObject(1, "kite", ClassCollectible, 8, {100, 200});
  FinishReading();
  kite->Start();
  EXPECT_EQ(kite->ObjParEffect, nullptr);
  // Drawn, then released by a click between two frames (the effect would
  // go at once), then drawn again.
  Draw();
  // A fade of -1 starts the kite's release between the two draws.
  kite->SetAlphaState(-1, 0);
  Draw();
  EXPECT_TRUE(LevelInstance.FrameEffects.empty());
  EXPECT_TRUE(LevelInstance.OverlayEffects.empty());
}
