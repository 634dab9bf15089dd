/*
 * Lints one level text by running it through the game's own level reader and then checking the
 * loaded Level against the authoring rules, collecting each fault as a line of text. Lint first
 * parses the raw text into its own IniFile, because the checks of CheckRawText need keys and flag
 * letters exactly as written. Run then loads the shared LevelInstance and applies the level,
 * object, walker, road graph, ring and name checks in turn. A refusal by the reader ends the lint
 * with one added fault, since every later check needs a loaded level. LintLevel builds a fresh
 * Lint for each call.
 */
#include "level_lint.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <regex>
#include <set>

#include "engine/data/format.h"
#include "engine/data/ini_file.h"
#include "engine/data/string_table.h"
#include "engine/data/text_utils.h"
#include "engine/data/vfs.h"
#include "engine/render/effect_manager.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite_atlas.h"
#include "engine/render/texture_manager.h"
#include "game/world/game_data.h"
#include "game/world/level.h"
#include "game/world/road_graph.h"
#include "support/message_box_log.h"

namespace {

// Keys that belong to saved game state; any of them in the first section of an authored level is a
// fault.
const std::set<std::string> kSaveOnlyKeys = {"StageNum",      "LevelNum",        "Difficulty",   "GameState",
                                             "GameTime",      "LevelTimeCur",    "PeriodTimeCur", "Collectibles",
                                             "QuestResCollect", "QuestObjects",  "Score",        "Dialog",
                                             "CommandQueue",  "WorkersFree"};
// The letters an author may put in an object's Flags; any other character, including a separator
// such as ',', is a fault.
const std::string kAuthoredFlags = "bioknhsxymg";

class Lint {
 public:
  // The raw text is parsed here, apart from LevelInstance, so CheckRawText sees sections, keys and
  // letters as written.
  Lint(const std::string& fileName, const std::string& text) : fileName_(fileName), ini_(text.data(), static_cast<uint32_t>(text.size())) {}

  std::vector<std::string> Run(const std::string& text) {
    // The raw checks run first, so their faults are kept even when the reader then refuses the
    // text.
    CheckRawText();
    // Message boxes raised by the reader are logged; a refusal is explained by the first box if
    // there is one, otherwise by whatever the reader printed to stderr.
    MessageBoxLog boxes;
    testing::internal::CaptureStderr();
    const bool loaded = LevelInstance.Load(text.data(), static_cast<uint32_t>(text.size()));
    const std::string said = testing::internal::GetCapturedStderr();
    if (!loaded) {
      Fault("the reader refuses it: " + (boxes.texts.empty() ? said : Narrow(boxes.texts[0])));
      return faults_;
    }
    CheckLevel();
    CheckObjects();
    CheckWalkerTemplates();
    CheckGraph();
    CheckRings();
    CheckNames();
    // LevelInstance is shared, so it is cleared once every check has read it.
    LevelInstance.Clear();
    return faults_;
  }

 private:
  void Fault(const std::string& what) { faults_.push_back(what); }

  // What the reader does not keep: keys and sections of saves only, missing
  // sizes and the flag letters as written.
  void CheckRawText() {
    // Section 0 is the level header; objects start at section 1, so "object n" in these messages
    // counts sections.
    if (!ini_.sections.empty()) {
      for (const auto& [key, value] : ini_.sections[0].values) {
        if (kSaveOnlyKeys.count(key)) Fault("[Level] " + key + " belongs in saved levels only");
      }
    }
    // Every section after the first must be [Object]; any other is reported and its object checks
    // are skipped.
    for (int n = 1; n < ini_.GetSectionCount(); ++n) {
      ini_.SetSection(n);
      const std::string& name = ini_.GetSectionName();
      if (name != "Object") {
        Fault(Format("section %d: [%s] belongs in saved levels only", n, name));
        continue;
      }
      if (!ini_.HasKey("Size")) Fault(Format("object %d: no Size", n));
      for (char c : ini_.GetString("Flags")) {
        if (kAuthoredFlags.find(c) == std::string::npos) Fault(Format("object %d: flag letter '%c' is not for authors", n, c));
      }
      if (ini_.HasKey("Dialog") && ini_.GetString("Flags").find('m') == std::string::npos) {
        Fault(Format("object %d: a Dialog without the flag m", n));
      }
      if (ini_.HasKey("Sprite")) {
        // The Sprite list is read into six zero-filled ints, so a list too short to reach the
        // third entry leaves it 0 and is reported as below 1.
        int sheet[6] = {};
        ini_.GetIntList("Sprite", sheet, 6);
        if (sheet[2] < 1) Fault(Format("object %d: a Sprite with a frame time below 1", n));
      }
    }
  }

  void CheckLevel() {
    const Level& l = LevelInstance;
    if (l.GameMode == ModeWalkers) {
      // The walkers' game lasts its whole time: its best grade and both
      // crowns on the timer's bar are measured against a Redline no shorter.
      if (!(l.Redline >= l.LevelTime && l.LevelTime > l.Deadline && l.Deadline > 0)) {
        Fault(Format("times %d, %d, %d are not Redline >= LevelTime > Deadline > 0 (the walkers' game)", l.LevelTime,
                     l.Deadline, l.Redline));
      }
    } else if (!(l.LevelTime > 0 && l.Deadline > l.Redline && l.LevelTime > l.Deadline && l.Redline > 0)) {
      Fault(Format("times %d, %d, %d are not LevelTime > Deadline > Redline > 0", l.LevelTime, l.Deadline, l.Redline));
    }
    const bool workerLevel = l.GameMode == ModeObjectives || l.GameMode == ModeQuest;
    int questParts = 0;
    // In worker levels each positive QuestRes entry counts as one quest part; in other modes none
    // do.
    for (int32_t q : l.QuestRes) questParts += workerLevel && q > 0 ? 1 : 0;
    bool collectibles = false, questObjects = false, objective = false, house = false;
    for (const LevelObject* o : l.Objects) {
      collectibles = collectibles || o->Class == ClassCollectible;
      questObjects = questObjects || o->Has(FlagQuestObject);
      objective = objective || o->Has(FlagObjective);
      const BuildingRecord* r = o->Record.Building();
      // Only a visible building of the workers kind counts as a house; a hidden one does not.
      house = house || (r && r->kind == BuildingRecord::KindWorkers && !o->Has(FlagHidden));
    }
    // Collectibles and quest objects add one part each, however many objects carry them; e.g.
    // QuestRes of (5,5,5,0) alone already makes 3 and is a fault.
    questParts += (collectibles ? 1 : 0) + (questObjects ? 1 : 0);
    if (questParts > 2) Fault(Format("%d quest parts; at most 2 are allowed", questParts));
    if (l.GameMode == ModeObjectives && !objective) Fault("a mode-0 level without an objective (flag o)");
    // Only the first four QuestRes entries are summed; a quest level needs a positive total.
    if (l.GameMode == ModeQuest && l.QuestRes[0] + l.QuestRes[1] + l.QuestRes[2] + l.QuestRes[3] <= 0) {
      Fault("a mode-1 level without a QuestRes goal");
    }
    if (workerLevel && !house) Fault("no visible house (a building of kind 2)");
  }

  void CheckObjects() {
    const Level& l = LevelInstance;
    std::map<int32_t, int> ids;
    for (const LevelObject* o : l.Objects) {
      // The mask companion and ID 0 are left out of the count; two objects with ID 1 give "2
      // objects carry the ID 1".
      if (o != l.MaskCompanion && o->ID != 0) ++ids[o->ID];
    }
    for (const auto& [id, count] : ids) {
      if (count > 1) Fault(Format("%d objects carry the ID %d", count, id));
    }
    if (l.Objects.empty() || !l.Objects[0]->Has(FlagBackground)) Fault("the first object is not the background (flag b)");
    // Only the first ObjectsFromFile objects are checked here; the messages number them from 1.
    for (int i = 0; i < l.ObjectsFromFile; ++i) {
      const LevelObject& o = *l.Objects[static_cast<size_t>(i)];
      const std::string at = Format("object %d (ID %d)", i + 1, o.ID);
      if (o.Has(FlagBackground)) {
        // A background must have a packed texture and sit at (0,0) with Box half-sizes of 640 by
        // 384.
        const bool packed = o.Sprite && o.Sprite->texture && o.Sprite->texture->Has(TextureFlag::Packed);
        if (!packed) Fault(at + ": a background whose texture \"" + o.Tex + "\" is no 1280 x 768 picture");
        if (o.Box.x != 0 || o.Box.y != 0 || o.Box.hw != 640 || o.Box.hh != 384) Fault(at + ": a background not at (0,0) of size (640,384)");
      } else if (o.Class != ClassRoad && (o.Box.hw == 0 || o.Box.hh == 0)) {
        Fault(at + ": a zero Size");
      }
      // A nonzero ObjLink that the reader left without a Linked object names no object.
      if (o.ObjLink != 0 && !o.Linked) Fault(Format("%s: ObjLink %d names no object", at, o.ObjLink));
      if (o.Class == ClassResource && !o.Record.Object()) Fault(Format("%s: no objects.txt record %d", at, o.ObjID));
      if (o.Class == ClassBuilding && !o.Record.Building()) Fault(Format("%s: no buildings.txt record %d", at, o.ObjID));
      const CollectibleRecord* c = o.Class == ClassCollectible ? FindCollectibleRecord(o.ObjID) : nullptr;
      if (o.Class == ClassCollectible && !c) Fault(Format("%s: no collectibles.txt record %d", at, o.ObjID));
      // A collectible whose record moves it (anything but InPlace) must have an ObjLink to ride
      // along.
      if (c && c->movement != CollectibleRecord::InPlace && o.ObjLink == 0) {
        Fault(Format("%s: collectible %d rides, and has no ObjLink to ride along", at, o.ObjID));
      }
      if (o.Dialog && o.Dialog->picture != 0 && !FindDialogPicRecord(o.Dialog->picture)) {
        Fault(Format("%s: no dlg_pic.txt record %d", at, o.Dialog->picture));
      }
      const ObjectRecord* r = o.Record.Object();
      // An object with a worker slot and Back set needs a road node whose object has ObjID slot +
      // 1; slot 1 needs a node with ObjID 2.
      if (r && r->workerSlot > 0 && o.Back && !HasStartNode(r->workerSlot)) {
        Fault(Format("%s: needs special workers of type %d, and no start node has ObjID %d", at, r->workerSlot, r->workerSlot + 1));
      }
    }
  }

  // A walker is a clone of its spawner's template, made to be seen walking:
  // a hidden picture with a sheet that faces left, in no role of its own.
  void CheckWalkerTemplates() {
    const Level& l = LevelInstance;
    // Walker templates matter only in the walkers' game.
    if (l.GameMode != ModeWalkers) return;
    for (const LevelObject* spawner : l.Objects) {
      // A spawner is a resource without the Free flag that has a linked object; that linked object
      // is the template it clones.
      if (spawner->Class != ClassResource || spawner->Has(FlagFree) || !spawner->Linked) continue;
      const LevelObject& t = *spawner->Linked;
      const std::string at = Format("walker template %d of spawner %d", t.ID, spawner->ID);
      if (!t.Anim) Fault(at + ": no Sprite");
      if (!t.Has(FlagHidden)) Fault(at + ": not hidden (flag i)");
      if (t.Class != ClassPlain) Fault(Format("%s: class %d, not 0", at, t.Class));
    }
  }

  // A linear scan of every road node for one whose object's ObjID is slot + 1.
  bool HasStartNode(int32_t slot) const {
    for (const RoadNode* node : LevelInstance.Nodes) {
      if (node->Object->ObjID == slot + 1) return true;
    }
    return false;
  }

  void CheckGraph() {
    const Level& l = LevelInstance;
    int firstStart = -1;
    // Only objects from the file are scanned; the first road with ObjID 1 is the start, and its
    // index is kept for the position check below.
    for (int i = 0; i < l.ObjectsFromFile; ++i) {
      const LevelObject& o = *l.Objects[static_cast<size_t>(i)];
      if (o.Class != ClassRoad) continue;
      if (o.ObjID == 1 && firstStart < 0) firstStart = i;
      // Road ObjIDs from 0 to 6 pass; anything above 6 is a fault.
      if (o.ObjID > 6) Fault(Format("road %d: ObjID %d names no start slot", o.ID, o.ObjID));
      for (int k = 0; k < 3; ++k) {
        // For each of the three link slots, a nonzero id with no Out node means the reader found
        // no road object by that id.
        if (o.Links[k] != 0 && !o.Payload.Node()->Out[k]) Fault(Format("road %d: link %d names no road object", o.ID, o.Links[k]));
      }
    }
    if (firstStart < 0) Fault("no start node (a road object with ObjID 1)");
    if (firstStart >= 0 && firstStart == l.ObjectsFromFile - 1) Fault("the start node is the last object: workers would not be drawn");
    // namedBy counts, for each node, how many Out links across all nodes point at it.
    std::map<const RoadNode*, int> namedBy;
    for (const RoadNode* node : l.Nodes) {
      for (const RoadNode* out : node->Out) {
        if (out) ++namedBy[out];
      }
    }
    for (const auto& [node, count] : namedBy) {
      // More than three incoming links is a fault; In is a fixed array, so a fourth road naming
      // the node also finds no way back below.
      if (count > 3) Fault(Format("road %d is named by %d others; at most 3 count", node->Object->ID, count));
    }
    // Every road goes both ways: the node named keeps the way back.
    for (const RoadNode* node : l.Nodes) {
      for (const RoadNode* out : node->Out) {
        if (out && std::find(std::begin(out->In), std::end(out->In), node) == std::end(out->In)) {
          Fault(Format("the road from %d to %d goes one way only", node->Object->ID, out->Object->ID));
        }
      }
    }
    // A plain node at the end of a road, with nothing to work there, draws a
    // road to nowhere.
    for (const RoadNode* node : l.Nodes) {
      const LevelObject& o = *node->Object;
      // Neighbours counts the roads naming this node plus the roads it names: a node that only
      // names one other, with no link back, has 1 and leads nowhere.
      int neighbours = namedBy.count(node) ? namedBy[node] : 0;
      for (const RoadNode* out : node->Out) neighbours += out != nullptr;
      // Only plain nodes, ObjID 0 with no linked object, are held to this rule; start slots and
      // work sites may be dead ends.
      if (o.ObjID == 0 && !o.Linked && neighbours < 2) Fault(Format("road %d leads nowhere", o.ID));
    }
  }

  // The ring over an open site's target (the selection marker, its
  // indicator offset below the target's centre) shows whole on every shape
  // of the screen. Only the worker games reveal sites.
  void CheckRings() {
    const Level& l = LevelInstance;
    const Sprite* ring = SpriteAtlas::instance->GetSprite("selection");
    if (!IsWorkerMode(l.GameMode) || !ring) return;
    // The ring's radius is half the selection sprite's width; a 96-wide sprite gives 48.
    const float radius = ring->width / 2;
    for (const RoadNode* node : l.Nodes) {
      const LevelObject& site = *node->Object;
      const ObjectRecord* r = site.Linked ? site.Linked->Record.Object() : nullptr;
      // Only nodes with ObjID 0 whose linked object has an objects.txt record count as sites.
      if (site.ObjID != 0 || !r) continue;
      // The centre is the target's position with indicatorOffset taken off y: a tree at y -255
      // with an offset of 60 gives -315.
      const Point centre{site.Linked->Box.x, site.Linked->Box.y - static_cast<float>(r->indicatorOffset)};
      for (AspectMode mode = 0; mode < AspectModeCount; ++mode) {
        float w = 0, h = 0;
        GetAspectSize(mode, w, h);
        // The ring fits when |x| plus the radius stays within half the screen width, and likewise
        // for y: at y -315 with radius 48, 363 exceeds 360 on a screen 720 high.
        if (std::fabs(centre.x) + radius <= w / 2 && std::fabs(centre.y) + radius <= h / 2) continue;
        Fault(Format("site %d: the ring over object %d at (%d, %d) leaves the %d x %d screen", site.ID, site.Linked->ID,
                     static_cast<int>(centre.x), static_cast<int>(centre.y), static_cast<int>(w), static_cast<int>(h)));
        // One fault per site: only the first mode the ring leaves is reported.
        break;
      }
    }
  }

  void CheckNames() {
    const Level& l = LevelInstance;
    for (const LevelObject* o : l.Objects) {
      // Objects without a texture, and the mask companion, name no sprite.
      if (o->Tex.empty() || o == l.MaskCompanion) continue;
      if (!SpriteAtlas::instance->GetSprite(o->Tex)) Fault("no sprite or picture \"" + o->Tex + "\"");
    }
    for (const LevelObject* o : l.Objects) {
      if (o->Has(FlagBurning) && !EffectManager::instance->HasEffect("fire")) Fault("no effect \"fire\"");
      // A fog object with a positive ObjID needs an effect named with two zero-padded digits:
      // ObjID 4 needs "fog04", 44 needs "fog44".
      if (o->Class == ClassFog && o->ObjID > 0 && !EffectManager::instance->HasEffect(Format("fog%02d", o->ObjID))) {
        Fault(Format("no effect \"fog%02d\"", o->ObjID));
      }
      // Dialog text 4 needs the string "dialog_004".
      if (o->Dialog && o->Dialog->text > 0 && !HasText(Format("dialog_%03d", o->Dialog->text))) {
        Fault(Format("no text \"dialog_%03d\"", o->Dialog->text));
      }
    }
    // Music 7 needs the file level_music_07.ogg in the VFS; 0 or below needs nothing.
    if (l.Music > 0 && !Vfs::instance->FindEntry(Format("level_music_%02d.ogg", l.Music).c_str())) {
      Fault(Format("no music \"level_music_%02d\"", l.Music));
    }
    std::smatch m;
    // Only names of the form lvl_SS_LL.dat need a briefing; stoi drops leading zeros, so
    // lvl_05_01.dat needs "briefing_5_1".
    if (std::regex_match(fileName_, m, std::regex("lvl_(\\d\\d)_(\\d\\d)\\.dat"))) {
      const std::string briefing = Format("briefing_%d_%d", std::stoi(m[1]), std::stoi(m[2]));
      if (!HasText(briefing)) Fault("no text \"" + briefing + "\"");
    }
  }

  // A missing key is taken to come back empty; any empty string counts as no text.
  static bool HasText(const std::string& key) { return !StringTable::instance->GetString(Widen(key)).empty(); }

  std::string fileName_;
  IniFile ini_;
  std::vector<std::string> faults_;
};

}  // namespace

// The text is passed twice: the constructor parses it raw, and Run hands it to the level reader.
std::vector<std::string> LintLevel(const std::string& fileName, const std::string& text) {
  return Lint(fileName, text).Run(text);
}
