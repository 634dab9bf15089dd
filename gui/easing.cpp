/*
 * Implements the easing curves as plain float functions. Each swing curve adds SwingBump, which is
 * 0 at t = 0 and nearly 0 at t = 1, so those curves still end close to 1.
 */
#include "gui/easing.h"

#include <cmath>

namespace {

constexpr float kPi = 3.14159274f;

float SwingBump(float t) { return t * std::sin(t * kPi); }

}  // namespace

float EaseLinear(float t) { return t; }

float EaseLastQuarter(float t) { return t < 0.75f ? 0.0f : (t - 0.75f) * 4.0f; }

float EaseSqrt(float t) { return std::pow(t, 0.5f); }

float EasePow035(float t) { return std::pow(t, 0.35f); }

float EaseSqrtSwingHalf(float t) { return std::sqrt(t) + 0.5f * SwingBump(t); }

float EaseSqrtSwingThird(float t) { return std::sqrt(t) + SwingBump(t) / 3.0f; }

float EaseSqrtSwingFull(float t) { return std::sqrt(t) + SwingBump(t); }
