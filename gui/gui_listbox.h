#pragma once
// A framed list of text rows, one of which a press selects (the player
// list). It reports nothing: screens read `selected` when they need it. The
// selection bar's height fixes the row height (without a bar, twice the
// font size). Rows are drawn as far as the list goes: no scrolling, no
// clipping.
#include <vector>

#include "engine/platform/wstring.h"
#include "gui/gui_tile_pic.h"

class GUIListbox : public GUITilePic {
 public:
  // Not passive, visible, enabled; a frame like GUITilePic's; font 1 at 12.
  GUIListbox(int id, float x, float y, float w, float h, int tileMode, Sprite* frame, Sprite* selection);

  void AddItem(const WString& item) { items.push_back(item); }
  // `selected` stays as it was.
  void ClearItems() { items.clear(); }
  // A press selects the row under the pointer; always false.
  bool HandleEvent(int event, int arg) override;
  // The frame, the bar behind the selected row, then the rows centred.
  void Draw() override;
  // The bar and the rows have colours of their own: faded out only when the
  // frame is and neither shows.
  bool FadedOut() const override;
  // The frame's and the selection bar's.
  void LoadPictures() override;
  float GetRowHeight() const;

  Sprite* selectionSprite = nullptr;  // not owned
  uint32_t inactiveColor = 0xFFFFFFFF;
  uint32_t activeColor = 0xFFFFFFFF;
  int selected = 0;  // negative: none
  int inset = 0;     // of the rows from the left, right and top edges
  std::vector<WString> items;

 private:
  bool ShowsBar() const;
};
