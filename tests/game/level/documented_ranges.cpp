/*
 * Holds the documented ranges for level text keys, game data table columns, value files, layout
 * keys and effect keys. It also provides checks that read the live game state and return a fault
 * message, or an empty string when every value holds. Outside formats a single out-of-range value
 * and FirstFault picks the first message that is not empty; every check is built from these two.
 * The lookup functions return entries from maps that are built once, on first use. HeldRecords
 * turns the loaded tables back into rows of doubles, with NaN in cells that have no held number,
 * so each cell can be compared with its column's range.
 */
#include "documented_ranges.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <map>
#include <sstream>
#include <utility>

#include "engine/data/constants.h"
#include "engine/data/format.h"
#include "engine/data/player_profiles.h"
#include "game/level/game_logic.h"
#include "game/level/hud_helpers.h"
#include "game/level/mode_game.h"
#include "game/world/game_data.h"
#include "game/world/level.h"
#include "game/world/level_text.h"
#include "gui/gui_button.h"
#include "gui/gui_progress_bar.h"
#include "gui/gui_round_progress.h"
#include "gui/layout_section.h"
#include "screens/market_items.h"
#include "screens/stage_rules.h"

namespace {

// Ten significant digits keep int32 bounds exact in messages: 2147483 prints as 2147483, not as
// 2.14748e+06.
std::string Number(double v) {
  std::ostringstream text;
  text.precision(10);
  text << v;
  return text.str();
}

}  // namespace

// Returns the first message that is not empty, in list order, or empty when all are empty. Every
// argument is already computed before the call.
std::string FirstFault(std::initializer_list<std::string> faults) {
  for (const std::string& f : faults) {
    if (!f.empty()) return f;
  }
  return "";
}

// Returns empty when v lies in low..high, both ends included. NaN fails both comparisons, so it is
// always reported. For example, ("GameMode", 5, 0, 3) gives "GameMode 5 is not 0..3".
std::string Outside(std::string_view what, double v, double low, double high) {
  if (v >= low && v <= high) return "";
  return std::string(what) + " " + Number(v) + " is not " + Number(low) + ".." + Number(high);
}

namespace {

// Serves as an open end of a range: every finite value, and infinity itself, lies within
// -kAny..kAny.
constexpr double kAny = std::numeric_limits<double>::infinity();
// The documented limits, as content/levels.md gives them.
constexpr double kMostSeconds = 2147483;  // what 32-bit milliseconds hold
constexpr double kWorld = 1000000;        // places and sizes of the world
constexpr double kTexSpeed = 100000;
constexpr double kMostWorkers = 8;


// The first fault of any object of the level (the file's and those the game
// made) or worker.
template <class Check>
std::string EveryObject(Check check) {
  // Objects are checked before workers and the first fault wins, prefixed with its object's ID, as
  // in "object 12: Pos x ...".
  for (const LevelObjectList* list : {&LevelInstance.Objects, &LevelInstance.Workers}) {
    for (const LevelObject* o : *list) {
      const std::string fault = check(*o);
      if (!fault.empty()) return Format("object %d: %s", o->ID, fault);
    }
  }
  return "";
}

template <class Check>
std::string EveryTask(Check check) {
  // An object with no task passes, so only payloads that hold a WorkerTask are checked.
  return EveryObject([&](const LevelObject& o) {
    const WorkerTask* task = o.Payload.Task();
    return task ? check(*task) : std::string();
  });
}

// (Checked before any text is made: the world's checks run every frame.)
std::string Place(const char* what, float x, float y, double limit) {
  // On a fault the x coordinate is reported before y. A NaN coordinate fails the quick test and is
  // then reported by Outside.
  if (std::fabs(x) <= limit && std::fabs(y) <= limit) return "";
  return FirstFault({Outside(Format("%s x", what), x, -limit, limit), Outside(Format("%s y", what), y, -limit, limit)});
}

std::string LevelTimerHolds() {
  // With no level timer bar on screen there is nothing to check.
  const GUIProgressBar* bar = ModeGameScreen.levelTimer;
  if (!bar) return "";
  // The timer counts in floats.
  const double full = static_cast<float>(static_cast<double>(LevelInstance.LevelTime) * 1000);
  return FirstFault({Outside("the level timer's length", bar->total, 0, full),
                Outside("the level timer", bar->current, 0, bar->total)});
}

std::string IncomeTimerHolds() {
  const ModeGame& hud = ModeGameScreen;
  // No period, no income.
  const std::string period = LevelInstance.PeriodTime <= 0
                                 ? Outside("the income period without PeriodTime", hud.incomePeriodMs, -kAny, 0)
                                 : Outside("the income period", hud.incomePeriodMs, 1, INT32_MAX);
  if (!period.empty() || !hud.incomeTimer) return period;
  return Outside("the income timer", hud.incomeTimer->current, 0, std::max(hud.incomePeriodMs, 0));
}

std::string AnimHolds(const LevelObject& o) {
  // cells is columns times rows, the sheet's frame count. Frame indexes run 0..cells-1 and End may
  // reach cells, so a 4 by 4 sheet allows frames 0..15 and an end of up to 16.
  if (!o.Anim) return "";
  const SpriteAnim& a = *o.Anim;
  const double cells = static_cast<double>(a.Columns) * a.Rows;
  return FirstFault({Outside("Sprite columns", a.Columns, 1, 1024), Outside("Sprite rows", a.Rows, 1, 1024),
                Outside("Sprite frame time", a.FrameMs, 1, kAny), Outside("Sprite first frame", a.FirstFrame, 0, cells - 1),
                Outside("Sprite end frame", a.End(), 1, cells), Outside("Sprite rest frame", a.RestFrame, 0, cells - 1),
                Outside("SpriteState frame", a.Frame, 0, cells - 1), Outside("SpriteState step", a.Step, -1, 1)});
}

std::string SpeedHolds() {
  // Checks both the level's WorkerSpeed and the speed the controller currently reports. Only in
  // pop-up mode must the first quest target count be at least 1.
  const Level& l = LevelInstance;
  return FirstFault({Outside("WorkerSpeed", l.WorkerSpeed, 1, kAny),
                Outside("the workers' speed", GameLogicInstance.GetWorkerSpeed(), 1, kAny),
                l.GameMode == ModePopUp ? Outside("the targets to pop", GameLogicInstance.QuestObjects[0], 1, kAny)
                                        : std::string()});
}

std::string StoreHolds() {
  // A negative StorageSpace is reported on its own and the resources are then skipped. Otherwise
  // the first resource outside 0..StorageSpace is reported; with StorageSpace 50 and a resource of
  // 60, that is "... 60 is not 0..50".
  const Level& l = LevelInstance;
  std::string fault = Outside("StorageSpace", l.StorageSpace, 0, kAny);
  for (int r = 0; r < kResourceCount && fault.empty(); ++r) {
    if (l.Resources[r] >= 0 && l.Resources[r] <= std::max(l.StorageSpace, 0)) continue;
    fault = Outside(Format("Resources %s", ResourceNames[r]), l.Resources[r], 0, std::max(l.StorageSpace, 0));
  }
  return fault;
}

// Only counts[from..n-1] must be 0 or more; places below from are not checked, so Collectibles
// starts at place 1.
std::string CountsHold(const char* what, const int32_t* counts, int n, int from) {
  for (int k = from; k < n; ++k) {
    std::string fault = Outside(Format("%s place %d", what, k), counts[k], 0, kAny);
    if (!fault.empty()) return fault;
  }
  return "";
}

// Every timer needs a MaxTime of at least 1 and a CurTime within 0..MaxTime. The first timer that
// fails is reported.
std::string TimersHold() {
  for (const LevelTimer& t : LevelInstance.Timers) {
    std::string fault = FirstFault({Outside("a timer's MaxTime", t.MaxTime, 1, kAny),
                               Outside("a timer's CurTime", t.CurTime, 0, t.MaxTime)});
    if (!fault.empty()) return fault;
  }
  return "";
}

using Key = std::pair<std::string, std::string>;

// Refused outside low..high at the places given (-1: every place).
DocumentedLevelKey Refused(std::vector<int> places, double low, double high, HeldCheck check = nullptr) {
  // The fourth member is false here and true in RefusedInSaves; that is the only difference
  // between the two.
  return DocumentedLevelKey{std::move(places), low, high, false, std::move(check)};
}
// The same for a key that only a saved level's reader reads.
DocumentedLevelKey RefusedInSaves(double low, double high, HeldCheck check) {
  return DocumentedLevelKey{{0}, low, high, true, std::move(check)};
}
// With no refused places, Refuses is always false for this key, and only the check applies.
DocumentedLevelKey Held(HeldCheck check) { return DocumentedLevelKey{{}, 0, 0, false, std::move(check)}; }
// Every value has a meaning that content/levels.md gives.
DocumentedLevelKey Meant() { return DocumentedLevelKey{}; }

const std::map<Key, DocumentedLevelKey>& LevelKeys() {
  // Places are value positions on a key's line: {0} is the first value, {2} the third (as for
  // SpriteState), and {-1} every value (as for each Links entry).
  static const std::map<Key, DocumentedLevelKey> keys = {
      // A saved level's level is one of the game's.
      {{"Level", "StageNum"}, RefusedInSaves(1, 4, [] { return Outside("StageNum", StageNum, 1, 4); })},
      {{"Level", "LevelNum"}, RefusedInSaves(1, 11, [] { return Outside("LevelNum", LevelNum, 1, 11); })},
      {{"Level", "GameMode"}, Refused({0}, 0, 3, [] { return Outside("GameMode", LevelInstance.GameMode, 0, 3); })},
      {{"Level", "Music"}, Meant()},      // a track that does not exist plays nothing
      {{"Level", "FogColor"}, Meant()},   // any AARRGGBB
      {{"Level", "FogHeight"}, Meant()},  // 0 or less: no band; beyond the view: all of it
      {{"Level", "Effect"}, Meant()},     // 1 to 4 a weather, any other none
      {{"Level", "LevelTime"},
       Refused({0}, 0, kAny, [] {
         // 2147483 seconds is 2147483000 ms, just under INT32_MAX. The bar check also runs, so a
         // valid time with a bar of the wrong length is still reported.
         return FirstFault({Outside("LevelTime", LevelInstance.LevelTime, 0, kMostSeconds), LevelTimerHolds()});
       })},
      {{"Level", "Deadline"}, Held([] { return Outside("Deadline", LevelInstance.Deadline, -kMostSeconds, kMostSeconds); })},
      {{"Level", "Redline"}, Held([] { return Outside("Redline", LevelInstance.Redline, -kMostSeconds, kMostSeconds); })},
      {{"Level", "PeriodTime"}, Held(IncomeTimerHolds)},  // 0 or less: no income
      {{"Level", "WorkerSpeed"}, Refused({0}, 1, kAny, SpeedHolds)},
      {{"Level", "StorageSpace"}, Refused({0}, 0, kAny, StoreHolds)},
      {{"Level", "Resources"}, Held(StoreHolds)},
      {{"Level", "Income"}, Meant()},    // below 0 taken every period, down to nothing
      {{"Level", "QuestRes"}, Meant()},  // a goal or a wait of 0 or less is none
      {{"Level", "Difficulty"}, RefusedInSaves(0, 2, [] { return Outside("Difficulty", LevelInstance.Difficulty, 0, 2); })},
      {{"Level", "GameState"}, Meant()},  // 2 a saved level, any other a level's start
      {{"Level", "GameTime"}, Refused({0}, 0, kAny, [] { return Outside("GameTime", LevelInstance.GameTime, 0, kAny); })},
      {{"Level", "LevelTimeCur"}, Held(LevelTimerHolds)},  // beyond the level's time refused; below 0 run out
      {{"Level", "PeriodTimeCur"}, Refused({0}, 0, kAny, IncomeTimerHolds)},
      {{"Level", "Collectibles"},
       Held([] { return CountsHold("Collectibles", GameLogicInstance.Collectibles, 3, 1); })},
      {{"Level", "QuestResCollect"},
       Held([] { return CountsHold("QuestResCollect", GameLogicInstance.QuestResCollect, 4, 0); })},
      {{"Level", "QuestObjects"}, Held([] { return CountsHold("QuestObjects", GameLogicInstance.QuestObjects, 2, 0); })},
      {{"Level", "Score"}, Held([] { return Outside("Score", GameLogicInstance.Score, 0, kAny); })},
      {{"Level", "Dialog"}, Meant()},  // as an object's Dialog
      {{"Level", "WorkersFree"},
       Held([] { return Outside("WorkersFree", LevelInstance.WorkersFree, 0, kMostWorkers); })},
      {{"Level", "WorkerTypes"}, Meant()},  // bits beyond 1..5 name no type
      // Refused unless it names work sites, which 0 (none) and no ID can be.
      {{"Level", "CommandQueue"}, Refused({-1}, 1, 65535)},
      {{"Object", "ID"}, Refused({0}, 0, 65535)},
      {{"Object", "Class"}, Refused({0}, 0, 5)},
      {{"Object", "ObjID"}, Refused({0}, 0, 65535)},
      {{"Object", "Pos"}, Held([] { return EveryObject([](const LevelObject& o) { return Place("Pos", o.Box.x, o.Box.y, kWorld); }); })},
      {{"Object", "Size"},
       Held([] { return EveryObject([](const LevelObject& o) { return Place("Size", o.Box.hw, o.Box.hh, kWorld); }); })},
      {{"Object", "TexSpeed"},
       Held([] {
         return EveryObject([](const LevelObject& o) { return Place("TexSpeed", o.TexSpeed[0], o.TexSpeed[1], kTexSpeed); });
       })},
      {{"Object", "Rot"},
       Held([] { return EveryObject([](const LevelObject& o) { return Outside("Rot", o.Box.rotation, -FLT_MAX, FLT_MAX); }); })},
      {{"Object", "Respawn"}, Meant()},    // seconds; 0 or less at once
      {{"Object", "Links"}, Refused({-1}, 0, 65535)},
      {{"Object", "ObjLink"}, Refused({0}, 0, 65535)},
      {{"Object", "StartTime"}, Meant()},  // a time of the game's clock
      {{"Object", "RespTime"}, Meant()},   // a time of the game's clock
      {{"Object", "Sprite"}, Held([] { return EveryObject(AnimHolds); })},
      {{"Object", "Dialog"}, Meant()},  // placement below 0 as 3; seconds 0 stays, below 0 closes at once
      {{"Object", "SpriteState"}, Refused({2}, -1, 1, [] { return EveryObject(AnimHolds); })},
      {{"Object", "AlphaState"}, Meant()},  // the sign fades in or out, the size its speed
      {{"Worker", "WorkAngle"}, Refused({0}, -1, 7)},
      {{"Worker", "WorkAnim"}, Refused({0}, 0, 5)},
      {{"Worker", "WorkDest"},
       Held([] { return EveryTask([](const WorkerTask& t) { return Place("WorkDest", t.WorkDest.x, t.WorkDest.y, kWorld); }); })},
      // Node indexes of the level, which no end is.
      {{"Worker", "WorkPath"}, Refused({-1}, 0, 65535)},
      {{"Worker", "WorkRevPath"}, Refused({-1}, 0, 65535)},
      // Objects of the level, which no end is.
      {{"Upgrade", "Id"}, Refused({0}, 0, 65535)},
      {{"Obstacle", "Id"}, Refused({0}, 0, 65535)},
      {{"Bonus", "Id"}, Refused({0}, 0, 5)},
      {{"Trophy", "Id"}, Refused({0}, 0, 20)},
      {{"Objective", "Id"}, Refused({0}, 0, 65535)},
      {{"Upgrade", "CurTime"}, Refused({0}, 0, kAny, TimersHold)},
      {{"Obstacle", "CurTime"}, Refused({0}, 0, kAny, TimersHold)},
      {{"Bonus", "CurTime"}, Refused({0}, 0, kAny, TimersHold)},
      {{"Upgrade", "MaxTime"}, Refused({0}, 1, kAny, TimersHold)},
      {{"Obstacle", "MaxTime"}, Refused({0}, 1, kAny, TimersHold)},
      {{"Bonus", "MaxTime"}, Refused({0}, 1, kAny, TimersHold)},
  };
  return keys;
}

}  // namespace

// A place matches when it is listed or when -1 is listed. A matching value outside low..high, or
// NaN, is then refused. For example, CommandQueue refuses 0 at any place, while GameMode refuses 4
// only at place 0.
bool DocumentedLevelKey::Refuses(int place, double value) const {
  const bool placed = std::find(refusedPlaces.begin(), refusedPlaces.end(), place) != refusedPlaces.end() ||
                      std::find(refusedPlaces.begin(), refusedPlaces.end(), -1) != refusedPlaces.end();
  return placed && !(value >= low && value <= high);
}

// Returns null for a section and name pair with no documented entry.
const DocumentedLevelKey* FindDocumentedLevelKey(const LevelTextKey& key) {
  const auto found = LevelKeys().find({key.section, key.name});
  return found == LevelKeys().end() ? nullptr : &found->second;
}

// Level-wide mode, speed and storage faults come first. Then birds are checked, and a bird's fault
// carries no ID; then objects and workers.
std::string WorldHolds() {
  const Level& l = LevelInstance;
  const std::string fault = FirstFault({Outside("GameMode", l.GameMode, 0, 3), SpeedHolds(), StoreHolds()});
  if (!fault.empty()) return fault;
  // A collectible bobs a little beside its chain; birds fly off the screen.
  // (The numbers first, as the check runs every frame.)
  auto within = [](const LevelObject& o) {
    return std::fabs(o.Box.x) <= 2 * kWorld && std::fabs(o.Box.y) <= 2 * kWorld && std::fabs(o.Box.hw) <= kWorld &&
           std::fabs(o.Box.hh) <= kWorld;
  };
  auto placed = [](const LevelObject& o) {
    std::string fault = Place("the place", o.Box.x, o.Box.y, 2 * kWorld);
    return fault.empty() ? Place("the size", o.Box.hw, o.Box.hh, kWorld) : fault;
  };
  for (const LevelObject* bird : GameLogicInstance.state.Birds) {
    if (!within(*bird)) return "a bird: " + placed(*bird);
  }
  // all_of stops at the first object out of bounds, and the && skips the workers once an object
  // has failed.
  bool all = true;
  for (const LevelObjectList* list : {&LevelInstance.Objects, &LevelInstance.Workers}) {
    all = all && std::all_of(list->begin(), list->end(), [&](const LevelObject* o) { return within(*o); });
  }
  // Fault text is built only when some object failed the numeric test. EveryObject then scans
  // again and names the first offending object.
  return all ? "" : EveryObject(placed);
}

// ---- The game data tables ----

namespace {

// NaN marks a cell that has no held number to compare.
constexpr double kNone = std::numeric_limits<double>::quiet_NaN();
constexpr double kAmount = INT32_MAX;

using Columns = std::map<size_t, DocumentedColumn>;

// The documented ranges of content/tables.md, column by column; a column
// whose every value has a meaning is described as all that its reader takes.
const std::map<std::string, Columns>& TableRanges() {
  // Columns are zero-based token positions in a record. Here any is the full int32 range, amount
  // is 0..INT32_MAX and seconds is ±kMostSeconds. The anim columns 1..4 match the frames, columns,
  // rows and frame time that AnimRow places there.
  constexpr DocumentedColumn any{INT32_MIN, INT32_MAX};
  constexpr DocumentedColumn amount{0, kAmount};
  constexpr DocumentedColumn seconds{-kMostSeconds, kMostSeconds};
  static const Columns anim = {{1, {1, 1024 * 1024}}, {2, {1, 1024}}, {3, {1, 1024}}, {4, {1, INT32_MAX}}};
  static const std::map<std::string, Columns> tables = {
      // id; ride ms (0 or less: no ride); movement (other than 1, 2: in place)
      {"collectibles.txt", {{0, any}, {2, any}, {3, any}}},
      // id, upgrade time, indicator offset, kind (others none), value (by kind), costs, incomes
      {"buildings.txt",
       {{0, any}, {1, {0, kMostSeconds}}, {2, any}, {3, any}, {4, any}, {5, amount}, {6, amount}, {7, amount},
        {8, amount}, {9, amount}, {10, amount}, {11, amount}, {12, amount}}},
      // id, indicator offset, work time, work animation, carry, kind, parameter,
      // work sound (a missing one is the fallback), worker slot, highlight
      // (other than 0..2: dimmed), costs, yields
      {"objects.txt",
       {{0, any}, {1, any}, {2, seconds}, {3, {0, 3}}, {4, any}, {5, any}, {6, any}, {7, any}, {8, {0, 5}}, {9, any},
        {10, amount}, {11, amount}, {12, amount}, {13, amount}, {14, amount}, {15, amount}, {16, amount},
        {17, amount}}},
      {"worker_anim.txt", anim},
      {"birds_anim.txt", anim},
      {"clouds.txt", {{0, any}, {1, any}}},  // unused
      {"dlg_pic.txt", {{0, any}}},
      {"work_sounds.txt", {{0, any}, {2, any}}},  // loop: nonzero loops
      // bonus 0..5 (others ignored), seconds
      {"bonus_time.txt", {{0, {0, 5}}, {1, seconds}}},
      // bonus 0..5 (others ignored), the level id that introduces it
      {"bonus_levels.txt", {{0, {0, 5}}, {1, any}}},
      // the effect's offset, as the float the effect takes
      {"obj_par.txt", {{2, {-2147483648.0, 2147483648.0}}, {3, {-2147483648.0, 2147483648.0}}}},
  };
  return tables;
}

// Makes a braced list into a vector, so every row lambda has a single return type.
std::vector<double> Numbers(std::initializer_list<double> values) { return values; }

template <class Record, class Row>
std::vector<std::vector<double>> RowsOf(const std::vector<Record>& records, Row row) {
  std::vector<std::vector<double>> rows;
  for (const Record& r : records) rows.push_back(row(r));
  return rows;
}

// Column 0 holds no number, so it is NaN and never compared.
std::vector<double> AnimRow(const AnimRecord& r) { return Numbers({kNone, double(r.frames), double(r.columns), double(r.rows), double(r.frameMs)}); }

// The pairs of a bonus table as the game holds them: a record of a bonus
// outside 0..5 is ignored.
std::vector<std::vector<double>> BonusRows(const int32_t (&table)[kBonusCount], const std::vector<std::string>& tokens) {
  std::vector<std::vector<double>> rows;
  for (size_t k = 0; k + 1 < tokens.size(); k += 2) {
    size_t at = k;
    const int32_t bonus = NextTokenInt(tokens, at);
    if (bonus < 0 || bonus >= kBonusCount) {
      rows.push_back({kNone, kNone});
    } else {
      rows.push_back({double(bonus), double(table[bonus])});
    }
  }
  return rows;
}

}  // namespace

// Returns false when the file or the column has no documented range; range is written only on
// success.
bool FindDocumentedColumn(const std::string& file, size_t column, DocumentedColumn& range) {
  const auto table = TableRanges().find(file);
  if (table == TableRanges().end()) return false;
  const auto found = table->second.find(column);
  if (found == table->second.end()) return false;
  range = found->second;
  return true;
}

// Rebuilds each loaded table as rows laid out like the file's columns, so cell [k][c] can be
// compared with column c's range. Only the bonus and obj_par files use the tokens. An unknown file
// gives no rows.
std::vector<std::vector<double>> HeldRecords(const std::string& file, const std::vector<std::string>& tokens) {
  auto d = [](int32_t v) { return static_cast<double>(v); };
  if (file == "collectibles.txt") {
    return RowsOf(CollectibleTable, [&](const CollectibleRecord& r) { return Numbers({d(r.id), kNone, d(r.rideMs), d(r.movement)}); });
  }
  if (file == "buildings.txt") {
    return RowsOf(BuildingTable, [&](const BuildingRecord& r) {
      std::vector<double> row{d(r.id), d(r.upgradeTime), d(r.indicatorOffset), d(r.kind), d(r.value)};
      for (int32_t v : r.cost) row.push_back(v);
      for (int32_t v : r.income) row.push_back(v);
      return row;
    });
  }
  if (file == "objects.txt") {
    return RowsOf(ObjectTable, [&](const ObjectRecord& r) {
      std::vector<double> row{d(r.id),   d(r.indicatorOffset), d(r.workTime),   d(r.workAnim), d(r.carry),
                              d(r.kind), d(r.param),           d(r.workSound), d(r.workerSlot), d(r.highlight)};
      for (int32_t v : r.cost) row.push_back(v);
      for (int32_t v : r.yield) row.push_back(v);
      return row;
    });
  }
  if (file == "worker_anim.txt") {
    std::vector<std::vector<double>> rows;
    for (const AnimRecord& r : WorkerAnims) rows.push_back(AnimRow(r));
    // Special animations 0 and 1 add no rows; the rows continue from index 2.
    for (int k = 2; k < kSpecialWorkerAnimCount; ++k) rows.push_back(AnimRow(SpecialWorkerAnims[k]));
    return rows;
  }
  if (file == "birds_anim.txt") return RowsOf(BirdAnims, AnimRow);
  if (file == "clouds.txt") return RowsOf(CloudTable, [&](const CloudRecord& r) { return Numbers({d(r.a), d(r.b)}); });
  if (file == "dlg_pic.txt") return RowsOf(DialogPicTable, [&](const DialogPicRecord& r) { return Numbers({d(r.id), kNone}); });
  if (file == "work_sounds.txt") {
    return RowsOf(WorkSoundTable, [&](const WorkSoundRecord& r) { return Numbers({d(r.id), kNone, d(r.loop)}); });
  }
  if (file == "bonus_time.txt") return BonusRows(BonusTimes, tokens);
  if (file == "bonus_levels.txt") return BonusRows(BonusLevels, tokens);
  if (file == "obj_par.txt") {
    std::vector<std::vector<double>> rows;
    // Each record is four tokens, with the key first. The offsets come from what the game stored
    // for that key, and an unknown key gives a row of NaN. Columns 0 and 1 are never compared.
    for (size_t k = 0; k + 3 < tokens.size(); k += 4) {
      const auto found = ObjParTable.find(tokens[k]);
      if (found == ObjParTable.end()) {
        rows.push_back({kNone, kNone, kNone, kNone});
      } else {
        rows.push_back({kNone, kNone, found->second.offsetX, found->second.offsetY});
      }
    }
    return rows;
  }
  return {};
}

// ---- The value files ----

namespace {

constexpr double kLayout = 16384;  // every number a layout uses

// Every key of the value table with the prefix, as the game reads a layout
// number of it.
std::string LayoutValuesHold(const std::string& file, const std::vector<std::string>& keys) {
  for (const std::string& key : keys) {
    std::string fault = Outside(Format("%s: %s", file, key), ReadLayoutValue(key, 0), -kLayout, kLayout);
    if (!fault.empty()) return fault;
  }
  return "";
}

// Buying a stage or every level of every market item leaves the player no
// more crystals than before.
std::string BuyingNeverPays() {
  // Each purchase starts from half of INT32_MAX crystals, so a purchase that added crystals can be
  // seen without overflowing. Only the crystals are reset between purchases; everything else in
  // progress carries over. Ending at kHeld + 5 reports "paid 5 crystals".
  ProgressRecord progress{};
  progress.Clear();
  constexpr int32_t kHeld = INT32_MAX / 2;
  for (int stage = 2; stage <= kStageCount; ++stage) {
    progress.crystals = kHeld;
    BuyStage(progress, stage, StagePrice(stage));
    if (progress.crystals > kHeld) return Format("buying stage %d paid %d crystals", stage, progress.crystals - kHeld);
  }
  for (int category = 1; category <= kMarketCategories; ++category) {
    for (int item = 1; item <= kMarketItems; ++item) {
      for (int level = 1; level <= kMaxItemLevels; ++level) {
        progress.crystals = kHeld;
        BuyItemLevel(progress, category, item, DescribeMarketItem(progress, category, item));
        if (progress.crystals > kHeld) {
          return Format("buying market item %d %d paid %d crystals", category, item, progress.crystals - kHeld);
        }
      }
    }
  }
  return "";
}

// What a player pays is never below nothing, and what a player earns never
// takes: prices and rewards are 0 or more crystals, and buying with them
// never adds crystals.
std::string PricesHold() {
  // Checks that the bonus factor, each bonus price, the price of stages 1..kStageCount+1 and their
  // three grade rewards, and every item level's price are 0 or more. It stops at the first fault,
  // and the purchase check runs only when all of them hold.
  std::string fault = Outside("the stage's factor of bonus prices", StageBonusFactor(), 0, kAny);
  for (int bonus = 0; bonus < kBonusCount && fault.empty(); ++bonus) {
    fault = Outside(Format("the price of bonus %d", bonus + 1), BonusPrice(bonus), 0, kAny);
  }
  for (int stage = 1; stage <= kStageCount + 1 && fault.empty(); ++stage) {
    fault = Outside(Format("the price of stage %d", stage), StagePrice(stage), 0, kAny);
    const StageCrystalValues values = GetStageCrystalValues(stage);
    for (int grade = 0; grade < 3 && fault.empty(); ++grade) {
      fault = Outside(Format("what stage %d pays at grade %d", stage, grade + 1), values.byGrade[grade], 0, kAny);
    }
  }
  for (int category = 1; category <= kMarketCategories && fault.empty(); ++category) {
    for (int item = 1; item <= kMarketItems && fault.empty(); ++item) {
      for (int level = 1; level <= kMaxItemLevels && fault.empty(); ++level) {
        fault = Outside(Format("the price of market item %d %d level %d", category, item, level),
                        ItemPrice(category, item, level), 0, kAny);
      }
    }
  }
  return fault.empty() ? BuyingNeverPays() : fault;
}

std::string ConstantsHold() {
  const Constants* c = Constants::instance;
  // Having no loaded constants is itself a fault. The bound for shadowSize works out to 163.84.
  if (!c) return "no constants";
  return FirstFault({Place("shadowOffset", c->shadowOffsetX, c->shadowOffsetY, kLayout),
                Outside("shadowAlpha", c->shadowAlpha, 0, 255), Outside("shadowSize", c->shadowSize, 0, kLayout / 100),
                Outside("flySpeed", c->flySpeed, 0, kLayout),
                Place("fireOffset", c->fireOffsetX, c->fireOffsetY, kLayout)});
}

}  // namespace

// The layout check captures file and keys by value, so it still works after the caller's vector is
// gone. When it returns false, check is left untouched.
bool FindValueFileCheck(const std::string& file, const std::vector<std::string>& keys, HeldCheck& check) {
  if (file == "fonts.txt" || file == "interface.txt") {
    check = [file, keys] { return LayoutValuesHold(file, keys); };
    return true;
  }
  if (file == "costs.txt") {
    check = PricesHold;
    return true;
  }
  if (file == "constants.txt") {
    check = ConstantsHold;
    return true;
  }
  return false;
}

// ---- The layouts ----

const std::vector<DocumentedLayoutKey>& DocumentedLayoutKeys() {
  using K = DocumentedLayoutKey;
  // Some entries carry a third text, such as "TCA=1" or "FLG=c", that ties them to another key's
  // value.
  static const std::vector<DocumentedLayoutKey> keys = {
      {"ID", K::Int},       {"X", K::Float},     {"Y", K::Float},      {"W", K::Float},     {"H", K::Float},
      {"MINW", K::Float},   {"MAXW", K::Float},  {"TCA", K::Float},    {"TCX", K::Float, "TCA=1"},
      {"TCY", K::Float, "TCA=1"},                {"OVA", K::Float, "FLG=c"},                {"OVT", K::Float, "FLG=c"},
      {"TIL", K::Int},      {"OFS", K::Int},     {"F", K::Int},        {"FCA", K::Hex},     {"FCI", K::Hex},
      {"MAX", K::Int},      {"ALG", K::Int},     {"WRP", K::Int},      {"COL", K::Hex},     {"FRM", K::Int},
      {"OVC", K::Hex},      {"OVB", K::Int},     {"OFX", K::Float},    {"OFY", K::Float},
      {"DLT", K::Float, "FLG=c"},                {"TIM", K::Float, "FLG=c"},                {"VRT", K::Int},
      {"MW", K::Float},     {"MH", K::Float},    {"BW", K::Float},     {"BH", K::Float},    {"AW", K::Float},
      {"AH", K::Float},     {"ButtonsX", K::FloatList},                {"ButtonsY", K::FloatList},
  };
  return keys;
}

// Matches exactly, with case, against the eight listed keys only.
bool IsLayoutNameKey(const std::string& key) {
  for (const char* name : {"SPR", "BND", "FLG", "TXT", "FS", "OVR", "SHL", "PAR"}) {
    if (key == name) return true;
  }
  return false;
}

// Rectangle corners may reach 4 * kLayout out and text sizes 2 * kLayout, and a button needs at
// least one frame. The cast depends on the type Button meaning the control is a GUIButton. Faults
// read like "control 3: x0 ...".
std::string LayoutControlHolds(const GUIControl& c) {
  constexpr double kReach = 4 * kLayout;
  const Rect& r = c.rect;
  std::string fault = FirstFault({Outside("x0", r.x0, -kReach, kReach), Outside("y0", r.y0, -kReach, kReach),
                                  Outside("x1", r.x1, -kReach, kReach), Outside("y1", r.y1, -kReach, kReach),
                                  Outside("the text size", c.fontSize, -2 * kLayout, 2 * kLayout)});
  if (fault.empty() && c.type == GUIControlType::Button) {
    fault = Outside("the frames", static_cast<const GUIButton&>(c).frames, 1, kAny);
  }
  return fault.empty() ? "" : Format("control %d: %s", c.id, fault);
}

// ---- The effect files ----

namespace {

// The numbers of a cell ("1, 1, 0"; "-10000..10000").
std::vector<double> NumbersIn(const std::string& text) {
  std::vector<double> numbers;
  const char* p = text.c_str();
  while (*p) {
    char* end = nullptr;
    if ((isdigit(static_cast<unsigned char>(*p)) || (*p == '-' && isdigit(static_cast<unsigned char>(p[1]))))) {
      numbers.push_back(std::strtod(p, &end));
      p = end;
      // "0..3600": strtod took "0." of "0..".
      if (p[-1] == '.' && *p == '.') ++p;
    } else {
      ++p;
    }
  }
  return numbers;
}

// Splits a Markdown row on '|', skipping the bar at index 0. Text after the last bar is dropped,
// so "| a | b |" gives " a " and " b " with their spaces.
std::vector<std::string> Cells(const std::string& row) {
  std::vector<std::string> cells;
  size_t at = 1;
  while (at < row.size()) {
    const size_t end = row.find('|', at);
    if (end == std::string::npos) break;
    cells.push_back(row.substr(at, end - at));
    at = end + 1;
  }
  return cells;
}

}  // namespace

// Only rows that begin with "| `" are read. The key sits between the first two backticks, the
// defaults are in cell 1 and the range in cell 2. The colors key gets two items and no ranges. For
// other keys, range numbers pair up into ranges and items counts the default numbers, with a
// minimum of 1. Defaults "1, 1, 0" with range "0..1" give three items and one range, 0..1.
std::vector<DocumentedEffectKey> DocumentedEffectKeys(const std::string& formatText) {
  std::vector<DocumentedEffectKey> keys;
  std::istringstream lines(formatText);
  std::string row;
  while (std::getline(lines, row)) {
    if (row.rfind("| `", 0) != 0) continue;
    const std::vector<std::string> cells = Cells(row);
    if (cells.size() < 3) continue;
    DocumentedEffectKey key;
    key.key = cells[0].substr(cells[0].find('`') + 1);
    key.key = key.key.substr(0, key.key.find('`'));
    const std::string& defaults = cells[1];
    const std::string& range = cells[2];
    key.colours = key.key == "colors";
    if (!key.colours) {
      const std::vector<double> numbers = NumbersIn(range);
      // A range with neither ".." nor a comma lists names, so that key is skipped.
      if (range.find("..") == std::string::npos && range.find(',') == std::string::npos) continue;  // names
      for (size_t k = 0; k + 1 < numbers.size(); k += 2) key.ranges.push_back({numbers[k], numbers[k + 1]});
      key.items = std::max(1, static_cast<int>(NumbersIn(defaults).size()));
    } else {
      key.items = 2;
    }
    keys.push_back(key);
  }
  return keys;
}
