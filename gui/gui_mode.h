#pragma once
// The base of every screen: a Mode with its control list. It forwards the
// frame's update, drawing, release and input to the controls, and forgets
// every pressed, hovered and focused control when the screen is entered.
// (engine/app knows nothing of controls; this is where they meet Mode.)
#include "engine/app/mode.h"
#include "gui/gui_control_list.h"

class GUIControl;

class GUIMode : public Mode {
 public:
  // Every control with the App's frame time.
  void Update() override;
  // The visible controls, bottom to top.
  void Draw() override;
  // Deletes every control; once per used screen at shut-down.
  void Release() override;
  // Loads on first entry, fades in, and resets the controls' input state.
  void Enter() override;
  // The id of the control that acted, or 0.
  int OnInput(int event, int param) override;

  // On top of controls; the second argument is not used.
  void AddControl(GUIControl* c, int unused = 0);
  void RemoveControl(GUIControl* c);
  void ClearControls();

  GUIControlList controls;
};
