#pragma once
// The credits: the game's logo in the middle of the screen and below it the
// lines of "credits.txt", which roll up at 80 units a second over the
// layout "credits.ini". A click, Escape or the back key leaves; otherwise
// the screen fades out by itself once the text has rolled off the top. It
// always returns to the main menu.
#include <cstdint>
#include <vector>

#include "gui/gui_mode.h"
#include "screens/credits_lines.h"

class ModeCredits : public GUIMode {
 public:
  static constexpr float kUnitsPerMs = 0.08f;
  static constexpr float kStartScroll = -100.0f;  // the roll waits 1250 ms before it moves

  bool Load() override;
  void Update() override;
  void Draw() override;
  void OnFadeDone(FadeKind kind) override;
  // Reads the lines afresh and starts the roll from below the screen.
  void Enter() override;
  // Unloads the texture group and forgets the lines.
  void Leave() override;
  int OnInput(int event, int param) override;

  void ClearLines() { lines.clear(); }

  float scroll = 0;
  int32_t firstVisible = 0;
  std::vector<CreditsLine> lines;

 private:
  void DrawLogo(float s);
  void DrawLines(float s);
};
