/*
 * Runs the in-game screen inside the test harness. SetUp copies the shipped content from the
 * source tree into the harness, adds the test font, mounts it, makes the sprites, creates the
 * singletons and loads their tables, fixes the seed and clock, then loads the screen and attaches
 * the controller; TearDown frees all of it again. WriteLevel, EnterLevel and StartPlaying prepare
 * a level, Frames and Send drive it, and TakeNames drains the sounds and effects heard. Message
 * boxes shown during a test land in that test's boxes through a file-level pointer.
 */
#include "mode_game_fixture.h"

#include <filesystem>

#include "engine/data/format.h"
#include "engine/data/random.h"
#include "engine/data/string_table.h"
#include "engine/data/value_table.h"
#include "engine/platform/platform.h"
#include "engine/platform/utf.h"
#include "engine/render/bmf_file.h"
#include "engine/render/font_manager.h"
#include "support/temp_folder.h"
#include "support/test_font.h"
#include "support/texture_fixture.h"
#include "support/utf16_file.h"

namespace {

namespace fs = std::filesystem;

const std::string kSourceContent = std::string(OLVANI_SOURCE_DIR) + "/content/";

// Points at the running test's boxes from SetUp to TearDown; while null, LogBox records nothing.
std::vector<std::string>* boxLog = nullptr;

bool LogBox(const WString& text, bool question) {
  if (boxLog) boxLog->push_back(std::string(question ? "question: " : "error: ") + Utf16ToUtf8(text));
  // Every box, error or question, gets false as its answer.
  return false;
}

// Sprites the screen looks up, at sizes the tests rely on.
struct SpriteSpec {
  const char* name;
  int w, h;
};
const SpriteSpec kSprites[] = {
    {"btn_bonus", 128, 128},     {"progress", 100, 20},        {"upgrarrow", 48, 96},
    {"cmd_ok", 48, 48},          {"cmd_no", 48, 48},           {"free_worker", 32, 40},
    {"hintobj", 64, 64},         {"hintarrow", 64, 64},        {"hintback", 48, 48},
    {"dialog_frame", 96, 96},    {"frame_head", 104, 180},     {"dialog_bubble", 96, 96},
    {"dialog_tail", 48, 48},     {"dialog_btn", 176, 160},     {"black", 8, 8},
    {"pgr_div_s_std", 28, 52},   {"pgr_div_g_std", 28, 52},    {"pgr_div_s_wide", 60, 28},
    {"pgr_div_g_wide", 60, 28},  {"quest_std_1", 112, 64},     {"quest_std_2", 185, 64},
    {"quest_wide_1", 104, 70},   {"quest_wide_2", 104, 132},   {"level_timer", 259, 42},
    {"level_timer_v", 44, 258},  {"round_timer", 192, 192},    {"run_speed", 64, 64},
    {"work_speed", 64, 64},      {"bonus_res", 64, 64},        {"bonus_worker", 64, 64},
    {"add_res", 64, 64},         {"timer_stop", 64, 64},       {"elder_head", 80, 80},
    {"elder_figure", 220, 330},  {"scout_head", 80, 80},       {"scout_figure", 200, 300},
    {"bronze_back", 160, 180},   {"silver_back", 160, 180},    {"gold_back", 160, 180},
    {"icon_mushroom", 64, 64},   {"icon_butterfly", 64, 64},   {"icon_crystal", 64, 64},
    {"ach_11", 128, 128},        {"tree", 55, 75},             {"boulder", 60, 48},
    {"house_1", 90, 80},         {"house_2", 90, 80},          {"house_build", 90, 80},
    {"btn_menu", 64, 256},       {"btn_dlg_s", 168, 208},
};

// The dialog frame of the test: a body and a close button (3) in its
// upper right corner.
const char kBaseDialog[] =
    "[tilepic]\nID=0\nSPR=hintback\nH=10\n\n"
    "[button]\nID=3\nSPR=cmd_no\nW=32\nH=32\nBND=rt\nX=8\nY=8\n";
}  // namespace

void ModeGameTest::SetUp() {
  boxLog = &boxes;
  SetMessageBoxHandler(&LogBox);
  // The shipped text content: tables, layouts and values as they are; the
  // string files as the build writes them.
  for (const auto& entry : fs::recursive_directory_iterator(kSourceContent + "data")) {
    if (!entry.is_regular_file()) continue;
    // Keeps subfolders: a file at data/a/b.txt is written as "a/b.txt".
    const std::string relative = fs::relative(entry.path(), kSourceContent + "data").string();
    h.WriteContent(relative, ReadWholeFile(entry.path().string()));
  }
  for (const auto& entry : fs::directory_iterator(kSourceContent + "strings")) {
    // Only the top level of strings/ is read, and each file is converted to the UTF-16 form the
    // game reads.
    h.WriteContent("strings/" + entry.path().filename().string(), Utf16File(ReadWholeFile(entry.path().string())));
  }
  h.WriteContent("base_dlg.ini", kBaseDialog);
  // The test font as the first three fonts.
  const std::vector<uint8_t> bmf = WriteBmfFile(MakeTestFont());
  // A kTestFontTexture-square image of all-0xFF bytes at 4 bytes per pixel, so every glyph pixel
  // is opaque white.
  const std::vector<uint8_t> glyphs = TestPng(std::vector<uint8_t>(size_t(kTestFontTexture) * kTestFontTexture * 4, 0xFF),
                                              kTestFontTexture, kTestFontTexture);
  for (int n = 1; n <= 3; ++n) h.WriteContent(Format("fonts/font%d.bmf", n), std::string(bmf.begin(), bmf.end()));
  h.WriteContent(std::string("fonts/") + kTestFontTextureName + ".png", std::string(glyphs.begin(), glyphs.end()));
  h.StartSound();
  // Everything written above is mounted at once; WriteLevel mounts again after each later write.
  h.Mount();
  for (const SpriteSpec& s : kSprites) h.MakeSprite(s.name, s.w, s.h);
  PlayerProfiles::Create();
  StringTable::Create();
  ValueTable::Create();
  FontManager::Create();
  GameData::Clear();
  // ASSERT_TRUE returns from SetUp at the first failure, so the steps after it are skipped.
  ASSERT_TRUE(LoadGameData());
  ASSERT_TRUE(StringTable::instance->Load("strings.txt"));
  ASSERT_TRUE(ValueTable::instance->Load("fonts.txt"));
  // Its result is not asserted, so the test goes on whether this file loads or not.
  StringTable::instance->Load("achivements.txt");
  for (int n = 1; n <= 3; ++n) ASSERT_TRUE(FontManager::instance->LoadFont(Format("font%d", n)));
  StageNum = 1;
  LevelNum = 1;
  // A fixed seed and clock make every run draw the same random numbers and start at the same time.
  SeedRand(1);
  App::instance->frameMs = 16;
  App::instance->lastTime = 100000;
  ASSERT_TRUE(screen.Load());
  logic.Attach(&screen);
  // Drops the sounds asked for while loading, so Heard sees only those of the test itself.
  TakeNames();
}

void ModeGameTest::TearDown() {
  // The current mode is cleared before the screen is released.
  App::instance->current = nullptr;
  screen.Release();
  logic.ResumeSavedGame = false;
  GameData::Clear();
  delete FontManager::instance;
  delete ValueTable::instance;
  delete StringTable::instance;
  delete PlayerProfiles::instance;
  SetMessageBoxHandler(nullptr);
  boxLog = nullptr;
}

void ModeGameTest::UseHudPictures() {
  const SpriteSpec pictures[] = {{"hud_res_panel", 500, 76},  {"hud_timer_std", 340, 62},   {"hud_timer_wide", 40, 200},
                                 {"hud_crystals", 150, 46},   {"bonus_back_std", 248, 72},  {"bonus_back_wide", 80, 256},
                                 {"btn_briefing", 64, 256},   {"hud_missing", 64, 64}};
  // The screen is released and loaded again to take up the new sprites, and the controller is
  // attached to the reloaded screen.
  screen.Release();
  for (const SpriteSpec& p : pictures) h.MakeSprite(p.name, p.w, p.h);
  ASSERT_TRUE(screen.Load());
  logic.Attach(&screen);
}

void ModeGameTest::WriteStrings(const std::string& name, const std::string& utf8) {
  h.WriteContent("strings/" + name, Utf16File(utf8));
}

std::string ModeGameTest::FixtureLevel() {
  return ReadWholeFile(std::string(OLVANI_SOURCE_DIR) + "/tests/fixtures/levels/lvl_fixture.dat");
}

std::string ModeGameTest::FixtureLevelWith(const std::vector<std::string>& levelLines, const std::string& extra) {
  std::string text = FixtureLevel();
  // Adding 8, the length of "[Level]\n", gives the offset of the first line in that section.
  const size_t level = text.find("[Level]\n") + 8;
  for (const std::string& line : levelLines) {
    const std::string key = line.substr(0, line.find('=') + 1);
    // The search starts at the newline ending the header, so the first key also matches "\n" +
    // key; for "Time=5" the key is "Time=".
    const size_t at = text.find("\n" + key, level - 1);
    // Only a match before the first [Object] is replaced; a key not found there is inserted right
    // after the header.
    if (at != std::string::npos && at < text.find("[Object]")) {
      const size_t end = text.find('\n', at + 1);
      // Replaces the old line's text and keeps its newline.
      text.replace(at + 1, end - at - 1, line);
    } else {
      text.insert(level, line + "\n");
    }
  }
  return text + extra;
}

void ModeGameTest::WriteLevel(const std::string& text) {
  // For stage 1, level 1 the name is "lvl_01_01.dat".
  h.WriteContent(Format("lvl_%02d_%02d.dat", StageNum, LevelNum), text);
  h.Mount();
}

void ModeGameTest::EnterLevel() {
  App::instance->current = &screen;
  screen.Enter();
  // Clearing the fade lets input and frames act at once, without waiting for a fade-in.
  App::instance->fadeKind = FadeNone;
}

void ModeGameTest::StartPlaying() {
  Frames(1);
  screen.OnCommand(CmdBriefingClosed);
  Frames(1);
  ClickAt(0, 300);
  Frames(1);
}

void ModeGameTest::Frames(int count, float ms) {
  App& app = *App::instance;
  for (int i = 0; i < count; ++i) {
    app.frameMs = ms;
    // The clock gains whole milliseconds only: 16.7 ms adds 16.
    app.lastTime += static_cast<uint32_t>(ms);
    screen.Update();
    // Capture restarts before each Draw, so the harness holds the quads of the last frame only.
    h.StartCapture();
    screen.Draw();
  }
}

void ModeGameTest::Send(int event, int param) {
  // The press is recorded with the App first, so the screen gets the event just as in the running
  // game.
  event = App::instance->NotePress(event, true);  // as App::OnInput hands presses over
  screen.OnInput(event, param);
}

void ModeGameTest::ClickAt(float x, float y) {
  h.SetPointer(x, y);
  Send(InputMouseMove);
  Send(InputLButtonDown);
  Send(InputLButtonUp);
}

std::vector<std::string> ModeGameTest::TakeNames() {
  std::vector<std::string> names;
  // Swapping leaves h.names empty, so each call returns only what came after the previous one.
  names.swap(h.names);
  return names;
}

bool ModeGameTest::Heard(const std::string& entry) { return Contains(TakeNames(), entry); }
