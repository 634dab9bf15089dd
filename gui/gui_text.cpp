/*
 * Holds a text that SplitTextLines cuts into lines, and draws it as a block centred vertically in
 * the rectangle. Each line is aligned by align unless it opens with the centring marker. SetText
 * must run for lines to exist, because Draw and GetTextWidth read lines, not text. Draw lays each
 * line out into laidOut_ by index before drawing it.
 */
#include "gui/gui_text.h"

#include <algorithm>
#include <cmath>

#include "engine/render/font_manager.h"
#include "gui/text_wrap.h"

namespace {

constexpr char16_t kCentreMarker[] = u"^c";

// The line as drawn and measured: without a leading "^c" (no copy: the
// font calls take terminated text).
const char16_t* VisibleLine(const WString& line, bool* centred) {
  // A line shorter than two characters cannot hold the marker and is shown whole.
  const bool marked = line.size() >= 2 && line.compare(0, 2, kCentreMarker) == 0;
  if (centred) *centred = marked;
  return line.c_str() + (marked ? 2 : 0);
}

}  // namespace

GUIText::GUIText(int id, float x, float y, float w, float h, int fontIndex, float size) {
  UpdatesOnlyChangers<GUIText>();
  this->id = id;
  type = GUIControlType::Text;
  passive = true;
  visible = true;
  enabled = false;
  rect = Rect(x, y, x + w, y + h);
  font = fontIndex;
  fontSize = size;
  color = 0xFF323232;
}

void GUIText::SetText(const WString& s) {
  text = s;
  if (FontManager::instance) FontManager::instance->SelectFont(static_cast<uint32_t>(font));
  SplitTextLines(text, lines, fontSize, std::fabs(rect.x0 - rect.x1), wrap);
}

float GUIText::GetTextWidth() {
  FontManager* fonts = FontManager::instance;
  if (!fonts) return 0.0f;
  fonts->SelectFont(static_cast<uint32_t>(font));
  float widest = 0.0f;
  for (const WString& line : lines) {
    widest = std::max(widest, fonts->GetTextWidth(VisibleLine(line, nullptr), fontSize, false));
  }
  return widest;
}

float GUIText::GetTextHeight() const {
  const float n = static_cast<float>(lines.size());
  // One line of size 20 gives 20. Three lines give 60 + 2 x 15 = 90.
  if (lines.size() < 2) return n * fontSize;
  return n * fontSize + (n - 1) * fontSize * 0.75f;
}

void GUIText::Draw() {
  FontManager* fonts = FontManager::instance;
  if (!fonts || !visible || GetAlpha() == 0 || lines.empty()) return;
  fonts->SelectFont(static_cast<uint32_t>(font));
  fonts->BeginRichText();
  const float n = static_cast<float>(lines.size());
  const float lineHeight = fontSize * 1.25f;
  const float block = (n - 1) * fontSize * 0.45f + n * lineHeight;
  const float width = std::fabs(rect.x0 - rect.x1);
  // The first line's y is the block's middle raised by half the block, less half a line, and later
  // lines go downward from it. Example: two lines of size 20 give line height 25 and block 9 + 50
  // = 59, so y starts 29.5 - 12.5 = 17 above the centre.
  float y = (rect.y0 + rect.y1) / 2 + block / 2 - lineHeight / 2;
  laidOut_.resize(lines.size());
  for (size_t i = 0; i < lines.size(); ++i) {
    const WString& line = lines[i];
    // An empty line draws nothing but still takes its step down.
    if (!line.empty()) {
      bool centred = false;
      const char16_t* shown = VisibleLine(line, &centred);
      const float w = fonts->GetLineWidth(laidOut_[i], shown, fontSize);
      float x = rect.x0 + (width - w) * 0.5f;
      if (!centred && align == 0) x = rect.x0;
      if (!centred && align == 2) x = rect.x1 - w;
      fonts->DrawRichText(laidOut_[i], x, y, fontSize, color);
    }
    y -= fontSize * 1.7f;
  }
  fonts->EndRichText();
}
