#include "gui/press_lock.h"

#include "engine/app/app.h"

namespace {

uint32_t Activations() { return App::instance ? App::instance->activations : 0; }
uint32_t Presses() { return App::instance ? App::instance->presses : 0; }

}  // namespace

void PressLock::Restart() {
  shownMs_ = 0;
  activations_ = Activations();
}

bool PressLock::Passed() const { return shownMs_ >= kMs || Activations() != activations_; }

bool PressTaker::Take(int event) {
  if (event == InputLButtonDown) {
    press_ = Presses();
    return true;
  }
  return event == InputLButtonDblClk && TookLastPress();
}

bool PressTaker::TookLastPress() const { return press_ != 0 && press_ == Presses(); }
