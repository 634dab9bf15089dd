/*
 * Checks a level and its saved extras once they are read, and returns the first reason the level
 * cannot be used, or "" when it passes. ValidateLevel runs each check in a fixed order, and the
 * first non-empty message ends the run. The checks only read. Most of them compare stored numbers
 * with fixed ranges, with the level's nodes, or with the objects that FindObject finds by ID.
 */
#include "game/world/level_validation.h"

#include <algorithm>
#include <map>

#include "engine/data/format.h"
#include "game/world/game_data.h"
#include "game/world/level.h"

// Any ".." anywhere is rejected, so "a..b" fails just as "../a" does.
bool IsBaseName(const std::string& name) {
  return name.find_first_of("/\\") == std::string::npos && name.find("..") == std::string::npos;
}

namespace {

// Any kind that is neither Upgrade nor Obstacle is named "Bonus".
const char* TimerSection(int32_t kind) {
  return kind == LevelTimer::Upgrade ? "Upgrade" : kind == LevelTimer::Obstacle ? "Obstacle" : "Bonus";
}

std::string CheckLevelValues(const Level& l, const SavedExtras& extras) {
  if (l.GameMode < ModeObjectives || l.GameMode > ModeWalkers) return Format("GameMode %d is not 0..3", l.GameMode);
  // Both 0 means the text named no level. Otherwise both must lie in range, so stage 2 with level
  // 0 is rejected.
  if ((extras.stage != 0 || extras.level != 0) &&
      (extras.stage < 1 || extras.stage > 4 || extras.level < 1 || extras.level > 11)) {
    return Format("StageNum=%d, LevelNum=%d is no level of the game", extras.stage, extras.level);
  }
  if (l.Difficulty < 0 || l.Difficulty > 2) return Format("Difficulty %d is not 0..2", l.Difficulty);
  return "";
}

std::string CheckHudEntries(const Level& l, const SavedExtras& extras) {
  for (const LevelTimer& t : l.Timers) {
    // A bonus timer's Id is an index into the bonuses, not an object ID, so only its range is
    // checked.
    if (t.kind == LevelTimer::Bonus) {
      if (t.Id < 0 || t.Id >= kBonusCount) return Format("[Bonus] Id=%d is no bonus", t.Id);
      continue;
    }
    const LevelObject* object = l.FindObject(t.Id);
    // An Upgrade timer must name a building; any other non-bonus timer must name a resource.
    const uint16_t needed = t.kind == LevelTimer::Upgrade ? ClassBuilding : ClassResource;
    if (!object || object->Class != needed) {
      return Format("[%s] Id=%d: a timer of object %d, which has none", TimerSection(t.kind), t.Id, t.Id);
    }
  }
  for (int32_t id : extras.queue) {
    const LevelObject* site = l.FindObject(id);
    // A queued ID must be a road object that has a Linked object.
    if (!site || site->Class != ClassRoad || !site->Linked) return Format("CommandQueue: queued object %d is no work site", id);
  }
  for (int32_t id : extras.trophies) {
    if (id < 0 || id >= kAchievementCount) return Format("[Trophy] Id=%d is no achievement", id);
  }
  for (int32_t id : extras.objectives) {
    if (!l.FindObject(id)) return Format("[Objective] Id=%d: objective %d is no object", id, id);
  }
  return "";
}

// The timers of a saved level stand within the spans they count: the level
// time, the income period and each HUD timer's own length. (A level time
// left below 0 is a timer that ran out: it resumes finished.)
std::string CheckTimerValues(const Level& l, const SavedExtras&) {
  // A negative LevelTime counts as 0, and int64 keeps seconds times 1000 from overflowing:
  // LevelTime 120 allows up to 120000 ms. LevelTimeCur has no lower bound here.
  const int64_t levelMs = int64_t{std::max(l.LevelTime, 0)} * 1000;
  if (l.LevelTimeCur > levelMs) {
    return Format("LevelTimeCur=%d is beyond the level's %d s", l.LevelTimeCur, l.LevelTime);
  }
  const int64_t periodMs = int64_t{std::max(l.PeriodTime, 0)} * 1000;
  if (l.PeriodTimeCur < 0 || l.PeriodTimeCur > periodMs) {
    return Format("PeriodTimeCur=%d is beyond the income period of %d s", l.PeriodTimeCur, l.PeriodTime);
  }
  for (const LevelTimer& t : l.Timers) {
    const char* section = TimerSection(t.kind);
    // MaxTime must be positive, and CurTime must lie in 0..MaxTime.
    if (t.MaxTime <= 0) return Format("[%s] Id=%d: a timer of %d with MaxTime=%d", section, t.Id, t.Id, t.MaxTime);
    if (t.CurTime < 0 || t.CurTime > t.MaxTime) {
      return Format("[%s] Id=%d: a timer of %d at CurTime=%d of its MaxTime=%d", section, t.Id, t.Id, t.CurTime,
                    t.MaxTime);
    }
  }
  return "";
}

// Returns the message for the first index that is not a node; n only labels the message.
std::string CheckPath(const Level& l, const char* key, const std::vector<int32_t>& path, int n) {
  for (int32_t index : path) {
    if (!l.IsNodeIndex(index)) {
      return Format("worker %d: %s names node %d, not one of the %d nodes", n, key, index,
                    static_cast<int32_t>(l.Nodes.size()));
    }
  }
  return "";
}

// Workers of a worker level are the eight regular ones and one of each
// special type, in that order, with an animation and a valid task. The
// walkers of a click game are clones of their template, which may be a
// still picture: they need only a valid task (of a regular worker's
// animations and headings).
std::string CheckWorkers(const Level& l) {
  const bool workerLevel = IsWorkerMode(l.GameMode);
  // In a worker level an empty list passes; any other count must equal kSavedWorkerCount exactly.
  if (workerLevel && !l.Workers.empty() && l.Workers.size() != kSavedWorkerCount) {
    return Format("%d workers instead of %d", static_cast<int32_t>(l.Workers.size()), kSavedWorkerCount);
  }
  for (size_t n = 0; n < l.Workers.size(); ++n) {
    const LevelObject& w = *l.Workers[n];
    const int i = static_cast<int>(n);
    if (workerLevel && !w.Anim) return Format("worker %d has no Sprite", i);
    const WorkerTask* task = w.Payload.Task();
    if (!task) return Format("worker %d has no task", i);
    std::string why = CheckPath(l, "WorkPath", task->WorkPath, i);
    if (why.empty()) why = CheckPath(l, "WorkRevPath", task->WorkRevPath, i);
    if (!why.empty()) return why;
    // A walker plays the animations of a regular worker.
    const int32_t type = n < kRegularWorkerCount || !workerLevel ? 0 : static_cast<int32_t>(n) - kRegularWorkerCount + 1;
    if (workerLevel && w.ObjID != type) return Format("worker %d: ObjID=%d is of type %d, not %d", i, w.ObjID, w.ObjID, type);
    // A special type has only two animations. WorkAngle -1 is accepted along with 0..7.
    const int32_t anims = type == 0 ? kWorkerAnimCount : 2;
    if (task->WorkAnim < 0 || task->WorkAnim >= anims) return Format("worker %d: WorkAnim %d", i, task->WorkAnim);
    if (task->WorkAngle < -1 || task->WorkAngle > 7) return Format("worker %d: WorkAngle %d", i, task->WorkAngle);
  }
  return "";
}

// Every ID that something names belongs to one object at most.
std::string CheckNamedIds(const Level& l, const SavedExtras& extras) {
  // Counts how many objects carry each ID, so that a named ID can be checked for sharing.
  std::map<int32_t, int> carriers;
  for (const LevelObject* object : l.Objects) ++carriers[object->ID];
  std::vector<int32_t> named = extras.queue;
  named.insert(named.end(), extras.objectives.begin(), extras.objectives.end());
  named.push_back(l.RestoredMessage.next);
  named.push_back(l.RestoredMessage.target);
  for (const LevelTimer& t : l.Timers) {
    if (t.kind != LevelTimer::Bonus) named.push_back(t.Id);
  }
  for (const LevelObject* object : l.Objects) {
    named.push_back(object->ObjLink);
    named.insert(named.end(), std::begin(object->Links), std::end(object->Links));
    if (object->Dialog) {
      named.push_back(object->Dialog->next);
      named.push_back(object->Dialog->target);
    }
  }
  for (int32_t id : named) {
    auto found = carriers.find(id);
    // ID 0 is never reported, and an ID that no object carries passes this check. If two objects
    // have ID 5 and a timer names 5, the message is "2 objects share the ID 5 that another names".
    if (id != 0 && found != carriers.end() && found->second > 1) {
      return Format("%d objects share the ID %d that another names", found->second, id);
    }
  }
  return "";
}

}  // namespace

std::string ValidateLevel(const Level& level, const SavedExtras& extras) {
  // These three checks take the level and its extras. CheckWorkers takes only the level, so it
  // runs after the loop, and CheckNamedIds runs last.
  for (auto check : {CheckLevelValues, CheckTimerValues, CheckHudEntries}) {
    std::string why = check(level, extras);
    if (!why.empty()) return why;
  }
  std::string why = CheckWorkers(level);
  if (!why.empty()) return why;
  return CheckNamedIds(level, extras);
}
