#pragma once
// A text in a rectangle: cut into lines at backslashes (and, with wrap, to
// the rectangle's width), drawn line by line as rich text (colour escapes,
// inline icons), aligned left, centred or right, and centred vertically as
// a block. A line that begins with "^c" is centred whatever the alignment;
// the marker itself is neither drawn nor measured.
#include <vector>

#include "engine/platform/wstring.h"
#include "engine/render/font_manager.h"
#include "gui/gui_control.h"

class GUIText : public GUIControl {
 public:
  // Passive, visible, not enabled; centred, no wrap, colour 0xFF323232.
  GUIText(int id, float x, float y, float w, float h, int font, float size);

  // Keeps the text and splits it in the control's font at the width rect
  // has now; a later change of rect does not split it again.
  virtual void SetText(const WString& s);
  // 0 left, 1 centred, 2 right; any other value centres.
  void SetAlign(int a) { align = a; }
  // The widest line in the control's font and size; 0 without lines.
  float GetTextWidth();
  // n x size for one line, plus 1.75 x size for every further line.
  float GetTextHeight() const;
  // Nothing when hidden, at alpha 0 or without lines.
  void Draw() override;

  int align = 1;
  bool wrap = false;
  WString text;
  std::vector<WString> lines;

 private:
  std::vector<RichLine> laidOut_;  // each line as it was last drawn, by index
};
