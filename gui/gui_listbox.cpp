/*
 * Lays text rows down from the inset top, one row height apart, and maps a left press to a row
 * with the same spacing. The selection bar and the texts are centred between the left and right
 * insets. FadedOut checks the bar and the rows against their own colours, not only the frame's
 * alpha.
 */
#include "gui/gui_listbox.h"

#include <cmath>

#include "engine/app/app.h"
#include "engine/app/input.h"
#include "engine/render/font_manager.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite_atlas.h"

GUIListbox::GUIListbox(int id, float x, float y, float w, float h, int mode, Sprite* frame, Sprite* selection)
    : GUITilePic(id, x, y, w, h, mode, frame), selectionSprite(selection) {
  UpdatesOnlyChangers<GUIListbox>();
  type = GUIControlType::Listbox;
  passive = false;
  enabled = true;
  font = 1;
  fontSize = 12;
}

// Without a bar, size 12 gives rows 24 high.
float GUIListbox::GetRowHeight() const { return selectionSprite ? selectionSprite->height : fontSize * 2; }

void GUIListbox::LoadPictures() {
  GUITilePic::LoadPictures();
  LoadPicture(selectionSprite);
}

bool GUIListbox::HandleEvent(int event, int) {
  const float rowHeight = GetRowHeight();
  // A row height of 0 would make the division below meaningless.
  if (event != InputLButtonDown || !(rowHeight > 0) || !App::instance) return false;
  const float d = (rect.y1 - static_cast<float>(inset)) - App::instance->mouseY;
  // d is the pointer's distance below the inset top. At row height 24 and d 40, 40/24 - 0.5 = 1.17
  // truncates to row 1; truncation toward zero also puts d down to -12 in row 0.
  const int k = TruncateToInt(d / rowHeight - 0.5f);
  // A press outside the rows keeps the old selection.
  if (k >= 0 && static_cast<size_t>(k) < items.size()) selected = k;
  return false;
}

// A bar only behind a row that is there: an emptied list shows none.
bool GUIListbox::ShowsBar() const {
  return selectionSprite && selectionSprite->texture && selected >= 0 && static_cast<size_t>(selected) < items.size();
}

bool GUIListbox::FadedOut() const {
  // An empty row draws nothing, whatever its colour.
  if (!GUITilePic::FadedOut() || ShowsBar()) return false;
  for (size_t i = 0; i < items.size(); ++i) {
    const uint32_t colour = static_cast<int>(i) == selected ? activeColor : inactiveColor;
    // Each row is judged by the colour it is drawn in.
    if (!items[i].empty() && AlphaOf(colour) != 0) return false;
  }
  return true;
}

void GUIListbox::Draw() {
  GUITilePic::Draw();
  const float rowHeight = GetRowHeight();
  const float left = rect.x0 + static_cast<float>(inset), right = rect.x1 - static_cast<float>(inset);
  const float top = rect.y1 - static_cast<float>(inset);
  Renderer* r = Renderer::instance;
  if (ShowsBar()) {
    const float cx = (left + right) / 2, half = selectionSprite->width / 2;
    const float row = static_cast<float>(selected);
    r->SetTexture(selectionSprite->texture);
    // With top 100 and rows 24 high, row 0's bar spans 68 to 92, around the row's text at 78.
    r->DrawQuad(Rect(cx - half, top - (row + 1.5f) * rowHeight + 4, cx + half, top - (row + 0.5f) * rowHeight + 4),
                Rect(selectionSprite->u0, selectionSprite->v0, selectionSprite->u1, selectionSprite->v1),
                0xFFFFFFFF);
  }
  FontManager* fonts = FontManager::instance;
  if (!fonts) return;
  fonts->SelectFont(static_cast<uint32_t>(font));
  fonts->BeginRichText();
  for (size_t i = 0; i < items.size(); ++i) {
    const float w = fonts->GetTextWidth(items[i], fontSize, false);
    const float x = left + (std::fabs(left - right) - w) * 0.5f;
    // Row i's text sits at top - (i + 1) rows + 2, in the same spacing HandleEvent maps presses
    // to.
    const float y = top - static_cast<float>(i + 1) * rowHeight + 2;
    const bool isSelected = static_cast<int>(i) == selected;
    fonts->DrawRichText(x, y, fontSize, items[i], isSelected ? activeColor : inactiveColor);
  }
  fonts->EndRichText();
}
