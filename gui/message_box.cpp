/*
 * Sizes and builds the OK and yes/no message boxes from their layout files. MessageBoxSize
 * measures the text in message font 1 against the layout's "dialog" margins, and Create passes
 * that size to a constructor. The constructor looks up text control 10, places it relative to the
 * box's centre and sets the text.
 */
#include "gui/message_box.h"

#include <algorithm>
#include <cmath>

#include "engine/data/ini_file.h"
#include "engine/render/font_manager.h"
#include "gui/gui_text.h"
#include "gui/layout_section.h"

namespace {

constexpr char kOkLayout[] = "ok_dlg.ini";
constexpr char kYesNoLayout[] = "yesno_dlg.ini";
constexpr int kTextControlId = 10;
constexpr float kMaxWidth = 960;
constexpr int kMessageFont = 1;

// Up to the next multiple of step; a step of 0 or less leaves v as it is.
float RoundUp(float v, float step) { return step > 0 ? std::ceil(v / step) * step : v; }

}  // namespace

Point MessageBoxSize(const char* layout, const WString& text, bool okBox) {
  IniFile ini(layout);
  // A layout without a "dialog" section is read from its first section.
  if (!ini.SelectSection("dialog")) ini.SetSection(0);
  const float minW = ReadLayoutNumber(ini, "MW", 408), minH = ReadLayoutNumber(ini, "MH", 204);
  const float addW = ReadLayoutNumber(ini, "BW", 100), addH = ReadLayoutNumber(ini, "BH", 174);
  const float stepW = ReadLayoutNumber(ini, "AW", 12), stepH = ReadLayoutNumber(ini, "AH", 12);
  const float size = ReadLayoutValue("fs_msgbox_text", 20);
  float textW = 0, textH = 0;
  if (FontManager* fonts = FontManager::instance) {
    fonts->SelectFont(kMessageFont);
    textW = fonts->GetTextWidth(text, size, true);
    textH = fonts->GetTextHeight(text, size);
  }
  float w = std::max(textW + addW, minW);
  // The width is capped before it is rounded up to its step. With the default step of 12, a capped
  // width of 960 stays 960.
  if (w >= kMaxWidth) w = kMaxWidth;
  // With a text width of 300 and height of 24 in an OK box, w = max(400, 408) = 408 and h = max(36
  // + 174, 204) = 210. Rounding to 12 gives 408 x 216.
  float h = std::max(textH * (okBox ? 1.5f : 1.0f) + addH, minH);
  return Point{RoundUp(w, stepW), std::min(RoundUp(h, stepH), kLayoutLimit)};
}

GUIOkDialog::GUIOkDialog(float w, float h, const WString& text) : GUIOkDialog(w, h, text, kOkLayout) {}

GUIOkDialog::GUIOkDialog(float w, float h, const WString& text, const char* layout)
    : GUIDialog(0, -w / 2, -h / 2, w, h, layout) {
  textControl = controls.FindControlAs<GUIText>(kTextControlId);
  if (textControl) textControl->SetPosSize(44 - w / 2, 4, w - 84, 24);
  // SetText runs only after the control search, so a layout without control 10 simply shows no
  // text.
  SetText(text);
}

GUIOkDialog* GUIOkDialog::Create(const WString& text) {
  const Point size = MessageBoxSize(kOkLayout, text, true);
  return new GUIOkDialog(size.x, size.y, text);
}

void GUIOkDialog::SetText(const WString& text) {
  if (textControl) textControl->SetText(text);
}

// Shares the OK box's construction, so the same text control 10 is used; only the layout file
// differs.
GUIYesNoDialog::GUIYesNoDialog(float w, float h, const WString& text) : GUIOkDialog(w, h, text, kYesNoLayout) {}

GUIYesNoDialog* GUIYesNoDialog::Create(const WString& text) {
  const Point size = MessageBoxSize(kYesNoLayout, text, false);
  return new GUIYesNoDialog(size.x, size.y, text);
}
