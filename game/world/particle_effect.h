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
  // Moves the running effect on; whether it is still alive. False without one.
  bool Advance(float ms);
  // Places the effect at position + offset, advances it by the frame time
  // when asked, and draws it while it lives. False without an effect or
  // once it has died.
  bool Draw(bool advance);

  // Tests: sees every effect that draws, as it draws, and says whether its
  // particles draw.
  using DrawObserver = bool (*)(const ParticleEffect& effect);
  static DrawObserver observer;

  std::string Name;
  Point Position;
  Point Offset;
  Effect* Instance = nullptr;  // owned
};

using ParticleEffectList = std::vector<std::unique_ptr<ParticleEffect>>;

// Draws the effects in order; dead ones are deleted when asked. The frame
// list does not own its effects, so it keeps dead ones. The blend mode is
// left to the caller.
void DrawParticleEffects(ParticleEffectList& list, bool advance, bool removeDead);
void DrawParticleEffects(const std::vector<ParticleEffect*>& list, bool advance);
// Advances the effects without drawing them and deletes the dead ones.
void ReapParticleEffects(ParticleEffectList& list, float ms);
