#pragma once
// The castle: the castle hill with one picture for each castle item of the
// market in the look of the level bought ("castle_items.ini",
// screens/castle_layout.h), some with a particle effect of their own. After
// a purchase in the market the new item is marked by a firework. The back
// command returns to the screen that opened the castle; the market command
// opens the market, which then returns here.
#include "gui/gui_mode.h"

class ModeCastle : public GUIMode {
 public:
  void Enter() override;
  void Leave() override;
  void OnFadeDone(FadeKind kind) override;
  void OnCommand(int id) override;
  int OnInput(int event, int param) override;

  Mode* ReturnMode = nullptr;

 private:
  void AddPieces();
};
