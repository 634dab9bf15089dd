#include "gui/gui_mode.h"

#include "engine/app/app.h"

void GUIMode::Update() { controls.UpdateAll(App::instance->frameMs); }

void GUIMode::Draw() { controls.DrawAll(); }

void GUIMode::Release() { controls.Clear(); }

void GUIMode::Enter() {
  Mode::Enter();
  if (App::instance->quit) return;  // the load failed and the program ends
  controls.ResetAll();
}

int GUIMode::OnInput(int event, int param) { return controls.HandleInput(event, param); }

void GUIMode::AddControl(GUIControl* c, int) { controls.Add(c, false); }

void GUIMode::RemoveControl(GUIControl* c) { controls.Remove(c); }

void GUIMode::ClearControls() { controls.DeleteAll(); }
