#pragma once
// The map of the levels of one stage (StageNum): over the stage's own
// background, eleven level buttons (ids 100..110, the bonus level last) that
// show a lock, or a banner with the level's number and a crown of its best
// grade; a slow pulse on the next level to play; two story-page icons
// (three on stage 4, ids 7..9); and the controls of "map.ini": back to the
// stage select (2), the castle (5) and the market (6), the stage's name (4)
// and the player's score and crystals (88, 89). A drag pulls the level
// controls sideways on a rubber band; they spring back on release. The map
// is rebuilt on every entry.
#include <cstdint>
#include <vector>

#include "gui/gui_mode.h"
#include "screens/map_rules.h"

class GUIOkDialog;

class ModeMap : public GUIMode {
 public:
  static constexpr float kSpringSeconds = 0.5f;

  // False (the program ends) when "map_buttons.ini" is missing at the first entry.
  bool Load() override;
  // Polls the "market_locked" box.
  void Update() override;
  // Forgets the level controls and the box with the controls.
  void Release() override;
  void OnFadeDone(FadeKind kind) override;
  void Enter() override;
  // The controls stay until the next Enter rebuilds them.
  void Leave() override {}
  void OnCommand(int id) override;
  int OnInput(int event, int param) override;

  // A pulse on every level button that shows the next-level ring, unless
  // it pulses already.
  void ShowNextLevelOverlay();

  bool dragging = false;
  bool pressed = false;
  uint32_t pressTime = 0;
  float pressX = 0;
  std::vector<GUIControl*> levelControls;  // not owned: the control list owns them
  GUIOkDialog* marketLockedDialog = nullptr;

 private:
  MapButtonPositions ReadPositions() const;
  void BuildLevels(const MapButtonPositions& at);
  void BuildComicIcons(const MapButtonPositions& at);
  void BuildCrowns(const MapButtonPositions& at);
  void AddLevelControl(GUIControl* c);
  void OnPress();
  void OnDrag();
  void OnRelease();

  float halfButtonW = 0;
  float halfButtonH = 0;
};
