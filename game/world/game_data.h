#pragma once
// The fixed rules of the world, read once at start-up from small token tables
// (buildings, workable objects, sprite sheets of workers and birds,
// collectibles, dialog speakers, work sounds, bonus timings, per-texture
// particles), and their look-ups by id. Values that later code uses as
// indexes or divisors are checked as the tables load.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/wstring.h"

class LevelObject;

// The resource kinds, in the order of every four-value array of the world.
constexpr const char* ResourceNames[4] = {"food", "wood", "stone", "gold"};
constexpr int kResourceCount = 4;

// One building stage ("buildings.txt").
struct BuildingRecord {
  enum Kind : int32_t { KindStorage = 1, KindWorkers = 2, KindSpeed = 4, KindWorkerType = 5 };
  int32_t id = 0;
  int32_t upgradeTime = 0;      // seconds
  int32_t indicatorOffset = 0;  // indicators sit this far below the centre
  int32_t kind = 0;             // other values have no effect
  int32_t value = 0;
  int32_t cost[4] = {};
  int32_t income[4] = {};
  WString name;  // "BldName%03d"
};

// One workable object ("objects.txt").
struct ObjectRecord {
  enum Kind : int32_t { KindGather = 1, KindHire = 2 };
  int32_t id = 0;
  int32_t indicatorOffset = 0;
  int32_t workTime = 0;  // seconds; below 1 the work completes at once
  int32_t workAnim = 0;  // 0..3: the worker plays WorkerAnims[value + 2]
  int32_t carry = 0;     // nonzero: the worker walks home carrying
  int32_t kind = 0;
  int32_t param = 0;       // gather: "collect%02d" effect number; hire: worker type 0..5
  int32_t workSound = 0;   // WorkSoundTable id
  int32_t workerSlot = 0;  // 0..5: the worker type the work needs and its start slot
  int32_t highlight = 0;   // 0 glow, 1 dimmed, 2 dimmed with the linked object shown
  int32_t cost[4] = {};
  int32_t yield[4] = {};
  WString name;  // "ObjName%03d"
};

// A sprite sheet of a worker or bird animation.
struct AnimRecord {
  std::string sprite;
  int32_t frames = 0;  // frames per direction (workers) or the frame count (birds)
  int32_t columns = 0;
  int32_t rows = 0;
  int32_t frameMs = 0;
};

struct CollectibleRecord {
  enum Movement : int32_t { InPlace = 0, Rides = 1, RidesAndBobs = 2 };
  int32_t id = 0;
  std::string icon;    // sprite "icon_<icon>", markup "%ICON%"
  int32_t rideMs = 0;
  int32_t movement = InPlace;
  int32_t iconCode = 0;  // its position in the file, from 1; 0 when it has no icon
};

struct CloudRecord {
  int32_t a = 0;
  int32_t b = 0;
};

// A speaker of character dialogs: sprites "<picture>_head" and "<picture>_figure".
struct DialogPicRecord {
  int32_t id = 0;
  std::string picture;
};

struct WorkSoundRecord {
  int32_t id = 0;
  int32_t loop = 0;
  std::string name;
};

// The particle effect an object of this texture carries while visible.
struct ObjParRecord {
  std::string effect;
  float offsetX = 0;
  float offsetY = 0;
};

constexpr int kBonusCount = 6;
constexpr int kWorkerAnimCount = 6;
constexpr int kSpecialWorkerAnimCount = 12;
constexpr int kWorkerTypeCount = 6;  // type 0 regular, 1..5 special
constexpr int kWorkerHeadings = 8;   // a worker sheet holds a run of frames per heading

// Process-wide tables, filled by GameData::Load in file order.
extern AnimRecord WorkerAnims[kWorkerAnimCount];  // 0 walk, 1 walk carrying, 2..5 work
extern AnimRecord SpecialWorkerAnims[kSpecialWorkerAnimCount];  // type t: walk 2t, work 2t + 1
extern std::vector<BuildingRecord> BuildingTable;
extern std::vector<ObjectRecord> ObjectTable;
extern std::vector<AnimRecord> BirdAnims;
extern std::vector<CollectibleRecord> CollectibleTable;
extern std::vector<CloudRecord> CloudTable;
extern std::vector<DialogPicRecord> DialogPicTable;
extern std::vector<WorkSoundRecord> WorkSoundTable;
extern std::map<std::string, ObjParRecord> ObjParTable;  // by texture name
extern int32_t BonusTimes[kBonusCount];   // seconds each in-level bonus lasts
extern int32_t BonusLevels[kBonusCount];  // level id (stage x 100 + level) that introduces it

// A column of a game data table as its reader takes it: its name in the
// reader's messages, whether it is a text, and the range a number is held to
// (a number beyond it is used at the nearer end, with a line on stderr that
// names the file, the record and the column).
struct TableColumn {
  const char* name;
  bool text = false;
  int32_t low = INT32_MIN;
  int32_t high = INT32_MAX;
};
struct GameTable {
  const char* file;
  std::vector<TableColumn> columns;  // one record is one token per column
};
// The tables GameData::Load reads, in its order. The readers take every
// record through these columns, so the tests that set each column to the
// ends of what it accepts find every one.
const std::vector<GameTable>& GameTables();

namespace GameData {
// Reads the thirteen files; false at the first missing one (the tables read
// so far stay filled). Starts from empty tables, so a second call reloads.
bool Load();
// Empties every table (tests reload them).
void Clear();
}  // namespace GameData

// The first record with the id in file order, or null.
const BuildingRecord* FindBuildingRecord(int32_t id);
const ObjectRecord* FindObjectRecord(int32_t id);
const CollectibleRecord* FindCollectibleRecord(int32_t id);
const DialogPicRecord* FindDialogPicRecord(int32_t id);
// Falls back to the record of id 0; null when that is missing too.
const WorkSoundRecord* FindWorkSoundRecord(int32_t id);
const ObjParRecord* FindObjParRecord(const LevelObject& object);
// Null for an index outside the table.
const AnimRecord* GetBirdAnim(int32_t i);
// 1 offered (introduced earlier, or this level was won before), 0 introduced
// by this level, -1 not yet offered; for the current StageNum and LevelNum.
int32_t IsBonusAvailable(int32_t bonus);

// The token reader of the tables: a table is one stream of tokens split at
// " =(,)" and white space; line breaks mean nothing.
using TableTokens = std::vector<std::string>;
void SplitTableTokens(std::string_view text, TableTokens& tokens);
// The value of the token's leading sign and digits (0 without digits),
// saturating at the int32 range; index moves on by one.
int32_t NextTokenInt(const TableTokens& tokens, size_t& index);
std::string NextTokenString(const TableTokens& tokens, size_t& index);
