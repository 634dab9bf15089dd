// The sweep of the numbers from data: every number a reader takes from the
// game data tables, the value files and the level text (shipped levels and
// the player's saved level) is set to the ends of what that reader accepts
// (and to no number and the infinities for floats), and shipped levels are
// played with it on the in-game screen by the test player: a worker level
// from its start, the same level continued from a save made well into it and
// played to its end, and the two click games to their end. Each number is
// then either refused, with a reason on stderr that names the file and the
// key, or held: what the game holds of it lies in the range its
// documentation gives (documented_ranges.h), right after the level starts
// and after its play, and in every frame the world holds (workers that move,
// stores of at least nothing, every place a number), every quad drawn has
// its corners at numbers, every sprite frame lies on its sheet and every text
// has a size; no bonus bought adds crystals and no win takes any. A table
// reader that holds a number says so, naming the file and the record. The
// castle's scene, the layouts and the effect files are swept the same way
// on what their readers build. In the sanitizer build any overflow, bad
// shift or bad access ends the test there as well. The keys come from the
// readers' own lists (LevelTextKeys, GameTables) and, for the files that
// have none, from the shipped files themselves, so that a key added later is
// swept too; a key with no documented range fails the sweep. Each case
// prints its name first, so that a run that a sanitizer ends says where.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "documented_ranges.h"
#include "engine/data/constants.h"
#include "engine/data/format.h"
#include "engine/data/ini_file.h"
#include "engine/data/player_profiles.h"
#include "engine/data/value_table.h"
#include "engine/render/effect_manager.h"
#include "game/world/game_data.h"
#include "game/world/level_text.h"
#include "gui/gui_button.h"
#include "gui/gui_dialog.h"
#include "gui/gui_progress_bar.h"
#include "gui/layout_section.h"
#include "gui/message_box.h"
#include "mode_game_fixture.h"
#include "screens/castle_layout.h"
#include "screens/map_rules.h"
#include "screens/market_items.h"
#include "support/level_player.h"
#include "support/temp_folder.h"

namespace {

const std::string kSourceData = std::string(OLVANI_SOURCE_DIR) + "/content/data/";

// The ends of what a reader of ints accepts, and of floats: the float ones
// as texts, as a file would hold them.
const std::vector<std::string> kIntEnds = {"-2147483648", "2147483647"};
const std::vector<std::string> kHexEnds = {"0", "FFFFFFFF"};
const std::vector<std::string> kFloatEnds = {"-3.4028235e38", "3.4028235e38", "nan", "inf", "-inf"};
// The readers of layouts and effects hold a number beyond their range at
// its nearer end, an infinity as any other, and read no number as their
// default: the least, the most and no number take every path they have.
const std::vector<std::string> kHeldEnds = {"-3.4028235e38", "3.4028235e38", "nan"};
// A value file's numbers are floats that some readers truncate to ints.
const std::vector<std::string> kValueEnds = {"-3.4028235e38", "3.4028235e38", "nan", "inf", "-inf", "-2147483648",
                                             "2147483647"};

// The levels played: a worker level with every kind of building, special
// workers, hiring, fire, a storage shed and a message chain; the pop-up game;
// the walkers' game.
constexpr int kWorkerLevel = 410;
constexpr int kPopUpLevel = 111;
constexpr int kWalkersLevel = 211;
// A worker level whose road is built in stages (walking speeds).
constexpr int kRoadLevel = 407;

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
// in turn record by record, starting with the one or the other (so that a
// stage of a chain holds the one end and the next the other, whichever
// stage stands in the level).
std::string WithColumn(const std::string& text, const GameTable& table, size_t column, int variant) {
  TableTokens tokens;
  SplitTableTokens(text, tokens);
  const size_t columns = table.columns.size();
  std::string out;
  for (size_t record = 0; (record + 1) * columns <= tokens.size(); ++record) {
    for (size_t c = 0; c < columns; ++c) {
      std::string token = tokens[record * columns + c];
      if (c == column) token = kIntEnds[variant < 2 ? variant : (record + variant) % 2];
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
    for (int level : {kWorkerLevel, kPopUpLevel, kWalkersLevel, kRoadLevel}) {
      for (const std::string& line : Lines(ShippedLevel(level))) {
        if (line.rfind("Tex=", 0) == 0 && line.size() > 4) h.MakeSprite(line.substr(4), 64, 64);
      }
    }
    PrepareThePlayer();
    savedLevel_ = MakeSavedLevel(kWorkerLevel);
    // The saved level holds a section of every kind its HUD writes.
    for (const char* section : {"Upgrade", "Obstacle", "Bonus", "Trophy", "Objective"}) {
      ASSERT_NE(SectionOf(savedLevel_, section), "") << "the saved level has no [" << section << "]";
    }
  }

  // The level of road stages saved with its road's upgrade under way, for
  // the tables' chains of stages.
  void MakeSavedRoadLevel() {
    // Saved as soon as the player has started the road's upgrade to a stage
    // of walking speed (the level's first, 120 to 121), so that the stage's
    // kind is applied in the play of each case.
    bool underWay = false;
    savedRoads_ = MakeSavedLevel(kRoadLevel, [this, &underWay] {
      for (const LevelObject* o : LevelInstance.Objects) {
        const NextStage stage = FindNextStage(o);
        if (!stage || o->Has(FlagHidden) || stage.record->kind != BuildingRecord::KindSpeed) continue;
        const GUIProgressBar* timer = logic.Hud().FindUpgradeTimer(o->ID);
        if (timer && timer->visible && !timer->finished) underWay = true;
      }
      return underWay;
    });
    ASSERT_TRUE(underWay) << "the player did not start the road's upgrade to a stage of walking speed";
    ASSERT_NE(SectionOf(savedRoads_, "Upgrade"), "") << "the saved level of road stages has no upgrade";
  }

  // The walkers' game saved with walkers under way, whose tasks the reader
  // takes as it takes the workers'.
  void MakeSavedWalkersGame() {
    savedWalkers_ = MakeSavedLevel(kWalkersLevel);
    ASSERT_NE(SectionOf(savedWalkers_, "Worker"), "") << "the saved walkers' game has no walker";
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

  // The level played unchanged for a while and saved, in the worker level
  // bonuses and upgrades running: the continue of the sweep's saved-level
  // cases.
  std::string MakeSavedLevel(int level, const std::function<bool()>& until = nullptr) {
    WriteLevelOf(level, ShippedLevel(level));
    Enter(level);
    PlayOnScreen(Host(), 300, until);
    // Upgrades under way too, each paid by the cheat's resources, as much
    // as the store holds.
    for (LevelObject* o : LevelInstance.Objects) {
      if (o->Class != ClassBuilding || o->Has(FlagHidden)) continue;
      logic.AddResources(100);
      logic.StartUpgrade(o);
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
      if (!DrawnAtNumbers()) return;
    }
    // Said once a case.
    if (const std::string fault = worldHeld_ ? WorldHolds() : ""; !fault.empty()) {
      ADD_FAILURE() << case_.what << ": in play, " << fault;
      worldHeld_ = false;
      return;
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

  // Every corner of every quad drawn is a place on the screen (or far off
  // it), never no number.
  bool DrawnAtNumbers() {
    for (const DrawnQuad& q : h.Quads()) {
      for (const Vertex& v : q.corners) {
        if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.u) || !std::isfinite(v.v)) {
          ADD_FAILURE() << case_.what << ": a quad drawn at " << Describe(q);
          return false;
        }
      }
    }
    return true;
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

  // The upgrades under way come to their last moment, and the next frame
  // ends them as their time would: each stage's table values then take
  // effect.
  void FinishTheUpgrades() {
    for (GUIProgressBar* timer : screen.upgradeTimers) {
      if (!timer || timer->finished) continue;
      const float left = timer->direction > 0 ? timer->total - timer->current : timer->current;
      if (left > 50) timer->Advance(left - 50);
    }
  }

  // The cheat that adds resources, typed as a player types it; it shows the
  // info line too.
  void TypeTheResourceCheat() {
    App& app = *App::instance;
    app.cheatMode = true;
    for (char c : std::string("res")) app.OnInput(InputChar, c);
    app.cheatMode = false;
  }

  // Buying takes crystals or costs nothing, never adds any.
  void BuyEveryBonus() {
    for (int i = 0; i < kHudBonusCount; ++i) {
      const GUIButton* b = screen.bonusButtons[i];
      if (!Shown(b) || !b->enabled) continue;
      const int32_t before = Progress().crystals;
      screen.OnCommand(CmdBonusFirst + i);
      EXPECT_LE(Progress().crystals, before) << case_.what << ": bonus " << i + 1 << " paid the player";
    }
  }

  // The level ends now: a worker level as won with its quest, a click game
  // by its timer; then the end phase runs to the result dialogs.
  void EndTheLevel() {
    Progress().crystals = INT32_MAX;  // a win adds to all a player can hold, and takes nothing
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
    EXPECT_EQ(Progress().crystals, INT32_MAX) << case_.what << ": the level's end took crystals";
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

  // What one case of the sweep sets and expects: the file whose reader
  // takes the number (a level file, the saved level, a table, a value
  // file), the key a refusal names, whether the documented range has the
  // reader refuse it, and the check of what the game holds of it.
  struct Case {
    std::string what;
    std::string key;
    bool mustRefuse = false;
    HeldCheck check;
  };

  // Plays the level entered (or checks why it was refused): the check of
  // what the game holds at the start, frames of play by the test player,
  // the bonuses bought, the check again, then its end. file is what the
  // level's reader names it.
  void PlayEntered(const std::string& file, int frames, bool toTheEnd) {
    const std::string said = testing::internal::GetCapturedStderr();
    if (LevelInstance.Objects.empty()) {
      ExpectRefused(file, said);
      Leave();
      return;
    }
    if (case_.mustRefuse) ADD_FAILURE() << case_.what << ": accepted by " << file << ", outside its documented range";
    ExpectHeld(file, "at the start");
    PlayOnScreen(Host(), frames / 2);
    BuyEveryBonus();
    TypeTheResourceCheat();
    FinishTheUpgrades();
    PlayOnScreen(Host(), frames / 2);
    ExpectHeld(file, "in play");
    if (!HasFailure() && toTheEnd) EndTheLevel();
    Leave();
  }

  // One reason, in a box and on stderr: the line names the file and, after
  // "level refused", the key.
  void ExpectRefused(const std::string& file, const std::string& said) {
    ASSERT_EQ(boxes.size(), 1u) << case_.what << ": refused without one reason";
    EXPECT_NE(boxes[0].find(case_.key), std::string::npos)
        << case_.what << ": the reason does not name " << case_.key << ": " << boxes[0];
    const std::string refused = file + ": level refused: ";
    const size_t at = said.find(refused);
    const size_t end = said.find('\n', at);
    const std::string line = at == std::string::npos ? "" : said.substr(at, end - at);
    EXPECT_NE(line.find(case_.key, refused.size()), std::string::npos)
        << case_.what << ": stderr names no refusal of " << file << " for " << case_.key << ":\n" << said;
  }

  void ExpectHeld(const std::string& file, const char* when) {
    if (!case_.check) return;
    const std::string fault = case_.check();
    EXPECT_EQ(fault, "") << case_.what << ": " << file << " " << when << ": " << fault;
  }

  void PlayLevelText(const Case& c, int level, const std::string& text) {
    case_ = c;
    worldHeld_ = true;
    std::printf("sweep: %s on %d\n", c.what.c_str(), level);
    std::fflush(stdout);
    WriteLevelOf(level, text);
    const std::string file = GetLevelFileName();
    testing::internal::CaptureStderr();
    Enter(level);
    // A worker level played afresh shows its start; its end is played on
    // the saved level, which goes on from much further in.
    PlayEntered(file, 24, level != kWorkerLevel);
  }

  // The saved worker level is played to its end; the others, whose ends the
  // levels afresh play, for a while.
  void PlaySaved(const Case& c, const std::string& text, int level = kWorkerLevel) {
    case_ = c;
    worldHeld_ = true;
    std::printf("sweep: %s on the saved %d\n", c.what.c_str(), level);
    std::fflush(stdout);
    WriteSavedGame(text.data(), static_cast<uint32_t>(text.size()));
    logic.ResumeSavedGame = true;
    testing::internal::CaptureStderr();
    Enter(level);
    PlayEntered(SavedGameFile(), 40, level == kWorkerLevel);
  }

  // The levels played with the data as it now stands: the worker level
  // afresh and continued, and unless only the worker levels' chains of
  // stages tell the ends apart, the click games too, else the level of road
  // stages continued. No level is refused for the data: a refusal must name
  // a key of the level text.
  void PlayEveryLevel(const std::string& what, bool clickGames = true) {
    const Case c{what, "no key of a data file", false, nullptr};
    for (int level : {kWorkerLevel, kPopUpLevel, kWalkersLevel}) {
      if (clickGames || level == kWorkerLevel) PlayLevelText(c, level, ShippedLevel(level));
    }
    PlaySaved(c, savedLevel_);
    if (!clickGames && !savedRoads_.empty()) PlaySaved(c, savedRoads_, kRoadLevel);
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
  std::string savedWalkers_;
  std::string savedRoads_;
  int frames_ = 0;
  Case case_;
  bool worldHeld_ = true;  // no frame of the case has failed WorldHolds yet
};

// ---- The level text ----

// Every number of the level text's keys of one section, on the levels
// played and on the saved level.
class LevelKeySweep : public NumberSweep, public ::testing::WithParamInterface<const char*> {};

const std::vector<std::string>& EndsOf(const LevelTextKey& key) {
  return key.kind == LevelTextKey::Float ? kFloatEnds : key.kind == LevelTextKey::Hex ? kHexEnds : kIntEnds;
}

// The number an end stands for, as the reader takes it.
double EndValue(const LevelTextKey& key, const std::string& end) {
  if (key.kind == LevelTextKey::Hex) return static_cast<double>(std::stoul(end, nullptr, 16));
  return std::strtod(end.c_str(), nullptr);
}

TEST_P(LevelKeySweep, EveryNumberAtTheEndsOfWhatTheReaderTakes) {
  const std::string section = GetParam();
  if (section != "Hud") MakeSavedWalkersGame();
  int swept = 0;
  for (const LevelTextKey& key : LevelTextKeys()) {
    const bool hud = section == "Hud";
    const std::string keySection = key.section;
    const bool isHud = keySection != "Level" && keySection != "Object" && keySection != "Worker";
    if (hud ? !isHud : keySection != section) continue;
    const DocumentedLevelKey* documented = FindDocumentedLevelKey(key);
    ASSERT_NE(documented, nullptr) << "[" << key.section << "] " << key.name << " has no documented range";
    const int places = key.places > 1 ? key.places : 1;
    for (int place = 0; place < places; ++place) {
      for (const std::string& end : EndsOf(key)) {
        const std::string what =
            Format("[%s] %s%s=%s", key.section, key.name, key.places > 1 ? Format(" place %d", place) : "", end);
        const Case c{what, key.name, documented->Refuses(place, EndValue(key, end)), documented->check};
        Case inFile = c;
        inFile.mustRefuse = c.mustRefuse && !documented->savedOnly;
        const int at = key.places > 1 ? place : -1;
        if (isHud) {
          // A level file may hold the saved level's sections too.
          const std::string text = ShippedLevel(kWorkerLevel) + SectionOf(savedLevel_, keySection);
          PlayLevelText(inFile, kWorkerLevel, WithLevelKey(text, key, at, end));
        } else if (keySection != "Worker") {
          // The saved level holds the worker level's objects as they stand
          // in play; a level's start reads its [Level] keys.
          for (int level : {kWorkerLevel, kPopUpLevel, kWalkersLevel}) {
            if (level == kWorkerLevel && keySection == "Object") continue;
            PlayLevelText(inFile, level, WithLevelKey(ShippedLevel(level), key, at, end));
          }
        }
        PlaySaved(c, WithLevelKey(savedLevel_, key, at, end));
        if (!isHud) PlaySaved(c, WithLevelKey(savedWalkers_, key, at, end), kWalkersLevel);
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

// What the game holds of a column as the tables load: within the range
// content/tables.md gives it, and a number the reader changed is said on
// stderr, naming the file and the record.
void ExpectColumnHeld(const GameTable& table, size_t column, const std::string& written, const std::string& said,
                      const std::string& what) {
  TableTokens tokens;
  SplitTableTokens(written, tokens);
  DocumentedColumn range{};
  ASSERT_TRUE(FindDocumentedColumn(table.file, column, range)) << what << ": no documented range";
  const std::vector<std::vector<double>> rows = HeldRecords(table.file, tokens);
  const size_t columns = table.columns.size();
  ASSERT_GT(rows.size(), 0u) << what << ": no record held";
  ASSERT_LE(rows.size() * columns, tokens.size()) << what;
  for (size_t record = 0; record < rows.size(); ++record) {
    const double held = rows[record].at(column);
    if (std::isnan(held)) continue;  // a record the table's rules ignore
    EXPECT_EQ(Outside(Format("record %d", static_cast<int32_t>(record) + 1), held, range.low, range.high), "") << what;
    size_t at = record * columns + column;
    const double value = NextTokenInt(tokens, at);
    at = record * columns;
    const int32_t id = table.columns[0].text ? static_cast<int32_t>(record) + 1 : NextTokenInt(tokens, at);
    // (The particles' offsets are floats.)
    if (held != value && held != static_cast<float>(value)) {
      EXPECT_NE(said.find(Format("%s: record %d: ", table.file, id)), std::string::npos)
          << what << ": record " << id << " holds " << held << " for " << value << " without a word:\n" << said;
    }
  }
}

TEST_P(TableSweep, EveryColumnAtTheEndsOfWhatTheReaderTakes) {
  const GameTable* table = nullptr;
  for (const GameTable& t : GameTables()) {
    if (std::string(t.file) == GetParam()) table = &t;
  }
  ASSERT_NE(table, nullptr);
  MakeSavedRoadLevel();
  const std::string shipped = ReadWholeFile(kSourceData + table->file);
  int swept = 0;
  for (size_t column = 0; column < table->columns.size(); ++column) {
    if (table->columns[column].text) continue;
    for (int variant = 0; variant < 4; ++variant) {
      const char* ends[] = {"the least", "the most", "each end in turn from the least", "each end in turn from the most"};
      const std::string what = Format("%s column %d (%s) at %s", table->file, static_cast<int32_t>(column) + 1,
                                      table->columns[column].name, ends[variant]);
      const std::string written = WithColumn(shipped, *table, column, variant);
      h.WriteContent(table->file, written);
      testing::internal::CaptureStderr();
      ReloadData();
      const std::string said = testing::internal::GetCapturedStderr();
      if (HasFatalFailure()) return;
      ExpectColumnHeld(*table, column, written, said, what);
      PlayEveryLevel(what, variant < 2);
      ++swept;
      if (HasFatalFailure()) return;
    }
  }
  EXPECT_GT(swept, 0);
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

// The keys of a value file, as its lines name them.
std::vector<std::string> ValueKeysOf(const std::string& text) {
  std::vector<std::string> keys;
  for (const std::string& line : Lines(text)) {
    const size_t equals = line.find('=');
    if (line.empty() || line[0] == ';' || equals == std::string::npos) continue;
    std::string key = line.substr(0, equals);
    while (!key.empty() && key.back() == ' ') key.pop_back();
    keys.push_back(key);
  }
  return keys;
}

TEST_P(ValueFileSweep, EveryValueAtTheEndsOfWhatTheReaderTakes) {
  const std::string file = GetParam();
  const std::string shipped = ReadWholeFile(kSourceData + file);
  const std::vector<std::string> keys = ValueKeysOf(shipped);
  ASSERT_GT(keys.size(), 5u);
  HeldCheck check;
  ASSERT_TRUE(FindValueFileCheck(file, keys, check)) << file << " has no documented range";
  for (const std::string& end : kValueEnds) {
    const std::string what = Format("every value of %s at %s", file, end);
    h.WriteContent(file, WithEveryValue(shipped, end));
    ReloadData();
    if (HasFatalFailure()) return;
    const std::string fault = check();
    EXPECT_EQ(fault, "") << what;
    PlayEveryLevel(what);
    if (HasFatalFailure()) return;
  }
  h.WriteContent(file, shipped);
}

INSTANTIATE_TEST_SUITE_P(Files, ValueFileSweep,
                         ::testing::Values("costs.txt", "fonts.txt", "interface.txt", "constants.txt"), FileName);

}  // namespace

// ---- The castle's scene, the layouts and the effect files ----

namespace {

const std::string kSourceEffects = std::string(OLVANI_SOURCE_DIR) + "/content/effects/";
const std::string kSourceLayouts = kSourceData + "layouts/";
// Every number a layout keeps, and where a built control may stand: a
// place, plus a size, plus the half screen an anchor adds.
constexpr double kLayoutNumber = kLayoutLimit;
constexpr double kAnyNumber = std::numeric_limits<double>::infinity();

std::vector<std::string> FilesIn(const std::string& folder, const std::string& extension) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name.size() > extension.size() && name.compare(name.size() - extension.size(), extension.size(), extension) == 0) {
      names.push_back(name);
    }
  }
  std::sort(names.begin(), names.end());
  return names;
}

// The text of an ini file with the key set to value in every section (and
// added to those without it); with `where`, only in the sections it picks
// by their lines, and only where the key stands.
std::string WithIniKey(const std::string& text, const std::function<bool(const std::string&)>& isKey,
                       const std::string& add, const std::string& value) {
  std::vector<std::string> out;
  bool inSection = false, found = false;
  auto close = [&] {
    if (inSection && !found && !add.empty()) out.push_back(add + " = " + value);
  };
  for (const std::string& line : Lines(text)) {
    const size_t equals = line.find('=');
    std::string key = equals == std::string::npos ? "" : line.substr(0, equals);
    while (!key.empty() && key.back() == ' ') key.pop_back();
    if (!line.empty() && line[0] == '[') {
      close();
      inSection = true;
      found = false;
    } else if (!key.empty() && key[0] != ';' && isKey(key)) {
      out.push_back(key + " = " + value);
      found = found || key == add;
      continue;
    }
    out.push_back(line);
  }
  close();
  return Joined(out);
}

// A value of n items, each the end.
std::string Repeated(const std::string& end, int n) {
  std::string value;
  for (int k = 0; k < n; ++k) value += (k ? ", " : "") + end;
  return value;
}

}  // namespace

class SceneSweep : public ModeGameTest {
 protected:
  // Every corner of every quad drawn is a number, and its blend mode one of
  // the renderer's.
  std::string DrawnHolds() {
    for (const DrawnQuad& q : h.Quads()) {
      for (const Vertex& v : q.corners) {
        if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.u) || !std::isfinite(v.v)) {
          return "a quad drawn at " + Describe(q);
        }
      }
      if (q.blend < 0 || q.blend > 5) return Format("a quad drawn in blend mode %d", q.blend);
    }
    return "";
  }
};

// castle_items.ini: the market item of a section (cat, item), the points of
// its pictures and effects (<n>, <n>_p) and the screen widths it is for
// (minw, maxw), each at the ends of what its reader takes, on every screen
// and at every level bought: a section that names no market item is skipped
// with a line that names the file and the keys, and every piece stands
// within a layout's numbers.
TEST_F(SceneSweep, EveryNumberOfTheCastlesSceneAtTheEndsOfWhatTheReaderTakes) {
  const std::string shipped = ReadWholeFile(kSourceData + "castle_items.ini");
  // "<n>" and "<n>_p".
  auto isPoint = [](const std::string& key) {
    const std::string level = key.size() > 2 && key.compare(key.size() - 2, 2, "_p") == 0 ? key.substr(0, key.size() - 2) : key;
    return !level.empty() && std::all_of(level.begin(), level.end(), [](char c) { return isdigit(static_cast<unsigned char>(c)) != 0; });
  };
  struct Kind {
    const char* name;
    std::function<bool(const std::string&)> isKey;
    const char* add;  // a key every section gets
    const std::vector<std::string>& ends;
    int items;
  };
  const std::vector<Kind> kinds = {
      {"cat", [](const std::string& k) { return k == "cat"; }, "cat", kIntEnds, 1},
      {"item", [](const std::string& k) { return k == "item"; }, "item", kIntEnds, 1},
      {"the points", isPoint, "", kHeldEnds, 2},
      {"minw", [](const std::string& k) { return k == "minw"; }, "minw", kFloatEnds, 1},
      {"maxw", [](const std::string& k) { return k == "maxw"; }, "maxw", kFloatEnds, 1},
  };
  int pieces = 0;
  for (const Kind& kind : kinds) {
    for (const std::string& end : kind.ends) {
      const std::string what = Format("castle_items.ini: %s at %s", kind.name, end);
      const std::string text = WithIniKey(shipped, kind.isKey, kind.add, Repeated(end, kind.items));
      IniFile ini(text.data(), static_cast<uint32_t>(text.size()));
      for (AspectMode mode = 0; mode < 5; ++mode) {
        h.SetAspectMode(mode);
        for (int level = 0; level <= kMaxItemLevels; ++level) {
          ProgressRecord progress{};
          progress.Clear();
          for (int c = 1; c <= kMarketCategories; ++c) {
            for (int i = 1; i <= kMarketItems; ++i) *progress.MarketLevel(c, i) = level;
          }
          testing::internal::CaptureStderr();
          const std::vector<CastlePiece> built = BuildCastlePieces(ini, progress);
          const std::string said = testing::internal::GetCapturedStderr();
          // No market item has a category or an item number at an end.
          if (&kind.ends == &kIntEnds) {
            EXPECT_NE(said.find("castle_items.ini: section \"keep\": cat="), std::string::npos)
                << what << ": no line names the file and the keys:\n" << said;
          }
          for (const CastlePiece& p : built) {
            ++pieces;
            EXPECT_EQ(FirstFault({Outside("cat", p.category, 1, kMarketCategories), Outside("item", p.item, 1, kMarketItems),
                             Outside("the picture's x", p.picture.x, -kLayoutNumber, kLayoutNumber),
                             Outside("the picture's y", p.picture.y, -kLayoutNumber, kLayoutNumber),
                             Outside("the effect's x", p.effectPoint.x, -kLayoutNumber, kLayoutNumber),
                             Outside("the effect's y", p.effectPoint.y, -kLayoutNumber, kLayoutNumber)}),
                      "")
                << what << " in aspect mode " << int(mode) << " at level " << level << ": " << p.sprite;
          }
        }
      }
    }
  }
  EXPECT_GT(pieces, 100);
}

namespace {

const std::vector<std::string>& EndsOf(DocumentedLayoutKey::Kind kind) {
  using K = DocumentedLayoutKey;
  return kind == K::Int ? kIntEnds : kind == K::Hex ? kHexEnds : kHeldEnds;
}

bool IsMapButtonFile(const std::string& file) { return file.rfind("map_buttons", 0) == 0; }

// A layout built as the screens build it: a dialog from base_dlg.ini and its
// own file (a message box sized to a text), any other file as a screen's
// list. Updated and drawn with the list or the dialog it is.
class BuiltLayout {
 public:
  explicit BuiltLayout(const std::string& file) {
    if (file == "ok_dlg.ini") {
      dialog_.reset(GUIOkDialog::Create(u"Two words"));
    } else if (file == "yesno_dlg.ini") {
      dialog_.reset(GUIYesNoDialog::Create(u"Two words"));
    } else if (file.find("_dlg.ini") != std::string::npos) {
      dialog_ = std::make_unique<GUIDialog>(0, -300.0f, -200.0f, 600.0f, 400.0f, file.c_str());
    } else {
      list_.LoadLayout(file, true);
    }
  }
  void Update(float ms) {
    if (dialog_) {
      dialog_->Update(ms);
    } else {
      list_.UpdateAll(ms);
    }
  }
  void Draw() {
    if (dialog_) {
      dialog_->Draw();
    } else {
      list_.DrawAll();
    }
  }
  const std::vector<GUIControl*>& Controls() const { return dialog_ ? dialog_->controls.controls : list_.controls; }

 private:
  std::unique_ptr<GUIDialog> dialog_;
  GUIControlList list_;
};

}  // namespace

// Every number key of content/layouts.md at the ends of what its reader
// takes, in every section of every shipped layout (with the flag or key it
// is read with): every control built stands within a layout's reach, every
// text has a layout's size, every button a frame, and what is drawn in a
// second of updates lies at numbers in one of the renderer's blend modes; a
// font that does not exist is named on stderr with the file and the key.
// The map's button lists hold places within a layout's numbers.
TEST_F(SceneSweep, EveryNumberOfTheLayoutsAtTheEndsOfWhatTheReaderTakes) {
  const std::vector<std::string> files = FilesIn(kSourceLayouts, ".ini");
  ASSERT_GE(files.size(), 30u);
  std::map<std::string, std::string> shipped;
  for (const std::string& file : files) {
    shipped[file] = ReadWholeFile(kSourceLayouts + file);
    // Every key of a shipped layout is one the documentation describes.
    for (const std::string& line : Lines(shipped[file])) {
      const size_t equals = line.find('=');
      if (line.empty() || line[0] == ';' || line[0] == '[' || equals == std::string::npos) continue;
      std::string key = line.substr(0, equals);
      while (!key.empty() && key.back() == ' ') key.pop_back();
      const auto& documented = DocumentedLayoutKeys();
      const bool number = std::any_of(documented.begin(), documented.end(),
                                      [&](const DocumentedLayoutKey& k) { return key == k.key; });
      EXPECT_TRUE(number || IsLayoutNameKey(key)) << file << ": " << key << " has no documented kind";
    }
  }
  int controls = 0;
  for (const DocumentedLayoutKey& key : DocumentedLayoutKeys()) {
    const bool list = key.kind == DocumentedLayoutKey::FloatList;
    const std::string with = key.readWith;
    const std::string withKey = with.substr(0, with.find('='));
    for (const std::string& end : EndsOf(key.kind)) {
      const std::string what = Format("the layouts' %s at %s", key.key, end);
      std::printf("sweep: %s\n", what.c_str());
      std::fflush(stdout);
      for (const std::string& file : files) {
        if (IsMapButtonFile(file) != list) continue;
        std::string text = WithIniKey(shipped[file], [&](const std::string& k) { return k == key.key; }, key.key,
                                      Repeated(end, list ? kMapPositions : 1));
        if (!with.empty()) {
          text = WithIniKey(text, [&](const std::string& k) { return k == withKey; }, withKey, with.substr(withKey.size() + 1));
        }
        h.WriteContent("layouts/" + file, text);
        if (file == "base_dlg.ini") h.WriteContent(file, text);
      }
      h.Mount();
      testing::internal::CaptureStderr();
      std::vector<std::string> faults;
      std::vector<int> fonts;
      for (const std::string& file : files) {
        if (IsMapButtonFile(file) != list) continue;
        if (list) {
          const IniFile ini(file.c_str());
          const MapButtonPositions at = ReadMapButtonPositions(ini, file.c_str());
          for (int k = 0; k < kMapPositions; ++k) {
            const std::string fault = FirstFault({Outside("x", at.x[k], -kLayoutNumber, kLayoutNumber),
                                                  Outside("y", at.y[k], -kLayoutNumber, kLayoutNumber)});
            if (!fault.empty()) faults.push_back(Format("%s: button %d: %s", file, k + 1, fault));
          }
          continue;
        }
        BuiltLayout built(file);
        for (int frame = 0; frame < 10; ++frame) built.Update(100);
        h.StartCapture();
        built.Draw();
        if (const std::string fault = DrawnHolds(); !fault.empty()) faults.push_back(file + ": " + fault);
        for (const GUIControl* c : built.Controls()) {
          ++controls;
          if (const std::string fault = LayoutControlHolds(*c); !fault.empty()) faults.push_back(file + ": " + fault);
          if (c->font < 0 || c->font > 8) fonts.push_back(c->font);
        }
      }
      const std::string said = testing::internal::GetCapturedStderr();
      for (const std::string& fault : faults) ADD_FAILURE() << what << ": " << fault;
      // The game draws such a text in the first font, and says why.
      for (int font : fonts) {
        EXPECT_NE(said.find(Format(": F names the font \"%d\", which does not exist", font)), std::string::npos)
            << what << ": a control of font " << font << " without a word:\n" << said;
      }
      if (HasFailure()) break;
    }
  }
  for (const std::string& file : files) h.WriteContent("layouts/" + file, shipped[file]);
  EXPECT_GT(controls, 1000);
}

namespace {

// The numbers an emitter holds of a key of FORMAT.md's table; false for a
// key the sweep does not know.
bool HeldOfEmitter(const particlekit::EmitterDesc& d, const std::string& key, std::vector<double>& held) {
  auto range = [](const particlekit::Range& r) { return std::vector<double>{r.min, r.max}; };
  const std::map<std::string, std::function<std::vector<double>()>> keys = {
      {"texture_size", [&] { return std::vector<double>{double(d.textureSize)}; }},
      {"duration", [&] { return std::vector<double>{d.duration}; }},
      {"delay", [&] { return std::vector<double>{d.delay}; }},
      {"rate", [&] { return std::vector<double>{d.rate}; }},
      {"burst", [&] { return std::vector<double>{double(d.burst)}; }},
      {"max_particles", [&] { return std::vector<double>{double(d.maxParticles)}; }},
      {"extent", [&] { return std::vector<double>{d.extentX, d.extentY}; }},
      {"life", [&] { return range(d.life); }},
      {"speed", [&] { return range(d.speed); }},
      {"direction", [&] { return std::vector<double>{d.direction}; }},
      {"spread", [&] { return std::vector<double>{d.spread}; }},
      {"gravity", [&] { return std::vector<double>{d.gravityX, d.gravityY}; }},
      {"drag", [&] { return std::vector<double>{d.drag}; }},
      {"size", [&] { return range(d.size); }},
      {"size_end", [&] { return std::vector<double>{d.sizeEnd}; }},
      {"rotation", [&] { return range(d.rotation); }},
      {"spin", [&] { return range(d.spin); }},
      {"colors", [&] { return std::vector<double>{}; }},
      {"color_times",
       [&] {
         std::vector<double> times;
         for (const particlekit::ColorKey& k : d.colors) times.push_back(k.time);
         return times;
       }},
      {"follow", [&] { return std::vector<double>{d.follow ? 1.0 : 0.0}; }},
      {"frames", [&] { return std::vector<double>{double(d.frameColumns), double(d.frameRows), d.frameRate}; }},
  };
  const auto found = keys.find(key);
  if (found == keys.end()) return false;
  held = found->second();
  return true;
}

// The effect text with the key set in every emitter (added where missing),
// or in [effect] for its version.
std::string WithEffectKey(const std::string& text, const std::string& key, const std::string& value) {
  std::vector<std::string> out;
  std::string section;
  bool found = false;
  const std::string wanted = key == "version" ? "[effect]" : "[emitter]";
  auto close = [&] {
    if (section == wanted && !found) out.push_back(key + " = " + value);
  };
  for (const std::string& line : Lines(text)) {
    std::string trimmed = line.substr(0, line.find(';'));
    while (!trimmed.empty() && (trimmed.back() == ' ' || trimmed.back() == '\r')) trimmed.pop_back();
    trimmed.erase(0, std::min(trimmed.find_first_not_of(" \t"), trimmed.size()));
    if (!trimmed.empty() && trimmed[0] == '[') {
      close();
      section = trimmed;
      found = false;
    } else if (section == wanted && trimmed.rfind(key, 0) == 0 &&
               trimmed.find_first_not_of(' ', key.size()) != std::string::npos &&
               trimmed[trimmed.find_first_not_of(' ', key.size())] == '=') {
      out.push_back(key + " = " + value);
      found = true;
      continue;
    }
    out.push_back(line);
  }
  close();
  return Joined(out);
}

}  // namespace

// Every number key of FORMAT.md's table (and the file's version) at the ends
// of what its reader takes, in every emitter of every shipped effect: the
// file is refused (only for its version) or loads, with every value within
// the table's range and a value it did not take as written named on stderr
// with the file and the key; each effect then runs for a second with
// no more particles than its emitters hold, and what it draws lies at
// numbers in one of the renderer's blend modes.
TEST_F(SceneSweep, EveryNumberOfTheEffectFilesAtTheEndsOfWhatTheReaderTakes) {
  const std::string format = ReadWholeFile(std::string(OLVANI_SOURCE_DIR) + "/engine/platform/particlekit/FORMAT.md");
  std::vector<DocumentedEffectKey> keys = DocumentedEffectKeys(format);
  ASSERT_GE(keys.size(), 20u);
  keys.push_back({"version", 1, {{1, 1}}, false});
  const std::vector<std::string> files = FilesIn(kSourceEffects, ".pyro");
  ASSERT_GE(files.size(), 40u);
  std::map<std::string, std::string> shipped;
  for (const std::string& file : files) shipped[file] = ReadWholeFile(kSourceEffects + file);
  int runs = 0;
  for (const DocumentedEffectKey& key : keys) {
    std::vector<double> probe;
    ASSERT_TRUE(key.key == "version" || HeldOfEmitter(particlekit::EmitterDesc(), key.key, probe))
        << key.key << ": a number key of FORMAT.md that the sweep cannot check";
    for (const std::string& end : key.colours ? kHexEnds : kHeldEnds) {
      const std::string what = Format("the effects' %s at %s", key.key, end);
      std::printf("sweep: %s\n", what.c_str());
      std::fflush(stdout);
      for (const std::string& file : files) {
        h.AddEffect(file.substr(0, file.size() - 5), WithEffectKey(shipped[file], key.key, Repeated(end, key.items)));
      }
      testing::internal::CaptureStderr();
      h.Mount();
      const std::string said = testing::internal::GetCapturedStderr();
      const float written = std::strtof(end.c_str(), nullptr);
      EffectManager& effects = *EffectManager::instance;
      for (const std::string& file : files) {
        const std::string name = file.substr(0, file.size() - 5);
        const bool namesIt = said.find(file + ": ") != std::string::npos &&
                             said.find(key.key, said.find(file + ": ")) != std::string::npos;
        const auto loaded = effects.effects.find(name);
        if (loaded == effects.effects.end()) {
          EXPECT_TRUE(key.key == "version" && namesIt) << what << ": " << file << " refused:\n" << said;
          continue;
        }
        EXPECT_NE(key.key, "version") << what << ": " << file << " loaded";
        bool taken = true;
        for (int e = 0; e < loaded->second->EmitterCount(); ++e) {
          std::vector<double> held;
          if (!HeldOfEmitter(*loaded->second->GetEmitterDesc(e), key.key, held)) continue;
          for (size_t k = 0; k < held.size(); ++k) {
            const auto& range = key.ranges.empty() ? std::pair<double, double>{-kAnyNumber, kAnyNumber}
                                                   : key.ranges[std::min(k, key.ranges.size() - 1)];
            // The kit holds floats.
            EXPECT_EQ(Outside(Format("%s emitter %d: %s", file, e + 1, key.key), held[k],
                              static_cast<float>(range.first), static_cast<float>(range.second)),
                      "")
                << what;
            taken = taken && static_cast<float>(held[k]) == written;
          }
        }
        if (!key.colours && !taken) {
          EXPECT_TRUE(namesIt) << what << ": " << file << " changed it without a word:\n" << said;
        }
        std::unique_ptr<Effect> running(effects.CreateEffect(name));
        ASSERT_NE(running, nullptr) << what << ": " << name;
        for (int frame = 0; frame < 10; ++frame) running->Update(100);
        for (size_t e = 0; e < running->emitters.size(); ++e) {
          const int most = loaded->second->GetEmitterDesc(static_cast<int>(e))->maxParticles;
          EXPECT_LE(running->emitters[e]->ParticleCount(), most) << what << ": " << name << " emitter " << e + 1;
        }
        h.StartCapture();
        running->Render();
        EXPECT_EQ(DrawnHolds(), "") << what << ": " << name;
        ++runs;
      }
      if (HasFailure()) break;
    }
  }
  EXPECT_GT(runs, 1000);
}
