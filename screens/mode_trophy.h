#pragma once
// The achievements: the 21 achievements of the game in one column of rows,
// each with a picture, a name and a text. An earned one shows its own
// picture, a golden name and the text that says it was earned; an open one a
// neutral picture, a grey name and what earns it. The player scrolls the
// column by dragging or with the wheel, with a fling after the release and a
// springy stop at both ends. Back returns to the main menu.
#include <cstdint>
#include <vector>

#include "gui/gui_mode.h"

class ModeTrophy : public GUIMode {
 public:
  static constexpr int kAchievements = 21;

  bool Load() override;
  void Update() override;
  // Forgets the rows with the controls, so that a later entry builds them afresh.
  void Release() override;
  void OnFadeDone(FadeKind kind) override;
  void Enter() override;
  void Leave() override;
  void OnCommand(int id) override;
  int OnInput(int event, int param) override;

  bool dragging = false;
  float fling = 0;
  float lastY = 0;
  // Row by row: panel, picture, name, text; the drag moves exactly these.
  std::vector<GUIControl*> rowControls;

 private:
  void AddRow(int row, float nameSize, float textSize);
  void ShowEveryPicture();
  void Drag();
  // The release of a drag or a wheel step: the fling and its stop.
  void LetGo();
  void Shift(float dy);
  // The column at rest within its ends: a drag left by leaving the screen
  // (its release never came) or a slide cut short leaves nothing past an end.
  void SettleColumn();
  // m and r of the release rules.
  float TopOffset() const;
  float BottomOffset() const;
};
