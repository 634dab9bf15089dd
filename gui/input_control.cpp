/*
 * Sets the flags, sprite and rectangle that every pointer-taking control starts with.
 */
#include "gui/input_control.h"

void SetUpInputControl(GUIControl& c, int id, GUIControlType type, float x, float y, float w, float h,
                       Sprite* sprite) {
  c.id = id;
  c.type = type;
  c.passive = false;
  c.visible = true;
  c.enabled = true;
  c.SetSprite(sprite);
  c.rect = Rect(x, y, x + w, y + h);
}
