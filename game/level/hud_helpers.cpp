/*
 * Null-tolerant wrappers for the HUD: a missing control, value table or renderer falls back to a
 * given default instead of being used. The bonus prices chain through them, since the crystal
 * price is the stage factor times the bonus's own price, both read from the value table.
 */
#include "game/level/hud_helpers.h"

#include "engine/data/format.h"
#include "engine/data/value_table.h"
#include "engine/render/renderer.h"
#include "game/world/level.h"
#include "gui/changers.h"
#include "gui/gui_control.h"
#include "gui/layout_section.h"

bool IsShown(const GUIControl* c) { return c && c->visible; }

void Hide(GUIControl* c) {
  if (c) c->visible = false;
}

float HudFloat(const char* key, float fallback) { return ReadLayoutValue(key, fallback); }

int32_t HudCount(const std::string& key, int32_t fallback) {
  return ValueTable::instance ? ValueTable::instance->GetCount(key, fallback) : fallback;
}

// With no renderer, the half sizes of a 1024 x 768 logical screen stand in.
float HalfScreenWidth() { return Renderer::instance ? Renderer::instance->GetHalfWidth() : 512; }

float HalfScreenHeight() { return Renderer::instance ? Renderer::instance->GetHalfHeight() : 384; }

void AddFade(GUIControl* c, float seconds, float from, float to, bool blocking, EasingCurve easing) {
  auto* fade = new AlphaChanger(ChangerTiming::ByDuration, seconds);
  fade->from = from;
  fade->to = to;
  fade->blocking = blocking;
  fade->easing = easing;
  // Unlike Hide, this uses c without a null check.
  c->AddChanger(fade);
}

// With no table entry, the factor is the stage number itself.
int32_t StageBonusFactor() { return HudCount(Format("ct_bonus_cost_%d", StageNum), StageNum); }

int32_t BonusPrice(int bonus) { return HudCount(Format("ct_bonus_%d_cost", bonus + 1), 1); }

// Widened before multiplying, so two large counts such as 100000 x 100000 do not overflow 32 bits.
int64_t BonusCrystalPrice(int bonus) { return int64_t{StageBonusFactor()} * BonusPrice(bonus); }
