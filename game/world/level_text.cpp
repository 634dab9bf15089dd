/*
 * Turns a Level into its INI-style text and back. Save writes a [Level] section of the level's and
 * host's state, then one [Object] per object (the mask companion skipped) and one [Worker] per
 * worker, each rounded in place first. LevelTextKeys lists every key the reader knows. Load clears
 * the level, then LevelReader reads the [Level] keys, the later sections in order, links the
 * objects and validates them. A text with a problem is refused and the level cleared again. Only
 * an accepted text is handed to the world host. While reading, numbers out of range are either
 * held to their limits with a logged line, or refuse the text.
 */
#include "game/world/level_text.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <map>
#include <string_view>
#include <utility>

#include "engine/data/format.h"
#include "engine/data/ini_file.h"
#include "engine/data/numbers.h"
#include "engine/data/vfs.h"
#include "engine/platform/platform.h"
#include "engine/platform/utf.h"
#include "engine/render/geometry.h"
#include "engine/render/texture_manager.h"
#include "game/world/level.h"
#include "game/world/level_validation.h"
#include "game/world/road_graph.h"
#include "game/world/world_host.h"

// Stage and level as two zero-padded digits: stage 3, level 7 gives lvl_03_07.dat.
std::string GetLevelFileName() { return Format("lvl_%02d_%02d.dat", StageNum, LevelNum); }

// Scales by 10^n, rounds halves up with floor(x + 0.5) and scales back. With n 0, 2.5 gives 3 and
// -2.5 gives -2. A scaled value too large for int32 comes back unchanged, and so does NaN, because
// the negated comparison is false for it.
float RoundToDecimals(float v, int32_t n) {
  const float f = PowInt(10.0f, n);
  const float scaled = v * f;
  if (!(std::fabs(scaled) < 2147483520.0f)) return v;  // the largest float below 2^31
  return static_cast<float>(static_cast<int32_t>(std::floor(scaled + 0.5f))) / f;
}

// The seven numbers in DialogRecord's field order; ReadLevelKeys and ReadObject read a Dialog key
// back in the same order.
void WriteDialogLine(const DialogRecord& r, std::string& out) {
  out += Format("Dialog=(%d,%d,%d,%d,%d,%d,%d)\n", r.text, r.picture, r.placement, r.trigger, r.next, r.target,
                r.seconds);
}

// Every key by section, with its number kind and its count of list places. Zero places marks a
// list of any length (WorkPath, WorkRevPath). The vector is built on the first call, and Listed
// indexes it.
const std::vector<LevelTextKey>& LevelTextKeys() {
  using K = LevelTextKey;
  static const std::vector<LevelTextKey> keys = {
      {"Level", "StageNum", K::Int, 1},      {"Level", "LevelNum", K::Int, 1},
      {"Level", "GameMode", K::Int, 1},      {"Level", "Music", K::Int, 1},
      {"Level", "FogColor", K::Hex, 1},      {"Level", "FogHeight", K::Int, 1},
      {"Level", "Effect", K::Int, 1},        {"Level", "LevelTime", K::Int, 1},
      {"Level", "Deadline", K::Int, 1},      {"Level", "Redline", K::Int, 1},
      {"Level", "PeriodTime", K::Int, 1},    {"Level", "WorkerSpeed", K::Int, 1},
      {"Level", "StorageSpace", K::Int, 1},  {"Level", "Resources", K::Int, 4},
      {"Level", "Income", K::Int, 4},        {"Level", "QuestRes", K::Int, 4},
      {"Level", "Difficulty", K::Int, 1},    {"Level", "GameState", K::Int, 1},
      {"Level", "GameTime", K::Int, 1},      {"Level", "LevelTimeCur", K::Int, 1},
      {"Level", "PeriodTimeCur", K::Int, 1}, {"Level", "Collectibles", K::Int, 3},
      {"Level", "QuestResCollect", K::Int, 4}, {"Level", "QuestObjects", K::Int, 2},
      {"Level", "Score", K::Int, 1},         {"Level", "Dialog", K::Int, 7},
      {"Level", "WorkersFree", K::Int, 1},   {"Level", "WorkerTypes", K::Int, 1},
      {"Level", "CommandQueue", K::Int, 3},
      {"Object", "ID", K::Int, 1},           {"Object", "Class", K::Int, 1},
      {"Object", "ObjID", K::Int, 1},        {"Object", "Pos", K::Float, 2},
      {"Object", "Size", K::Float, 2},       {"Object", "TexSpeed", K::Float, 2},
      {"Object", "Rot", K::Float, 1},        {"Object", "Respawn", K::Int, 2},
      {"Object", "Links", K::Int, 3},        {"Object", "ObjLink", K::Int, 1},
      {"Object", "StartTime", K::Int, 1},    {"Object", "RespTime", K::Int, 1},
      {"Object", "Sprite", K::Int, 6},       {"Object", "Dialog", K::Int, 7},
      {"Object", "SpriteState", K::Int, 3},  {"Object", "AlphaState", K::Int, 2},
      {"Worker", "WorkAngle", K::Int, 1},    {"Worker", "WorkAnim", K::Int, 1},
      {"Worker", "WorkDest", K::Float, 2},   {"Worker", "WorkPath", K::Int, 0},
      {"Worker", "WorkRevPath", K::Int, 0},
      {"Upgrade", "Id", K::Int, 1},          {"Upgrade", "CurTime", K::Int, 1},
      {"Upgrade", "MaxTime", K::Int, 1},     {"Obstacle", "Id", K::Int, 1},
      {"Obstacle", "CurTime", K::Int, 1},    {"Obstacle", "MaxTime", K::Int, 1},
      {"Bonus", "Id", K::Int, 1},            {"Bonus", "CurTime", K::Int, 1},
      {"Bonus", "MaxTime", K::Int, 1},       {"Trophy", "Id", K::Int, 1},
      {"Objective", "Id", K::Int, 1},
  };
  return keys;
}

// ---- Writing ----

namespace {

// A shown collectible's StartTime starts its ride: it is saved as the time
// ridden so far, as saves have always held it.
bool StartTimeIsARide(const LevelObject& object) {
  // A hidden collectible, like every other class, keeps StartTime as a plain GameTime.
  return object.Class == ClassCollectible && !object.Has(FlagHidden);
}

// Writes key=(a,b,c), with no comma before the first item.
void WriteList(const char* key, const std::vector<int32_t>& items, std::string& out) {
  out += key;
  out += "=(";
  for (size_t k = 0; k < items.size(); ++k) out += Format(k == 0 ? "%d" : ",%d", items[k]);
  out += ")\n";
}

// The path lists are written only when they hold items.
void WriteWorkerTask(const WorkerTask& task, std::string& out) {
  out += Format("WorkAngle=%i\n", task.WorkAngle);
  out += Format("WorkAnim=%i\n", task.WorkAnim);
  out += Format("WorkDest=(%.2f,%.2f)\n", task.WorkDest.x, task.WorkDest.y);
  if (!task.WorkPath.empty()) WriteList("WorkPath", task.WorkPath, out);
  if (!task.WorkRevPath.empty()) WriteList("WorkRevPath", task.WorkRevPath, out);
}

// Zero entries are skipped: Links (5,0,9) writes Links=(5,9), which reads back as (5,9,0).
// All-zero links write no line.
void WriteLinks(const int32_t (&links)[3], std::string& out) {
  bool first = true;
  for (int32_t link : links) {
    if (link == 0) continue;
    out += Format(first ? "Links=(%d" : ",%d", link);
    first = false;
  }
  if (!first) out += ")\n";
}

}  // namespace

// Rounds in place, so the level goes on playing with the rounded values it saved.
void LevelObject::RoundForSave() {
  Box.x = RoundToDecimals(Box.x, 2);
  Box.y = RoundToDecimals(Box.y, 2);
  Box.hw = RoundToDecimals(Box.hw, 2);
  Box.hh = RoundToDecimals(Box.hh, 2);
  Box.rotation = RoundToDecimals(Box.rotation, 2);
  TexSpeed[0] = RoundToDecimals(TexSpeed[0], 2);
  TexSpeed[1] = RoundToDecimals(TexSpeed[1], 2);
}

// Keys follow the order of LevelTextKeys, with Tex and Flags added after ObjID. Pos and TexSpeed
// are written as whole numbers truncated towards zero; Size and Rot are written with two decimals.
void LevelObject::WriteText(std::string& out) const {
  out += Format("ID=%i\n", ID);
  out += Format("Tex=%s\n", Tex);
  out += Format("Class=%i\n", Class);
  out += Format("ObjID=%i\n", ObjID);
  if (Flags != 0) out += Format("Flags=%s\n", FormatFlags(Flags));
  out += Format("Pos=(%d,%d)\n", TruncateToInt(Box.x), TruncateToInt(Box.y));
  out += Format("Size=(%.2f,%.2f)\n", Box.hw, Box.hh);
  if (Has(FlagTexScroll)) out += Format("TexSpeed=(%d,%d)\n", TruncateToInt(TexSpeed[0]), TruncateToInt(TexSpeed[1]));
  out += Format("Rot=%.2f\n", Box.rotation);
  // Omitted when both are 0, which is the reader's default.
  if (Respawn[0] != 0 || Respawn[1] != 0) out += Format("Respawn=(%d,%d)\n", Respawn[0], Respawn[1]);
  if (Anim) {
    out += Format("Sprite=(%d,%d,%d,%d,%d,%d)\n", Anim->Columns, Anim->Rows, Anim->FrameMs, Anim->FirstFrame,
                  Anim->EndFrame, Anim->RestFrame);
  }
  if (Dialog) WriteDialogLine(*Dialog, out);
  if (Class == ClassRoad) WriteLinks(Links, out);
  if (ObjLink != 0) out += Format("ObjLink=%d\n", ObjLink);
  if (AlphaMode != 0) out += Format("AlphaState=(%d,%d)\n", AlphaMode, TruncateToInt(AlphaMs));
  if (StartTime != 0) {
    // A shown collectible stores the time ridden so far, worked in 64 bits and saturated. With
    // GameTime 9000 and StartTime 4000 it writes 5000. ReadObject subtracts 5000 from the loaded
    // GameTime, which gives 4000 again.
    const int32_t value =
        StartTimeIsARide(*this) ? SaturateToInt32(int64_t{LevelInstance.GameTime} - StartTime) : StartTime;
    out += Format("StartTime=%i\n", value);
  }
  if (RespTime != 0) out += Format("RespTime=%d\n", RespTime);
  if (Anim) out += Format("SpriteState=(%i,%i,%i)\n", Anim->Frame, TruncateToInt(Anim->Elapsed), Anim->Step);
  const WorkerTask* task = Payload.Task();
  // A hidden worker's task is not written. ReadWorkerTask still makes a task for every [Worker],
  // from the keys' defaults.
  if (task && !Has(FlagHidden)) WriteWorkerTask(*task, out);
}

// Always returns true. out is cleared first, and about 128 bytes are reserved per section so that
// appending rarely reallocates.
bool Level::Save(std::string& out) {
  WorldHost& host = GetWorldHost();
  out.clear();
  out.reserve(128 * (Objects.size() + Workers.size() + 1));
  out += "[Level]\n";
  out += Format("StageNum=%d\n", StageNum);
  out += Format("LevelNum=%d\n", LevelNum);
  out += Format("GameMode=%d\n", GameMode);
  out += Format("Music=%d\n", Music);
  out += Format("FogColor=%X\n", FogColor);
  out += Format("FogHeight=%d\n", FogHeight);
  if (Effect != 0) out += Format("Effect=%d\n", Effect);
  out += Format("LevelTime=%d\n", LevelTime);
  out += Format("Deadline=%d\n", Deadline);
  out += Format("Redline=%d\n", Redline);
  out += Format("PeriodTime=%d\n", PeriodTime);
  out += Format("WorkerSpeed=%d\n", TruncateToInt(WorkerSpeed));
  out += Format("StorageSpace=%d\n", StorageSpace);
  out += Format("Resources=(%d,%d,%d,%d)\n", Resources[0], Resources[1], Resources[2], Resources[3]);
  out += Format("Income=(%d,%d,%d,%d)\n", Income[0], Income[1], Income[2], Income[3]);
  out += Format("QuestRes=(%d,%d,%d,%d)\n", QuestRes[0], QuestRes[1], QuestRes[2], QuestRes[3]);
  out += Format("Difficulty=%d\n", Difficulty);
  // Always written as the restored state, so a saved text read back takes ReadLevelKeys' restored
  // branch: stage, level and difficulty.
  out += Format("GameState=%d\n", static_cast<int32_t>(GameStateRestored));
  out += Format("GameTime=%d\n", GameTime);
  // The running clocks are read from the host's timers, not from the Level's fields.
  out += Format("LevelTimeCur=%d\n", host.GetLevelTimerValue());
  out += Format("PeriodTimeCur=%d\n", host.GetIncomeTimerValue());
  const QuestCounters c = host.GetQuestCounters();
  // Written only when the second number is non-zero. The reader leaves all three at 0 when the key
  // is missing.
  if (c.Collectibles[1] != 0) {
    out += Format("Collectibles=(%d,%d,%d)\n", c.Collectibles[0], c.Collectibles[1], c.Collectibles[2]);
  }
  out += Format("QuestResCollect=(%d,%d,%d,%d)\n", c.QuestResCollect[0], c.QuestResCollect[1], c.QuestResCollect[2],
                c.QuestResCollect[3]);
  if (c.QuestObjects[0] != 0) out += Format("QuestObjects=(%d,%d)\n", c.QuestObjects[0], c.QuestObjects[1]);
  if (c.Score != 0) out += Format("Score=%d\n", c.Score);
  // Only a current message with a positive text is saved, matching the reader, which restores a
  // Dialog only when its first number is positive.
  if (const DialogRecord* message = host.CurrentMessage(); message && message->text > 0) {
    WriteDialogLine(*message, out);
  }
  out += Format("WorkersFree=%d\n", WorkersFree);
  out += Format("WorkerTypes=%d\n", WorkerTypes);
  host.WriteCommandQueue(out);
  for (LevelObject* object : Objects) {
    if (object == MaskCompanion) continue;  // every load makes it again
    object->RoundForSave();
    out += "\n[Object]\n";
    object->WriteText(out);
  }
  for (LevelObject* worker : Workers) {
    worker->RoundForSave();
    out += "\n[Worker]\n";
    worker->WriteText(out);
  }
  host.WriteHudState(out);
  return true;
}

// ---- Reading ----

void RefuseLevel(const std::string& source, const std::string& why) {
  // Logs the reason to stderr and shows it to the player in a message box, converted to UTF-16.
  fprintf(stderr, "olvani: %s: level refused: %s\n", source.c_str(), why.c_str());
  ShowMessageBox(Utf8ToUtf16(why), false);
}

// The file is named from the current StageNum and LevelNum. When there is no file system or no
// such file, the level is cleared and false is returned.
bool Level::LoadLevelFile() {
  Vfs* vfs = Vfs::instance;
  const std::string name = GetLevelFileName();
  uint32_t size = 0;
  const uint8_t* data = vfs ? vfs->ReloadFile(name.c_str(), &size) : nullptr;
  if (!data) {
    fprintf(stderr, "olvani: %s: no such level file\n", name.c_str());
    Clear();
    return false;
  }
  const bool loaded = Load(reinterpret_cast<const char*>(data), size, name);
  // data is non-null only when vfs is, so vfs exists here. The file is released whatever Load
  // returned.
  vfs->Release(data);
  return loaded;
}

namespace {

// Reads one level text into the Level; the first fault it finds is kept in
// `problem` and ends the reading.
class LevelReader {
 public:
  LevelReader(Level& level, const char* data, uint32_t size) : level_(level), ini_(data, size) {}

  // Section 0 must be named Level. It also leaves ini_ on section 0, which ReadLevelKeys reads
  // next.
  bool HasLevelSection() {
    ini_.SetSection(0);
    return ini_.GetSectionCount() > 0 && ini_.GetSectionName() == "Level";
  }
  void ReadLevelKeys();
  // False for a section name outside the seven.
  bool ReadSections();
  void FinishObjects();
  void HandOver();

  std::string problem;
  SavedExtras extras;

 private:
  // Only the first problem is kept; the later ones are dropped.
  void Refuse(const std::string& why) {
    if (problem.empty()) problem = why;
  }
  // The list's entry of a key of the section being read. A key the list
  // lacks is still read, and said once: the tests' sweep would miss it.
  const LevelTextKey& Listed(const char* name) const;
  bool Has(const char* name) const { return ini_.HasKey(name); }
  // Every name passes through Listed, which logs a name missing from LevelTextKeys.
  int32_t Int(const char* name, int32_t fallback) const { return ini_.GetInt(Listed(name).name, fallback); }
  uint32_t Hex(const char* name, uint32_t fallback) const { return ini_.GetHex(Listed(name).name, fallback); }
  // Floats that are no finite number read as 0.
  float Float(const char* name) const {
    const float v = ini_.GetFloat(Listed(name).name, 0.0f);
    return std::isfinite(v) ? v : 0.0f;
  }
  Point FloatPair(const char* name) const {
    float v[2] = {};
    ini_.GetFloatList(Listed(name).name, v, 2);
    return {std::isfinite(v[0]) ? v[0] : 0.0f, std::isfinite(v[1]) ? v[1] : 0.0f};
  }
  // A list of as many places as the key has; missing items stay 0.
  void Ints(const char* name, int32_t* out) const {
    const LevelTextKey& key = Listed(name);
    ini_.GetIntList(key.name, out, key.places);
  }
  // A list as long as written.
  std::vector<int32_t> IntList(const char* name) const {
    // Sized to the count written, so GetIntList fills the whole vector; a count of 0 gives an
    // empty path.
    std::vector<int32_t> items(static_cast<size_t>(ini_.GetListCount(Listed(name).name)));
    ini_.GetIntList(name, items.data(), static_cast<int>(items.size()));
    return items;
  }
  // An int that lands in a 16-bit field: out of range refuses the text.
  uint16_t Word(const char* key, int section) {
    const int32_t v = Int(key, 0);
    // An out-of-range value is both recorded as the problem and clamped: 70000 stores 65535, -1
    // stores 0.
    if (v < 0 || v > 0xFFFF) Refuse(Format("section %d: %s=%d is not 0..65535", section, key, v));
    return static_cast<uint16_t>(std::clamp(v, 0, 0xFFFF));
  }
  // An int below which the level cannot be played: it refuses the text.
  int32_t AtLeast(const char* key, int32_t fallback, int32_t low) {
    // The value comes back even below low; the recorded problem makes Load refuse the text.
    const int32_t v = Int(key, fallback);
    if (v < low) Refuse(Format("%s=%d is below %d", key, v, low));
    return v;
  }
  // The key's numbers from place `from` on held to low..high, with one line
  // for the key when any was beyond.
  void HeldInts(const char* key, int32_t* out, int32_t low, int32_t high, int from = 0) {
    // Places before `from` are read but never held. Resources (5,-3,40,10) with StorageSpace 20
    // becomes (5,0,20,10), with one logged line.
    const LevelTextKey& listed = Listed(key);
    ini_.GetIntList(listed.name, out, listed.places);
    bool held = false;
    for (int k = from; k < listed.places; ++k) {
      held = held || out[k] < low || out[k] > high;
      out[k] = std::clamp(out[k], low, high);
    }
    if (held) {
      fprintf(stderr, "olvani: %s: %s holds a number beyond %d..%d; the nearest is used\n", level_.Source.c_str(), key,
              low, high);
    }
  }
  // Seconds the game counts in milliseconds, held to what 32 bits hold.
  int32_t Seconds(const char* key) {
    const int32_t v = Int(key, 0);
    // -kMaxSeconds..kMaxSeconds, logged when held.
    const int32_t held = std::clamp(v, -kMaxSeconds, kMaxSeconds);
    if (held != v) {
      fprintf(stderr, "olvani: %s: %s=%d s is beyond %d s; %d is used\n", level_.Source.c_str(), key, v, kMaxSeconds,
              held);
    }
    return held;
  }
  // A place or size of the world, held within kWorldLimit.
  Point Place(const char* key) const;
  void ReadObject(int section, bool worker);
  void ReadBox(LevelObject& object);
  void ReadSprite(LevelObject& object, int section);
  void ReadSpriteState(LevelObject& object, int section);
  float HeldTexSpeed(float speed) const;
  // A frame number of the sheet, held to 0..highest.
  int32_t FrameNumber(const char* which, int32_t frame, int32_t highest, int32_t cells) const;
  void ReadWorkerTask(LevelObject& worker);
  void ReadHudSection(const std::string& name);

  Level& level_;
  IniFile ini_;
  // Listed looks keys up by the current section name, and the [Level] keys are read before any
  // section is set.
  std::string section_ = "Level";
  // Position in Objects of the last background object read; -1 means none.
  int maskIndex_ = -1;
};

const LevelTextKey& LevelReader::Listed(const char* name) const {
  // By section and name; a [Worker] section reads the keys of [Object] too.
  static const std::map<std::pair<std::string_view, std::string_view>, const LevelTextKey*> byName = [] {
    std::map<std::pair<std::string_view, std::string_view>, const LevelTextKey*> keys;
    for (const LevelTextKey& key : LevelTextKeys()) {
      keys[{key.section, key.name}] = &key;
      if (std::string_view(key.section) == "Object") keys[{"Worker", key.name}] = &key;
    }
    return keys;
  }();
  const auto found = byName.find({section_, name});
  if (found != byName.end()) return *found->second;
  // A single static entry is returned by reference with its name rewritten on each miss. Every
  // caller uses the name at once, before the next lookup.
  static LevelTextKey unlisted{"", "", LevelTextKey::Int, 1};
  unlisted.name = name;
  static bool said = false;
  // The first unlisted key of the whole run is logged; later ones are not.
  if (!said) fprintf(stderr, "olvani: level reader: %s of [%s] is not in the list of keys\n", name, section_.c_str());
  said = true;
  return unlisted;
}

void LevelReader::ReadLevelKeys() {
  Level& l = level_;
  // GameState is read first because only a restored save takes its stage, level and difficulty
  // from the text.
  l.GameState = Int("GameState", 0);
  if (l.GameState == GameStateRestored) {
    if (Has("StageNum") && Has("LevelNum")) {
      // Kept in extras, not in StageNum and LevelNum, until HandOver runs after the text is
      // accepted. Both keys must exist.
      extras.stage = Int("StageNum", 0);
      extras.level = Int("LevelNum", 0);
    }
    if (Has("Difficulty")) l.Difficulty = Int("Difficulty", 0);
  }
  l.GameMode = Int("GameMode", 0);
  l.Music = Int("Music", 0);
  l.FogColor = Hex("FogColor", 0);
  l.FogHeight = Int("FogHeight", 0);
  l.Effect = Int("Effect", 0);
  // No level runs for less than no time.
  const int32_t levelTime = Int("LevelTime", 0);
  if (levelTime < 0) Refuse(Format("LevelTime=%d s is below 0", levelTime));
  // A negative LevelTime refuses the text and stores 0. Any other value goes through Seconds,
  // which holds it within kMaxSeconds.
  l.LevelTime = levelTime < 0 ? 0 : Seconds("LevelTime");
  l.Deadline = Seconds("Deadline");
  l.Redline = Seconds("Redline");
  // 10 when the key is missing. The 15 and 20 below are likewise the defaults of WorkerSpeed and
  // StorageSpace.
  l.PeriodTime = Int("PeriodTime", 10);
  // Workers slower than that never come home, a store below nothing holds
  // nothing, and a clock before the start brings nothing back.
  l.WorkerSpeed = static_cast<float>(AtLeast("WorkerSpeed", 15, kLeastWorkerSpeed));
  l.StorageSpace = AtLeast("StorageSpace", 20, 0);
  // A store holds what its space allows, as every gain is capped.
  HeldInts("Resources", l.Resources, 0, std::max(l.StorageSpace, 0));
  Ints("Income", l.Income);
  Ints("QuestRes", l.QuestRes);
  l.GameTime = AtLeast("GameTime", 0, 0);
  l.LevelTimeCur = Int("LevelTimeCur", 0);
  l.PeriodTimeCur = Int("PeriodTimeCur", 0);
  // What was counted so far is never below nothing (the collectibles'
  // kind, their first number, is any ObjID).
  HeldInts("Collectibles", extras.counters.Collectibles, 0, INT32_MAX, 1);
  HeldInts("QuestResCollect", extras.counters.QuestResCollect, 0, INT32_MAX);
  HeldInts("QuestObjects", extras.counters.QuestObjects, 0, INT32_MAX);
  // A negative score reads as 0.
  extras.counters.Score = std::max(Int("Score", 0), 0);
  int32_t dialog[7] = {};
  Ints("Dialog", dialog);
  if (dialog[0] > 0) l.RestoredMessage = {dialog[0], dialog[1], dialog[2], dialog[3], dialog[4], dialog[5], dialog[6]};
  // At most the regular workers are counted as free.
  l.WorkersFree = std::clamp(Int("WorkersFree", 0), 0, kRegularWorkerCount);
  l.WorkerTypes = Int("WorkerTypes", 1);
  if (Has("CommandQueue")) {
    int32_t queue[3] = {};
    Ints("CommandQueue", queue);
    // Zero places are dropped: (4,0,7) queues 4 then 7.
    for (int32_t id : queue) {
      if (id != 0) extras.queue.push_back(id);
    }
  }
}

bool LevelReader::ReadSections() {
  // Stops at the first problem. Sections after [Level] may come in any order.
  for (int n = 1; n < ini_.GetSectionCount() && problem.empty(); ++n) {
    ini_.SetSection(n);
    const std::string& name = ini_.GetSectionName();
    // Keeps Listed on the section now being read.
    section_ = name;
    if (name == "Object" || name == "Worker") {
      ReadObject(n, name == "Worker");
    } else if (name == "Trophy" || name == "Objective" || name == "Upgrade" || name == "Obstacle" || name == "Bonus") {
      ReadHudSection(name);
    } else {
      // Load reports any unknown name as a missing Object section.
      return false;
    }
  }
  return true;
}

// Trophy and Objective ids wait in extras for HandOver. Upgrade, Obstacle and Bonus become timers
// of the Level right away, their kind chosen by the section name; CurTime and MaxTime default to
// 0.
void LevelReader::ReadHudSection(const std::string& name) {
  const int32_t id = Int("Id", 0);
  if (name == "Trophy") {
    extras.trophies.push_back(id);
  } else if (name == "Objective") {
    extras.objectives.push_back(id);
  } else {
    const int32_t kind = name == "Upgrade" ? LevelTimer::Upgrade : name == "Obstacle" ? LevelTimer::Obstacle : LevelTimer::Bonus;
    level_.Timers.push_back({kind, id, Int("CurTime", 0), Int("MaxTime", 0)});
  }
}

Point LevelReader::Place(const char* key) const {
  const Point read = FloatPair(key);
  // FloatPair has already made non-finite values 0, so clamp sees only numbers.
  const Point held{std::clamp(read.x, -kWorldLimit, kWorldLimit), std::clamp(read.y, -kWorldLimit, kWorldLimit)};
  if (held.x != read.x || held.y != read.y) {
    fprintf(stderr, "olvani: %s: %s (%g,%g) is beyond %g; (%g,%g) is used\n", level_.Source.c_str(), key, read.x,
            read.y, kWorldLimit, held.x, held.y);
  }
  return held;
}

void LevelReader::ReadBox(LevelObject& object) {
  // Size holds the half sizes, as WriteText writes hw and hh under that key.
  object.Box.Set(Place("Pos"), Place("Size"), Float("Rot"));
  const Point speed = FloatPair("TexSpeed");
  object.TexSpeed[0] = HeldTexSpeed(speed.x);
  object.TexSpeed[1] = HeldTexSpeed(speed.y);
}

// A scroll faster than a whole turn of the texture a millisecond shows
// nothing more, and one far faster would overflow the scroll to no number.
float LevelReader::HeldTexSpeed(float speed) const {
  constexpr float kMaxTexSpeed = 100000;
  const float held = std::clamp(speed, -kMaxTexSpeed, kMaxTexSpeed);
  if (held != speed) {
    fprintf(stderr, "olvani: %s: TexSpeed %g is beyond %g; %g is used\n", level_.Source.c_str(), speed, kMaxTexSpeed,
            held);
  }
  return held;
}

// Reads Sprite=(columns, rows, frame ms, first, end, rest). On a 4 x 2 sheet there are 8 cells:
// first and rest are held to 0..7, and end to 0..8, so an end of 10 becomes 8 with a logged line.
void LevelReader::ReadSprite(LevelObject& object, int section) {
  int32_t sheet[6] = {};
  Ints("Sprite", sheet);
  if (sheet[2] <= 0) return;  // no frame time: no animation
  // Each side must lie within 1..kMaxSheetSide, so the cell count is at least 1 and bounded.
  if (sheet[0] < 1 || sheet[0] > kMaxSheetSide || sheet[1] < 1 || sheet[1] > kMaxSheetSide) {
    Refuse(Format("section %d: a Sprite sheet of %d x %d cells", section, sheet[0], sheet[1]));
    return;
  }
  auto anim = std::make_unique<SpriteAnim>();
  anim->Columns = sheet[0];
  anim->Rows = sheet[1];
  anim->FrameMs = sheet[2];
  // Frames lie on the sheet; an end frame of 0 is the whole sheet.
  const int32_t cells = anim->Columns * anim->Rows;
  anim->FirstFrame = FrameNumber("first", sheet[3], cells - 1, cells);
  anim->EndFrame = FrameNumber("end", sheet[4], cells, cells);
  anim->RestFrame = FrameNumber("rest", sheet[5], cells - 1, cells);
  object.Anim = std::move(anim);
}

int32_t LevelReader::FrameNumber(const char* which, int32_t frame, int32_t highest, int32_t cells) const {
  const int32_t held = std::clamp(frame, 0, highest);
  if (held != frame) {
    fprintf(stderr, "olvani: %s: Sprite %s frame %d is not on a sheet of %d cells; %d is used\n",
            level_.Source.c_str(), which, frame, cells, held);
  }
  return held;
}

void LevelReader::ReadSpriteState(LevelObject& object, int section) {
  // Needs the sheet that ReadSprite read, so ReadObject calls this after it. Without SpriteState
  // the animation keeps its defaults.
  if (!object.Anim || !Has("SpriteState")) return;
  int32_t state[3] = {};
  Ints("SpriteState", state);
  SpriteAnim& anim = *object.Anim;
  anim.Frame = std::clamp(state[0], 0, anim.Columns * anim.Rows - 1);
  if (anim.Frame != state[0]) {
    fprintf(stderr, "olvani: %s: section %d: SpriteState frame %d is not on the sheet; %d is used\n",
            level_.Source.c_str(), section, state[0], anim.Frame);
  }
  anim.Elapsed = static_cast<float>(state[1]);
  anim.Step = state[2];
  // Only -1, 0 and 1 are accepted as a step; any other value refuses the text.
  if (state[2] < -1 || state[2] > 1) Refuse(Format("section %d: a SpriteState step of %d", section, state[2]));
  if (object.Class == ClassCollectible && !object.Has(FlagHidden)) {
    anim.Step = 0;  // it stands until its timer restarts it
    anim.Elapsed = 0;
  }
}

void LevelReader::ReadWorkerTask(LevelObject& worker) {
  // Replaces whatever payload the object held.
  WorkerTask& task = worker.Payload.MakeTask();
  task.WorkAngle = Int("WorkAngle", 0);
  task.WorkAnim = Int("WorkAnim", 0);
  task.WorkDest = Place("WorkDest");
  task.WorkPath = IntList("WorkPath");
  task.WorkRevPath = IntList("WorkRevPath");
}

void LevelReader::ReadObject(int section, bool worker) {
  // A name that is not a bare base name refuses the text.
  const std::string& tex = ini_.GetString("Tex");
  if (!IsBaseName(tex)) Refuse(Format("section %d: \"%s\" is not a plain resource name", section, tex));
  LevelObjectList& list = worker ? level_.Workers : level_.Objects;
  // The object joins the list before its keys are checked. A refused text is cleared whole by
  // Load.
  LevelObject& object = *list.Create(0, tex, {0, 0});
  object.ID = Word("ID", section);
  object.Class = Word("Class", section);
  object.ObjID = Word("ObjID", section);
  if (worker) {
    // A [Worker] section always makes a worker, whatever its Class key says.
    object.Class = ClassWorker;
  } else if (object.Class > ClassFog) {
    Refuse(Format("section %d: an object of Class %d", section, object.Class));
  }
  // Run-time flags that the reader itself decides; the queue is rebuilt from
  // the CommandQueue key alone.
  object.Flags = ParseFlags(ini_.GetString("Flags")) & ~(FlagRemoved | FlagHasEffect | FlagAnimated | FlagQueued);
  ReadBox(object);
  // The object was just appended, so its index is size - 1. A later background replaces an earlier
  // one.
  if (object.Has(FlagBackground) && !worker) maskIndex_ = static_cast<int>(level_.Objects.size()) - 1;
  if (object.Has(FlagObjective)) ++level_.ObjectivesLeft;
  Ints("Respawn", object.Respawn);
  // Other classes keep zero links, which the range check below passes.
  if (object.Class == ClassRoad) Ints("Links", object.Links);
  object.ObjLink = Int("ObjLink", 0);
  if (object.ObjLink < 0 || object.ObjLink > 0xFFFF) Refuse(Format("section %d: ObjLink=%d", section, object.ObjLink));
  for (int32_t link : object.Links) {
    if (link < 0 || link > 0xFFFF) Refuse(Format("section %d: Links name %d", section, link));
  }
  object.StartTime = Int("StartTime", 0);
  // Only a written key is converted; a missing one stays 0. GameTime was read with the [Level]
  // keys, before any section.
  if (Has("StartTime") && StartTimeIsARide(object)) {
    object.StartTime = SaturateToInt32(int64_t{level_.GameTime} - object.StartTime);
  }
  object.RespTime = Int("RespTime", 0);
  ReadSprite(object, section);
  // FlagAnimated was cleared from the read flags, so it is set only when a sheet was read.
  if (object.Anim) object.Set(FlagAnimated);
  // FlagHasDialog survives only together with a Dialog key.
  if (object.Has(FlagHasDialog) && Has("Dialog")) {
    int32_t d[7] = {};
    Ints("Dialog", d);
    object.Dialog = std::make_unique<DialogRecord>(DialogRecord{d[0], d[1], d[2], d[3], d[4], d[5], d[6]});
  } else {
    object.Unset(FlagHasDialog);
  }
  ReadSpriteState(object, section);
  int32_t alpha[2] = {};
  Ints("AlphaState", alpha);
  object.AlphaMode = alpha[0];
  object.AlphaMs = static_cast<float>(alpha[1]);
  if (worker) {
    if (object.Anim) object.Anim->Step = 0;  // workers stand until play begins
    ReadWorkerTask(object);
  } else {
    if (level_.WorkerLayer == 0 && object.Class == ClassRoad && object.ObjID == 1) {
      // The count includes the object just read, so the fifth object read sets 6.
      level_.WorkerLayer = static_cast<int32_t>(level_.Objects.size()) + 1;
    }
    // One past the highest ID: IDs 3, 9 and 4 leave 10.
    level_.NextId = std::max(level_.NextId, object.ID + 1);
    if (object.Class == ClassRoad) {
      // The node lives in Level::Nodes, and its Index is its place there; the object's payload
      // only points at it.
      auto* node = new RoadNode;
      node->Index = static_cast<int32_t>(level_.Nodes.size());
      node->Object = &object;
      level_.Nodes.push_back(node);
      object.Payload.SetNode(node);
    }
  }
  // Effects attach only to shown objects. A fog piece with ObjID 3 attaches "fog03".
  if (!object.Has(FlagHidden)) {
    if (object.Has(FlagBurning)) object.AttachEffect("fire");
    if (object.Class == ClassFog && object.ObjID > 0) object.AttachEffect(Format("fog%02d", object.ObjID));
  }
}

void LevelReader::FinishObjects() {
  Level& l = level_;
  // Counted before the mask companion is appended.
  l.ObjectsFromFile = static_cast<int32_t>(l.Objects.size());
  if (maskIndex_ >= 0 && maskIndex_ < static_cast<int>(l.Objects.size()) && TextureManager::instance) {
    const std::string name = Format("%s_mask", l.Objects[static_cast<size_t>(maskIndex_)]->Tex);
    // A companion is made only when a texture named after the background plus "_mask" exists. It
    // takes the next free ID.
    if (TextureManager::instance->GetTexture(name.c_str())) {
      l.MaskCompanion = l.Objects.Create(static_cast<uint16_t>(l.NextId), name, {0, 0});
      ++l.NextId;
    }
  }
  // Runs after every object exists, so an ObjLink may name an object read later, or the companion.
  for (LevelObject* object : l.Objects) object->ResolveLinks();
}

void LevelReader::HandOver() {
  WorldHost& host = GetWorldHost();
  // The stage and level change only when a restored save gave a non-zero pair.
  if (extras.stage != 0 || extras.level != 0) {
    StageNum = extras.stage;
    LevelNum = extras.level;
  }
  host.SetQuestCounters(extras.counters);
  for (int32_t trophy : extras.trophies) host.AddTrophy(trophy);
  if (!extras.queue.empty()) host.RestoreQueue(extras.queue);
  if (!extras.objectives.empty()) host.SetObjectives(extras.objectives);
}

}  // namespace

bool Level::Load(const char* data, uint32_t size, const std::string& source) {
  // Nothing of the previous level remains when reading starts.
  Clear();
  Source = source;
  LevelReader reader(*this, data, size);
  if (!reader.HasLevelSection()) {
    RefuseLevel(source, "Level section not found");
    return false;
  }
  reader.ReadLevelKeys();
  if (!reader.ReadSections()) {
    RefuseLevel(source, "Object section expected");
    return false;
  }
  // Linking and validation run only when reading found no problem; ValidateLevel returns an empty
  // text for a level it accepts.
  if (reader.problem.empty()) {
    reader.FinishObjects();
    reader.problem = ValidateLevel(*this, reader.extras);
  }
  if (!reader.problem.empty()) {
    RefuseLevel(source, reader.problem);
    Clear();
    return false;
  }
  // The host takes counters, trophies, queue and objectives only from an accepted text.
  reader.HandOver();
  return true;
}
