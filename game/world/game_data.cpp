#include "game/world/game_data.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <functional>

#include "engine/data/format.h"
#include "engine/data/numbers.h"
#include "engine/data/player_profiles.h"
#include "engine/data/string_table.h"
#include "engine/data/text_utils.h"
#include "engine/data/vfs.h"
#include "engine/platform/utf.h"
#include "engine/render/font_manager.h"
#include "game/world/level.h"
#include "game/world/level_object.h"

AnimRecord WorkerAnims[kWorkerAnimCount];
AnimRecord SpecialWorkerAnims[kSpecialWorkerAnimCount];
std::vector<BuildingRecord> BuildingTable;
std::vector<ObjectRecord> ObjectTable;
std::vector<AnimRecord> BirdAnims;
std::vector<CollectibleRecord> CollectibleTable;
std::vector<CloudRecord> CloudTable;
std::vector<DialogPicRecord> DialogPicTable;
std::vector<WorkSoundRecord> WorkSoundTable;
std::map<std::string, ObjParRecord> ObjParTable;
int32_t BonusTimes[kBonusCount] = {10, 10, 10, 10, 10, 10};
int32_t BonusLevels[kBonusCount] = {};

// ---- Tokens ----

void SplitTableTokens(std::string_view text, TableTokens& tokens) {
  tokens.clear();
  SplitString(WithoutUtf8Mark(text), tokens, " =(,)\n\r\t");
}

int32_t NextTokenInt(const TableTokens& tokens, size_t& index) {
  if (index >= tokens.size()) return 0;
  const std::string& token = tokens[index++];
  size_t i = 0;
  bool negative = false;
  if (i < token.size() && (token[i] == '-' || token[i] == '+')) negative = token[i++] == '-';
  int64_t value = 0;
  for (; i < token.size() && token[i] >= '0' && token[i] <= '9'; ++i) {
    value = std::min<int64_t>(value * 10 + (token[i] - '0'), int64_t{INT32_MAX} + 1);
  }
  if (negative) value = -value;
  return SaturateToInt32(value);
}

std::string NextTokenString(const TableTokens& tokens, size_t& index) {
  return index < tokens.size() ? tokens[index++] : std::string();
}

namespace {

// Costs, yields and income are amounts: a negative one would pay out
// without a cap or take resources below 0, so it counts as 0.
constexpr TableColumn Amount(const char* name) { return {name, false, 0, INT32_MAX}; }

}  // namespace

const std::vector<GameTable>& GameTables() {
  // Eight headings of frames, a sheet's cells, and a bird's frame time plus
  // a random part below it all stay within 32 bits.
  static const std::vector<TableColumn> anim = {
      {"sprite", true},
      {"frame count", false, 1, kMaxSheetSide * kMaxSheetSide},
      {"columns", false, 1, kMaxSheetSide},
      {"rows", false, 1, kMaxSheetSide},
      {"frame time", false, 1, INT32_MAX / 2},
  };
  static const std::vector<GameTable> tables = {
      {"collectibles.txt", {{"id"}, {"icon", true}, {"ride time"}, {"movement"}}},
      {"buildings.txt",
       {{"id"},
        // The upgrade runs on a timer of milliseconds.
        {"upgrade time", false, 0, kMaxSeconds},
        {"indicator offset"},
        {"kind"},
        {"value"},
        Amount("cost"), Amount("cost"), Amount("cost"), Amount("cost"),
        Amount("income"), Amount("income"), Amount("income"), Amount("income")}},
      {"objects.txt",
       {{"id"},
        {"indicator offset"},
        // The work bar counts milliseconds; a negative time scores its size.
        {"work time", false, -kMaxSeconds, kMaxSeconds},
        {"work animation", false, 0, 3},
        {"carry"},
        {"kind"},
        {"parameter"},
        {"work sound"},
        {"worker slot", false, 0, kWorkerTypeCount - 1},
        {"highlight"},
        Amount("cost"), Amount("cost"), Amount("cost"), Amount("cost"),
        Amount("yield"), Amount("yield"), Amount("yield"), Amount("yield")}},
      {"worker_anim.txt", anim},
      {"birds_anim.txt", anim},
      {"clouds.txt", {{"first"}, {"second"}}},
      {"dlg_pic.txt", {{"id"}, {"picture", true}}},
      {"work_sounds.txt", {{"id"}, {"sound", true}, {"loop"}}},
      // A bonus runs on a timer of milliseconds.
      {"bonus_time.txt", {{"bonus"}, {"seconds", false, -kMaxSeconds, kMaxSeconds}}},
      {"bonus_levels.txt", {{"bonus"}, {"level"}}},
      {"obj_par.txt", {{"texture", true}, {"effect", true}, {"offset x"}, {"offset y"}}},
  };
  return tables;
}

namespace {

const GameTable& TableOf(const char* file) {
  for (const GameTable& table : GameTables()) {
    if (std::string_view(table.file) == file) return table;
  }
  static const GameTable none{"", {}};
  return none;
}

// One record of a table, read column by column: a number beyond its
// column's range is used at the nearer end, with one line on stderr.
class RecordReader {
 public:
  RecordReader(const GameTable& table, const TableTokens& tokens, size_t& index, int32_t position)
      : table_(table), tokens_(tokens), index_(index), id_(position) {}

  int32_t Int() {
    const TableColumn& column = Next();
    const int32_t value = NextTokenInt(tokens_, index_);
    if (column_ == 1 && !column.text) id_ = value;
    return Held(column.name, value, column.low, column.high);
  }
  std::string Text() {
    Next();
    return NextTokenString(tokens_, index_);
  }
  // A value the table's own rules bring into range, named as its column.
  int32_t Held(const char* what, int32_t value, int32_t low, int32_t high) const {
    if (value >= low && value <= high) return value;
    const int32_t used = std::clamp(value, low, high);
    fprintf(stderr, "olvani: %s: record %d: %s %d is not %d..%d; %d is used\n", table_.file, id_, what, value, low,
            high, used);
    return used;
  }
  int32_t Id() const { return id_; }

 private:
  const TableColumn& Next() {
    static const TableColumn unlisted{"unlisted column"};
    return column_ < table_.columns.size() ? table_.columns[column_++] : unlisted;
  }
  const GameTable& table_;
  const TableTokens& tokens_;
  size_t& index_;
  size_t column_ = 0;
  int32_t id_;  // the record's first number, or its position when that is a text
};

// Reads a table's tokens; false when the file does not exist. An empty file
// exists and has no records.
bool ReadTable(const char* file, TableTokens& tokens) {
  tokens.clear();
  return ReadVfsFile(file, [&](const uint8_t* data, uint32_t size) {
    SplitTableTokens(std::string_view(reinterpret_cast<const char*>(data), size), tokens);
  });
}

// Calls read for every whole record of the table; a short tail is dropped.
void ForEachRecord(const char* file, const TableTokens& tokens, const std::function<void(RecordReader&)>& read) {
  const GameTable& table = TableOf(file);
  const size_t columns = table.columns.size();
  if (columns == 0) return;
  size_t index = 0;
  int32_t position = 0;
  while (tokens.size() - index >= columns) {
    const size_t start = index;
    RecordReader record(table, tokens, index, ++position);
    read(record);
    index = start + columns;  // a record is as long as the table's columns
  }
}

void ReadAmounts(RecordReader& record, int32_t* out) {
  for (int k = 0; k < 4; ++k) out[k] = record.Int();
}

const WString& NameOf(const char* pattern, int32_t id) {
  return StringTable::instance->GetString(FormatW(Widen(pattern), id));
}

// ---- The tables ----

void ReadBuildings(const TableTokens& tokens) {
  ForEachRecord("buildings.txt", tokens, [](RecordReader& record) {
    BuildingRecord r;
    r.id = record.Int();
    r.upgradeTime = record.Int();
    r.indicatorOffset = record.Int();
    r.kind = record.Int();
    r.value = record.Int();
    ReadAmounts(record, r.cost);
    ReadAmounts(record, r.income);
    if (r.kind == BuildingRecord::KindWorkerType && (r.value < 1 || r.value >= kWorkerTypeCount)) {
      fprintf(stderr, "olvani: buildings.txt: record %d: worker type %d is not 1..5; the stage gives none\n", r.id,
              r.value);
      r.kind = 0;
    }
    r.name = NameOf("BldName%03d", r.id);
    BuildingTable.push_back(std::move(r));
  });
}

void ReadObjects(const TableTokens& tokens) {
  ForEachRecord("objects.txt", tokens, [](RecordReader& record) {
    ObjectRecord r;
    r.id = record.Int();
    r.indicatorOffset = record.Int();
    r.workTime = record.Int();
    r.workAnim = record.Int();
    r.carry = record.Int();
    r.kind = record.Int();
    r.param = record.Int();
    if (r.kind == ObjectRecord::KindHire) r.param = record.Held("hired worker type", r.param, 0, kWorkerTypeCount - 1);
    r.workSound = record.Int();
    r.workerSlot = record.Int();
    r.highlight = record.Int();
    ReadAmounts(record, r.cost);
    ReadAmounts(record, r.yield);
    r.name = NameOf("ObjName%03d", r.id);
    ObjectTable.push_back(std::move(r));
  });
}

// headings is how many frame runs of the frame count a sheet holds: a
// worker's sheet holds one for each of the eight headings, a bird's one.
AnimRecord ReadAnim(RecordReader& record, int32_t headings) {
  AnimRecord r;
  r.sprite = record.Text();
  const int32_t frames = record.Int();
  r.columns = record.Int();
  r.rows = record.Int();
  r.frameMs = record.Int();
  r.frames = record.Held("frame count", frames, 1, std::max(r.columns * r.rows / headings, 1));
  return r;
}

// The first six records are the regular workers' sheets; then special type t
// walks with record 2t and works with 2t + 1 of SpecialWorkerAnims.
void ReadWorkerAnims(const TableTokens& tokens) {
  int32_t count = 0;
  ForEachRecord("worker_anim.txt", tokens, [&](RecordReader& record) {
    AnimRecord r = ReadAnim(record, kWorkerHeadings);
    if (count < kWorkerAnimCount) {
      WorkerAnims[count] = std::move(r);
    } else if (count - kWorkerAnimCount + 2 < kSpecialWorkerAnimCount) {
      SpecialWorkerAnims[count - kWorkerAnimCount + 2] = std::move(r);
    }
    ++count;
  });
}

void ReadBirdAnims(const TableTokens& tokens) {
  ForEachRecord("birds_anim.txt", tokens, [](RecordReader& record) { BirdAnims.push_back(ReadAnim(record, 1)); });
}

void ReadClouds(const TableTokens& tokens) {
  ForEachRecord("clouds.txt", tokens, [](RecordReader& record) {
    CloudRecord r;
    r.a = record.Int();
    r.b = record.Int();
    CloudTable.push_back(r);
  });
}

void ReadDialogPictures(const TableTokens& tokens) {
  ForEachRecord("dlg_pic.txt", tokens, [](RecordReader& record) {
    DialogPicRecord r;
    r.id = record.Int();
    r.picture = record.Text();
    DialogPicTable.push_back(std::move(r));
  });
}

// Columns id, name, loop.
void ReadWorkSounds(const TableTokens& tokens) {
  ForEachRecord("work_sounds.txt", tokens, [](RecordReader& record) {
    WorkSoundRecord r;
    r.id = record.Int();
    r.name = record.Text();
    r.loop = record.Int();
    WorkSoundTable.push_back(std::move(r));
  });
}

// A later line for the same texture wins.
void ReadObjectParticles(const TableTokens& tokens) {
  ForEachRecord("obj_par.txt", tokens, [](RecordReader& record) {
    const std::string tex = record.Text();
    ObjParRecord r;
    r.effect = record.Text();
    r.offsetX = static_cast<float>(record.Int());
    r.offsetY = static_cast<float>(record.Int());
    ObjParTable[tex] = std::move(r);
  });
}

void ReadCollectibles(const TableTokens& tokens) {
  ForEachRecord("collectibles.txt", tokens, [](RecordReader& record) {
    CollectibleRecord r;
    r.id = record.Int();
    r.icon = record.Text();
    r.rideMs = record.Int();
    r.movement = record.Int();
    // Icon characters are 1..31; beyond, they would be text characters.
    const int code = static_cast<int>(CollectibleTable.size()) + 1;
    if (code <= 31) {
      r.iconCode = code;
      if (FontManager::instance) FontManager::instance->RegisterIcon(code, r.icon);
    } else {
      fprintf(stderr, "olvani: collectibles.txt: record %d (\"%s\"): only 31 collectibles have icons\n", r.id,
              r.icon.c_str());
    }
    CollectibleTable.push_back(std::move(r));
  });
  if (FontManager::instance) {
    for (int k = 0; k < kResourceCount; ++k) FontManager::instance->RegisterIcon(156 + k, ResourceNames[k]);
  }
}

// Pairs (index, value) with an index 0..5 set that entry; others are ignored.
void ReadBonusPairs(const char* file, const TableTokens& tokens, int32_t (&table)[kBonusCount], int32_t initial) {
  std::fill(std::begin(table), std::end(table), initial);
  ForEachRecord(file, tokens, [&](RecordReader& record) {
    const int32_t n = record.Int();
    const int32_t value = record.Int();
    if (n >= 0 && n < kBonusCount) table[n] = value;
  });
}

// One step of the load: the file's tokens to read, or false when it is missing.
bool Step(const char* file, const std::function<void(const TableTokens&)>& read) {
  TableTokens tokens;
  if (!ReadTable(file, tokens)) return false;
  read(tokens);
  return true;
}

}  // namespace

namespace GameData {

void Clear() {
  for (AnimRecord& r : WorkerAnims) r = AnimRecord();
  for (AnimRecord& r : SpecialWorkerAnims) r = AnimRecord();
  BuildingTable.clear();
  ObjectTable.clear();
  BirdAnims.clear();
  CollectibleTable.clear();
  CloudTable.clear();
  DialogPicTable.clear();
  WorkSoundTable.clear();
  ObjParTable.clear();
  std::fill(std::begin(BonusTimes), std::end(BonusTimes), 10);
  std::fill(std::begin(BonusLevels), std::end(BonusLevels), 0);
}

bool Load() {
  Clear();
  StringTable::Create();
  // The icons first, so that the markups in the name files find them.
  return Step("collectibles.txt", ReadCollectibles) && StringTable::instance->Load("bld_names.txt") &&
         StringTable::instance->Load("obj_names.txt") && Step("buildings.txt", ReadBuildings) &&
         Step("objects.txt", ReadObjects) && Step("worker_anim.txt", ReadWorkerAnims) &&
         Step("birds_anim.txt", ReadBirdAnims) && Step("clouds.txt", ReadClouds) &&
         Step("dlg_pic.txt", ReadDialogPictures) && Step("work_sounds.txt", ReadWorkSounds) &&
         Step("bonus_time.txt", [](const TableTokens& t) { ReadBonusPairs("bonus_time.txt", t, BonusTimes, 10); }) &&
         Step("bonus_levels.txt", [](const TableTokens& t) { ReadBonusPairs("bonus_levels.txt", t, BonusLevels, 0); }) &&
         Step("obj_par.txt", ReadObjectParticles);
}

}  // namespace GameData

// ---- Look-ups ----

namespace {

template <class Record>
const Record* FindById(const std::vector<Record>& table, int32_t id) {
  for (const Record& r : table) {
    if (r.id == id) return &r;
  }
  return nullptr;
}

}  // namespace

const BuildingRecord* FindBuildingRecord(int32_t id) { return FindById(BuildingTable, id); }
const ObjectRecord* FindObjectRecord(int32_t id) { return FindById(ObjectTable, id); }
const CollectibleRecord* FindCollectibleRecord(int32_t id) { return FindById(CollectibleTable, id); }
const DialogPicRecord* FindDialogPicRecord(int32_t id) { return FindById(DialogPicTable, id); }

const WorkSoundRecord* FindWorkSoundRecord(int32_t id) {
  if (const WorkSoundRecord* r = FindById(WorkSoundTable, id)) return r;
  return FindById(WorkSoundTable, 0);
}

const ObjParRecord* FindObjParRecord(const LevelObject& object) {
  auto found = ObjParTable.find(object.Tex);
  return found == ObjParTable.end() ? nullptr : &found->second;
}

const AnimRecord* GetBirdAnim(int32_t i) {
  if (i < 0 || i >= static_cast<int32_t>(BirdAnims.size())) return nullptr;
  return &BirdAnims[static_cast<size_t>(i)];
}

int32_t IsBonusAvailable(int32_t bonus) {
  if (bonus < 0 || bonus >= kBonusCount) return -1;
  const int32_t level = StageNum * 100 + LevelNum;
  const LevelRecord* record =
      PlayerProfiles::instance ? PlayerProfiles::instance->progress.LevelRec(StageNum, LevelNum) : nullptr;
  if (BonusLevels[bonus] < level || (record && record->stars[0] != 0)) return 1;
  return BonusLevels[bonus] == level ? 0 : -1;
}
