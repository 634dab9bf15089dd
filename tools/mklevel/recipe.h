#pragma once
// A level recipe read into the objects of the level it describes. The words
// are documented in content/levels/README.md.
#include <cstdint>
#include <string>
#include <vector>

#include "catalogue.h"

struct DialogSpec {
  int text = 0, picture = 0, placement = 0, trigger = 0, seconds = 0;
  std::string next, target;  // object names
};

struct Placed {
  enum Role { Background, Flat, Upright, Road, Fog, Helper };
  Role role = Upright;
  std::string name;
  int line = 0;
  int id = 0;  // explicit (id N) or given when the level is written
  std::string tex;
  int cls = 0, obj = 0;
  std::string flags;
  float x = 0, y = 0, hw = 0, hh = 0, rot = 0;
  bool hasRespawn = false;
  int respawn[2] = {};
  bool hasSprite = false;
  int sprite[6] = {};
  std::vector<std::string> links;  // road neighbours by name, as written
  std::string link;                // ObjLink by name
  bool hasDialog = false;
  DialogSpec dialog;
  bool HasFlag(char c) const { return flags.find(c) != std::string::npos; }
};

struct Water {
  bool river = false;
  float width = 0;               // rivers
  std::vector<float> points;     // rivers: x, y pairs; ponds: cx, cy, rx, ry
};

struct LevelRecipe {
  int stage = 0, level = 0;
  std::string land;
  int seed = 0;
  int mode = 0, music = 0, effect = 0;
  uint32_t fogColor = 0;
  int fogHeight = 0;
  int times[3] = {};  // LevelTime, Deadline, Redline
  int period = 10, speed = 20, storage = 20, types = 1;
  int resources[4] = {}, income[4] = {}, quest[4] = {};
  std::vector<Placed> objects;  // in the order the recipe names them
  std::vector<Water> water;
};

// Reads a recipe against the catalogue; false after reporting every fault.
bool ReadRecipe(const std::string& path, const Catalogue& catalogue, LevelRecipe& recipe);
