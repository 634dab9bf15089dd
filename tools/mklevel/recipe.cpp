/*
 * Parses a level recipe into a LevelRecipe, looking up each placed thing in the catalogue.
 * ReadRecipe loads the text and Reader walks its lines, dispatching each on its first word to a
 * handler that appends Placed objects to recipe.objects; Options then applies the words left on
 * the line to the object just made. Handlers that keep working on an object across later appends
 * hold its index rather than a reference, since appending can move the vector's elements. Thing
 * variants come from recipe.land as set so far, so the land line must precede the things it should
 * affect. After the last line CheckNames checks names, IDs and references, and the result is true
 * only when no fault was recorded.
 */
#include "recipe.h"

#include <cmath>
#include <cstdlib>
#include <set>

namespace {

// Reads the words of one recipe line, left to right, reporting what is wrong.
class Words {
 public:
  Words(RecipeText& text, const RecipeLine& line) : text_(text), line_(line) {}
  bool More() const { return at_ < line_.words.size(); }
  const std::string& Peek() const { return line_.words[at_]; }
  // Past the end Next yields an empty word, which the number parsers below report as bad.
  std::string Next() { return More() ? line_.words[at_++] : std::string(); }
  // Int and Float consume the word even when it fails to parse, reporting it, so reading continues
  // from the next word.
  bool Int(int& value) {
    const std::string word = Next();
    if (ParseInt(word, value)) return true;
    Fault("expected a whole number, found \"" + word + "\"");
    return false;
  }
  bool Float(float& value) {
    const std::string word = Next();
    if (ParseFloat(word, value)) return true;
    Fault("expected a number, found \"" + word + "\"");
    return false;
  }
  bool Ints(int* values, int count) {
    for (int i = 0; i < count; ++i) {
      if (!Int(values[i])) return false;
    }
    return true;
  }
  void Fault(const std::string& what) { text_.Fault(line_.number, what); }
  // Only the first leftover word is reported.
  void End() {
    if (More()) Fault("unexpected \"" + Peek() + "\"");
  }
  int Line() const { return line_.number; }

 private:
  RecipeText& text_;
  const RecipeLine& line_;
  size_t at_ = 0;
};

// One Reader per recipe; land_, lastThing_ and siteRoad_ carry state from one handler to the next.
class Reader {
 public:
  Reader(RecipeText& text, const Catalogue& catalogue, LevelRecipe& recipe)
      : text_(text), catalogue_(catalogue), recipe_(recipe) {}

  // Every line is read even after faults, so one run reports them all; names are checked only once
  // every object exists, since links may point forward.
  void Read() {
    for (const RecipeLine& line : text_.Lines()) {
      Words w(text_, line);
      Command(w);
    }
    CheckNames();
  }

 private:
  void Command(Words& w) {
    const std::string head = w.Next();
    if (head == "level") {
      // The level number is read only when the stage parsed.
      w.Int(recipe_.stage) && w.Int(recipe_.level);
      w.End();
    } else if (head == "land") {
      recipe_.land = w.Next();
      land_ = catalogue_.FindLand(recipe_.land);
      if (!land_) w.Fault("no land \"" + recipe_.land + "\" in the catalogue");
      w.End();
      // Each land line inserts a background at the front, so a second land line leaves two objects
      // named background, which CheckNames reports.
      AddBackground(w.Line());
    } else if (head == "seed") {
      w.Int(recipe_.seed);
      w.End();
    } else if (head == "mode") {
      w.Int(recipe_.mode);
      w.End();
    } else if (head == "music") {
      w.Int(recipe_.music);
      w.End();
    } else if (head == "effect") {
      w.Int(recipe_.effect);
      w.End();
    } else if (head == "fog") {
      ReadFogBand(w);
    } else if (head == "time") {
      w.Ints(recipe_.times, 3);
      w.End();
    } else if (head == "period") {
      w.Int(recipe_.period);
      w.End();
    } else if (head == "speed") {
      w.Int(recipe_.speed);
      w.End();
    } else if (head == "storage") {
      w.Int(recipe_.storage);
      w.End();
    } else if (head == "types") {
      w.Int(recipe_.types);
      w.End();
    } else if (head == "resources" || head == "income" || head == "quest") {
      w.Ints(head == "resources" ? recipe_.resources : head == "income" ? recipe_.income : recipe_.quest, 4);
      w.End();
    } else if (head == "pond" || head == "river") {
      ReadWater(w, head == "river");
    } else if (head == "home" || head == "node") {
      ReadNode(w, head == "home");
    } else if (head == "site") {
      ReadSite(w);
    } else if (head == "put") {
      Placed* p = ReadThing(w, w.Next());
      // A null result means the thing was unknown or its coordinates bad; nothing was added and
      // the options are left unread.
      if (p) Options(w, *p);
    } else if (head == "building") {
      ReadBuilding(w);
    } else if (head == "collect") {
      ReadCollectible(w);
    } else if (head == "cloud") {
      ReadFogPiece(w);
    } else if (head == "note") {
      // A note is a helper of size 1 with the hidden flag, holding whatever options follow, such
      // as a say line, at one point.
      Placed note;
      note.role = Placed::Helper;
      note.line = w.Line();
      note.name = w.Next();
      note.flags = "i";
      note.hw = note.hh = 1;
      recipe_.objects.push_back(note);
      Options(w, recipe_.objects.back());
    } else {
      w.Fault("unknown word \"" + head + "\"");
    }
  }

  void AddBackground(int line) {
    Placed bg;
    bg.role = Placed::Background;
    bg.line = line;
    bg.name = "background";
    bg.tex = "";  // named when the level is written: lvl_SS_LL_bg
    bg.flags = "b";
    bg.hw = 640;
    bg.hh = 384;
    // Inserting at index 0 makes the background the first object wherever the land line stands.
    recipe_.objects.insert(recipe_.objects.begin(), bg);
  }

  void ReadFogBand(Words& w) {
    const std::string colour = w.Next();
    char* end = nullptr;
    // strtoul parses what it can; the colour is reported unless it is exactly eight characters
    // that all parse as hex.
    recipe_.fogColor = static_cast<uint32_t>(strtoul(colour.c_str(), &end, 16));
    if (colour.size() != 8 || *end != '\0') w.Fault("fog wants a colour AARRGGBB and a height");
    w.Int(recipe_.fogHeight);
    w.End();
  }

  void ReadWater(Words& w, bool river) {
    Water water;
    water.river = river;
    // A river reads its width first; every remaining word must then be a number.
    if (river && !w.Float(water.width)) return;
    while (w.More()) {
      float v = 0;
      if (!w.Float(v)) return;
      water.points.push_back(v);
    }
    // A river needs an even count of at least four numbers, two points or more, and a pond exactly
    // four: "river 20 0 100 50 120" gives width 20 and two points.
    if (river ? (water.points.size() < 4 || water.points.size() % 2) : water.points.size() != 4) {
      w.Fault(river ? "a river wants a width and at least two points" : "a pond wants X Y RX RY");
      return;
    }
    recipe_.water.push_back(water);
  }

  // The returned reference is valid only until the next object is appended.
  Placed& AddRoad(Words& w, const std::string& name, float x, float y) {
    Placed road;
    road.role = Placed::Road;
    road.line = w.Line();
    road.name = name;
    road.cls = 3;
    road.x = x;
    road.y = y;
    road.hw = road.hh = 8;
    recipe_.objects.push_back(road);
    return recipe_.objects.back();
  }

  // node NAME X Y [LINK...] and home NAME X Y [slot K] [LINK...]
  void ReadNode(Words& w, bool home) {
    const std::string name = w.Next();
    float x = 0, y = 0;
    if (!w.Float(x) || !w.Float(y)) return;
    Placed& road = AddRoad(w, name, x, y);
    // A home is obj 1 by default and slot K makes it K+1, so slot 2 gives obj 3; on a plain node
    // "slot" is taken as a link name.
    if (home) road.obj = 1;
    while (w.More()) {
      const std::string word = w.Next();
      if (home && word == "slot") {
        int slot = 0;
        if (w.Int(slot)) road.obj = slot + 1;
      } else {
        road.links.push_back(word);
      }
    }
  }

  // site NAME [LINK...] = THING X Y [options]
  void ReadSite(Words& w) {
    const std::string name = w.Next();
    std::vector<std::string> links;
    while (w.More() && w.Peek() != "=") links.push_back(w.Next());
    if (w.Next() != "=") {
      w.Fault("a site wants \"= THING X Y\"");
      return;
    }
    const size_t at = recipe_.objects.size();
    // The road goes in before the thing, and its index is kept because appending the thing can
    // move it.
    AddRoad(w, name, 0, 0).links = links;
    Placed* target = ReadThing(w, w.Next());
    if (!target) return;
    target->name = name + ">";
    // lastThing_ was just set by ReadThing, so this is the site thing's spec for the recipe's
    // land, read before any option changes its size.
    const ThingSpec& desc = catalogue_.FindThing(lastThing_)->In(recipe_.land);
    Placed& road = recipe_.objects[at];
    road.link = target->name;
    road.x = target->x;
    // The click area is shifted a quarter of the thing's half height toward smaller y and defaults
    // to 85% by 80% of its half sizes: hw 40 and hh 30 at (100, 200) give a road at (100, 192.5)
    // sized 34 by 24.
    road.y = target->y - 0.25f * target->hh;
    road.hw = desc.hasClick ? desc.clickW : 0.85f * desc.hw;
    road.hh = desc.hasClick ? desc.clickH : 0.8f * desc.hh;
    // While siteRoad_ holds the road's index, click, site and scale in the options adjust the road
    // too; clearing it afterwards keeps later lines from reaching it.
    siteRoad_ = at;
    Options(w, *target);
    siteRoad_ = kNone;
  }

  Placed* ReadThing(Words& w, const std::string& thingName) {
    const Thing* thing = catalogue_.FindThing(thingName);
    if (!thing) {
      w.Fault("no thing \"" + thingName + "\" in the catalogue");
      return nullptr;
    }
    lastThing_ = thingName;
    const ThingSpec& desc = thing->In(recipe_.land);
    Placed p;
    p.line = w.Line();
    // Class 5 things become fog pieces whatever their layer.
    p.role = desc.flat ? Placed::Flat : Placed::Upright;
    if (desc.cls == 5) p.role = Placed::Fog;
    p.tex = desc.tex;
    p.cls = desc.cls;
    p.obj = desc.obj;
    p.flags = desc.flags;
    p.hw = desc.hw;
    p.hh = desc.hh;
    p.hasRespawn = desc.hasRespawn;
    p.respawn[0] = desc.respawn[0];
    p.respawn[1] = desc.respawn[1];
    p.hasSprite = desc.hasSprite;
    for (int i = 0; i < 6; ++i) p.sprite[i] = desc.sprite[i];
    // On bad coordinates nothing is appended; the returned pointer lasts only until the next
    // append.
    if (!w.Float(p.x) || !w.Float(p.y)) return nullptr;
    recipe_.objects.push_back(p);
    return &recipe_.objects.back();
  }

  void AddFlag(Placed& p, char c) {
    if (!p.HasFlag(c)) p.flags += c;
  }

  // The options that follow a thing, up to the end of the line.
  void Options(Words& w, Placed& p) {
    while (w.More()) {
      const std::string word = w.Next();
      if (word == "name") {
        p.name = w.Next();
      } else if (word == "link") {
        p.link = w.Next();
      } else if (word == "id") {
        w.Int(p.id);
      } else if (word == "o" || word == "k") {
        AddFlag(p, word[0]);
      } else if (word == "hidden" || word == "done" || word == "burning" || word == "free" || word == "shadow" ||
                 word == "tiled") {
        AddFlag(p, word == "hidden" ? 'i' : word == "done" ? 'g' : word == "burning" ? 'h' : word == "free" ? 'n'
                                                             : word == "shadow" ? 's' : 'y');
      } else if (word == "respawn") {
        p.hasRespawn = w.Int(p.respawn[0]) && w.Int(p.respawn[1]);
      } else if (word == "norespawn") {
        p.hasRespawn = false;
      } else if (word == "scale") {
        float s = 1;
        // ScaleSite also resizes and moves the site's click road when p is the site's own thing.
        if (w.Float(s)) p.hw *= s, p.hh *= s;
        ScaleSite(p, s);
      } else if (word == "size") {
        w.Float(p.hw) && w.Float(p.hh);
      } else if (word == "rot") {
        w.Float(p.rot);
      } else if (word == "mirror") {
        // Mirroring makes hw negative while keeping its size, so mirroring twice stays mirrored.
        p.hw = -std::fabs(p.hw);
      } else if (word == "click" && siteRoad_ != kNone) {
        Placed& road = recipe_.objects[siteRoad_];
        w.Float(road.hw) && w.Float(road.hh);
      } else if (word == "site" && siteRoad_ != kNone) {
        Placed& road = recipe_.objects[siteRoad_];
        w.Float(road.x) && w.Float(road.y);
      } else if (word == "lifts") {
        // lifts hands the rest of the line to its own Options call, so this loop ends here.
        Lifts(w, p);
        return;
      } else if (word == "say") {
        ReadDialog(w, p);
      } else {
        w.Fault("unknown option \"" + word + "\"");
      }
    }
  }

  // lifts CLOUD [options]: work on the thing uncovers the road under it (a
  // hidden stretch of path, what appears) and lifts the fog piece named: the
  // fog piece must be the one after what appears. The options that follow
  // still belong to the thing.
  void Lifts(Words& w, Placed& p) {
    // Only objects stored in recipe_.objects qualify; building and collectible options run on
    // copies, so lifts is refused there.
    if (&p < recipe_.objects.data() || &p >= recipe_.objects.data() + recipe_.objects.size()) {
      w.Fault("lifts belongs on a site or put line");
      return;
    }
    Placed road;
    road.role = Placed::Flat;
    road.line = w.Line();
    road.tex = "path_stones";
    road.flags = "i";
    road.x = p.x;
    road.y = p.y - p.hh * 0.3f;
    road.hw = 48;
    road.hh = 18;
    // Without a name the path is called thing<N>.way, N being the object count before it is added.
    road.name = (p.name.empty() ? "thing" + std::to_string(recipe_.objects.size()) : p.name) + ".way";
    road.link = w.Next();
    p.link = road.name;
    // The index is taken before the append, which can move p, and the remaining options reach the
    // thing through it.
    const size_t at = static_cast<size_t>(&p - recipe_.objects.data());
    recipe_.objects.push_back(road);
    Options(w, recipe_.objects[at]);
  }

  void ScaleSite(const Placed& p, float s) {
    // Only the object right after the site's road, the site's own thing, rescales it; an object
    // added by lifts does not.
    if (siteRoad_ == kNone || &recipe_.objects[siteRoad_ + 1] != &p) return;
    Placed& road = recipe_.objects[siteRoad_];
    road.hw *= s;
    road.hh *= s;
    // The road's y follows the scaled half height: hh 60 at y 200 gives 185.
    road.y = p.y - 0.25f * p.hh;
  }

  // say TEXT SPEAKER PLACEMENT TRIGGER [next NAME] [target NAME] [secs N]
  void ReadDialog(Words& w, Placed& p) {
    DialogSpec& d = p.dialog;
    // The dialog needs all four numbers; if one fails, no dialog is set and the remaining words go
    // back to Options.
    if (!w.Int(d.text) || !w.Int(d.picture) || !w.Int(d.placement) || !w.Int(d.trigger)) return;
    p.hasDialog = true;
    AddFlag(p, 'm');
    // next, target and secs may come in any order; the first other word returns to Options.
    while (w.More() && (w.Peek() == "next" || w.Peek() == "target" || w.Peek() == "secs")) {
      const std::string key = w.Next();
      if (key == "secs") {
        w.Int(d.seconds);
      } else {
        (key == "next" ? d.next : d.target) = w.Next();
      }
    }
  }

  // building NAME FIRST-LAST X Y [options]: the stages FIRST..LAST of one
  // chain, each but the last linked to a construction picture that links to
  // the next. The options go to the first stage; "o=ID" marks stage ID.
  void ReadBuilding(Words& w) {
    const std::string name = w.Next();
    const std::string range = w.Next();
    const size_t dash = range.find('-');
    int first = 0, last = 0;
    // A range without a dash is a single stage: "4" gives stage 4 alone, "3-5" gives 3, 4 and 5.
    if (!ParseInt(range.substr(0, dash), first) || (dash != std::string::npos && !ParseInt(range.substr(dash + 1), last))) {
      w.Fault("a building wants FIRST-LAST stage ids, found \"" + range + "\"");
      return;
    }
    if (dash == std::string::npos) last = first;
    float x = 0, y = 0;
    if (!w.Float(x) || !w.Float(y)) return;
    std::vector<int> objectives;
    std::vector<std::string> rest;
    while (w.More()) {
      const std::string word = w.Next();
      int id = 0;
      // o=ID words are taken out wherever they stand; every other word is kept as an option for
      // the first stage.
      if (word.rfind("o=", 0) == 0 && ParseInt(word.substr(2), id)) {
        objectives.push_back(id);
      } else {
        rest.push_back(word);
      }
    }
    const size_t head = recipe_.objects.size();
    float firstHalfHeight = 0;
    for (int id = first; id <= last; ++id) {
      const Thing* stage = catalogue_.FindStage(id);
      if (!stage) {
        // A missing stage stops the chain, keeping the stages already added.
        w.Fault("no building stage " + std::to_string(id) + " in the catalogue");
        return;
      }
      const ThingSpec& desc = stage->In(recipe_.land);
      Placed p;
      p.line = w.Line();
      p.tex = desc.tex;
      p.cls = 2;
      p.obj = id;
      // firstHalfHeight comes from the first stage and keeps y - hh equal for all: first hh 40 at
      // y 300, then a stage with hh 60 gets y 320, both giving 260.
      if (id == first) firstHalfHeight = desc.hh;
      p.x = x;
      p.y = y - firstHalfHeight + desc.hh;  // every stage stands on the same ground line
      p.hw = desc.hw;
      p.hh = desc.hh;
      p.name = id == first ? name : name + "." + std::to_string(id);
      // Each later stage starts hidden, and a construction object copied from it, also hidden but
      // with no class or obj, sits between: the previous stage links to the build and the build to
      // this stage, so 3-5 gives 3, build4, 4, build5, 5.
      if (id != first) {
        p.flags = "i";
        Placed build = p;
        build.cls = 0;
        build.obj = 0;
        build.tex = desc.build.empty() ? "scaffold" : desc.build;
        build.name = name + ".build" + std::to_string(id);
        recipe_.objects.back().link = build.name;
        build.link = p.name;
        recipe_.objects.push_back(build);
      }
      // The objective flag is added after the build copy, so only the stage carries it.
      for (int o : objectives) {
        if (o == id) AddFlag(p, 'o');
      }
      recipe_.objects.push_back(p);
    }
    // Options of the first stage, read from the words left over; a scale
    // applies to the whole chain.
    RecipeLine line;
    line.number = w.Line();
    line.words = rest;
    Words options(text_, line);
    // Options run on a copy, and the ratio of new to old size then carries scale to every later
    // stage and build: scale 1.5 turns hw 40 into 60 and multiplies the rest by 1.5. hw is
    // compared by magnitude, so mirror is not passed on.
    Placed firstStage = recipe_.objects[head];
    Options(options, firstStage);
    const float sx = std::fabs(firstStage.hw) / std::fabs(recipe_.objects[head].hw);
    const float sy = firstStage.hh / recipe_.objects[head].hh;
    recipe_.objects[head] = firstStage;
    for (size_t i = head + 1; i < recipe_.objects.size(); ++i) {
      recipe_.objects[i].hw *= sx;
      recipe_.objects[i].hh *= sy;
    }
  }

  // collect NAME THING X Y [options] [path X Y X Y ...]: hidden until its
  // respawn time, riding the waypoints of its path when it has one.
  void ReadCollectible(Words& w) {
    const std::string name = w.Next();
    Placed* p = ReadThing(w, w.Next());
    if (!p) return;
    p->name = name;
    // A collectible always carries the hidden flag.
    if (!p->HasFlag('i')) p->flags += 'i';
    std::vector<float> path;
    RecipeLine rest;
    rest.number = w.Line();
    while (w.More()) {
      // path takes every word after it as a number, so options must come before it.
      if (w.Peek() == "path") {
        w.Next();
        while (w.More()) {
          float v = 0;
          if (!w.Float(v)) return;
          path.push_back(v);
        }
      } else {
        rest.words.push_back(w.Next());
      }
    }
    Words options(text_, rest);
    // Options work on a copy written back over the collectible, so a lifts option is refused.
    Placed copy = *p;
    Options(options, copy);
    recipe_.objects.back() = copy;
    // An odd count is reported, and the loop below ignores the last number.
    if (path.size() % 2) w.Fault("a path wants X Y pairs");
    std::string previous = name;
    for (size_t i = 0; i + 1 < path.size(); i += 2) {
      Placed point;
      point.role = Placed::Helper;
      point.line = w.Line();
      point.name = name + ".path" + std::to_string(i / 2);
      point.flags = "i";
      point.x = path[i];
      point.y = path[i + 1];
      point.hw = point.hh = 1;
      // Each waypoint hangs off the one before it, starting at the collectible: coin links to
      // coin.path0, which links to coin.path1.
      FindByName(previous)->link = point.name;
      recipe_.objects.push_back(point);
      previous = point.name;
    }
  }

  // cloud NAME X Y HW HH [effect N] [options]: a fog piece, drawn as the
  // "fog_cloud" picture or, with an effect number, shown as "fogNN" alone.
  void ReadFogPiece(Words& w) {
    Placed p;
    p.role = Placed::Fog;
    p.line = w.Line();
    p.name = w.Next();
    p.cls = 5;
    p.tex = "fog_cloud";
    if (!w.Float(p.x) || !w.Float(p.y) || !w.Float(p.hw) || !w.Float(p.hh)) return;
    // With effect N the number goes to obj and the texture is cleared.
    if (w.More() && w.Peek() == "effect") {
      w.Next();
      w.Int(p.obj);
      p.tex.clear();
    }
    recipe_.objects.push_back(p);
    Options(w, recipe_.objects.back());
  }

  // The first object of that name, or null.
  Placed* FindByName(const std::string& name) {
    for (Placed& p : recipe_.objects) {
      if (p.name == name) return &p;
    }
    return nullptr;
  }

  void CheckNames() {
    std::set<std::string> names;
    std::set<int> ids;
    for (const Placed& p : recipe_.objects) {
      // Only named objects and non-zero IDs are checked, so unnamed objects and automatic IDs
      // never clash here.
      if (!p.name.empty() && !names.insert(p.name).second) text_.Fault(p.line, "the name \"" + p.name + "\" twice");
      if (p.id != 0 && !ids.insert(p.id).second) text_.Fault(p.line, "the id " + std::to_string(p.id) + " twice");
    }
    for (const Placed& p : recipe_.objects) {
      // link, dialog next and dialog target may name any object; links must name road nodes.
      for (const std::string& other : {p.link, p.dialog.next, p.dialog.target}) {
        if (!other.empty() && !names.count(other)) text_.Fault(p.line, "no object is named \"" + other + "\"");
      }
      for (const std::string& other : p.links) {
        const Placed* road = nullptr;
        for (const Placed& q : recipe_.objects) {
          // With a repeated name the last object of that name decides.
          if (q.name == other) road = &q;
        }
        if (!road || road->role != Placed::Road) text_.Fault(p.line, "no road node is named \"" + other + "\"");
      }
    }
    if (!land_) text_.Fault(0, "the recipe names no land");
    if (recipe_.stage < 1 || recipe_.level < 1) text_.Fault(0, "the recipe has no \"level STAGE LEVEL\" line");
  }

  // Marks that no site's options are being read.
  static constexpr size_t kNone = static_cast<size_t>(-1);
  RecipeText& text_;
  const Catalogue& catalogue_;
  LevelRecipe& recipe_;
  const Land* land_ = nullptr;
  // The name of the thing ReadThing last looked up, which ReadSite uses for its click defaults.
  std::string lastThing_;
  size_t siteRoad_ = kNone;
};

}  // namespace

bool ReadRecipe(const std::string& path, const Catalogue& catalogue, LevelRecipe& recipe) {
  RecipeText text;
  if (!text.Load(path)) return false;
  Reader(text, catalogue, recipe).Read();
  return text.Faults() == 0;
}
