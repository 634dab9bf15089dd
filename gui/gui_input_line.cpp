/*
 * Fills the entry line from typed-character events. HandleEvent filters each character and appends
 * it to text, and Type replays a string through the same filter. Update toggles the caret, and
 * Draw centres the text. Measuring and drawing both select the control's own font and size, so the
 * room check matches what is drawn.
 */
#include "gui/gui_input_line.h"

#include <cmath>

#include "engine/app/input.h"
#include "engine/render/font_manager.h"
#include "engine/render/glyph_table.h"

namespace {

constexpr int kEnter = 13, kBackspace = 8, kDelete = 127;
constexpr float kBlinkMs = 500.0f;

// What the texts a name is drawn in would take for markup rather than show:
// an icon character, a digit or "s" after a caret, and a "c" after a caret
// that opens the name (a text's line read as "^c" is centred, its marker
// not drawn).
bool ReadAsMarkup(const WString& text, int ch) {
  if (IsInlineIcon(static_cast<char16_t>(ch))) return true;
  // Only the last character counts: after "a^" a "5" is refused, while "^" itself is taken.
  const bool afterCaret = !text.empty() && text.back() == u'^';
  // A size of 1 means the caret opens the name.
  if (afterCaret && ch == u'c' && text.size() == 1) return true;
  return afterCaret && (IsDigit16(static_cast<char16_t>(ch)) || ch == u's');
}

}  // namespace

GUIInputLine::GUIInputLine(int id, float x, float y, float w, float h, int mode, Sprite* frame, int length)
    : GUITilePic(id, x, y, w, h, mode, frame), maxLength(length) {
  type = GUIControlType::InputLine;
  SetTicks(true);  // the caret blinks
  passive = false;
  enabled = true;
  wantsChars = true;
  font = 1;
  fontSize = 12;
}

void GUIInputLine::Update(float dtMs) {
  GUITilePic::Update(dtMs);
  // caretTimer starts at 0, so the first update already flips the caret; later flips come every
  // 500 ms.
  caretTimer -= dtMs;
  if (caretTimer < 0) {
    caretTimer = kBlinkMs;
    caretOn = !caretOn;
  }
}

bool GUIInputLine::HandleEvent(int event, int ch) {
  if (event != InputChar) return false;
  if (ch == kEnter) return true;
  if (ch == kBackspace || ch == kDelete) {
    if (!text.empty()) text.pop_back();
    // Only Enter returns true, so an edit reports nothing.
    return false;
  }
  // Codes above 0xFFFF do not fit a char16_t.
  if (ch < 32 || ch > 0xFFFF || ch == u'\\' || ReadAsMarkup(text, ch)) return false;
  if (static_cast<int>(text.size()) >= maxLength) return false;
  if (ch == u' ' && text.empty()) return false;
  FontManager* fonts = FontManager::instance;
  if (!fonts) return false;
  fonts->SelectFont(static_cast<uint32_t>(font));
  const char16_t one[2] = {static_cast<char16_t>(ch), 0};
  // A character the font gives no width is one it cannot draw.
  if (fonts->GetTextWidth(one, fontSize, false) == 0) return false;
  if (fonts->GetTextWidth(text + one[0] + u"_", fontSize, false) > TextRoom()) return false;
  text.push_back(one[0]);
  return false;
}

void GUIInputLine::Type(const WString& s) {
  // Codes below 32 and 127 are dropped, so a string never deletes a character or acts as Enter.
  for (char16_t ch : s)
    if (ch >= 32 && ch != kDelete) HandleEvent(InputChar, ch);
}

float GUIInputLine::TextRoom() const {
  // Each end of the frame counts as wide as the line is high.
  return std::fabs(rect.x1 - rect.x0) - 2.0f * std::fabs(rect.y1 - rect.y0);
}

void GUIInputLine::Draw() {
  GUITilePic::Draw();
  FontManager* fonts = FontManager::instance;
  if (!fonts) return;
  fonts->SelectFont(static_cast<uint32_t>(font));
  fonts->BeginRichText();
  const WString full = text + u"_";
  // The underscore is always measured, so x stays put while the caret blinks.
  const float w = fonts->GetTextWidth(full, fontSize, false);
  const float x = rect.x0 + (std::fabs(rect.x0 - rect.x1) - w) * 0.5f;
  // At size 12 the line sits 18.6 below y1.
  const float y = rect.y1 - fontSize * 1.55f;
  fonts->DrawRichText(x, y, fontSize, caretOn ? full : text, color);
  fonts->EndRichText();
}
