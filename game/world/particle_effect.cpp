#include "game/world/particle_effect.h"

#include "engine/data/constants.h"
#include "engine/render/effect_manager.h"
#include "game/world/level.h"

ParticleEffect::ParticleEffect(const std::string& name, Point pos) : Name(name), Position(pos) {
  if (EffectManager::instance) Instance = EffectManager::instance->CreateEffect(name);
  if (Instance) {
    Instance->x = -pos.x;
    Instance->y = -pos.y;
  }
  if (name == "fire" && Constants::instance) Offset = {Constants::instance->fireOffsetX, Constants::instance->fireOffsetY};
}

ParticleEffect::~ParticleEffect() { delete Instance; }

void ParticleEffect::Release(std::unique_ptr<ParticleEffect>& holder) {
  if (!holder) return;
  if (!holder->Instance) {
    holder.reset();
    return;
  }
  holder->Instance->StopEmitting();
  LevelInstance.OverlayEffects.push_back(std::move(holder));
}
