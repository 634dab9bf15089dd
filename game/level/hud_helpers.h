#pragma once
// Small helpers the in-game screen's files share: visibility of a control
// that may be missing, value-table look-ups with their defaults, the logical
// screen's half sizes, an alpha fade, and the bonus prices.
#include <cstdint>
#include <string>

#include "gui/easing.h"

class GUIControl;

bool IsShown(const GUIControl* c);
void Hide(GUIControl* c);

float HudFloat(const char* key, float fallback);
// A count of the value table (a price): 0 or more.
int32_t HudCount(const std::string& key, int32_t fallback);

float HalfScreenWidth();
float HalfScreenHeight();

// An alpha changer over the given seconds from one alpha (0..1) to another.
void AddFade(GUIControl* c, float seconds, float from, float to, bool blocking, EasingCurve easing = EaseLinear);

// Crystals the stage multiplies every bonus price by (ct_bonus_cost_<stage>).
int32_t StageBonusFactor();
// The price of bonus 0..5 in bonus units (ct_bonus_<i+1>_cost).
int32_t BonusPrice(int bonus);
// The price of bonus 0..5 in crystals, whole: a value table may make it more
// than 32 bits hold.
int64_t BonusCrystalPrice(int bonus);
