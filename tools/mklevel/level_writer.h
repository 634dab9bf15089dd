#pragma once
// Orders the objects of a recipe as the game draws them, gives them their
// IDs, spreads the road links so that no node names or is named by more
// than three others, and writes the level text.
#include <string>
#include <vector>

#include "recipe.h"

struct RoadEdge {
  const Placed* a = nullptr;
  const Placed* b = nullptr;
};

class LevelWriter {
 public:
  explicit LevelWriter(LevelRecipe& recipe) : recipe_(recipe) {}
  // false after reporting what could not be laid out.
  bool Arrange(const std::string& recipePath);
  std::string Text(const std::string& backgroundName, const std::string& recipeName) const;
  // Every road link once, for drawing the roads into the background.
  const std::vector<RoadEdge>& Edges() const { return edges_; }
  const std::vector<const Placed*>& Order() const { return order_; }

 private:
  int IdOf(const std::string& name) const;
  void WriteObject(std::string& out, const Placed& p, const std::string& backgroundName) const;

  LevelRecipe& recipe_;
  std::vector<const Placed*> order_;
  std::vector<RoadEdge> edges_;
  std::vector<std::vector<const Placed*>> out_;  // the Links of each object, by order index
};
