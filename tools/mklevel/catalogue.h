#pragma once
// The catalogue of what level recipes place: the lands (a background template,
// its road and water colours and its scattered ground detail) and the things
// (a texture and its size, class and table id, sheet, respawn and click area),
// each thing with per-land variants.
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "recipe_text.h"

struct Land {
  std::string name;
  std::string templatePath;  // the background's base picture, an SVG
  std::string roadFill = "#d8b77f", roadEdge = "#a4602c";
  float roadWidth = 26;
  std::string waterFill = "#6fb3d9", waterEdge = "#3f7fa6", waterShine = "#bfe3f2";
  std::vector<std::pair<std::string, int>> scatter;  // SVG symbol id, count
  float top = 0;  // height of the band along the top edge that gets no scatter
};

struct ThingSpec {
  int cls = 0;
  int obj = 0;
  std::string tex;
  float hw = 0, hh = 0;
  bool hasSprite = false;
  int sprite[6] = {};  // columns, rows, frame ms, first, end, rest
  bool hasRespawn = false;
  int respawn[2] = {};
  bool hasClick = false;
  float clickW = 0, clickH = 0;  // the site's click area, half sizes
  std::string flags;
  bool flat = false;  // lies on the ground: drawn before every upright thing
  std::string build;  // construction picture shown while the stage before this one is upgraded
};

struct Thing {
  std::string name;
  ThingSpec base;
  std::map<std::string, ThingSpec> lands;
  const ThingSpec& In(const std::string& land) const {
    const auto it = lands.find(land);
    return it == lands.end() ? base : it->second;
  }
};

class Catalogue {
 public:
  bool Load(const std::string& path);
  const Land* FindLand(const std::string& name) const;
  const Thing* FindThing(const std::string& name) const;
  // The thing of a building stage (class 2, that buildings.txt id).
  const Thing* FindStage(int buildingId) const;

 private:
  bool ApplyKey(RecipeText& text, int line, const std::string& word, ThingSpec& desc);
  void ReadLand(RecipeText& text, const RecipeLine& line, const std::string& folder);

  std::vector<Land> lands_;
  std::vector<Thing> things_;
};
