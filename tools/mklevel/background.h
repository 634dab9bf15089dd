#pragma once
// The level's full-screen background: the land's template picture with the
// recipe's water, the roads along every link and the land's ground detail
// scattered where nothing else lies.
#include <string>
#include <vector>

#include "catalogue.h"
#include "level_writer.h"
#include "recipe.h"

// The SVG text, or "" after reporting a fault.
std::string BackgroundSvg(const Land& land, const LevelRecipe& recipe, const std::vector<RoadEdge>& edges,
                          const std::vector<const Placed*>& objects);
