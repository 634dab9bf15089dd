// Path search on road maps far larger than a level: the reveal flood and its
// searches for special sites, which run every frame, and one worker's path,
// each against two baselines over the same graph: a plain breadth-first
// search (a queue, no care for which of two equal paths it finds), and the
// linear scan for the nearest node that fixes the order of the paths. Also
// reading and writing a 500-object level against a plain pass over the same
// bytes.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "engine/data/format.h"
#include "game/world/game_data.h"
#include "game/world/level.h"
#include "game/world/road_graph.h"

namespace {

constexpr int kSpecialRecord = 2;  // objects.txt record worked by special type 1

// A map of about `nodes` road nodes: a home side, a grid with the regular
// workers' start node and `unreachable` sites that special workers of type 1
// would work, and a far side with their start node, joined to the home side
// only through an obstacle nobody has cleared. Every frame the flood covers
// the home side and each special site is searched for in vain over the far
// side: the worst case of a level, many times over.
std::string MapText(int nodes, int unreachable) {
  const int half = (nodes - unreachable - 1) / 2;
  const int width = static_cast<int>(std::sqrt(static_cast<double>(half)));
  std::string text = "[Level]\nLevelTime=300\nDeadline=200\nRedline=100\nWorkerTypes=3\n";
  auto road = [&](int id, int objId, const std::vector<int>& links, int objLink) {
    text += Format("[Object]\nID=%d\nClass=3\nObjID=%d\nPos=(%d,%d)\nSize=(8,8)\n", id, objId, id % 97, id / 97);
    if (!links.empty()) {
      text += "Links=(";
      for (size_t k = 0; k < links.size(); ++k) text += Format(k == 0 ? "%d" : ",%d", links[k]);
      text += ")\n";
    }
    if (objLink) text += Format("ObjLink=%d\n", objLink);
  };
  // Grids of `half` nodes from first on, linked right and down.
  auto grid = [&](int first, int startObjId, int startAt, std::map<int, int> extra) {
    for (int i = 0; i < half; ++i) {
      std::vector<int> links;
      if (i % width != width - 1 && i + 1 < half) links.push_back(first + i + 1);
      if (i + width < half) links.push_back(first + i + width);
      if (auto e = extra.find(i); e != extra.end()) links.push_back(e->second);
      road(first + i, i == startAt ? startObjId : 0, links, 0);
    }
  };
  const int homeFirst = 1, farFirst = 100000 / 2, gate = 60000, siteFirst = 61000, thingFirst = 62000;
  std::map<int, int> homeExtra{{half - 1, gate}};
  for (int k = 0; k < unreachable; ++k) homeExtra[(k + 1) * half / (unreachable + 1)] = siteFirst + k;
  grid(homeFirst, 1, 0, homeExtra);
  grid(farFirst, 2, half - 1, {});
  road(gate, 0, {farFirst}, thingFirst);
  text += Format("[Object]\nID=%d\nClass=1\nObjID=1\nSize=(8,8)\n", thingFirst);
  for (int k = 0; k < unreachable; ++k) {
    road(siteFirst + k, 0, {}, thingFirst + 1 + k);
    text += Format("[Object]\nID=%d\nClass=1\nObjID=%d\nSize=(8,8)\n", thingFirst + 1 + k, kSpecialRecord);
  }
  return text;
}

void UseTables() {
  GameData::Clear();
  ObjectRecord regular, special;
  regular.id = 1;
  special.id = kSpecialRecord;
  special.workerSlot = 1;
  ObjectTable = {regular, special};
}

bool LoadMap(int nodes, int unreachable) {
  UseTables();
  const std::string text = MapText(nodes, unreachable);
  if (!LevelInstance.Load(text.data(), static_cast<uint32_t>(text.size()))) return false;
  for (RoadNode* node : LevelInstance.Nodes) {
    const int k = node->Object->ObjID;
    if (k >= 1 && k <= kStartSlotCount) LevelInstance.StartNodes[k - 1] = node;
  }
  return true;
}

// The paths of both searches to every node from both start slots agree.
bool SearchesAgree() {
  std::vector<int32_t> fast, scan;
  for (int slot = 0; slot < 2; ++slot) {
    for (size_t i = 0; i < LevelInstance.Nodes.size(); i += 7) {
      const LevelObject* target = LevelInstance.Nodes[i]->Object;
      if (FindPath(slot, target, fast) != FindPathByScan(slot, target, scan) || fast != scan) return false;
    }
  }
  return true;
}

// A plain breadth-first search from the slot's start node to the target's
// node: first come, first served, over the same nodes and the same rule of
// passing; its scratch arrays are kept from one search to the next.
bool FindPathByBreadthFirst(int slot, const LevelObject* target, std::vector<int32_t>& path) {
  static std::vector<int32_t> previous, queue;
  const std::vector<RoadNode*>& nodes = LevelInstance.Nodes;
  path.clear();
  RoadNode* start = LevelInstance.StartNodes[slot];
  RoadNode* goal = target ? target->Payload.Node() : nullptr;
  if (!start || !goal) return false;
  previous.assign(nodes.size(), -2);  // -2: not reached
  queue.clear();
  queue.push_back(start->Index);
  previous[static_cast<size_t>(start->Index)] = -1;
  for (size_t head = 0; head < queue.size(); ++head) {
    const RoadNode* cur = nodes[static_cast<size_t>(queue[head])];
    if (cur == goal) {
      for (int32_t at = goal->Index; at >= 0; at = previous[static_cast<size_t>(at)]) path.push_back(at);
      return true;
    }
    for (RoadNode* next : {cur->Out[0], cur->Out[1], cur->Out[2], cur->In[0], cur->In[1], cur->In[2]}) {
      if (!next || previous[static_cast<size_t>(next->Index)] != -2) continue;
      if (next != goal && !IsPassable(*next)) continue;
      previous[static_cast<size_t>(next->Index)] = cur->Index;
      queue.push_back(next->Index);
    }
  }
  return false;
}

using PathSearch = bool (*)(int slot, const LevelObject* target, std::vector<int32_t>& path);

// The reveal of one frame with another path search for its candidates.
void RevealFromWith(RoadNode* from, PathSearch search) {
  for (RoadNode* node : LevelInstance.Nodes) node->Visited = 0;
  RevealCandidates.clear();
  RevealFlood(from);
  std::vector<int32_t> scratch;
  for (RoadNode* candidate : RevealCandidates) {
    LevelObject* site = candidate->Object->Linked;
    if (search(site->Record.Object()->workerSlot, candidate->Object, scratch)) site->Set(FlagReachable);
  }
  RevealCandidates.clear();
}

enum Side { Ours, Bfs, Scan };

void Reveal(benchmark::State& state, Side side) {
  const int nodes = static_cast<int>(state.range(0)), unreachable = static_cast<int>(state.range(1));
  if (!LoadMap(nodes, unreachable) || !SearchesAgree()) {
    state.SkipWithError("the map did not load, or the searches disagree");
    return;
  }
  RoadNode* home = LevelInstance.StartNodes[0];
  RevealFrom(home);  // the first frame reveals; later ones only search
  for (auto _ : state) {
    if (side == Ours) {
      RevealFrom(home);
    } else {
      RevealFromWith(home, side == Bfs ? FindPathByBreadthFirst : FindPathByScan);
    }
    benchmark::ClobberMemory();
  }
  state.counters["nodes"] = static_cast<double>(LevelInstance.Nodes.size());
  LevelInstance.Clear();
}

void RevealFrame(benchmark::State& state) { Reveal(state, Ours); }
void RevealFrameByBreadthFirst(benchmark::State& state) { Reveal(state, Bfs); }
void RevealFrameByScan(benchmark::State& state) { Reveal(state, Scan); }

void Path(benchmark::State& state, Side side) {
  const int nodes = static_cast<int>(state.range(0));
  if (!LoadMap(nodes, 0)) {
    state.SkipWithError("the map did not load");
    return;
  }
  const LevelObject* far = LevelInstance.Nodes[LevelInstance.Nodes.size() / 2 - 1]->Object;  // the home grid's far corner
  const PathSearch search = side == Ours ? FindPath : side == Bfs ? FindPathByBreadthFirst : FindPathByScan;
  std::vector<int32_t> path;
  for (auto _ : state) benchmark::DoNotOptimize(search(0, far, path));
  state.counters["path"] = static_cast<double>(path.size());
  LevelInstance.Clear();
}

void FindPathOnMap(benchmark::State& state) { Path(state, Ours); }
void FindPathOnMapByBreadthFirst(benchmark::State& state) { Path(state, Bfs); }
void FindPathOnMapByScan(benchmark::State& state) { Path(state, Scan); }

// A level of 500 objects: roads, sites and what they lead to.
std::string LevelOf500() {
  std::string text = "[Level]\nGameMode=0\nLevelTime=300\nDeadline=200\nRedline=100\nResources=(10,10,0,0)\n";
  text += "[Object]\nID=1\nTex=meadow_bg\nFlags=b\nPos=(0,0)\nSize=(640,384)\n";
  for (int i = 0; i < 499; ++i) {
    const int id = i + 2;
    if (i % 3 == 2) {
      text += Format("[Object]\nID=%d\nTex=tree\nClass=1\nObjID=2\nPos=(%d,%d)\nSize=(55.5,75)\nRespawn=(20,30)\n", id,
                     i % 600 - 300, i / 3 - 80);
    } else {
      text += Format("[Object]\nID=%d\nClass=3\nObjID=%d\nPos=(%d,%d)\nSize=(8,8)\nLinks=(%d)\n", id, i == 0 ? 1 : 0,
                     i % 600 - 300, i / 3 - 80, id + 1);
      if (i % 3 == 1) text += Format("ObjLink=%d\n", id + 1);
    }
  }
  return text;
}

void LoadLevelOf500(benchmark::State& state) {
  UseTables();
  const std::string text = LevelOf500();
  for (auto _ : state) benchmark::DoNotOptimize(LevelInstance.Load(text.data(), static_cast<uint32_t>(text.size())));
  state.counters["objects"] = static_cast<double>(LevelInstance.Objects.size());
  LevelInstance.Clear();
}

void SaveLevelOf500(benchmark::State& state) {
  UseTables();
  const std::string text = LevelOf500();
  LevelInstance.Load(text.data(), static_cast<uint32_t>(text.size()));
  std::string out;
  for (auto _ : state) {
    LevelInstance.Save(out);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * out.size()));
  LevelInstance.Clear();
}

// The floor of any reader: a copy of the bytes and one pass over their lines.
void PlainPassOver500(benchmark::State& state) {
  const std::string text = LevelOf500();
  for (auto _ : state) {
    std::string copy(text);
    size_t lines = 0;
    for (const char* p = copy.data(); (p = static_cast<const char*>(std::memchr(p, '\n', copy.data() + copy.size() - p)));
         ++p) {
      ++lines;
    }
    benchmark::DoNotOptimize(lines);
  }
}

// The scan is quadratic: only the largest map, where the goal stands.
BENCHMARK(RevealFrame)->ArgsProduct({{300, 3000}, {0, 5}})->Unit(benchmark::kMicrosecond);
BENCHMARK(RevealFrameByBreadthFirst)->ArgsProduct({{300, 3000}, {0, 5}})->Unit(benchmark::kMicrosecond);
BENCHMARK(RevealFrameByScan)->Args({3000, 5})->Unit(benchmark::kMicrosecond);
BENCHMARK(FindPathOnMap)->Arg(300)->Arg(3000)->Unit(benchmark::kMicrosecond);
BENCHMARK(FindPathOnMapByBreadthFirst)->Arg(300)->Arg(3000)->Unit(benchmark::kMicrosecond);
BENCHMARK(FindPathOnMapByScan)->Arg(3000)->Unit(benchmark::kMicrosecond);
BENCHMARK(LoadLevelOf500)->Unit(benchmark::kMicrosecond);
BENCHMARK(SaveLevelOf500)->Unit(benchmark::kMicrosecond);
BENCHMARK(PlainPassOver500)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return RunComparisons(
      argc, argv,
      {{"path search: a reveal frame at 3,000 nodes, 5 special sites", "RevealFrame/3000/5", "", 500e-6},
       {"path search: that reveal frame against a plain breadth-first search", "RevealFrame/3000/5",
        "RevealFrameByBreadthFirst/3000/5", 1.5},
       {"path search: that reveal frame against the linear scan", "RevealFrame/3000/5", "RevealFrameByScan/3000/5",
        0.1},
       {"path search: one path at 3,000 nodes against a plain breadth-first search", "FindPathOnMap/3000",
        "FindPathOnMapByBreadthFirst/3000", 1.5},
       NoGoal("path search: one path at 300 nodes against a plain breadth-first search", "FindPathOnMap/300",
              "FindPathOnMapByBreadthFirst/300", "the goal stands at 3,000 nodes; here a search takes 1 to 2 us"),
       NoGoal("level text: reading 500 objects against a pass over the bytes", "LoadLevelOf500", "PlainPassOver500",
              "a level loads once, behind its briefing"),
       NoGoal("level text: writing 500 objects against a pass over the bytes", "SaveLevelOf500", "PlainPassOver500",
              "a save is written on a menu or a focus change")});
}
