#pragma once
// The in-game screen over the one harness: the shipped text content (game
// data tables, layouts, value and string files, read from the source tree),
// HUD sprites made in memory at sizes the tests know, the test font as the
// three fonts the HUD uses, a real sound manager on the null backend, the
// player's saves in a temporary folder, and the screen loaded and attached to
// the level controller. Levels are level texts of the test's making or the
// shared fixture level. Every test ends with the screen released, so the
// next one starts afresh.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/app.h"
#include "engine/app/input.h"
#include "engine/data/player_profiles.h"
#include "game/level/game_dialogs.h"
#include "game/level/game_logic.h"
#include "game/level/mode_game.h"
#include "game/world/game_data.h"
#include "game/world/level.h"
#include "support/harness.h"
#include "support/save_folder.h"

class ModeGameTest : public ::testing::Test {
 public:
  explicit ModeGameTest(AspectMode mode = 0) : h(mode) {}
  void SetUp() override;
  void TearDown() override;

  // ---- Content ----
  // A UTF-8 "key = text" file written as the UTF-16 string file the game reads.
  void WriteStrings(const std::string& name, const std::string& utf8);
  // The shared fixture level, as written in tests/fixtures/levels/.
  static std::string FixtureLevel();
  // The fixture level with its [Level] lines replaced or added ("Key=value").
  static std::string FixtureLevelWith(const std::vector<std::string>& levelLines, const std::string& extra = "");
  // Writes the text as the level file of StageNum and LevelNum.
  void WriteLevel(const std::string& text);

  // The screen built again with the HUD's pictures at the sizes of the built
  // art, so that each covers on the screen what the player's covers.
  void UseHudPictures();

  // ---- Play ----
  // Enters the screen, which loads and starts the current level.
  void EnterLevel();
  // The briefing closed and the first click made: the level runs.
  void StartPlaying();
  // Frames of the screen: the App's frame time and clock, then Update and
  // Draw, as App::Tick runs them.
  void Frames(int count, float ms = 16);
  // The pointer at (x, y) in screen coordinates, then one event.
  void Send(int event, int param = 0);
  void ClickAt(float x, float y);
  void Key(int key) { Send(InputKeyDown, key); }
  // The sounds and effects asked for since the last call.
  std::vector<std::string> TakeNames();
  bool Heard(const std::string& entry);
  ProgressRecord& Progress() { return PlayerProfiles::instance->progress; }

  Harness h;
  TempSaveFolder saves;
  ModeGame& screen = ModeGameScreen;
  GameLogic& logic = GameLogicInstance;
  std::vector<std::string> boxes;  // message boxes, as "error: text"
};

// The aspect modes of the wide layout.
class ModeGameWideTest : public ModeGameTest {
 public:
  ModeGameWideTest() : ModeGameTest(2) {}
};

bool Contains(const std::vector<std::string>& names, const std::string& entry);
