/*
 * Wraps a running effect-system instance with a world position and offset. Draw moves it into
 * place and renders it. Release lets a dropped effect's particles fade out in the level's overlay
 * list, and the list helpers delete effects once their instance is dead.
 */
#include "game/world/particle_effect.h"

#include "engine/data/constants.h"
#include "engine/render/effect_manager.h"
#include "game/world/level.h"
#include "game/world/world_host.h"

ParticleEffect::DrawObserver ParticleEffect::observer = nullptr;

ParticleEffect::ParticleEffect(const std::string& name, Point pos) : Name(name), Position(pos) {
  if (EffectManager::instance) Instance = EffectManager::instance->CreateEffect(name);
  if (Instance) {
    // The instance takes the negated world position, as Draw also sets it.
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
  // Moving out of the holder leaves it empty; the overlay list now owns the effect.
  LevelInstance.OverlayEffects.push_back(std::move(holder));
}

bool ParticleEffect::Advance(float ms) {
  if (!Instance) return false;
  Instance->Update(ms);
  return Instance->IsAlive();
}

bool ParticleEffect::Draw(bool advance) {
  if (!Instance) return false;
  Instance->x = -(Position.x + Offset.x);
  Instance->y = -(Position.y + Offset.y);
  if (advance) Instance->Update(GetWorldHost().FrameMs());
  if (!Instance->IsAlive()) return false;
  // An observer that returns false skips only the rendering; the effect still counts as alive.
  if (!observer || observer(*this)) Instance->Render();
  return true;
}

void DrawParticleEffects(ParticleEffectList& list, bool advance, bool removeDead) {
  // Compacts in place and keeps the order: with alive, dead, alive and removeDead set, entries 0
  // and 2 stay and the size becomes 2.
  size_t kept = 0;
  for (size_t i = 0; i < list.size(); ++i) {
    const bool alive = list[i]->Draw(advance);
    if (!alive && removeDead) continue;
    if (kept != i) list[kept] = std::move(list[i]);
    ++kept;
  }
  list.resize(kept);
}

void DrawParticleEffects(const std::vector<ParticleEffect*>& list, bool advance) {
  for (ParticleEffect* effect : list) effect->Draw(advance);
}

void ReapParticleEffects(ParticleEffectList& list, float ms) {
  // Erasing a unique_ptr deletes the effect, and its destructor deletes the instance.
  std::erase_if(list, [ms](const std::unique_ptr<ParticleEffect>& effect) { return !effect->Advance(ms); });
}
