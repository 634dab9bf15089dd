#pragma once
// Easing curves: a changer's progress 0..1 mapped to the factor it
// interpolates with, 0 at the start and 1 at the end. The swing curves
// overshoot 1 in between. All arithmetic is single precision, as the
// animations were tuned with it.

using EasingCurve = float (*)(float t);

float EaseLinear(float t);
// 0 until three quarters of the time, then linear to 1.
float EaseLastQuarter(float t);
float EaseSqrt(float t);
float EasePow035(float t);
// sqrt(t) plus a bump of t * sin(pi * t) scaled by 1/2, 1/3 or 1; peaks of
// about 1.132, 1.052 and 1.404.
float EaseSqrtSwingHalf(float t);
float EaseSqrtSwingThird(float t);
float EaseSqrtSwingFull(float t);
