/*
 * Plays a level the way a player would, for tests that check that levels can be finished.
 * LevelPlayer looks at the world each step and picks one click: collectibles first, then
 * affordable upgrades, then the cheapest objective site, a site that opens roads or hires, and
 * finally the gather site that best fills what is lacking. A click that does not take is
 * remembered until the world changes or a few steps pass. PlayLevel drives it against FakeHud
 * frame by frame, PlayOnScreen against the real screen through a ScreenHost, and both fill a
 * LevelRun.
 */
#include "support/level_player.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <vector>

#include "engine/app/app.h"
#include "engine/data/numbers.h"
#include "engine/data/player_profiles.h"
#include "engine/render/renderer.h"
#include "game/level/game_hud.h"
#include "game/level/game_logic.h"
#include "game/level/hud_helpers.h"
#include "game/level/mode_game.h"
#include "gui/gui_button.h"
#include "gui/gui_control_list.h"
#include "game/world/game_data.h"
#include "game/world/level.h"
#include "game/world/road_graph.h"
#include "support/app_driver.h"
#include "support/fake_hud.h"

namespace {

// An objective on the chain of ObjLinks from o: what the site raises, opens
// or turns into.
bool ChainHasObjective(const LevelObject* o) {
  // Follows at most eight links, so a loop of links cannot hang the search.
  for (int steps = 0; o && steps < 8; ++steps, o = o->Linked) {
    if (o->Has(FlagObjective)) return true;
  }
  return false;
}

int Neighbours(const LevelObject& road) {
  int n = 0;
  // Counts used forward and back links, three of each, so the result runs from 0 to 6.
  for (int k = 0; k < 3; ++k) n += (road.Links[k] != 0) + (road.BackLinks[k] != 0);
  return n;
}

int CostSum(const int32_t* cost) { return cost[0] + cost[1] + cost[2] + cost[3]; }

bool Covers(const int32_t* cost) {
  for (int r = 0; r < 4; ++r) {
    // Every one of the four resources has to cover its share; a single shortfall fails.
    if (LevelInstance.Resources[r] < cost[r]) return false;
  }
  return true;
}

bool WorkerFree(int32_t type) {
  const Level& l = LevelInstance;
  if (type == 0) {
    // The scan is bounded by both the hired count and the list's size, so a count larger than the
    // list cannot index past it.
    for (int n = 0; n < l.WorkersHired && n < static_cast<int>(l.Workers.size()); ++n) {
      if (!l.Workers[static_cast<size_t>(n)]->Has(FlagBusy)) return true;
    }
    return false;
  }
  // A special worker needs its type bit in the level's worker types and a list long enough to hold
  // it.
  if (!(l.WorkerTypes & (1 << type)) || static_cast<size_t>(type + 7) >= l.Workers.size()) return false;
  return !l.GetSpecialWorker(type)->Has(FlagBusy);
}

// The length of the way a worker of the type walks out and back, or -1.
float TripLength(int32_t type, const LevelObject& site) {
  std::vector<int32_t> path;
  // A site with no path gives -1, and OpenSites drops it.
  if (!FindPath(type, &site, path)) return -1;
  float length = 0;
  for (size_t i = 1; i < path.size(); ++i) {
    const Point a = LevelInstance.GetNodePosition(path[i - 1]), b = LevelInstance.GetNodePosition(path[i]);
    length += std::hypot(a.x - b.x, a.y - b.y);
  }
  // Doubled because the worker walks there and back again.
  return 2 * length;
}

// An open site: a road object leading to a revealed target that no worker
// was sent to, with its record.
struct Site {
  // The road object is the one that gets clicked; the target is what it leads to.
  LevelObject* road = nullptr;
  LevelObject* target = nullptr;
  const ObjectRecord* record = nullptr;
  float trip = 0;
  // An opener is a road with two or more links, so working it opens more of the map.
  bool objective = false, opener = false, hire = false;
};

std::vector<Site> OpenSites() {
  std::vector<Site> sites;
  for (LevelObject* o : LevelInstance.Objects) {
    // Only road objects that carry no ObjID and are linked to something are sites.
    if (o->Class != ClassRoad || o->ObjID != 0 || !o->Linked) continue;
    LevelObject* t = o->Linked;
    const ObjectRecord* r = t->Record.Object();
    // The target has to be pulsing or available, and already ordered, done, busy or queued targets
    // are skipped.
    if (!r || !(t->Has(FlagPulsing) || t->Has(FlagAvailable))) continue;
    if (t->Has(FlagOrdered) || t->Has(FlagDone) || t->Has(FlagBusy) || o->Has(FlagQueued)) continue;
    // Sites that need a special worker have to be reachable first.
    if (r->workerSlot > 0 && !t->Has(FlagReachable)) continue;
    Site s{o, t, r};
    s.objective = ChainHasObjective(t);
    s.opener = Neighbours(*o) >= 2;
    s.hire = r->kind == ObjectRecord::KindHire;
    s.trip = TripLength(r->workerSlot, *o);
    if (s.trip < 0) continue;
    sites.push_back(s);
  }
  return sites;
}

// A click on the site sends a worker: one of its type is free and the stock covers it.
bool Ready(const Site& s) { return CanAfford(s.target) && WorkerFree(s.record->workerSlot); }

}  // namespace

std::vector<LevelObject*> OpenSiteRoads(bool readyOnly) {
  std::vector<LevelObject*> roads;
  for (const Site& s : OpenSites()) {
    // With readyOnly set, a site counts only when a click would send a worker now.
    if (!readyOnly || Ready(s)) roads.push_back(s.road);
  }
  return roads;
}

namespace {

// A building stage whose next stage the player can pay for now or later.
struct Upgrade {
  LevelObject* building = nullptr;
  const BuildingRecord* next = nullptr;
  bool objective = false;
};

std::vector<Upgrade> Upgrades(const GameHud& hud) {
  std::vector<Upgrade> upgrades;
  for (LevelObject* o : LevelInstance.Objects) {
    // Hidden, finished or busy buildings cannot be upgraded.
    if (o->Class != ClassBuilding || o->Has(FlagHidden) || o->Has(FlagDone) || o->Has(FlagBusy)) continue;
    const NextStage n = FindNextStage(o);
    // A building whose upgrade timer is still running is left out, so it is not clicked twice.
    if (!n || !hud.IsUpgradeTimerDone(o->ID)) continue;
    upgrades.push_back({o, n.record, n.next && ChainHasObjective(n.next)});
  }
  return upgrades;
}

// What the resources must still cover: the level's resource quest, and the
// cheapest thing wanted that is not affordable yet.
void Needs(const std::vector<Site>& sites, const std::vector<Upgrade>& upgrades, int32_t need[4]) {
  // Every entry starts at what the resource quest still lacks, never below zero; the sum is worked
  // out in 64 bits so large quests cannot overflow.
  const Level& l = LevelInstance;
  for (int r = 0; r < 4; ++r) {
    need[r] = static_cast<int32_t>(std::clamp<int64_t>(int64_t{l.QuestRes[r]} - GameLogicInstance.QuestResCollect[r], 0,
                                                        INT32_MAX));
  }
  const int32_t* wanted = nullptr;
  int64_t best = std::numeric_limits<int64_t>::max();
  auto consider = [&](const int32_t* cost) {
    // Costs already covered are ignored: they need no saving.
    if (Covers(cost)) return;
    int64_t missing = 0;
    for (int r = 0; r < 4; ++r) {
      // A cost higher than storage can ever hold is dropped as a whole.
      if (cost[r] > l.StorageSpace) return;  // can never be paid
      missing += std::max<int64_t>(0, int64_t{cost[r]} - l.Resources[r]);
    }
    // Least missing wins, and the first seen keeps a tie. With stock {5,0,0,0}, cost {8,2,0,0}
    // misses 3 + 2 = 5.
    if (missing < best) best = missing, wanted = cost;
  };
  for (const Site& s : sites) {
    if (s.objective) consider(s.record->cost);
  }
  for (const Upgrade& u : upgrades) {
    if (u.objective) consider(u.next->cost);
  }
  // Road openers, hires and worker buildings count only when no objective is waiting to be paid
  // for.
  if (!wanted) {
    for (const Site& s : sites) {
      if (s.opener || s.hire) consider(s.record->cost);
    }
    for (const Upgrade& u : upgrades) {
      if (u.next->kind == BuildingRecord::KindWorkers) consider(u.next->cost);
    }
  }
  if (wanted) {
    // Raises each need to the chosen cost's shortfall; a resource already above that cost gives a
    // negative value and the quest need stays.
    for (int r = 0; r < 4; ++r) need[r] = std::max(need[r], SaturateToInt32(int64_t{wanted[r]} - l.Resources[r]));
  }
}

using MayClickFn = std::function<bool(const LevelObject&)>;

// The cheapest affordable site of a kind, the nearest of equal cost.
const Site* Cheapest(const std::vector<Site>& sites, const MayClickFn& may,
                     const std::function<bool(const Site&)>& wanted) {
  // Full ties keep the first site in list order, since only a strictly lower cost or a strictly
  // shorter trip replaces the best.
  const Site* best = nullptr;
  for (const Site& s : sites) {
    if (!wanted(s) || !Ready(s) || !may(*s.road)) continue;
    if (!best || CostSum(s.record->cost) < CostSum(best->record->cost) ||
        (CostSum(s.record->cost) == CostSum(best->record->cost) && s.trip < best->trip)) {
      best = &s;
    }
  }
  return best;
}

// The gather site that brings the most of what is needed per second of a
// worker's time; with nothing needed, the most of anything not yet full.
const Site* BestGather(const std::vector<Site>& sites, const MayClickFn& may, const int32_t need[4], bool anything) {
  const Level& l = LevelInstance;
  // Clamped to at least 1 so that a zero speed cannot divide by zero below.
  const float speed = std::max(1.0f, l.WorkerSpeed) * 10;  // units per second
  const Site* best = nullptr;
  float bestRate = 0;
  for (const Site& s : sites) {
    if (s.record->kind != ObjectRecord::KindGather || !Ready(s) || !may(*s.road)) continue;
    float useful = 0;
    for (int r = 0; r < 4; ++r) {
      // A resource that is full and has no quest left adds nothing.
      if (l.Resources[r] >= l.StorageSpace && l.QuestRes[r] <= 0) continue;
      if (need[r] > 0 || anything) useful += static_cast<float>(s.record->yield[r]);
    }
    // Yield over the seconds of a trip. Useful 10, trip 200 at speed 20 (10 s), work time 4: 10 /
    // (10 + 4 + 1) = 0.67. The +1 keeps the divisor above zero.
    const float rate = useful / (s.trip / speed + static_cast<float>(std::abs(s.record->workTime)) + 1);
    // bestRate starts at 0, so a site with no useful yield is never picked.
    if (rate > bestRate) bestRate = rate, best = &s;
  }
  return best;
}

// What a refused click may depend on: the stock, which workers are out, and
// what is open, worked, hidden or growing back.
std::string WorldState() {
  // Any change in this text clears the refusals in Step, so a refused site is tried again once the
  // stock, a worker or an object's flags change.
  const Level& l = LevelInstance;
  std::string state;
  for (int r = 0; r < 4; ++r) state += std::to_string(l.Resources[r]) + ",";
  for (const LevelObject* w : l.Workers) state += w->Has(FlagBusy) ? '1' : '0';
  constexpr uint32_t kMask = FlagAvailable | FlagOrdered | FlagDone | FlagHidden | FlagBusy | FlagRespawning |
                             FlagQueued | FlagWorking;
  uint64_t objects = 0;
  // Folds the masked flags of every object into one number, times 31 each step and wrapping; two
  // states can collide, which only delays a retry.
  for (size_t i = 0; i < l.Objects.size(); ++i) objects = objects * 31 + (l.Objects[i]->Flags & kMask);
  return state + "," + std::to_string(objects);
}

void NoteOnce(std::vector<std::string>& list, const std::string& what) {
  if (std::find(list.begin(), list.end(), what) == list.end()) list.push_back(what);
}

std::string Named(const LevelObject& object) {
  const char* kind = object.Class == ClassBuilding      ? "building"
                     : object.Class == ClassCollectible ? "collectible"
                                                        : "site";
  return std::string(kind) + " " + std::to_string(object.ID);
}

}  // namespace

// A building is hit in an ellipse that its indicator offset moves down.
Point ClickPoint(const LevelObject& object) {
  const BuildingRecord* b = object.Record.Building();
  // Only buildings with a record move the point, by half their indicator offset.
  const float down = b && object.Class == ClassBuilding ? 0.5f * static_cast<float>(b->indicatorOffset) : 0;
  return Point{object.Box.x, object.Box.y - down};
}

bool LevelPlayer::MayClick(const LevelObject& object) {
  // Objects the reach test refuses are noted once by name and never clicked.
  if (reachable_ && !reachable_(ClickPoint(object))) {
    NoteOnce(outOfReach, Named(object));
    return false;
  }
  const auto refused = refused_.find(object.ID);
  // A refused object waits kRetrySteps steps before it may be clicked again.
  return refused == refused_.end() || steps_ - refused->second >= kRetrySteps;
}

std::string LevelPlayer::Clicked(const LevelObject& object, const std::string& why,
                                 const std::function<bool()>& taken) {
  // The click comes first; taken is asked afterwards, so it sees the world as the click left it.
  click_(ClickPoint(object));
  // With no taken test every click counts as accepted.
  if (taken && !taken()) {
    ++refusedClicks;
    refused_[object.ID] = steps_;
    NoteOnce(refusedOn, Named(object));
  }
  return why + " " + std::to_string(object.ID);
}

std::string LevelPlayer::Step() {
  // Steps are counted before the world is compared, so a refusal made in this step is timed from
  // it.
  ++steps_;
  const std::string state = WorldState();
  if (state != worldState_) {
    worldState_ = state;
    refused_.clear();
  }
  switch (LevelInstance.GameMode) {
    case ModePopUp: return StepPopUp();
    case ModeWalkers: return StepWalkers();
    default: return StepWorkerLevel();
  }
}

std::string LevelPlayer::StepWorkerLevel() {
  const MayClickFn may = [this](const LevelObject& o) { return MayClick(o); };
  for (LevelObject* o : LevelInstance.Objects) {
    // A collectible is picked up only when it is shown, not yet ordered, and the top byte of its
    // Colour is above 40.
    if (o->Class == ClassCollectible && !o->Has(FlagHidden) && !o->Has(FlagOrdered) && (o->Colour >> 24) > 40 &&
        may(*o)) {
      return Clicked(*o, "collectible", [o] { return o->Has(FlagOrdered); });
    }
  }
  // Once the end timer runs only collectibles are picked up.
  if (GameLogicInstance.EndTimer >= 0) return "";
  const std::vector<Site> sites = OpenSites();
  const std::vector<Upgrade> upgrades = Upgrades(hud_);
  // True when some objective, site or upgrade, cannot be paid for yet; other upgrades then wait so
  // the stock is saved for it.
  const bool objectiveWaits = std::any_of(sites.begin(), sites.end(), [](const Site& s) {
    return s.objective && !CanAfford(s.target);
  }) || std::any_of(upgrades.begin(), upgrades.end(), [](const Upgrade& u) { return u.objective && !Covers(u.next->cost); });
  for (const Upgrade& u : upgrades) {
    const bool urgent = u.objective || u.next->kind == BuildingRecord::KindWorkers;
    // Upgrades for objectives or worker buildings go ahead at once; others only when no objective
    // is waiting.
    if (Covers(u.next->cost) && (urgent || !objectiveWaits) && may(*u.building)) {
      const int32_t id = u.building->ID;
      // The click is taken when the building's upgrade timer starts.
      return Clicked(*u.building, "upgrade", [this, id] { return !hud_.IsUpgradeTimerDone(id); });
    }
  }
  int32_t need[4];
  Needs(sites, upgrades, need);
  const char* why = "objective";
  // Each fallback is tried only when the one before found nothing, and why names the one that
  // chose.
  const Site* s = Cheapest(sites, may, [](const Site& s) { return s.objective; });
  if (!s) {
    why = "opener";
    s = Cheapest(sites, may, [](const Site& s) { return s.opener || s.hire; });
  }
  if (!s) {
    why = "gather";
    s = BestGather(sites, may, need, false);
  }
  if (!s) {
    why = "stock";
    s = BestGather(sites, may, need, true);
  }
  if (!s) return "";
  const LevelObject* target = s->target;
  const LevelObject* road = s->road;
  // A site the controller cannot serve yet waits in its queue: taken too.
  return Clicked(*road, why, [target, road] {
    return target->Has(FlagOrdered) || target->Has(FlagBusy) || road->Has(FlagQueued);
  });
}

std::string LevelPlayer::StepPopUp() {
  for (LevelObject* o : LevelInstance.Objects) {
    if (o->Class != ClassRoad || !o->Linked) continue;
    const LevelObject& t = *o->Linked;
    // Only resource targets that are shown, not done, and whose top byte of Colour is above 60 are
    // clicked.
    if (t.Class == ClassResource && !t.Has(FlagHidden) && !t.Has(FlagDone) && (t.Colour >> 24) > 60 &&
        MayClick(*o)) {
      return Clicked(*o, "target", nullptr);
    }
  }
  return "";
}

std::string LevelPlayer::StepWalkers() {
  const Level& l = LevelInstance;
  // Without a first start node no walker is picked.
  const RoadNode* home = l.StartNodes[0];
  const LevelObject* nearest = nullptr;
  float best = std::numeric_limits<float>::max();
  for (const LevelObject* w : l.Workers) {
    if (w->Class != ClassWorker || w->Has(FlagHidden) || w->Has(FlagDone) || !home) continue;
    if (reachable_ && !reachable_(ClickPoint(*w))) continue;
    // Picks the walker nearest the home node, skipping those the reach test refuses.
    const float d = std::hypot(w->Box.x - home->Object->Box.x, w->Box.y - home->Object->Box.y);
    if (d < best) best = d, nearest = w;
  }
  return nearest ? Clicked(*nearest, "walker", nullptr) : "";
}

std::string LevelRun::Summary() const {
  const Level& l = LevelInstance;
  const int32_t* caught = GameLogicInstance.QuestObjects;
  char outcome[48];
  if (!finished) {
    std::snprintf(outcome, sizeof outcome, "not over");
  } else if (l.GameMode == ModePopUp) {
    // Pop-up levels report entry 1 of the quest objects against entry 0.
    std::snprintf(outcome, sizeof outcome, "%d of %d caught", caught[1], caught[0]);
  } else if (l.GameMode == ModeWalkers) {
    std::snprintf(outcome, sizeof outcome, "%d caught", caught[1]);
  } else {
    // Worker levels end as won or lost.
    std::snprintf(outcome, sizeof outcome, "%s", lost ? "lost" : "won");
  }
  char line[192];
  std::snprintf(line, sizeof line, "level %d-%d mode %d: %s in %d s, grade %d (%d / %d / %d s), %d clicks, %d refused",
                StageNum, LevelNum, l.GameMode, outcome, secondsUsed, finished ? l.Difficulty : -1, l.Redline,
                l.Deadline, l.LevelTime, clicks, refused);
  return line;
}

namespace {

bool LevelGoesOn(const FakeHud& hud, int frame) {
  const GameLogic& logic = GameLogicInstance;
  // Once results are shown play is over.
  if (hud.resultsShown) return false;
  const bool workerLevel = LevelInstance.GameMode == ModeObjectives || LevelInstance.GameMode == ModeQuest;
  // In a worker level a timer that ran out does not end play: the level is
  // lost by then, so stop.
  if (workerLevel && logic.EndTimer < 0 && hud.IsLevelTimerFinished()) return false;
  // Frames are 100 ms, so the cap is the level's time plus 120 seconds: LevelTime 300 gives 4200
  // frames.
  return frame < (LevelInstance.LevelTime + 120) * 10;
}

// A character dialog waits for its continue button; the player reads it and
// goes on.
void CloseCharacterDialog(FakeHud& hud) {
  // Only messages with a placement of 4 or more are closed; others stay.
  if (hud.message && hud.message->placement >= 4) hud.HideMessage();
}

void Join(std::string& into, const char* label, const std::vector<std::string>& what) {
  if (what.empty()) return;
  if (!into.empty()) into += "; ";
  into += label;
  // The first item follows the label after a space, the rest after commas.
  for (size_t i = 0; i < what.size(); ++i) into += (i ? ", " : " ") + what[i];
}

void Report(const LevelPlayer& player, LevelRun& run) {
  run.refused = player.refusedClicks;
  Join(run.trouble, "refused", player.refusedOn);
  Join(run.trouble, "out of reach", player.outOfReach);
}

}  // namespace

LevelRun PlayLevel(FakeHud& hud, const std::function<bool()>& afterFrame) {
  GameLogic& logic = GameLogicInstance;
  // With the player log variable set, each click is printed with its time and stock.
  const bool log = std::getenv("OLVANI_PLAYER_LOG") != nullptr;
  LevelRun run;
  int frame = 0;
  bool stop = false;
  auto oneFrame = [&] {
    hud.Frame(100);
    ++frame;
    if (afterFrame && !afterFrame()) stop = true;
  };
  // Fixes the frame length at 100 ms to match the frames given to Frame.
  App::instance->frameMs = 100;
  // Closes the briefing, hides the overlay and begins play, since no first click is sent here.
  logic.OnBriefingClosed();
  // The first click dismisses the start overlay.
  hud.startOverlay = false;
  logic.BeginPlay();
  LevelPlayer player(hud, [&](Point p) {
    App::instance->mouseX = p.x;
    App::instance->mouseY = p.y;
    // A click costs two frames: one before the press, with the pointer moved, and one after the
    // release.
    oneFrame();
    logic.OnMouseDown();
    logic.OnMouseUp();
    oneFrame();
    ++run.clicks;
  });
  while (!stop && LevelGoesOn(hud, frame)) {
    CloseCharacterDialog(hud);
    const std::string what = player.Step();
    if (!what.empty() && log) {
      const int32_t* r = LevelInstance.Resources;
      std::printf("  %6.1f s %s, stock %d %d %d %d\n", frame / 10.0, what.c_str(), r[0], r[1], r[2], r[3]);
    }
    // A click already advanced time; otherwise one frame passes, so the loop always moves on.
    if (what.empty()) oneFrame();
  }
  run.finished = hud.resultsShown > 0;
  run.lost = logic.Lost != 0;
  // The timer is in milliseconds, so whole seconds used are the level time minus what is left.
  run.secondsUsed = LevelInstance.LevelTime - hud.GetLevelTimerValue() / 1000;
  Report(player, run);
  return run;
}

namespace {

// Whether a player can click the point of the screen: on it, not under what
// the HUD covers, and not under a control that takes the pointer there (the
// topmost enabled one under it, as the screen's own lists find it).
bool TakesPointer(const GUIControlList& list, Point p) {
  // Walks from the end, so the last control in the list, drawn on top, is found first; the first
  // visible enabled one under the point decides, and a passive one lets the pointer through.
  for (size_t i = list.controls.size(); i-- > 0;) {
    const GUIControl* c = list.controls[i];
    if (c->visible && c->enabled && RectContains(c->rect, p)) return !c->passive;
  }
  return false;
}

bool Reachable(const ModeGame& screen, Point p) {
  const float margin = 4;
  const Renderer& r = *Renderer::instance;
  // Points within 4 units of any screen edge are refused.
  if (std::fabs(p.x) > r.GetHalfWidth() - margin || std::fabs(p.y) > r.GetHalfHeight() - margin) return false;
  // Refused when the screen's own test takes the pointer, or when either control list does.
  return !screen.TakesPointer(p) && !TakesPointer(screen.controls, p) && !TakesPointer(screen.HudControls, p);
}

// A reachable spot of the world with nothing to work under it, for the click
// that starts play when the player has nothing to click yet.
Point FreeSpot(const ModeGame& screen) {
  // Scans a 25-unit grid from the top left, row by row, and takes the first reachable point that
  // hits no object; the origin when none qualifies.
  for (float y = 200; y > -300; y -= 25) {
    for (float x = -400; x < 400; x += 25) {
      const Point p{x, y};
      if (!Reachable(screen, p)) continue;
      const bool busy = std::any_of(LevelInstance.Objects.begin(), LevelInstance.Objects.end(), [&](LevelObject* o) {
        // Hidden, plain and fog objects never count as under the point.
        if (o->Has(FlagHidden) || o->Class == ClassPlain || o->Class == ClassFog) return false;
        return o->Class == ClassBuilding ? o->HitTestBuilding(p) : o->HitTest(p);
      });
      if (!busy) return p;
    }
  }
  return Point{0, 0};
}

// The first of the wanted bonuses not bought yet whose button takes a click
// now: play has begun, no character dialog waits and the level still runs;
// -1 for none.
int BonusToBuy(const ModeGame& screen, const std::vector<int>& wanted, const std::vector<int>& bought) {
  // Nothing is bought before play begins, while a dialog dims the screen, or once the end timer
  // runs.
  if (screen.IsStartOverlayVisible() || screen.IsMessageDimVisible() || GameLogicInstance.EndTimer >= 0) return -1;
  for (int bonus : wanted) {
    const bool boughtAlready = std::find(bought.begin(), bought.end(), bonus) != bought.end();
    // Out-of-range indices and bonuses already bought are skipped.
    if (bonus < 0 || bonus >= kHudBonusCount || boughtAlready) continue;
    const GUIButton* button = screen.bonusButtons[bonus];
    // A button whose bonus timer shows is still running and is passed over.
    if (button && button->visible && button->enabled && !IsShown(screen.bonusTimers[bonus])) return bonus;
  }
  return -1;
}

// Without loaded profiles no crystals are held.
int32_t CrystalsHeld() { return PlayerProfiles::instance ? PlayerProfiles::instance->progress.crystals : 0; }

}  // namespace

LevelRun PlayOnScreen(AppDriver& driver, int frameLimit, const std::function<bool()>& until,
                      const std::vector<int>& bonuses) {
  ScreenHost host;
  // Adapts the driver into a ScreenHost so that both overloads share one loop.
  host.tick = [&] { driver.Tick(); };
  host.moveTo = [&](Point p) { driver.MoveTo(p.x, p.y); };
  host.clickAt = [&](Point p) { driver.ClickAt(p.x, p.y); };
  host.click = [&](int id) { return driver.Click(id); };
  return PlayOnScreen(host, frameLimit, until, bonuses);
}

LevelRun PlayOnScreen(const ScreenHost& host, int frameLimit, const std::function<bool()>& until,
                      const std::vector<int>& bonuses) {
  ModeGame& screen = ModeGameScreen;
  const GameLogic& logic = GameLogicInstance;
  LevelRun run;
  int frame = 0;
  // The briefing is closed through its command first.
  host.click(CmdBriefingClosed);
  LevelPlayer player(
      screen,
      [&](Point p) {
        host.moveTo(p);
        host.tick();
        host.clickAt(p);
        // A click counts as three frames toward the limit, matching the host's tick and click.
        frame += 3;
        ++run.clicks;
      },
      [&](Point p) { return Reachable(screen, p); });
  const bool workerLevel = LevelInstance.GameMode == ModeObjectives || LevelInstance.GameMode == ModeQuest;
  // Zero or a negative limit falls back to the level's time plus 120 seconds, at ten frames a
  // second.
  const int lastFrame = frameLimit > 0 ? frameLimit : (LevelInstance.LevelTime + 120) * 10;
  while (!logic.ResultShown && frame < lastFrame) {
    if (until && until()) break;
    // A worker level whose timer ran out with no end timer is over.
    if (workerLevel && logic.EndTimer < 0 && screen.IsLevelTimerFinished()) break;
    // A waiting dialog is closed through its button before anything else is done.
    if (screen.IsMessageDimVisible() && screen.dialogButton) {
      host.clickAt(screen.dialogButton->GetCenter());
      frame += 2;
      continue;
    }
    if (const int bonus = BonusToBuy(screen, bonuses, run.bonusesBought); bonus >= 0) {
      const int32_t held = CrystalsHeld();
      host.click(CmdBonusFirst + bonus);
      frame += 3;
      run.bonusesBought.push_back(bonus);
      // Crystals are counted before and after the click, so the cost is what the buy took.
      run.bonusCrystals += held - CrystalsHeld();
      continue;
    }
    const std::string what = player.Step();
    if (!what.empty() && std::getenv("OLVANI_PLAYER_LOG")) std::printf("  %6.1f s %s\n", frame / 10.0, what.c_str());
    // A click was made; the loop goes round again without an extra tick.
    if (!what.empty()) continue;
    // With nothing to click and the overlay still up, a free spot is clicked to start play.
    if (screen.IsStartOverlayVisible()) {
      host.clickAt(FreeSpot(screen));
      frame += 2;
      continue;
    }
    host.tick();
    ++frame;
  }
  run.finished = logic.ResultShown != 0;
  run.lost = logic.Lost != 0;
  run.secondsUsed = LevelInstance.LevelTime - screen.GetLevelTimerValue() / 1000;
  Report(player, run);
  return run;
}

std::string ShippedLevelName(int level) {
  // Hundreds give the stage and the rest the level: 203 gives "Level2_3".
  return "Level" + std::to_string(level / 100) + "_" + std::to_string(level % 100);
}
