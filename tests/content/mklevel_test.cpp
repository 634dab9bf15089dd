// The level generator, run as the content build runs it, on a catalogue and
// recipes of the test's own; its levels are read back by the game's reader.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "game/world/level.h"
#include "game/world/road_graph.h"
#include "support/message_box_log.h"
#include "support/temp_folder.h"

namespace {

const std::string kMklevel = std::string(OLVANI_BINARY_DIR) + "/tools/mklevel/mklevel";

const char* const kCatalogue =
    "land green template=land.svg road=#d8b77f,#a4602c,26 top=100 scatter=tuft:5\n"
    "land grey template=land.svg\n"
    "thing tree class=1 obj=2 size=55,75 respawn=20,30\n"
    "  in grey tex=tree_grey\n"
    "thing rock size=30,20\n"
    "thing pond class=1 obj=5 size=70,42 sprite=4,1,220 layer=flat click=60,34\n"
    "thing house_1 class=2 obj=101 size=90,80\n"
    "thing house_2 class=2 obj=102 size=100,90 build=house_build\n";

const char* const kLand =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"1280\" height=\"768\"><defs><g id=\"tuft\"/></defs>"
    "<rect width=\"1280\" height=\"768\" fill=\"#9c5\"/></svg>\n";

struct ToolRun {
  int status = 0;
  std::string level, svg, errors;
};

ToolRun Generate(const TempFolder& tmp, const std::string& recipe, const std::string& name = "lvl_01_02") {
  tmp.Write("cat/catalogue.txt", kCatalogue);
  tmp.Write("cat/land.svg", kLand);
  const std::string path = tmp.Write(name + ".txt", recipe);
  const std::string out = tmp.path() + name + ".dat", svg = tmp.path() + name + "_bg.svg";
  const std::string command = kMklevel + " " + tmp.path() + "cat/catalogue.txt " + path + " " + out + " " + svg + " 2>" +
                              tmp.path() + "errors.txt";
  ToolRun run;
  run.status = std::system(command.c_str());
  run.level = ReadWholeFile(out);
  run.svg = ReadWholeFile(svg);
  run.errors = ReadWholeFile(tmp.path() + "errors.txt");
  return run;
}

const LevelObject* Named(const std::string& tex) {
  for (const LevelObject* o : LevelInstance.Objects) {
    if (o->Tex == tex) return o;
  }
  return nullptr;
}

class Mklevel : public ::testing::Test {
 protected:
  void TearDown() override { LevelInstance.Clear(); }
  TempFolder tmp;
};

}  // namespace

TEST_F(Mklevel, WritesALevelTheGameReadsWithItsBackground) {
  // A hub that names five neighbours: only three fit on its own side.
  const ToolRun run = Generate(tmp,
                           "level 1 2\nland green\nmode 0\ntime 200 100 50\nresources 1 2 3 4\n"
                           "building house 101-102 -400 -150 o=102\n"
                           "home H -300 -250\n"
                           "node hub 0 -100 H n1 n2 n3 n4\n"
                           "node n1 100 0\nnode n2 -100 0\nnode n3 200 -100\nnode n4 -200 -100\n"
                           "site t n1 = tree 100 100 o\n"
                           "site p n2 = pond -100 100\n"
                           "put rock 300 200\nput rock 300 -300 name low\n");
  ASSERT_EQ(run.status, 0) << run.errors;
  MessageBoxLog boxes;
  ASSERT_TRUE(LevelInstance.Load(run.level.data(), static_cast<uint32_t>(run.level.size()))) << run.level;
  const Level& l = LevelInstance;
  EXPECT_EQ(l.LevelTime, 200);
  EXPECT_EQ(l.Resources[3], 4);
  ASSERT_FALSE(l.Objects.empty());
  EXPECT_EQ(l.Objects[0]->Tex, "lvl_01_02_bg");
  EXPECT_TRUE(l.Objects[0]->Has(FlagBackground));

  // Every link is there once, and no node names or is named by more than three.
  int links = 0;
  for (const RoadNode* node : l.Nodes) {
    int out = 0, in = 0;
    for (int k = 0; k < 3; ++k) {
      out += node->Out[k] ? 1 : 0;
      in += node->In[k] ? 1 : 0;
    }
    links += out;
    EXPECT_LE(out, 3);
    EXPECT_LE(in, 3);
  }
  EXPECT_EQ(links, 7);  // hub - H, n1..n4, and the two sites

  // The site leads to its thing, a little below its centre, with its click area.
  const LevelObject* tree = Named("tree");
  ASSERT_NE(tree, nullptr);
  EXPECT_EQ(tree->Class, ClassResource);
  EXPECT_EQ(tree->ObjID, 2);
  EXPECT_TRUE(tree->Has(FlagObjective));
  ASSERT_NE(tree->Back, nullptr);
  EXPECT_EQ(tree->Back->Class, ClassRoad);
  EXPECT_LT(tree->Back->Box.y, tree->Box.y);
  const LevelObject* pond = Named("pond");
  ASSERT_NE(pond, nullptr);
  ASSERT_NE(pond->Back, nullptr);
  EXPECT_EQ(pond->Back->Box.hw, 60);
  EXPECT_TRUE(pond->Has(FlagAnimated));

  // The chain: stage, construction picture, stage; the stages stand on one line.
  const LevelObject* first = Named("house_1");
  ASSERT_NE(first, nullptr);
  ASSERT_NE(first->Linked, nullptr);
  EXPECT_EQ(first->Linked->Tex, "house_build");
  EXPECT_TRUE(first->Linked->Has(FlagHidden));
  const LevelObject* second = first->Linked->Linked;
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->ObjID, 102);
  EXPECT_TRUE(second->Has(FlagHidden) && second->Has(FlagObjective));
  EXPECT_EQ(first->Box.y - first->Box.hh, second->Box.y - second->Box.hh);

  // Draw order: the back first, the front last, then the roads with the home
  // first, so that the workers are drawn over every picture.
  size_t back = 0, front = 0, home = 0;
  for (size_t i = 0; i < l.Objects.size(); ++i) {
    const LevelObject* o = l.Objects[i];
    if (o->Tex == "rock" && o->Box.y > 0) back = i;
    if (o->Tex == "rock" && o->Box.y < 0) front = i;
    if (o->Class == ClassRoad && o->ObjID == 1) home = i;
  }
  EXPECT_LT(back, front);
  EXPECT_GT(home, front);
  EXPECT_GT(l.WorkerLayer, static_cast<int32_t>(front));

  // The background is the land's picture with the roads drawn in.
  EXPECT_NE(run.svg.find("fill=\"#9c5\""), std::string::npos);
  EXPECT_NE(run.svg.find("stroke=\"#d8b77f\""), std::string::npos);
  EXPECT_NE(run.svg.find("href=\"#tuft\""), std::string::npos);
}

TEST_F(Mklevel, ThingsTakeTheirLandsLook) {
  const ToolRun run = Generate(tmp, "level 1 2\nland grey\nhome H 0 0\nsite t H = tree 100 100\n");
  ASSERT_EQ(run.status, 0) << run.errors;
  EXPECT_NE(run.level.find("Tex=tree_grey"), std::string::npos);
}

TEST_F(Mklevel, RefusesARecipeItCannotLayOutAndSaysWhere) {
  struct Case {
    const char* recipe;
    const char* fault;
  };
  const Case cases[] = {
      {"level 1 2\nland green\nhome H 0 0\nput bush 0 0\n", ":4: no thing \"bush\""},
      {"level 1 2\nland green\nhome H 0 0 far\n", ":3: no road node is named \"far\""},
      {"level 1 2\nland green\nhome H 0 0\nnode H 1 1\n", "the name \"H\" twice"},
      {"level 1 2\nland blue\nhome H 0 0\n", "no land \"blue\""},
      {"level 1 2\nland green\nnode a 0 0\n", "no home node of slot 0"},
      {"level 1 2\nland green\nhome H 0 0\nput rock 0 0 link nothing\n", "no object is named \"nothing\""},
      {"level 1 2\nland green\nhome H 0 0\nput rock 0 zero\n", "expected a number, found \"zero\""},
      {"level 1 2\nland green\nhome H 0 0\nbuilding b 101-103 0 0\n", "no building stage 103"},
      {"level 1 3\nland green\nhome H 0 0\n", "the recipe is for lvl_01_03, not lvl_01_02"},
      // A node can take six links, three on each side.
      {"level 1 2\nland green\nhome H 0 0 a b c d e f g\nnode a 1 0\nnode b 2 0\nnode c 3 0\nnode d 4 0\n"
       "node e 5 0\nnode f 6 0\nnode g 7 0\n",
       ":3: road \"H\" - \"g\": both ends already have three links"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.recipe);
    const ToolRun run = Generate(tmp, c.recipe);
    EXPECT_NE(run.status, 0);
    EXPECT_NE(run.errors.find(c.fault), std::string::npos) << run.errors;
  }
}
