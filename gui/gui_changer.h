#pragma once
// A changer animates one property of one control. The control owns its
// changers and runs them in order once per frame (GUIControl::Update); a
// changer that reports itself finished is deleted. Finite changers go from a
// start to an end value, endless ones ("Inf") run until their control drops
// them. A blocking changer holds back every changer behind it, which is how
// screens build sequences.
#include "gui/easing.h"

class GUIControl;

// How a finite changer reads `time`: as its duration in seconds, or as a
// speed from which each class derives the duration.
enum class ChangerTiming : int {
  BySpeed = 0,
  ByDuration = 1,
};

class GUIChanger {
 public:
  explicit GUIChanger(ChangerTiming timing = ChangerTiming::BySpeed, float time = 0.0f)
      : timing(timing), time(time) {}
  virtual ~GUIChanger() = default;
  GUIChanger(const GUIChanger&) = delete;
  GUIChanger& operator=(const GUIChanger&) = delete;

  // Advances by dtSeconds and applies the change; true when finished. The
  // plain base finishes at once.
  virtual bool Update(float dtSeconds, GUIControl* control);

  ChangerTiming timing;
  float elapsed = 0.0f;  // seconds since the start, or since the last step
  float time;            // duration or speed; per class for endless changers
  bool active = true;    // false freezes it: no change and never finished
  bool finishNow = false;
  bool blocking = false;
  EasingCurve easing = EaseLinear;
};
