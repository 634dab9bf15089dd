/*
 * Reads the App's counters of activations, presses and scene changes, and treats each counter as 0
 * when there is no App. Locks and takers store a counter value and later compare it with the
 * current one.
 */
#include "gui/press_lock.h"

#include "engine/app/app.h"
#include "gui/gui_control.h"

namespace {

uint32_t Activations() { return App::instance ? App::instance->activations : 0; }
uint32_t Presses() { return App::instance ? App::instance->presses : 0; }

void NoteSceneChange() {
  if (App::instance) App::instance->sceneChanges += 1;
}

}  // namespace

void PressLock::Restart() {
  shownMs_ = 0;
  activations_ = Activations();
  NoteSceneChange();
}

// shownMs_ starts at kMs, so a lock that has never been restarted has already passed.
bool PressLock::Passed() const { return shownMs_ >= kMs || Activations() != activations_; }

// For a double click: the taker that took the first press gets Second. Any other taker gets None
// if the control under the pointer changed, or First if it did not.
PressKind PressFor(int event, bool tookFirst, bool changedUnderPointer) {
  if (event == InputLButtonDown) return PressKind::First;
  if (event != InputLButtonDblClk) return PressKind::None;
  if (tookFirst) return PressKind::Second;
  return changedUnderPointer ? PressKind::None : PressKind::First;
}

void EatPress() {
  if (App::instance) App::instance->pairBegun = false;
}

bool SceneChangedSincePair() {
  return App::instance && App::instance->sceneChanges != App::instance->pairSceneChanges;
}

PressKind PressTaker::Take(int event, bool changedUnderPointer) {
  const PressKind kind = PressFor(event, TookLastPress(), changedUnderPointer);
  if (kind != PressKind::None) press_ = Presses();
  return kind;
}

// A press_ of 0 means nothing has been taken yet, so it never matches even when Presses() is 0.
bool PressTaker::TookLastPress() const { return press_ != 0 && press_ == Presses(); }

void PressScene::Note(const std::vector<GUIControl*>& controls) {
  if (press_ == Presses()) return;
  press_ = Presses();
  stood_.clear();
  // Walking from the back stores the topmost controls first, so the first rectangle hit in
  // ChangedAt is the control on top.
  for (size_t i = controls.size(); i-- > 0;) {
    const GUIControl* c = controls[i];
    if (c->TakesPointer()) stood_.push_back({c->serial, c->rect});
  }
}

bool PressScene::ChangedAt(Point p, const GUIControl* now) const {
  if (press_ == 0 || press_ != Presses()) return false;
  uint32_t then = 0;
  for (const Stood& s : stood_) {
    if (RectContains(s.rect, p)) {
      then = s.serial;
      break;
    }
  }
  // Where no stored rectangle contained p, then stays 0, so any control found there now counts as
  // a change.
  return then != (now ? now->serial : 0);
}
