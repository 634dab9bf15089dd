/*
 * Reads the catalogue file into lands and things, reporting each problem as a numbered fault and
 * reading on instead of stopping at the first. Load walks the lines: a land line becomes a Land
 * through ReadLand, a thing line starts a Thing whose key=value words fill its base spec through
 * ApplyKey, and each following in line copies the latest thing's base and overrides it for one
 * land. Lands must be declared before the in lines that name them, and an in line needs an earlier
 * thing. The Find methods then search the loaded vectors front to back and return the first match
 * or null.
 */
#include "catalogue.h"

namespace {

// Succeeds only when the comma list has exactly count numbers, so "size=40" fails for a count of
// 2; out must hold count floats.
bool Floats(const std::string& value, float* out, size_t count) {
  const std::vector<std::string> parts = SplitCommas(value);
  if (parts.size() != count) return false;
  for (size_t i = 0; i < count; ++i) {
    if (!ParseFloat(parts[i], out[i])) return false;
  }
  return true;
}

// Accepts between least and most numbers; out must have room for most, and entries past the list's
// length keep whatever they held.
bool Ints(const std::string& value, int* out, size_t least, size_t most) {
  const std::vector<std::string> parts = SplitCommas(value);
  if (parts.size() < least || parts.size() > most) return false;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (!ParseInt(parts[i], out[i])) return false;
  }
  return true;
}

}  // namespace

// Applies one key=value word to desc and returns false after reporting a fault. A word without '='
// or an unknown key is reported at once; a value that fails its check is reported once at the end,
// under its key.
bool Catalogue::ApplyKey(RecipeText& text, int line, const std::string& word, ThingSpec& desc) {
  const size_t eq = word.find('=');
  if (eq == std::string::npos) {
    text.Fault(line, "expected key=value, found \"" + word + "\"");
    return false;
  }
  const std::string key = word.substr(0, eq), value = word.substr(eq + 1);
  bool ok = true;
  if (key == "class") {
    ok = ParseInt(value, desc.cls);
  } else if (key == "obj") {
    ok = ParseInt(value, desc.obj);
  } else if (key == "tex") {
    desc.tex = value;
  } else if (key == "size") {
    float s[2];
    ok = Floats(value, s, 2);
    if (ok) desc.hw = s[0], desc.hh = s[1];
  } else if (key == "click") {
    float s[2];
    ok = Floats(value, s, 2);
    if (ok) desc.clickW = s[0], desc.clickH = s[1], desc.hasClick = true;
  } else if (key == "sprite") {
    int s[6] = {};
    // Three to six numbers, the first three positive; missing trailing ones stay 0 because s
    // starts zeroed, so "sprite=4,2,100" gives 4,2,100,0,0,0.
    ok = Ints(value, s, 3, 6) && s[0] > 0 && s[1] > 0 && s[2] > 0;
    if (ok) {
      for (int i = 0; i < 6; ++i) desc.sprite[i] = s[i];
      desc.hasSprite = true;
    }
  } else if (key == "respawn") {
    ok = Ints(value, desc.respawn, 2, 2);
    desc.hasRespawn = ok;
  } else if (key == "flags") {
    desc.flags = value;
  } else if (key == "layer") {
    // Only flat or upright is accepted; any other value is reported and leaves the thing upright.
    ok = value == "flat" || value == "upright";
    desc.flat = value == "flat";
  } else if (key == "build") {
    desc.build = value;
  } else {
    text.Fault(line, "unknown key \"" + key + "\"");
    return false;
  }
  if (!ok) text.Fault(line, "bad value for " + key + ": \"" + value + "\"");
  return ok;
}

// A key that fails its check, such as road without three parts or a top that is no number, drops
// to the last branch and is reported as an unknown key. The land is stored even after faults, and
// its template path is taken relative to the catalogue's folder.
void Catalogue::ReadLand(RecipeText& text, const RecipeLine& line, const std::string& folder) {
  Land land;
  land.name = line.words[1];
  for (size_t i = 2; i < line.words.size(); ++i) {
    const std::string& word = line.words[i];
    const size_t eq = word.find('=');
    const std::string key = word.substr(0, eq), value = eq == std::string::npos ? "" : word.substr(eq + 1);
    const std::vector<std::string> parts = SplitCommas(value);
    if (key == "template") {
      land.templatePath = folder + value;
    } else if (key == "road" && parts.size() == 3 && ParseFloat(parts[2], land.roadWidth)) {
      land.roadFill = parts[0], land.roadEdge = parts[1];
    } else if (key == "water" && parts.size() == 3) {
      land.waterFill = parts[0], land.waterEdge = parts[1], land.waterShine = parts[2];
    } else if (key == "top" && ParseFloat(value, land.top)) {
    } else if (key == "scatter") {
      for (const std::string& part : parts) {
        const size_t colon = part.find(':');
        int count = 0;
        // A bad entry is reported and skipped; the other entries of the list are kept.
        if (colon == std::string::npos || !ParseInt(part.substr(colon + 1), count)) {
          text.Fault(line.number, "scatter wants id:count, found \"" + part + "\"");
          continue;
        }
        land.scatter.emplace_back(part.substr(0, colon), count);
      }
    } else {
      text.Fault(line.number, "unknown land key \"" + word + "\"");
    }
  }
  if (land.templatePath.empty()) text.Fault(line.number, "a land needs template=FILE");
  lands_.push_back(land);
}

bool Catalogue::Load(const std::string& path) {
  RecipeText text;
  if (!text.Load(path)) return false;
  const size_t slash = path.find_last_of('/');
  // The folder keeps its trailing slash, so "data/cat.txt" gives "data/" and a bare file name
  // gives an empty folder.
  const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  for (const RecipeLine& line : text.Lines()) {
    const std::string& head = line.words[0];
    if (head == "land" && line.words.size() >= 2) {
      ReadLand(text, line, folder);
    } else if (head == "thing" && line.words.size() >= 2) {
      Thing thing;
      thing.name = line.words[1];
      // A repeated name is reported but the thing is still stored; FindThing keeps returning the
      // first one.
      if (FindThing(thing.name)) text.Fault(line.number, "thing \"" + thing.name + "\" twice");
      for (size_t i = 2; i < line.words.size(); ++i) ApplyKey(text, line.number, line.words[i], thing.base);
      // Without tex=, the texture defaults to the thing's own name.
      if (thing.base.tex.empty()) thing.base.tex = thing.name;
      things_.push_back(thing);
    } else if (head == "in" && line.words.size() >= 2 && !things_.empty()) {
      Thing& thing = things_.back();
      if (!FindLand(line.words[1])) text.Fault(line.number, "no land \"" + line.words[1] + "\" (declare lands first)");
      // The variant starts from the base as read on the thing line, so only the keys given on this
      // line differ.
      ThingSpec desc = thing.base;
      for (size_t i = 2; i < line.words.size(); ++i) ApplyKey(text, line.number, line.words[i], desc);
      thing.lands[line.words[1]] = desc;
    } else {
      text.Fault(line.number, "expected land, thing or in, found \"" + head + "\"");
    }
  }
  // True only when no line was faulted, since faults are reported and reading goes on.
  return text.Faults() == 0;
}

const Land* Catalogue::FindLand(const std::string& name) const {
  for (const Land& land : lands_) {
    if (land.name == name) return &land;
  }
  return nullptr;
}

const Thing* Catalogue::FindThing(const std::string& name) const {
  for (const Thing& thing : things_) {
    if (thing.name == name) return &thing;
  }
  return nullptr;
}

// The first thing of class 2 whose obj equals the id, or null.
const Thing* Catalogue::FindStage(int buildingId) const {
  for (const Thing& thing : things_) {
    if (thing.base.cls == 2 && thing.base.obj == buildingId) return &thing;
  }
  return nullptr;
}
