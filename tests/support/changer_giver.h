#pragma once
// A control that gives another a changer in its first update: work given
// during a list's update pass, which the pass must run on a control above
// it that same frame.
#include "gui/changers.h"
#include "gui/gui_control.h"

class ChangerGiver : public GUIControl {
 public:
  enum class Gives {
    Fade,    // alpha from 1 to 0 in 200 ms
    Growth,  // scale from 1 to 2 in 200 ms
  };
  ChangerGiver(GUIControl* target, Gives gives) : target_(target), gives_(gives) {}
  void Update(float dtMs) override {
    GUIControl::Update(dtMs);
    if (!target_) return;
    if (gives_ == Gives::Fade) {
      auto* fade = new AlphaChanger(ChangerTiming::ByDuration, 0.2f);
      fade->from = 1, fade->to = 0;
      target_->AddChanger(fade);
    } else {
      auto* grow = new ScaleChanger(ChangerTiming::ByDuration, 0.2f);
      grow->from = 1, grow->to = 2;
      target_->AddChanger(grow);
    }
    target_ = nullptr;
  }

 private:
  GUIControl* target_;
  Gives gives_;
};
