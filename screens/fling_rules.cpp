#include "screens/fling_rules.h"

#include <algorithm>
#include <cmath>

#include "screens/unlock_rules.h"

namespace {

constexpr float kMarketMinFling = 4.0f;
constexpr float kTrophyMinFling = 8.0f;
// The achievements column stops with the full swing over a short way and a
// third of it from this far on.
constexpr float kTrophyLongStop = 300.0f;

EasingCurve TrophySwing(float shift) {
  return std::fabs(shift) < kTrophyLongStop ? EaseSqrtSwingFull : EaseSqrtSwingThird;
}

}  // namespace

float DampPastEnd(float d, float power) {
  const float damped = d - static_cast<float>(Sign(d)) * std::pow(std::fabs(d), power);
  return Sign(damped) == Sign(d) ? damped : 0.0f;
}

FlingStop MarketRelease(float m, float r, float F) {
  if (m > 0) return {m, EaseSqrt, 1};                  // back to the start
  if (r < 0) return {std::max(r, m), EaseSqrt, 1};     // back to the end, never past the start
  if (m > F) return {m, EaseSqrtSwingHalf, 2};         // the fling would pass the start
  if (r < F) return {r, EaseSqrtSwingHalf, 2};         // or the end
  if (std::fabs(F) <= kMarketMinFling) return {};
  return {F, EaseSqrt, 1};
}

FlingStop TrophyRelease(float m, float r, float F) {
  if (m < 0) return {m, EasePow035, 1};  // back to the top
  if (r > 0) return {r, EasePow035, 1};  // back to the bottom limit
  if (F > m) return {m, TrophySwing(m), 1};
  if (F < r) return {r, TrophySwing(r), 1};
  if (std::fabs(F) <= kTrophyMinFling) return {};
  return {F, EasePow035, 1};
}
