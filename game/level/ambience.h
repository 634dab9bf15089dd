#pragma once
// The small pure pieces of the controller's ambience: headings, signed random
// values, where birds come from, the end-phase dimming, and its effect lists.
#include <cstdint>
#include <string>

#include "engine/render/geometry.h"
#include "game/world/particle_effect.h"

// The angle of the vector, 0 to 360 degrees (0 along +x, 90 along +y).
float HeadingDegrees(Point v);
// Uniform in [-range, range] from the game's random numbers.
float RandomSigned(float range);
// Slot 0 rises from below the bottom edge, slot 1 falls from above the top
// edge, each at a random x and a slight random slant; other slots leave start
// and direction as they are.
void GetBirdSpawn(int slot, Point& start, Point& direction);
// The world darkens over 384 ms to three quarters.
uint8_t EndDimmingAlpha(float endTimerMs);
// A new effect at the world point, owned by the list.
ParticleEffect* AddParticleEffect(ParticleEffectList& list, const std::string& name, Point at);
void ClearParticleEffects(ParticleEffectList& list);
