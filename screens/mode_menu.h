#pragma once
// The main menu: the hub between the splash screen and the game.
#include "gui/gui_mode.h"

class ModeMenu : public GUIMode {
 public:
  static constexpr int kPlayerName = 19;

  bool Load() override;
  void Enter() override;
  void OnFadeDone(FadeKind kind) override;
  int OnInput(int event, int param) override;

  // The player's label, and the stage the player was last on (1..4).
  void RefreshPlayer();
  // next = target (null: quit), then a fade-out.
  void SwitchTo(Mode* target);
};
