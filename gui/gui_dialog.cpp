/*
 * A dialog is a hidden, passive control that owns its own control list: a full-screen dim picture
 * at the bottom, then the controls of base_dlg.ini, then those of its own layout. The constructor
 * sizes and centres its box from the layout's dialog section and places the body and the frame
 * pieces around that box; it then takes the whole screen as its rect. While shown, the dialog
 * takes every event it hears, eats presses it does not take yet, and keeps the first nonzero id
 * its list reports as result until Show clears it. The free functions show a dialog on top, find
 * the topmost shown one, and let Escape or Back set its result.
 */
#include "gui/gui_dialog.h"

#include <cmath>

#include "engine/data/ini_file.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite_atlas.h"
#include "gui/control_factory.h"
#include "gui/layout_faults.h"
#include "gui/gui_pic.h"
#include "gui/layout_section.h"

namespace {

constexpr char kBaseLayout[] = "base_dlg.ini";
constexpr uint32_t kDimColour = 0x7F000000;  // black at alpha 127

Rect WholeScreen() {
  const Renderer* r = Renderer::instance;
  const float w = r ? r->GetWidth() : 0, h = r ? r->GetHeight() : 0;
  // Centred on the origin: an 800 x 600 screen gives (-400, -300, 400, 300), and without a
  // renderer the rect is empty at 0.
  return Rect(-w / 2, -h / 2, w / 2, h / 2);
}

}  // namespace

GUIDialog::GUIDialog(int dialogId, float x, float y, float w, float h, const char* layout) {
  id = dialogId;
  type = GUIControlType::Dialog;
  passive = true;
  visible = false;
  enabled = false;
  wantsChars = true;
  wantsDoubleClicks = true;  // its own list knows which of its controls took the first press
  if (layout) {
    IniFile ini(layout);
    if (ini.SelectSection("dialog")) {
      if (ini.HasKey("W")) {
        w = ReadLayoutNumber(ini, "W");
        // A given width recentres the box; X then shifts it, so W 300 with X 10 puts x0 at -140.
        x = -w / 2;
      }
      if (ini.HasKey("H")) {
        h = ReadLayoutNumber(ini, "H");
        y = -h / 2;
      }
      x += ReadLayoutNumber(ini, "X");
      y += ReadLayoutNumber(ini, "Y");
    }
  }
  rect = Rect(x, y, x + w, y + h);
  const Rect screen = WholeScreen();
  Sprite* black = SpriteAtlas::instance ? SpriteAtlas::instance->GetSprite("black") : nullptr;
  dimPic = new GUIPic(0, screen.x0, screen.y0, screen.x1 - screen.x0, screen.y1 - screen.y0, black);
  dimPic->color = kDimColour;
  controls.Add(dimPic);
  LoadLayout(kBaseLayout);
  if (layout) LoadLayout(layout);
  // Taken only after the layouts, because Attach placed the body and the frame pieces by the box
  // rect.
  rect = screen;
}

void GUIDialog::Show(bool b) {
  result = 0;
  visible = enabled = b;
  controls.ResetAll();
  if (b) pressLock.Restart();
}

void GUIDialog::ResetInput() { controls.ResetAll(); }

void GUIDialog::Update(float dtMs) {
  GUIControl::Update(dtMs);
  controls.UpdateAll(dtMs);
  if (visible) pressLock.Advance(dtMs);
}

void GUIDialog::Draw() { controls.DrawAll(); }

bool GUIDialog::HandleEvent(int event, int arg) {
  if (!visible) return false;
  if (IsPress(event) && !TakesPresses()) {
    EatPress();
    // A press refused now is eaten without reaching the dialog's controls.
    return true;
  }
  int acted = controls.HandleInput(event, arg);
  // The close button counts as an escape.
  if (acted == kCloseButtonId) acted = escapeResult;
  // Only the first result counts until Show clears it.
  if (result == 0) result = acted;
  return true;
}

void GUIDialog::Escape(bool backKey) {
  if (result != 0) return;
  // Back uses backResult when it is nonzero, otherwise escapeResult; an earlier result wins over
  // both.
  result = backKey && backResult != 0 ? backResult : escapeResult;
}

void GUIDialog::ShowCloseButton(bool b) {
  if (GUIControl* close = controls.FindControl(kCloseButtonId)) close->visible = b;
}

void GUIDialog::LoadLayout(const std::string& path) {
  IniFile ini(path.c_str());
  if (!ReportMissingLayout(ini, path)) return;
  for (int i = 0; i < ini.GetSectionCount(); ++i) {
    ini.SetSection(i);
    ReportUnknownSection(ini, path);
    GUIControl* c = CreateGUIControl(ini, body);
    if (!c) continue;
    ReportLayoutFaults(ini, path);
    controls.Add(c);
    if (!body) Attach(c);
  }
}

// A frame piece (negative id) is centred on the box and larger than it by
// its own size, y0 on top; the first other control is the body and takes
// the box itself.
void GUIDialog::Attach(GUIControl* c) {
  if (c->id >= 0) {
    body = c;
    c->SetRect(rect);
    return;
  }
  const Point centre = rect.GetCenter();
  const Point box = rect.GetSize(), piece = c->rect.GetSize();
  const float hw = (box.x + piece.x) / 2, hh = (box.y + piece.y) / 2;
  // For example, a 200 x 100 box centred at 0 with a 20 x 20 piece gives hw 110 and hh 60, so the
  // rect is (-110, 60, 110, -60).
  c->SetRect(Rect(centre.x - hw, centre.y + hh, centre.x + hw, centre.y - hh));
}

void ShowOnTop(GUIControlList& list, GUIDialog* dialog) {
  if (!dialog) return;
  // Capture ends before the dialog is shown, so the control held below lets go without acting.
  list.EndCapture();
  dialog->Show(true);
  list.BringToTop(dialog);
}

GUIDialog* TopmostShownDialog(const GUIControlList& list) {
  for (auto c = list.controls.rbegin(); c != list.controls.rend(); ++c) {
    if ((*c)->type == GUIControlType::Dialog && (*c)->visible) return static_cast<GUIDialog*>(*c);
  }
  return nullptr;
}

GUIDialog* EscapeTopmostDialog(GUIControlList& list, int event, int param) {
  if (event != InputKeyDown || (param != KeyEscape && param != KeyBack)) return nullptr;
  GUIDialog* dialog = TopmostShownDialog(list);
  if (dialog) dialog->Escape(param == KeyBack);
  return dialog;
}
