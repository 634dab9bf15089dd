#include "gui/gui_control_list.h"

#include <algorithm>
#include <cassert>

#include "engine/app/app.h"
#include "engine/app/input.h"
#include "engine/data/ini_file.h"
#include "gui/control_factory.h"
#include "gui/layout_faults.h"
#include "gui/gui_control.h"

void GUIControlList::AssertNotWalking() const {
  assert(walking == 0 && "a control list changed while it was being walked");
}

void GUIControlList::Add(GUIControl* c, bool atBottom) {
  if (!c) return;
  AssertNotWalking();
  c->origRect = c->rect;
  Changed();
  if (atBottom) {
    controls.insert(controls.begin(), c);
  } else {
    controls.push_back(c);
  }
}

void GUIControlList::Remove(GUIControl* c) {
  auto found = std::find(controls.begin(), controls.end(), c);
  if (found == controls.end()) return;
  AssertNotWalking();
  controls.erase(found);
  Changed();
  Forget(c);
  delete c;
}

void GUIControlList::BringToTop(GUIControl* c) {
  auto found = std::find(controls.begin(), controls.end(), c);
  if (found == controls.end()) return;
  AssertNotWalking();
  controls.erase(found);
  controls.push_back(c);
  Changed();
}

void GUIControlList::EndCapture() {
  GUIControl* c = captured;
  if (!c) return;
  captured = nullptr;
  c->ResetInput();
  if (hovered == c) hovered = nullptr;
  if (focused == c) Focus(nullptr);
}

GUIControl* GUIControlList::FindControl(int id) const {
  for (GUIControl* c : controls) {
    if (c->id == id) return c;
  }
  return nullptr;
}

void GUIControlList::SetFocus(int id) { Focus(FindControl(id)); }

void GUIControlList::Focus(GUIControl* c) {
  GUIControl* old = focused;
  if (c == old) return;
  if (!c) {
    if (old) old->SetFocus(false);
    focused = nullptr;
    return;
  }
  if (c->passive || !c->visible || !c->enabled) return;
  if (old) old->SetFocus(false);
  c->SetFocus(true);
  focused = c;
}

int GUIControlList::GetFocusedId() const { return focused ? focused->id : 0; }

bool GUIControlList::HasInteractiveHover() const { return hovered && !hovered->passive; }

void GUIControlList::Forget(GUIControl* c) {
  if (captured == c) captured = nullptr;
  if (focused == c) focused = nullptr;
  if (hovered == c) hovered = nullptr;
  if (pressed_ == c) pressed_ = nullptr;
}

void GUIControlList::DeleteAll() {
  AssertNotWalking();
  // Unlinked first, so that a destructor never sees a half-deleted list.
  std::vector<GUIControl*> doomed;
  doomed.swap(controls);
  Changed();
  captured = focused = hovered = pressed_ = nullptr;
  for (GUIControl* c : doomed) delete c;
}

void GUIControlList::ResetAll() {
  Walk walk(*this);
  for (size_t i = 0; i < controls.size(); ++i) controls[i]->ResetInput();
  captured = focused = hovered = nullptr;
}

void GUIControlList::SetAlpha(uint8_t a) {
  for (GUIControl* c : controls) c->SetAlpha(a);
}

void GUIControlList::DrawAll() {
  Walk walk(*this);
  for (GUIControl* c : controls) {
    if (c->visible) c->Draw();
  }
}

void GUIControlList::LoadPictures() {
  Walk walk(*this);
  for (size_t i = 0; i < controls.size(); ++i) controls[i]->LoadPictures();
}

void GUIControlList::GatherBusy() {
  busy.clear();
  for (size_t i = 0; i < controls.size(); ++i) {
    if (controls[i]->HasWork()) busy.push_back(i);
  }
  busyGathered = true;
  busyWorkGiven = GUIControl::workGiven;
}

// A control that had nothing to run leaves the pass; one given work while
// the pass runs (a control's update gave it a changer) makes the pass go on
// over every control above the one just updated, as though all had work,
// and gather again at the next.
void GUIControlList::UpdateAll(float dtMs) {
  Walk walk(*this);
  if (!busyGathered || busyWorkGiven != GUIControl::workGiven) GatherBusy();
  size_t kept = 0;
  for (size_t k = 0; k < busy.size(); ++k) {
    const size_t i = busy[k];
    if (controls[i]->UpdateIfBusy(dtMs)) busy[kept++] = i;
    if (busyWorkGiven == GUIControl::workGiven) continue;
    for (size_t j = i + 1; j < controls.size(); ++j) controls[j]->UpdateIfBusy(dtMs);
    Changed();
    return;
  }
  busy.resize(kept);
}

int GUIControlList::HandleInput(int event, int arg) {
  if (App::instance) cursor = Point{App::instance->mouseX, App::instance->mouseY};
  Walk walk(*this);
  if (event == InputChar) return OfferCharacter(arg);
  if (event == InputLButtonDown) pressScene_.Note(controls);
  if (captured) return HandleCaptured(event, arg);
  return HandleUncaptured(event, arg);
}

bool GUIControlList::ChangedAt(Point p) const { return pressScene_.ChangedAt(p, TopAt(p)); }

GUIControl* GUIControlList::TopAt(Point p) const {
  for (size_t i = controls.size(); i-- > 0;) {
    GUIControl* c = controls[i];
    // The rect first: it rules out nearly every control at the cost of four
    // compares, where the alpha check is a call.
    if (RectContains(c->rect, p) && c->TakesPointer()) return c;
  }
  return nullptr;
}

// Hidden controls too: a hidden dialog or input line still takes typing.
int GUIControlList::OfferCharacter(int arg) {
  for (size_t i = controls.size(); i-- > 0;) {
    GUIControl* c = controls[i];
    if (c->wantsChars && c->HandleEvent(InputChar, arg)) return c->id;
  }
  return 0;
}

int GUIControlList::HandleCaptured(int event, int arg) {
  GUIControl* c = captured;
  event = EventFor(*c, event);
  if (event == InputLButtonUp) {
    captured = nullptr;
    // The press gave the focus; the release takes it back, so that no screen
    // stays blocked by a button that was let go.
    if (focused == c) Focus(nullptr);
  } else if (event == InputLButtonDown) {
    Focus(c);
    TookPress(c);
  }
  // A control disabled, hidden or faded out while it was held still hears
  // the event, but no longer acts: a screen's command needs no check of its own.
  if (c->HandleEvent(event, arg)) return c->TakesPointer() ? c->id : 0;
  const bool inside = RectContains(c->rect, cursor);
  if (hovered) {
    if (!inside) {
      c->SetHover(false);
      hovered = nullptr;
    }
  } else if (inside) {
    c->SetHover(true);
    hovered = c;
  }
  return 0;
}

int GUIControlList::HandleUncaptured(int event, int arg) {
  GUIControl* c = ControlUnderCursor();
  if (!c) {
    if (hovered) {
      hovered->SetHover(false);
      hovered = nullptr;
    }
    return 0;
  }
  event = EventFor(*c, event);
  if (c != hovered) {
    if (hovered) hovered->SetHover(false);
    c->SetHover(true);
    hovered = c;
  }
  if (event == InputLButtonDown) {
    captured = c;
    Focus(c);  // by pointer: controls share ids
    TookPress(c);
  }
  return c->HandleEvent(event, arg) ? c->id : 0;
}

int GUIControlList::EventFor(const GUIControl& c, int event) const {
  if (event != InputLButtonDblClk) return event;
  const bool tookFirst = &c == pressed_ && pressTaker_.TookLastPress();
  const bool changed = !tookFirst && (SceneChangedSincePair() || pressScene_.ChangedAt(cursor, &c));
  switch (PressFor(event, tookFirst, changed)) {
    case PressKind::Second: return c.wantsDoubleClicks ? event : InputLButtonDown;
    case PressKind::First: return InputLButtonDown;
    case PressKind::None: break;
  }
  return InputMouseMove;
}

void GUIControlList::TookPress(GUIControl* c) {
  pressed_ = c;
  pressTaker_.Take(InputLButtonDown, false);
}

GUIControl* GUIControlList::ControlUnderCursor() const { return TopAt(cursor); }

void GUIControlList::LoadLayout(const std::string& path, bool clearFirst) {
  if (clearFirst) DeleteAll();
  IniFile ini(path.c_str());
  if (!ReportMissingLayout(ini, path)) return;
  for (int i = 0; i < ini.GetSectionCount(); ++i) {
    ini.SetSection(i);
    ReportUnknownSection(ini, path);
    GUIControl* c = CreateGUIControl(ini, nullptr);
    if (c) ReportLayoutFaults(ini, path);
    Add(c);
  }
}
