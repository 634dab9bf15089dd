#pragma once
// The particle shapes the kit draws itself, so that effects need no image
// files: white with the shape in alpha, or premultiplied (colour = alpha) for
// the blends that add the colour without weighting it by alpha.
#include <cstdint>
#include <string>
#include <vector>

namespace particlekit {

bool IsBuiltinTexture(const std::string& name);
// size x size pixels of R, G, B, A bytes; an unknown name gives "soft_dot".
std::vector<uint8_t> MakeBuiltinTexture(const std::string& name, int size, bool premultiplied);

}  // namespace particlekit
