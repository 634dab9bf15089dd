#pragma once
// The story pages: one comic of the game's story, up to nine pages side by
// side, the current page large and bright in the middle and its neighbours
// smaller and darkened 600 units to either side, with the page's caption
// above. The player turns pages with the previous and next buttons or by
// dragging sideways; "next" on the last page, or back, leaves. The screen
// that opens it sets ComicNumber (screen_instances.h) and this screen's next,
// the screen that follows.
#include <cstdint>
#include <vector>

#include "gui/gui_mode.h"

class GUIText;

class ModeComics : public GUIMode {
 public:
  bool Load() override;
  // Forgets the pages and the caption with the controls, so that a later
  // entry builds them afresh.
  void Release() override;
  void OnFadeDone(FadeKind kind) override;
  void Enter() override;
  void Leave() override;
  void OnCommand(int id) override;
  int OnInput(int event, int param) override;

  // Slides page n (0-based) into the middle; ignored within 500 ms of the
  // last turn.
  void FlipPage(int n);
  // Within 500 ms of the last turn: no turn, and no leaving by "next".
  bool TurnLocked() const;

  bool dragging = false;
  bool pressed = false;
  float pressX = 0;
  int32_t pageCount = 0;  // pages + 1: the first missing page number
  int32_t currentPage = 0;
  uint32_t lastFlipTime = 0;
  GUIText* caption = nullptr;               // control 5 of "comics.ini"
  std::vector<GUIControl*> pageControls;    // picture 1, frame 1, picture 2, ...

 private:
  void ResetCaption();
  void DragPages();
};
