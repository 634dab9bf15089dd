// Every shipped level played to its end by the test player through the real
// controller, on the built content, in frames of 100 ms of the fake clock.
// A worker level must be won before its timer runs out, a click game must
// come to a result. Each level prints the time it took against its grades,
// so that levels grown too easy or too hard show.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "engine/app/app.h"
#include "engine/data/player_profiles.h"
#include "engine/data/random.h"
#include "engine/data/string_table.h"
#include "engine/data/value_table.h"
#include "engine/data/vfs.h"
#include "engine/render/sprite_atlas.h"
#include "engine/render/texture_manager.h"
#include "game/level/game_logic.h"
#include "game/level/mode_game.h"
#include "game/world/game_data.h"
#include "game/world/level.h"
#include "game/world/object_box.h"
#include "screens/screen_state.h"
#include "support/app_driver.h"
#include "support/fake_hud.h"
#include "support/harness.h"
#include "support/level_player.h"
#include "support/save_folder.h"

namespace {

class LevelPlayerTest : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    h.Mount();
    Vfs::instance->Init((std::string(OLVANI_RUN_DIR) + "/content/").c_str(), nullptr);
    SpriteAtlas::instance->LoadAtlases();
    PlayerProfiles::Create();
    StringTable::Create();
    ValueTable::Create();
    ASSERT_TRUE(GameData::Load());
    for (const char* file : {"strings.txt", "briefings.txt", "dialogs.txt"}) StringTable::instance->Load(file);
    ValueTable::instance->Load("costs.txt");
    GameLogicInstance.Attach(&hud);
    SeedRand(1);
  }
  void TearDown() override {
    GameLogicInstance.Reset();
    GameLogicInstance.Attach(nullptr);
    ReleaseMarkers();
    GameData::Clear();
    delete ValueTable::instance;
    delete StringTable::instance;
    delete PlayerProfiles::instance;
  }

  Harness h;
  TempSaveFolder saves;
  FakeHud hud;
};

std::string LevelName(const ::testing::TestParamInfo<int>& info) { return ShippedLevelName(info.param); }

}  // namespace

TEST_P(LevelPlayerTest, PlaysTheLevelToItsEnd) {
  StageNum = GetParam() / 100;
  LevelNum = GetParam() % 100;
  GameLogicInstance.Enter();
  ASSERT_FALSE(LevelInstance.Objects.empty()) << "the level did not load";
  ASSERT_TRUE(hud.briefingShown);

  const LevelRun run = PlayLevel(hud);
  std::printf("%s\n", run.Summary().c_str());
  ASSERT_TRUE(run.finished) << run.Summary() << "\n" << run.trouble;
  if (LevelInstance.GameMode == ModeObjectives || LevelInstance.GameMode == ModeQuest) {
    EXPECT_FALSE(run.lost) << run.Summary();
    EXPECT_LE(run.secondsUsed, LevelInstance.LevelTime) << run.Summary();
  }
  // The walkers' game lasts its whole time unless a walker gets through; the
  // player lets none through and earns the best grade (it earned none).
  if (LevelInstance.GameMode == ModeWalkers) {
    EXPECT_GE(run.secondsUsed, LevelInstance.LevelTime) << run.Summary();
    EXPECT_EQ(LevelInstance.Difficulty, 2) << run.Summary();
  }
}

// What a level can show is loaded behind its briefing, also when the level
// follows another and the screen has unloaded its textures as it does then:
// every sheet its workers walk, carry and work in, the markers' sheets, the
// speakers of its messages and the working sheets of its animated objects
// have their textures when the briefing opens, so that no frame of play
// stops to decode one.
TEST_P(LevelPlayerTest, LoadsWhatPlayCanShowBehindTheBriefing) {
  TextureManager::instance->SetGroupMode();
  StageNum = GetParam() / 100;
  LevelNum = GetParam() % 100;
  GameLogicInstance.Enter();
  TextureManager::instance->UnloadGroup();
  GameLogicInstance.Enter();
  ASSERT_TRUE(hud.briefingShown);
  std::vector<std::string> sprites{"selection", "queue", "resp_timer"};
  for (const AnimRecord& anim : WorkerAnims) sprites.push_back(anim.sprite);
  for (int type = 1; type < kWorkerTypeCount; ++type) {
    if (!LevelInstance.StartNodes[type]) continue;
    sprites.push_back(SpecialWorkerAnims[2 * type].sprite);
    sprites.push_back(SpecialWorkerAnims[2 * type + 1].sprite);
  }
  for (const DialogPicRecord& speaker : DialogPicTable) {
    sprites.push_back(speaker.picture + "_head");
    sprites.push_back(speaker.picture + "_figure");
  }
  for (const LevelObject* o : LevelInstance.Objects) {
    const std::string working = o->Tex + "_a";
    if (o->Has(FlagAnimated) && SpriteAtlas::instance->GetTextureName(working) != working) sprites.push_back(working);
  }
  for (const std::string& sprite : sprites) {
    const std::string name = SpriteAtlas::instance->GetTextureName(sprite);
    const Texture* texture = TextureManager::instance->Find(name.c_str());
    EXPECT_TRUE(texture && texture->handle != 0 && !texture->Has(TextureFlag::Unloaded))
        << sprite << " on " << name << " is not loaded";
  }
}

INSTANTIATE_TEST_SUITE_P(Shipped, LevelPlayerTest, ::testing::ValuesIn(kShippedLevels), LevelName);

// Every shipped level with a storage shed, played by the rule: the bonus a
// delivery gets from the shed that stands is, in every frame, what a
// continue works out from it; and continued just after the bonus rose (the
// shed raised by a worker, or upgraded), the level keeps it.
class StorageChainTest : public LevelPlayerTest {};

TEST_P(StorageChainTest, TheShedsYieldBonusHoldsOnContinue) {
  GameLogic& logic = GameLogicInstance;
  StageNum = GetParam() / 100;
  LevelNum = GetParam() % 100;
  logic.Enter();
  ASSERT_FALSE(LevelInstance.Objects.empty()) << "the level did not load";
  int32_t bonus = logic.state.YieldBonus;
  int continues = 0;
  const LevelRun run = PlayLevel(hud, [&] {
    for (const LevelObject* b : LevelInstance.Objects) {
      const BuildingRecord* record = b->Record.Building();
      if (b->Class != ClassBuilding || !record || record->kind != BuildingRecord::KindStorage) continue;
      const LevelObject* plot = FindPlotOf(b);
      if (b->Has(FlagHidden) || b->Has(FlagBusy) || (plot && plot->Has(FlagBusy))) continue;
      EXPECT_EQ(StorageYieldBonus(b), logic.state.YieldBonus) << "shed " << b->ObjID;
    }
    if (logic.state.YieldBonus != bonus && !logic.ResultComputed && logic.EndTimer < 0) {
      bonus = logic.state.YieldBonus;
      EXPECT_TRUE(SaveAndContinue(hud));
      EXPECT_EQ(logic.state.YieldBonus, bonus) << "continued";
      ++continues;
    }
    return !HasFailure();
  });
  std::printf("%s, %d continues\n", run.Summary().c_str(), continues);
  EXPECT_TRUE(run.finished) << run.Summary() << "\n" << run.trouble;
}

// The levels whose chains hold a storage shed: standing from the start
// (1-5, 3-5, 4-9, 4-10) or raised from its plot (1-8, 2-3, 3-4, 3-9, 4-7).
constexpr int kStorageLevels[] = {105, 108, 203, 304, 305, 309, 407, 409, 410};
INSTANTIATE_TEST_SUITE_P(Shipped, StorageChainTest, ::testing::ValuesIn(kStorageLevels), LevelName);

// Levels through the in-game screen itself, on the 4:3 screen, where the
// HUD leaves the least room: the program booted to its menu, the level
// entered as the map enters it, its briefing closed by its button and its
// start overlay by the first click, then played by the same rule to its
// result dialogs, clicking only what shows outside the HUD's controls. Here
// income is paid and the bonus buttons stand where they stand in play.
class LevelPlayerScreenTest : public ::testing::TestWithParam<int> {};

TEST_P(LevelPlayerScreenTest, WinsThroughTheBriefingAndTheStartOverlay) {
  AppDriver driver(OLVANI_RUN_DIR "/");
  driver.gameDataLoader = &LoadGameData;
  ASSERT_TRUE(driver.BootOnMenu());
  driver.RunUntilIdle();
  driver.tickMs = 100;
  StageNum = GetParam() / 100;
  LevelNum = GetParam() % 100;
  driver.app().SetMode(ModeGameInstance);
  driver.RunUntilIdle();
  ASSERT_EQ(driver.Current(), ModeGameInstance);
  ASSERT_NE(driver.Find(CmdBriefingClosed), nullptr) << "no briefing";

  const LevelRun run = PlayOnScreen(driver);
  std::printf("on the screen: %s\n", run.Summary().c_str());
  ASSERT_TRUE(run.finished) << run.Summary() << "\n" << run.trouble;
  EXPECT_FALSE(run.lost) << run.Summary();
  EXPECT_LE(run.secondsUsed, LevelInstance.LevelTime) << run.Summary();
}

INSTANTIATE_TEST_SUITE_P(Shipped, LevelPlayerScreenTest, ::testing::ValuesIn(kShippedLevels), LevelName);

namespace {

// What the in-game screen can show once a level plays, each shown and drawn
// for a frame.
struct PlayShowing {
  std::string what;
  std::function<void(ModeGame&)> show;
};

std::vector<PlayShowing> WhatPlayCanShow() {
  std::vector<PlayShowing> all;
  for (int32_t n = 0; n < kAchievementCount; ++n) {
    all.push_back({"the announcement of achievement " + std::to_string(n + 1), [n](ModeGame& screen) {
                     screen.TrophyQueue.assign(1, n);
                     screen.ShowNextTrophy();
                   }});
  }
  for (int grade = 0; grade < 3; ++grade) {
    all.push_back({"the win dialog at grade " + std::to_string(grade), [grade](ModeGame& screen) {
                     LevelInstance.Difficulty = grade;
                     screen.ShowWinTexts(1, u"crystals", u"quest", u"score ", 100);
                     screen.ShowResults();
                   }});
  }
  all.push_back({"the loss dialog", [](ModeGame& screen) {
                   GameLogicInstance.Lost = true;
                   screen.ShowResults();
                   GameLogicInstance.Lost = false;
                 }});
  all.push_back({"the in-game menu", [](ModeGame& screen) { screen.OpenMenu(); }});
  all.push_back({"the settings", [](ModeGame& screen) { screen.OnCommand(CmdSettings); }});
  for (const DialogPicRecord& speaker : DialogPicTable) {
    for (int32_t placement : {0, 4}) {
      const DialogRecord message{1, speaker.id, placement};
      all.push_back({(placement ? "a character dialog of " : "a message of ") + speaker.picture,
                     [message](ModeGame& screen) { screen.ShowMessage(message); }});
    }
  }
  all.push_back({"the hint", [](ModeGame& screen) { screen.ShowHint(u"hint", ObjectBox()); }});
  all.push_back({"a work bar and the command icons", [](ModeGame& screen) {
                   const LevelObject* object = LevelInstance.Objects[0];
                   screen.ShowWorkProgress(object->ID, 5, object->Centre());
                   screen.ShowCommandIcon(true, object->Centre(), object->ID);
                   screen.ShowCommandIcon(false, object->Centre(), object->ID + 1);
                 }});
  return all;
}

}  // namespace

// A picture that play shows is loaded behind the briefing, with the level's
// other pictures, also when the level follows another and the screen has
// unloaded its textures as it does then: once the briefing shows, no dialog,
// message or pop-up of play makes a texture in the frame that first draws it
// (a decode of several milliseconds in a frame of play).
TEST(LevelPicturesScreenTest, NothingPlayShowsIsDecodedAfterTheBriefing) {
  AppDriver driver(OLVANI_RUN_DIR "/");
  driver.gameDataLoader = &LoadGameData;
  ASSERT_TRUE(driver.BootOnMenu());
  driver.RunUntilIdle();
  ModeGame& screen = ModeGameScreen;
  const std::vector<PlayShowing> showings = WhatPlayCanShow();
  for (int shipped : kShippedLevels) {
    SCOPED_TRACE("level " + std::to_string(shipped / 100) + "-" + std::to_string(shipped % 100));
    TextureManager::instance->UnloadGroup();
    StageNum = shipped / 100;
    LevelNum = shipped % 100;
    driver.app().SetMode(ModeGameInstance);
    driver.RunUntilIdle();
    ASSERT_EQ(driver.Current(), ModeGameInstance);
    ASSERT_NE(driver.Find(CmdBriefingClosed), nullptr) << "no briefing";
    for (const PlayShowing& showing : showings) {
      const int textures = driver.device->liveTextures;
      showing.show(screen);
      driver.Tick();
      EXPECT_EQ(driver.device->liveTextures, textures) << showing.what << " made a texture";
      screen.ResetHud();
    }
  }
}
