#pragma once
// The base of every screen: a Mode with its control list. It forwards the
// frame's update, drawing, release and input to the controls, and forgets
// every pressed, hovered and focused control when the screen is entered.
// (engine/app knows nothing of controls; this is where they meet Mode.)
#include "engine/app/mode.h"
#include "gui/gui_control_list.h"

class App;
class GUIControl;
class GUIText;

class GUIMode : public Mode {
 public:
  // Every control with the App's frame time.
  void Update() override;
  // The visible controls, bottom to top.
  void Draw() override;
  // Deletes every control; once per used screen at shut-down. The screen
  // then counts as not loaded.
  void Release() override;
  // Loads on first entry, fades in, and resets the controls' input state.
  void Enter() override;
  // The id of the control that acted, or 0.
  int OnInput(int event, int param) override;

  // A one-line message centred in the lower part of the screen: shown at
  // once, it grows to 1.4 times its size over 1.2 s and then hides; a new
  // message restarts the animation with the new text.
  void ShowInfo(const WString& text) override;

  // On top of controls; the second argument is not used.
  void AddControl(GUIControl* c, int unused = 0);
  void RemoveControl(GUIControl* c);
  // Deletes every control, the info line too.
  void ClearControls();

  // Owned by controls; made by the first ShowInfo, and null again once the
  // list deletes it in any way. Declared before controls, so that it is
  // still there when the list deletes its controls.
  GUIText* info = nullptr;
  GUIControlList controls;
  // What a press event is to the screen's own presses, where no control
  // takes them (a drag, the world, a click that leaves), which then takes
  // it: the rule of double clicks of gui/press_lock.h.
  PressKind TakeOwnPress(int event);
  // Since the pair's first press, what lies under the pointer changed: a
  // dialog or a screen, or the control that takes the pointer there in a
  // list of the screen.
  virtual bool ChangedUnderPointer() const;

 private:
  PressTaker ownPress_;
};

// What every screen, the in-game one and the menus alike, uses of its
// surroundings: the App that runs it, and the click that each button command
// it acts on plays once.
App& TheApp();
void PlayClick();
