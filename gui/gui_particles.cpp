/*
 * Wraps one effect that the effect manager makes by name. The control owns the effect: Restart
 * deletes and remakes it, Update keeps it at the control's centre, Draw renders it, and the
 * destructor deletes it.
 */
#include "gui/gui_particles.h"

#include "engine/render/effect_manager.h"
#include "engine/render/renderer.h"

namespace {

Effect* MakeEffect(const std::string& name) {
  // Without a manager there is no effect, and Update and Draw then do nothing.
  return EffectManager::instance ? EffectManager::instance->CreateEffect(name) : nullptr;
}

}  // namespace

GUIParticles::GUIParticles(int id, float x, float y, const char* name) : effectName(name ? name : "") {
  this->id = id;
  type = GUIControlType::Particles;
  passive = true;
  visible = true;
  enabled = false;
  // The one-unit rect puts the centre at (x + 0.5, y + 0.5).
  rect = Rect(x, y, x + 1, y + 1);
  effect = MakeEffect(effectName);
}

GUIParticles::~GUIParticles() { delete effect; }

void GUIParticles::Restart() {
  delete effect;
  effect = MakeEffect(effectName);
}

void GUIParticles::Update(float dtMs) {
  GUIControl::Update(dtMs);
  if (!effect) return;
  const Point c = GetCenter();
  // Effects keep the negated centre of their place.
  effect->x = -c.x;
  effect->y = -c.y;
  effect->Update(dtMs);
}

void GUIParticles::Draw() {
  if (!visible || !effect) return;
  effect->Render();
  // Alpha blending is set again for whatever draws next.
  Renderer::instance->SetBlendMode(BlendAlpha);
}
