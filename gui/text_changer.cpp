/*
 * Writes its stored text into a text or hint control on any active run with a nonzero step and
 * returns true; otherwise it returns false.
 */
#include "gui/text_changer.h"

#include "gui/gui_text.h"

bool TextChanger::Update(float dtSeconds, GUIControl* control) {
  if (!active || dtSeconds == 0) return false;
  const bool isText = control->type == GUIControlType::Text || control->type == GUIControlType::Hint;
  if (isText) static_cast<GUIText*>(control)->SetText(text);
  return true;
}
