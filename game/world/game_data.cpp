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

// ---- Reading one table ----

// Reads a table's tokens; false when the file does not exist. An empty file
// exists and has no records.
bool ReadTable(const char* file, TableTokens& tokens) {
  tokens.clear();
  return ReadVfsFile(file, [&](const uint8_t* data, uint32_t size) {
    SplitTableTokens(std::string_view(reinterpret_cast<const char*>(data), size), tokens);
  });
}

// Calls read for every whole record of columns tokens; a short tail is dropped.
void ForEachRecord(const TableTokens& tokens, size_t columns, const std::function<void(size_t& index)>& read) {
  size_t index = 0;
  while (tokens.size() - index >= columns) read(index);
}

// A value the code uses as an index or divisor, brought into range with one
// line on stderr.
int32_t Checked(const char* file, int32_t id, const char* what, int32_t value, int32_t low, int32_t high) {
  if (value >= low && value <= high) return value;
  const int32_t used = std::clamp(value, low, high);
  fprintf(stderr, "olvani: %s: record %d: %s %d is not %d..%d; %d is used\n", file, id, what, value, low, high, used);
  return used;
}

// Costs, yields and income are amounts: a negative one would pay out
// without a cap or take resources below 0, so it counts as 0.
void ReadAmounts(const char* file, int32_t id, const char* what, const TableTokens& tokens, size_t& index,
                 int32_t* out) {
  for (int k = 0; k < 4; ++k) out[k] = Checked(file, id, what, NextTokenInt(tokens, index), 0, INT32_MAX);
}

const WString& NameOf(const char* pattern, int32_t id) {
  return StringTable::instance->GetString(FormatW(Widen(pattern), id));
}

// ---- The tables ----

void ReadBuilding(const TableTokens& tokens, size_t& index) {
  BuildingRecord r;
  r.id = NextTokenInt(tokens, index);
  // The upgrade runs on a timer of milliseconds.
  r.upgradeTime = Checked("buildings.txt", r.id, "upgrade time", NextTokenInt(tokens, index), 0, kMaxSeconds);
  r.indicatorOffset = NextTokenInt(tokens, index);
  r.kind = NextTokenInt(tokens, index);
  r.value = NextTokenInt(tokens, index);
  ReadAmounts("buildings.txt", r.id, "cost", tokens, index, r.cost);
  ReadAmounts("buildings.txt", r.id, "income", tokens, index, r.income);
  if (r.kind == BuildingRecord::KindWorkerType && (r.value < 1 || r.value >= kWorkerTypeCount)) {
    fprintf(stderr, "olvani: buildings.txt: record %d: worker type %d is not 1..5; the stage gives none\n", r.id,
            r.value);
    r.kind = 0;
  }
  r.name = NameOf("BldName%03d", r.id);
  BuildingTable.push_back(std::move(r));
}

void ReadObject(const TableTokens& tokens, size_t& index) {
  const char* file = "objects.txt";
  ObjectRecord r;
  r.id = NextTokenInt(tokens, index);
  r.indicatorOffset = NextTokenInt(tokens, index);
  // The work bar counts milliseconds; a negative time scores its size.
  r.workTime = Checked(file, r.id, "work time", NextTokenInt(tokens, index), -kMaxSeconds, kMaxSeconds);
  r.workAnim = Checked(file, r.id, "work animation", NextTokenInt(tokens, index), 0, 3);
  r.carry = NextTokenInt(tokens, index);
  r.kind = NextTokenInt(tokens, index);
  r.param = NextTokenInt(tokens, index);
  if (r.kind == ObjectRecord::KindHire) r.param = Checked(file, r.id, "hired worker type", r.param, 0, kWorkerTypeCount - 1);
  r.workSound = NextTokenInt(tokens, index);
  r.workerSlot = Checked(file, r.id, "worker slot", NextTokenInt(tokens, index), 0, kWorkerTypeCount - 1);
  r.highlight = NextTokenInt(tokens, index);
  ReadAmounts(file, r.id, "cost", tokens, index, r.cost);
  ReadAmounts(file, r.id, "yield", tokens, index, r.yield);
  r.name = NameOf("ObjName%03d", r.id);
  ObjectTable.push_back(std::move(r));
}

AnimRecord ReadAnim(const char* file, int32_t position, const TableTokens& tokens, size_t& index) {
  AnimRecord r;
  r.sprite = NextTokenString(tokens, index);
  // Eight headings of frames, a sheet's cells, and a bird's frame time plus a
  // random part below it all stay within 32 bits.
  r.frames = Checked(file, position, "frame count", NextTokenInt(tokens, index), 1, kMaxSheetSide * kMaxSheetSide);
  r.columns = Checked(file, position, "columns", NextTokenInt(tokens, index), 1, kMaxSheetSide);
  r.rows = Checked(file, position, "rows", NextTokenInt(tokens, index), 1, kMaxSheetSide);
  r.frameMs = Checked(file, position, "frame time", NextTokenInt(tokens, index), 1, INT32_MAX / 2);
  return r;
}

// The first six records are the regular workers' sheets; then special type t
// walks with record 2t and works with 2t + 1 of SpecialWorkerAnims.
void ReadWorkerAnims(const TableTokens& tokens) {
  int32_t count = 0;
  ForEachRecord(tokens, 5, [&](size_t& index) {
    AnimRecord r = ReadAnim("worker_anim.txt", count + 1, tokens, index);
    if (count < kWorkerAnimCount) {
      WorkerAnims[count] = std::move(r);
    } else if (count - kWorkerAnimCount + 2 < kSpecialWorkerAnimCount) {
      SpecialWorkerAnims[count - kWorkerAnimCount + 2] = std::move(r);
    }
    ++count;
  });
}

void ReadBirdAnims(const TableTokens& tokens) {
  ForEachRecord(tokens, 5, [&](size_t& index) {
    BirdAnims.push_back(ReadAnim("birds_anim.txt", static_cast<int32_t>(BirdAnims.size()) + 1, tokens, index));
  });
}

void ReadBuildings(const TableTokens& tokens) {
  ForEachRecord(tokens, 13, [&](size_t& index) { ReadBuilding(tokens, index); });
}

void ReadObjects(const TableTokens& tokens) {
  ForEachRecord(tokens, 18, [&](size_t& index) { ReadObject(tokens, index); });
}

void ReadClouds(const TableTokens& tokens) {
  ForEachRecord(tokens, 2, [&](size_t& index) {
    CloudRecord r;
    r.a = NextTokenInt(tokens, index);
    r.b = NextTokenInt(tokens, index);
    CloudTable.push_back(r);
  });
}

void ReadDialogPictures(const TableTokens& tokens) {
  ForEachRecord(tokens, 2, [&](size_t& index) {
    DialogPicRecord r;
    r.id = NextTokenInt(tokens, index);
    r.picture = NextTokenString(tokens, index);
    DialogPicTable.push_back(std::move(r));
  });
}

// Columns id, name, loop.
void ReadWorkSounds(const TableTokens& tokens) {
  ForEachRecord(tokens, 3, [&](size_t& index) {
    WorkSoundRecord r;
    r.id = NextTokenInt(tokens, index);
    r.name = NextTokenString(tokens, index);
    r.loop = NextTokenInt(tokens, index);
    WorkSoundTable.push_back(std::move(r));
  });
}

// A later line for the same texture wins.
void ReadObjectParticles(const TableTokens& tokens) {
  ForEachRecord(tokens, 4, [&](size_t& index) {
    const std::string tex = NextTokenString(tokens, index);
    ObjParRecord r;
    r.effect = NextTokenString(tokens, index);
    r.offsetX = static_cast<float>(NextTokenInt(tokens, index));
    r.offsetY = static_cast<float>(NextTokenInt(tokens, index));
    ObjParTable[tex] = std::move(r);
  });
}

void ReadCollectibles(const TableTokens& tokens) {
  ForEachRecord(tokens, 4, [&](size_t& index) {
    CollectibleRecord r;
    r.id = NextTokenInt(tokens, index);
    r.icon = NextTokenString(tokens, index);
    r.rideMs = NextTokenInt(tokens, index);
    r.movement = NextTokenInt(tokens, index);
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
void ReadBonusPairs(const TableTokens& tokens, int32_t (&table)[kBonusCount], int32_t initial) {
  std::fill(std::begin(table), std::end(table), initial);
  ForEachRecord(tokens, 2, [&](size_t& index) {
    const int32_t n = NextTokenInt(tokens, index);
    const int32_t value = NextTokenInt(tokens, index);
    if (n >= 0 && n < kBonusCount) table[n] = value;
  });
}

// A bonus runs on a timer of milliseconds.
void ReadBonusTimes(const TableTokens& tokens) {
  ReadBonusPairs(tokens, BonusTimes, 10);
  for (int n = 0; n < kBonusCount; ++n) {
    BonusTimes[n] = Checked("bonus_time.txt", n, "seconds", BonusTimes[n], -kMaxSeconds, kMaxSeconds);
  }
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
         Step("bonus_time.txt", ReadBonusTimes) &&
         Step("bonus_levels.txt", [](const TableTokens& t) { ReadBonusPairs(t, BonusLevels, 0); }) &&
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
