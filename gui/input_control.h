#pragma once
// The common start of the controls that take pointer input (buttons, check
// boxes, sliders): not passive, visible and enabled, with a sprite and its
// texture rectangle, at rect (x, y, x + w, y + h), so that y0 is the lower
// edge.
#include "gui/gui_control.h"

void SetUpInputControl(GUIControl& c, int id, GUIControlType type, float x, float y, float w, float h,
                       Sprite* sprite);
