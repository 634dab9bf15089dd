#pragma once
// A named particle effect owned by the world, and the lists that own them.
#include <memory>
#include <string>
#include <vector>

#include "engine/render/geometry.h"

class Effect;

class ParticleEffect {
 public:
  // Makes the running effect (none for a name the effect system lacks) and
  // places it at pos; "fire" sits at the fire offset of the constants.
  ParticleEffect(const std::string& name, Point pos);
  ~ParticleEffect();
  ParticleEffect(const ParticleEffect&) = delete;
  ParticleEffect& operator=(const ParticleEffect&) = delete;

  // Stops the holder's effect emitting and hands it to Level::OverlayEffects,
  // which deletes it once its particles are gone; an effect without instance
  // goes at once. The holder is empty afterwards.
  static void Release(std::unique_ptr<ParticleEffect>& holder);

  std::string Name;
  Point Position;
  Point Offset;
  Effect* Instance = nullptr;  // owned
};

using ParticleEffectList = std::vector<std::unique_ptr<ParticleEffect>>;
