/*
 * Turns the renderer's scissor test on or off when drawn, so its effect depends on where it sits
 * in the draw order. It is passive and not enabled.
 */
#include "gui/gui_scissor.h"

#include "engine/render/renderer.h"

GUIScissor::GUIScissor(int id, float x, float y, float w, float h, bool on) : clipOn(on) {
  UpdatesOnlyChangers<GUIScissor>();
  this->id = id;
  type = GUIControlType::Scissor;
  passive = true;
  visible = true;
  enabled = false;
  rect = Rect(x, y, x + w, y + h);
}

void GUIScissor::Draw() {
  Renderer* r = Renderer::instance;
  if (!clipOn) {
    r->DisableState(RenderScissorTest);
    return;
  }
  r->EnableState(RenderScissorTest);
  r->SetScissorRect(TruncateToInt(rect.x0), TruncateToInt(rect.y0), TruncateToInt(rect.x1 - rect.x0),
                    TruncateToInt(rect.y1 - rect.y0));
}
