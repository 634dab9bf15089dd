// The sweep of the numbers from data: every number a reader takes from the
// game data tables, the value files and the level text (shipped levels and
// the player's saved level) is set to the ends of what that reader accepts
// (and to no number and the infinities for floats), and shipped levels are
// played with it on the in-game screen by the test player: a worker level
// from its start, the same level continued from a save made well into it and
// played to its end, and the two click games to their end. In the sanitizer
// build any overflow, bad shift or bad access ends the test there; beyond
// that, the level either plays (every sprite frame it shows lies on its
// sheet, every text has a size) or is refused with a reason that names the
// key. The keys come from the readers' own lists (LevelTextKeys, GameTables)
// and, for the value files, which have none, from the shipped files
// themselves (every number of a file at once), so that a key added later is
// swept too. Each case prints its name first, so that a run that a sanitizer
// ends says where.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "engine/data/constants.h"
#include "engine/data/format.h"
#include "engine/data/player_profiles.h"
#include "engine/data/value_table.h"
#include "game/world/game_data.h"
#include "game/world/level_text.h"
#include "gui/gui_button.h"
#include "gui/gui_dialog.h"
#include "gui/gui_progress_bar.h"
#include "gui/layout_section.h"
#include "mode_game_fixture.h"
#include "support/level_player.h"
#include "support/temp_folder.h"

namespace {

const std::string kSourceData = std::string(OLVANI_SOURCE_DIR) + "/content/data/";

// The ends of what a reader of ints accepts, and of floats: the float ones
// as texts, as a file would hold them.
const std::vector<std::string> kIntEnds = {"-2147483648", "2147483647"};
const std::vector<std::string> kHexEnds = {"0", "FFFFFFFF"};
const std::vector<std::string> kFloatEnds = {"-3.4028235e38", "3.4028235e38", "nan", "inf", "-inf"};
// A value file's numbers are floats that some readers truncate to ints.
const std::vector<std::string> kValueEnds = {"-3.4028235e38", "3.4028235e38", "nan", "inf", "-inf", "-2147483648",
                                             "2147483647"};

// The levels played: a worker level with every kind of building, special
// workers, hiring, fire, a storage shed and a message chain; the pop-up game;
// the walkers' game.
constexpr int kWorkerLevel = 410;
constexpr int kPopUpLevel = 111;
constexpr int kWalkersLevel = 211;

std::string ShippedLevel(int level) {
  return ReadWholeFile(Format("%s/content/levels/lvl_%02d_%02d.dat", OLVANI_RUN_DIR, level / 100, level % 100));
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t at = 0;
  while (at < text.size()) {
    const size_t end = text.find('\n', at);
    lines.push_back(text.substr(at, end == std::string::npos ? std::string::npos : end - at));
    if (end == std::string::npos) break;
    at = end + 1;
  }
  return lines;
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

// The numbers of a list value "(1,2,3)", or of a single one.
std::vector<std::string> Items(const std::string& value) {
  std::vector<std::string> items;
  std::string item;
  for (char c : value + ",") {
    if (c == '(' || c == ')' || c == ' ') continue;
    if (c == ',') {
      if (!item.empty()) items.push_back(item);
      item.clear();
    } else {
      item += c;
    }
  }
  return items;
}

// The value with the item at place set (every item when place is -1); a
// list of places items (or one, for a list as long as written).
std::string WithItem(const std::string& value, int places, int place, const std::string& to) {
  std::vector<std::string> items = Items(value);
  if (places > 0 && static_cast<int>(items.size()) < places) items.resize(static_cast<size_t>(places), "0");
  if (items.empty()) items.push_back(to);
  for (size_t k = 0; k < items.size(); ++k) {
    if (place < 0 || static_cast<int>(k) == place) items[k] = to;
  }
  if (places == 1) return items[0];
  std::string out = "(";
  for (size_t k = 0; k < items.size(); ++k) out += (k ? "," : "") + items[k];
  return out + ")";
}

bool InSection(const LevelTextKey& key, const std::string& section) {
  const std::string wanted = key.section;
  return section == wanted || (wanted == "Object" && section == "Worker");
}

// The level text with the key set in every section it belongs to; a HUD
// section that the text lacks is added, holding the key alone.
std::string WithLevelKey(const std::string& text, const LevelTextKey& key, int place, const std::string& to) {
  std::vector<std::string> lines = Lines(text);
  std::vector<std::string> out;
  std::string section;
  bool found = false;   // in the section being read
  bool matched = false;  // some section of the key
  auto close = [&] {
    if (InSection(key, section) && !found) out.push_back(std::string(key.name) + "=" + WithItem("", key.places, place, to));
  };
  for (const std::string& line : lines) {
    if (!line.empty() && line[0] == '[') {
      close();
      section = line.substr(1, line.find(']') - 1);
      found = false;
      matched = matched || InSection(key, section);
    } else if (InSection(key, section) && line.rfind(std::string(key.name) + "=", 0) == 0) {
      const std::string value = line.substr(std::string(key.name).size() + 1);
      out.push_back(std::string(key.name) + "=" + WithItem(value, key.places, place, to));
      found = true;
      continue;
    }
    out.push_back(line);
  }
  close();
  EXPECT_TRUE(matched) << "no [" << key.section << "] to set " << key.name << " in";
  return Joined(out);
}

// The first section of the name in the text, header and keys.
std::string SectionOf(const std::string& text, const std::string& name) {
  const size_t at = text.find("\n[" + name + "]\n");
  if (at == std::string::npos) return "";
  const size_t end = text.find("\n[", at + 1);
  return text.substr(at, end == std::string::npos ? std::string::npos : end - at) + "\n";
}

// A table with the numbers of one column set: to low, to high, or to each
// in turn record by record (so that one stage of a chain holds the one end
// and the next the other).
std::string WithColumn(const std::string& text, const GameTable& table, size_t column, int variant) {
  TableTokens tokens;
  SplitTableTokens(text, tokens);
  const size_t columns = table.columns.size();
  std::string out;
  for (size_t record = 0; (record + 1) * columns <= tokens.size(); ++record) {
    for (size_t c = 0; c < columns; ++c) {
      std::string token = tokens[record * columns + c];
      if (c == column) token = kIntEnds[variant < 2 ? variant : record % 2];
      out += token + (c + 1 < columns ? " " : "\n");
    }
  }
  return out;
}

// A value file with every number set to one text.
std::string WithEveryValue(const std::string& text, const std::string& to) {
  std::vector<std::string> lines = Lines(text);
  for (std::string& line : lines) {
    const size_t equals = line.find('=');
    if (line.empty() || line[0] == ';' || equals == std::string::npos) continue;
    const std::string key = line.substr(0, equals);
    const std::string value = line.substr(equals + 1);
    // Pairs such as "(60, -8)" keep their shape.
    std::string set;
    if (value.find('(') != std::string::npos) {
      set = " (" + to + ", " + to + ")";
    } else {
      set = " " + to;
    }
    line = key + "=" + set;
  }
  return Joined(lines);
}

class NumberSweep : public ModeGameTest {
 protected:
  void SetUp() override {
    ModeGameTest::SetUp();
    // Every picture the levels name, so that their goals show in the
    // briefing and are saved with the level.
    for (int level : {kWorkerLevel, kPopUpLevel, kWalkersLevel}) {
      for (const std::string& line : Lines(ShippedLevel(level))) {
        if (line.rfind("Tex=", 0) == 0 && line.size() > 4) h.MakeSprite(line.substr(4), 64, 64);
      }
    }
    PrepareThePlayer();
    savedLevel_ = MakeSavedLevel();
    // The saved level holds a section of every kind its HUD writes.
    for (const char* section : {"Upgrade", "Obstacle", "Bonus", "Trophy", "Objective"}) {
      ASSERT_NE(SectionOf(savedLevel_, section), "") << "the saved level has no [" << section << "]";
    }
  }

  // A player who has bought the market's help and can pay for every bonus.
  void PrepareThePlayer() {
    ProgressRecord& p = Progress();
    for (int item = 1; item <= 4; ++item) *p.MarketLevel(2, item) = 3;
    *p.MarketLevel(1, 1) = 3;
    *p.MarketLevel(1, 2) = 1;
    p.crystals = 1000000;
    p.Save();
  }

  // The level's file holds the text.
  void WriteLevelOf(int level, const std::string& text) {
    StageNum = level / 100;
    LevelNum = level % 100;
    WriteLevel(text);
  }
  void Enter(int level) {
    StageNum = level / 100;
    LevelNum = level % 100;
    boxes.clear();
    App::instance->pending = nullptr;
    EnterLevel();
    App::instance->pending = nullptr;
  }

  // The worker level played unchanged for a while and saved, bonuses
  // running: the continue of the sweep's saved-level cases.
  std::string MakeSavedLevel() {
    WriteLevelOf(kWorkerLevel, ShippedLevel(kWorkerLevel));
    Enter(kWorkerLevel);
    PlayOnScreen(Host(), 300);
    // Upgrades under way too, paid by the cheat's resources.
    logic.AddResources(100);
    for (LevelObject* o : LevelInstance.Objects) {
      if (o->Class == ClassBuilding && !o->Has(FlagHidden)) logic.StartUpgrade(o);
    }
    BuyEveryBonus();
    PlayOnScreen(Host(), 30);
    logic.SaveGame();
    std::vector<uint8_t> text;
    EXPECT_TRUE(ReadSavedGame(text));
    Leave();
    return std::string(text.begin(), text.end());
  }

  // The screen over the harness, as the test player drives it: a click is
  // a press, a frame, a release and a frame, as the App driver makes one.
  ScreenHost Host() {
    ScreenHost host;
    host.tick = [this] { Frame(); };
    host.moveTo = [this](Point p) {
      h.SetPointer(p.x, p.y);
      Send(InputMouseMove);
    };
    host.clickAt = [this, host](Point p) {
      // As the App driver clicks: once what just came up takes presses.
      for (int i = 0; i < 100 && !TakesPressesNow(screen.controls); ++i) Frame();
      host.moveTo(p);
      Send(InputLButtonDown);
      Frame();
      Send(InputLButtonUp);
      Frame();
    };
    host.click = [this, host](int id) {
      const GUIControl* c = FindOnScreen(screen.controls, id);
      if (c) host.clickAt(c->GetCenter());
      return c != nullptr;
    };
    return host;
  }

  // One frame of 100 ms, drawn one time in eight, and what it shows lies on
  // its sheets.
  void Frame() {
    App& app = *App::instance;
    app.frameMs = 100;
    app.lastTime += 100;
    screen.Update();
    if (++frames_ % 8 == 0) {
      h.StartCapture();
      screen.Draw();
    }
    for (const GUIControlList* list : {&screen.controls, &screen.HudControls, &screen.WorldControls}) {
      if (!TextSizesHold(*list)) return;
    }
    for (const LevelObjectList* list : {&LevelInstance.Objects, &LevelInstance.Workers}) {
      for (const LevelObject* o : *list) {
        if (!o->Anim || o->Has(FlagHidden)) continue;
        const SpriteAnim& a = *o->Anim;
        const int32_t cells = a.Columns * a.Rows;
        if (a.Frame < 0 || a.Frame >= cells || a.FirstFrame < 0 || a.End() > cells) {
          ADD_FAILURE() << "object " << o->ID << " (" << o->Tex << ") shows frame " << a.Frame << " of "
                        << a.FirstFrame << ".." << a.End() << " on a sheet of " << cells;
          return;
        }
      }
    }
  }

  // Every text of the list and of its dialogs has a size the layout rules
  // allow (a changer may grow it for a moment).
  bool TextSizesHold(const GUIControlList& list) {
    for (const GUIControl* c : list.controls) {
      if (!std::isfinite(c->fontSize) || std::fabs(c->fontSize) > 2 * kLayoutLimit) {
        ADD_FAILURE() << "a control of id " << c->id << " has the text size " << c->fontSize;
        return false;
      }
      if (c->type == GUIControlType::Dialog && !TextSizesHold(static_cast<const GUIDialog*>(c)->controls)) return false;
    }
    return true;
  }

  // The cheat that adds resources, typed as a player types it; it shows the
  // info line too.
  void TypeTheResourceCheat() {
    App& app = *App::instance;
    app.cheatMode = true;
    for (char c : std::string("res")) app.OnInput(InputChar, c);
    app.cheatMode = false;
  }

  void BuyEveryBonus() {
    for (int i = 0; i < kHudBonusCount; ++i) {
      const GUIButton* b = screen.bonusButtons[i];
      if (Shown(b) && b->enabled) screen.OnCommand(CmdBonusFirst + i);
    }
  }

  // The level ends now: a worker level as won with its quest, a click game
  // by its timer; then the end phase runs to the result dialogs.
  void EndTheLevel() {
    Progress().crystals = INT32_MAX;  // a win adds to all a player can hold
    if (LevelInstance.GameMode <= ModeQuest) {
      logic.SetResult(LevelWonWithQuest);
    } else if (screen.levelTimer) {
      screen.levelTimer->Advance(screen.levelTimer->current + 1);
    }
    // The workers hurry home, and once the result is in a click opens the
    // dialogs, as a player's does.
    logic.WorkerSpeedScale = 8;
    for (int frame = 0; frame < 1500 && !logic.ResultShown; ++frame) {
      Frame();
      if (logic.ResultComputed && logic.EndTimer > 0) Send(InputLButtonDown);
    }
    for (int frame = 0; frame < 12; ++frame) Frame();
  }

  // The next level starts afresh: the screen resets its HUD at every load.
  void Leave() {
    logic.WorkerSpeedScale = 1;
    App::instance->pending = nullptr;
    App::instance->current = &screen;
    PrepareThePlayer();
  }
  // The screen made again, for sizes and offsets it reads as it loads.
  void Reload() {
    screen.Release();
    ASSERT_TRUE(screen.Load());
    logic.Attach(&screen);
    Leave();
  }

  // Plays the level entered (or says why it was refused): frames of play by
  // the test player, the bonuses bought, then its end.
  void PlayEntered(const std::string& what, const std::string& key, int frames, bool toTheEnd) {
    if (LevelInstance.Objects.empty()) {
      ASSERT_EQ(boxes.size(), 1u) << what << ": refused without one reason";
      EXPECT_NE(boxes[0].find(key), std::string::npos) << what << ": the reason does not name " << key << ": "
                                                        << boxes[0];
      Leave();
      return;
    }
    PlayOnScreen(Host(), frames / 2);
    BuyEveryBonus();
    TypeTheResourceCheat();
    PlayOnScreen(Host(), frames / 2);
    if (!HasFailure() && toTheEnd) EndTheLevel();
    Leave();
  }

  void PlayLevelText(const std::string& what, const std::string& key, int level, const std::string& text) {
    std::printf("sweep: %s on %d\n", what.c_str(), level);
    std::fflush(stdout);
    WriteLevelOf(level, text);
    Enter(level);
    // A worker level played afresh shows its start; its end is played on
    // the saved level, which goes on from much further in.
    PlayEntered(what, key, 24, level != kWorkerLevel);
  }

  void PlaySaved(const std::string& what, const std::string& key, const std::string& text) {
    std::printf("sweep: %s on the saved level\n", what.c_str());
    std::fflush(stdout);
    WriteSavedGame(text.data(), static_cast<uint32_t>(text.size()));
    logic.ResumeSavedGame = true;
    Enter(kWorkerLevel);
    PlayEntered(what, key, 40, true);
  }

  // The levels played with the data as it now stands: the worker level
  // afresh and continued, and unless only the worker level's chains of
  // stages tell the ends apart, the click games too.
  void PlayEveryLevel(const std::string& what, bool clickGames = true) {
    for (int level : {kWorkerLevel, kPopUpLevel, kWalkersLevel}) {
      if (clickGames || level == kWorkerLevel) PlayLevelText(what, "", level, ShippedLevel(level));
    }
    PlaySaved(what, "", savedLevel_);
  }

  // Reloads the game data, the value files and the constants from the
  // content folder, as the game's start does.
  void ReloadData() {
    delete ValueTable::instance;
    ValueTable::Create();
    delete Constants::instance;
    h.Mount();
    Constants::Create(nullptr);
    GameData::Clear();
    ASSERT_TRUE(LoadGameData());
    ASSERT_TRUE(ValueTable::instance->Load("fonts.txt"));
    Reload();
  }

  std::string savedLevel_;
  int frames_ = 0;
};

// ---- The level text ----

// Every number of the level text's keys of one section, on the levels
// played and on the saved level.
class LevelKeySweep : public NumberSweep, public ::testing::WithParamInterface<const char*> {};

const std::vector<std::string>& EndsOf(const LevelTextKey& key) {
  return key.kind == LevelTextKey::Float ? kFloatEnds : key.kind == LevelTextKey::Hex ? kHexEnds : kIntEnds;
}

TEST_P(LevelKeySweep, EveryNumberAtTheEndsOfWhatTheReaderTakes) {
  const std::string section = GetParam();
  int swept = 0;
  for (const LevelTextKey& key : LevelTextKeys()) {
    const bool hud = section == "Hud";
    const std::string keySection = key.section;
    const bool isHud = keySection != "Level" && keySection != "Object" && keySection != "Worker";
    if (hud ? !isHud : keySection != section) continue;
    const int places = key.places > 1 ? key.places : 1;
    for (int place = 0; place < places; ++place) {
      for (const std::string& end : EndsOf(key)) {
        const std::string what =
            Format("[%s] %s%s=%s", key.section, key.name, key.places > 1 ? Format(" place %d", place) : "", end);
        const int at = key.places > 1 ? place : -1;
        if (isHud) {
          // A level file may hold the saved level's sections too.
          const std::string text = ShippedLevel(kWorkerLevel) + SectionOf(savedLevel_, keySection);
          PlayLevelText(what, key.name, kWorkerLevel, WithLevelKey(text, key, at, end));
        } else if (keySection != "Worker") {
          // The saved level holds the worker level's objects as they stand
          // in play; a level's start reads its [Level] keys.
          for (int level : {kWorkerLevel, kPopUpLevel, kWalkersLevel}) {
            if (level == kWorkerLevel && keySection == "Object") continue;
            PlayLevelText(what, key.name, level, WithLevelKey(ShippedLevel(level), key, at, end));
          }
        }
        PlaySaved(what, key.name, WithLevelKey(savedLevel_, key, at, end));
        ++swept;
        if (HasFatalFailure()) return;
      }
    }
  }
  EXPECT_GT(swept, 0);
}

INSTANTIATE_TEST_SUITE_P(Sections, LevelKeySweep, ::testing::Values("Level", "Object", "Worker", "Hud"));

// ---- The game data tables ----

class TableSweep : public NumberSweep, public ::testing::WithParamInterface<const char*> {};

TEST_P(TableSweep, EveryColumnAtTheEndsOfWhatTheReaderTakes) {
  const GameTable* table = nullptr;
  for (const GameTable& t : GameTables()) {
    if (std::string(t.file) == GetParam()) table = &t;
  }
  ASSERT_NE(table, nullptr);
  const std::string shipped = ReadWholeFile(kSourceData + table->file);
  for (size_t column = 0; column < table->columns.size(); ++column) {
    if (table->columns[column].text) continue;
    for (int variant = 0; variant < 3; ++variant) {
      const char* ends[] = {"the least", "the most", "each end in turn"};
      const std::string what = Format("%s column %d (%s) at %s", table->file, static_cast<int32_t>(column) + 1,
                                      table->columns[column].name, ends[variant]);
      h.WriteContent(table->file, WithColumn(shipped, *table, column, variant));
      ReloadData();
      PlayEveryLevel(what, variant < 2);
      if (HasFatalFailure()) return;
    }
  }
  h.WriteContent(table->file, shipped);
}

std::vector<const char*> TableFiles() {
  std::vector<const char*> files;
  for (const GameTable& t : GameTables()) files.push_back(t.file);
  return files;
}

std::string FileName(const ::testing::TestParamInfo<const char*>& info) {
  std::string name = info.param;
  for (char& c : name) {
    if (!isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return name;
}

INSTANTIATE_TEST_SUITE_P(Tables, TableSweep, ::testing::ValuesIn(TableFiles()), FileName);

// ---- The value files and the constants ----

class ValueFileSweep : public NumberSweep, public ::testing::WithParamInterface<const char*> {};

TEST_P(ValueFileSweep, EveryValueAtTheEndsOfWhatTheReaderTakes) {
  const std::string file = GetParam();
  const std::string shipped = ReadWholeFile(kSourceData + file);
  for (const std::string& end : kValueEnds) {
    h.WriteContent(file, WithEveryValue(shipped, end));
    ReloadData();
    PlayEveryLevel(Format("every value of %s at %s", file, end));
    if (HasFatalFailure()) return;
  }
  h.WriteContent(file, shipped);
}

INSTANTIATE_TEST_SUITE_P(Files, ValueFileSweep,
                         ::testing::Values("costs.txt", "fonts.txt", "interface.txt", "constants.txt"), FileName);

}  // namespace
