/*
 * Turns a read recipe into the level text, with its objects in the game's draw order. Arrange must
 * run before Text, Edges or Order: it fills order_ with pointers into recipe_.objects, assigns
 * missing IDs through a const_cast on those same objects, records each road link once in edges_
 * and decides in out_ which end lists it. Text then writes the level settings followed by one
 * [Object] block per object in that order through WriteObject, which turns object names into IDs
 * with IdOf. The recipe's object vector must not gain or lose objects after Arrange, since order_
 * points into it.
 */
#include "level_writer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>

namespace {

std::string Number(float v) {
  char buffer[32];
  if (std::fabs(v - std::round(v)) < 0.001f) {
    snprintf(buffer, sizeof buffer, "%d", static_cast<int>(std::lround(v)));
  } else {
    snprintf(buffer, sizeof buffer, "%.1f", v);
  }
  return buffer;
}

// Writes count values as "(a,b,c)"; a count of 0 gives "()".
std::string List(const int* values, int count) {
  std::string out = "(";
  for (int i = 0; i < count; ++i) out += (i ? "," : "") + std::to_string(values[i]);
  return out + ")";
}

// Class 4 ranks above everything whatever its role; uprights and helpers share rank 2 and so are
// sorted together by their feet.
int Rank(const Placed& p) {
  if (p.cls == 4) return 5;  // collectibles: over the sites and fog for clicks
  switch (p.role) {
    case Placed::Background: return 0;
    case Placed::Flat: return 1;
    case Placed::Upright:
    case Placed::Helper: return 2;
    case Placed::Road: return 3;
    case Placed::Fog: return 4;
  }
  return 2;
}

}  // namespace

bool LevelWriter::Arrange(const std::string& recipePath) {
  int faults = 0;
  auto fault = [&](int line, const std::string& what) {
    fprintf(stderr, "%s:%d: %s\n", recipePath.c_str(), line, what.c_str());
    ++faults;
  };
  // Draw order: the background, flat things, upright things from the back
  // (highest foot) to the front, then the road nodes with the first home
  // first (the workers are drawn after the object that follows it, so over
  // every picture), then the fog pieces, which also cover sites for clicks,
  // and last the collectibles, so that a click on one never sends a worker
  // to a site beneath it.
  for (const Placed& p : recipe_.objects) order_.push_back(&p);
  // The first road node with obj 1 in recipe order: a home without a slot, or one with slot 0.
  const Placed* firstHome = nullptr;
  for (const Placed& p : recipe_.objects) {
    if (p.role == Placed::Road && p.obj == 1 && !firstHome) firstHome = &p;
  }
  // The sort is stable, so objects that compare equal, such as road nodes other than the first
  // home, keep their recipe order. Within rank 2 a larger y - hh goes first: a foot of 250 is
  // drawn before one of 180.
  std::stable_sort(order_.begin(), order_.end(), [&](const Placed* a, const Placed* b) {
    if (Rank(*a) != Rank(*b)) return Rank(*a) < Rank(*b);
    if (a->role == Placed::Road) return a == firstHome && b != firstHome;
    if (Rank(*a) == 2) return a->y - a->hh > b->y - b->hh;
    return false;
  });
  if (!firstHome) fault(0, "no home node of slot 0 (\"home NAME X Y\")");

  // IDs: the ones asked for, then the free numbers in draw order.
  std::set<int> taken;
  // Explicit IDs are reserved first so automatic ones never reuse them; with 2 taken, three
  // objects without an ID get 1, 3 and 4 in draw order.
  for (const Placed* p : order_) {
    if (p->id) taken.insert(p->id);
  }
  int next = 1;
  for (const Placed* p : order_) {
    if (p->id) continue;
    while (taken.count(next)) ++next;
    const_cast<Placed*>(p)->id = next++;
  }

  // Road links: each pair once, on whichever end still has room.
  std::map<const Placed*, size_t> index;
  for (size_t i = 0; i < order_.size(); ++i) index[order_[i]] = i;
  out_.assign(order_.size(), {});
  std::vector<int> named(order_.size(), 0);
  std::set<std::pair<const Placed*, const Placed*>> seen;
  for (const Placed* p : order_) {
    for (const std::string& other : p->links) {
      const Placed* q = nullptr;
      // With several road nodes of one name the last one wins; names that match no road node are
      // skipped here without a fault.
      for (const Placed* r : order_) {
        if (r->name == other && r->role == Placed::Road) q = r;
      }
      if (!q || q == p) {
        if (q == p) fault(p->line, "a road node links to itself");
        continue;
      }
      // The pair is keyed in pointer order, so A naming B and B naming A make a single edge.
      const auto key = std::minmax(p, q);
      if (!seen.insert(key).second) continue;
      // The edge is kept for drawing even when neither end can list it.
      edges_.push_back({p, q});
      const size_t a = index[p], b = index[q];
      // out_ counts how many nodes an object lists and named how many list it, each capped at
      // three. The link goes on p when both allow, otherwise on q; so if p already lists three, q
      // lists p instead.
      if (out_[a].size() < 3 && named[b] < 3) {
        out_[a].push_back(q);
        ++named[b];
      } else if (out_[b].size() < 3 && named[a] < 3) {
        out_[b].push_back(p);
        ++named[a];
      } else {
        fault(p->line, "road \"" + p->name + "\" - \"" + q->name + "\": both ends already have three links");
      }
    }
  }
  return faults == 0;
}

// Empty or unknown names give 0; a repeated name gives the first one in draw order.
int LevelWriter::IdOf(const std::string& name) const {
  if (name.empty()) return 0;
  for (const Placed* p : order_) {
    if (p->name == name) return p->id;
  }
  return 0;
}

void LevelWriter::WriteObject(std::string& out, const Placed& p, const std::string& backgroundName) const {
  out += "\n[Object]";
  if (!p.name.empty() && p.role != Placed::Background) out += "        ; " + p.name;
  out += "\nID=" + std::to_string(p.id) + "\n";
  // The background's texture is the name passed in, since the recipe leaves it empty.
  const std::string tex = p.role == Placed::Background ? backgroundName : p.tex;
  if (!tex.empty()) out += "Tex=" + tex + "\n";
  if (p.cls) out += "Class=" + std::to_string(p.cls) + "\n";
  if (p.obj) out += "ObjID=" + std::to_string(p.obj) + "\n";
  if (!p.flags.empty()) out += "Flags=" + p.flags + "\n";
  out += "Pos=(" + Number(p.x) + "," + Number(p.y) + ")\n";
  out += "Size=(" + Number(p.hw) + "," + Number(p.hh) + ")\n";
  if (p.rot != 0) out += "Rot=" + Number(p.rot) + "\n";
  if (p.hasRespawn) out += "Respawn=" + List(p.respawn, 2) + "\n";
  if (p.hasSprite) out += "Sprite=" + List(p.sprite, 6) + "\n";
  if (p.hasDialog) {
    const DialogSpec& d = p.dialog;
    // The dialog's next and target names become IDs, 0 when absent or unknown.
    const int values[7] = {d.text, d.picture, d.placement, d.trigger, IdOf(d.next), IdOf(d.target), d.seconds};
    out += "Dialog=" + List(values, 7) + "\n";
  }
  // The object's draw-order position selects its Links; p must be one of the ordered objects.
  const size_t at = static_cast<size_t>(std::find(order_.begin(), order_.end(), &p) - order_.begin());
  if (!out_[at].empty()) {
    std::vector<int> ids;
    for (const Placed* q : out_[at]) ids.push_back(q->id);
    out += "Links=" + List(ids.data(), static_cast<int>(ids.size())) + "\n";
  }
  if (!p.link.empty()) out += "ObjLink=" + std::to_string(IdOf(p.link)) + "\n";
}

std::string LevelWriter::Text(const std::string& backgroundName, const std::string& recipeName) const {
  const LevelRecipe& r = recipe_;
  std::string out = "; Stage " + std::to_string(r.stage) + ", level " + std::to_string(r.level) + ", made by mklevel from " +
                    recipeName + ": change the recipe, not this file.\n[Level]\n";
  char fog[16];
  // The fog colour is written as eight upper-case hex digits, and both fog lines only when a
  // height is set.
  snprintf(fog, sizeof fog, "%08X", r.fogColor);
  out += "GameMode=" + std::to_string(r.mode) + "\n";
  out += "Music=" + std::to_string(r.music) + "\n";
  if (r.fogHeight) out += std::string("FogColor=") + fog + "\nFogHeight=" + std::to_string(r.fogHeight) + "\n";
  if (r.effect) out += "Effect=" + std::to_string(r.effect) + "\n";
  out += "LevelTime=" + std::to_string(r.times[0]) + "\nDeadline=" + std::to_string(r.times[1]) +
         "\nRedline=" + std::to_string(r.times[2]) + "\n";
  out += "PeriodTime=" + std::to_string(r.period) + "\n";
  out += "WorkerSpeed=" + std::to_string(r.speed) + "\n";
  out += "StorageSpace=" + std::to_string(r.storage) + "\n";
  out += "Resources=" + List(r.resources, 4) + "\n";
  out += "Income=" + List(r.income, 4) + "\n";
  out += "QuestRes=" + List(r.quest, 4) + "\n";
  out += "WorkerTypes=" + std::to_string(r.types) + "\n";
  for (const Placed* p : order_) WriteObject(out, *p, backgroundName);
  return out;
}
