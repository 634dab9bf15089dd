/*
 * Runs a push button: HandleEvent turns a press and its release into at most one report, Update
 * moves the glow toward 255 while hovered and toward 0 otherwise, and Draw picks a sprite frame
 * from the enabled, pressed and hovered state. In the normal state of a four-frame sprite, Draw
 * lays the glow frame over the normal one at the glow's alpha. GetFrameUV cuts that frame's
 * texture rectangle out of the sprite, either as a vertical strip or as a 2 x 2 grid. After the
 * sprite, Draw shows the caption through the font manager or, with no caption, the overlay sprite,
 * both placed at the centre plus captionOffset.
 */
#include "gui/gui_button.h"

#include <algorithm>
#include <cmath>

#include "engine/app/input.h"
#include "engine/render/font_manager.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite_atlas.h"
#include "gui/input_control.h"

namespace {

constexpr int kNormalFrame = 0, kGlowFrame = 1, kPressedFrame = 2, kDisabledFrame = 3;
// Glow units per millisecond: 0 to 255 in about 382 ms.
constexpr float kGlowMsPerUnit = 1.5f;

}  // namespace

GUIButton::GUIButton(int id, float x, float y, float w, float h, Sprite* s) {
  SetUpInputControl(*this, id, GUIControlType::Button, x, y, w, h, s);
  font = 1;
  fontSize = 12;
}

bool GUIButton::HandleEvent(int event, int) {
  if (event == InputLButtonDown) {
    pressed = true;
    // The press is reported at once only with actOnPress; otherwise it only arms the button for
    // the release.
    return actOnPress;
  }
  if (event == InputLButtonUp) {
    // A button that acts on the press has acted: its release is no second click.
    const bool acted = pressed && hovered && !actOnPress;
    pressed = false;
    return acted;
  }
  return false;
}

void GUIButton::ResetInput() {
  hovered = false;
  pressed = false;
}

void GUIButton::Update(float dtMs) {
  GUIControl::Update(dtMs);
  if (!hovered && glow > 0) glow -= dtMs / kGlowMsPerUnit;
  if (hovered && glow < 255) glow += dtMs / kGlowMsPerUnit;
  // Clamped to 0..255, and the negated test also turns a NaN into 0 because a NaN compares false;
  // for example, glow 5 after a 16 ms frame unhovered gives about -5.7, which becomes 0.
  glow = std::min(glow, 255.0f);
  if (!(glow > 0)) glow = 0;
}

Rect GUIButton::GetFrameUV(int i) const {
  if (!sprite) return Rect();
  const float u0 = sprite->u0, v0 = sprite->v0, u1 = sprite->u1, v1 = sprite->v1;
  // At least one frame, so that frames of 0 or less never divide by zero.
  const float count = static_cast<float>(std::max(frames, 1));
  const float frame = static_cast<float>(i);
  if (verticalStrip) {
    // With 4 frames and v running from 0 to 1, each frame is 0.25 tall, and frame 2 spans 0.5 to
    // 0.75.
    const float fh = std::fabs(v0 - v1) / count;
    return Rect(u0, v0 + frame * fh, u1, v0 + (frame + 1) * fh);
  }
  // With four frames k is 0.5, so each cell is half the sprite wide and tall; frame 3 is then
  // column 1, row 1.
  const float k = 2.0f / count;
  const float cw = std::fabs(u0 - u1) * k, ch = std::fabs(v0 - v1) * k;
  const float col = static_cast<float>(i % 2), row = static_cast<float>(i / 2);
  return Rect(u0 + col * cw, v0 + row * ch, u0 + (col + 1) * cw, v0 + (row + 1) * ch);
}

int GUIButton::GetFrame() const {
  if (frames >= 4) {
    if (!enabled) return kDisabledFrame;
    // The pressed frame also needs the pointer over the button, so dragging off while held shows
    // the normal frame again.
    return pressed && hovered ? kPressedFrame : kNormalFrame;
  }
  // With two or three frames, frame 1 serves as the disabled look rather than the glow; a single
  // frame is drawn in every state.
  if (frames >= 2) return enabled ? kNormalFrame : kGlowFrame;
  return kNormalFrame;
}

void GUIButton::Draw() {
  if (GetAlpha() == 0) return;
  const int frame = GetFrame();
  const int glowLevel = std::clamp(TruncateToInt(glow), 0, 255);
  if (sprite && sprite->texture) {
    Rect r(rect.x0, rect.y1, rect.x1, rect.y0);  // upper edge first: the image stands upright
    // Scaled about its centre: with scale 2, a 100 x 40 rect becomes 200 x 80.
    if (scale != 1.0f) r = Rect(r.GetCenter(), std::fabs(r.x0 - r.x1) * scale, std::fabs(r.y0 - r.y1) * scale);
    Renderer* renderer = Renderer::instance;
    renderer->SetTexture(sprite->texture);
    renderer->DrawQuad(r, GetFrameUV(frame), color);
    // The glow frame is laid over only the normal frame of a four-frame sprite, with the glow as
    // its alpha.
    if (frames >= 4 && frame == kNormalFrame && glowLevel > 0) {
      renderer->DrawQuad(r, GetFrameUV(kGlowFrame), WithAlpha(color, static_cast<uint8_t>(glowLevel)));
    }
  }
  if (!caption.empty()) {
    DrawCaption(glowLevel);
  } else if (overlay && overlay->texture) {
    DrawOverlay();
  }
}

// The glow lights the caption fully and lays the active colour over it.
void GUIButton::DrawCaption(int glowLevel) {
  FontManager* fonts = FontManager::instance;
  if (!fonts) return;
  fonts->SelectFont(static_cast<uint32_t>(font));
  const uint32_t base = glowLevel > 0 ? WithAlpha(inactiveColor, 255) : inactiveColor;
  const Point c = GetCenter();
  // Centred horizontally by half the measured text width; the text is not centred vertically by
  // its height.
  const float x = c.x + captionOffset.x - fonts->GetTextWidth(caption, fontSize, false) * 0.5f;
  const float y = c.y + captionOffset.y;
  fonts->BeginRichText();
  fonts->DrawRichText(x, y, fontSize, caption, base);
  if (glowLevel > 0) {
    fonts->DrawRichText(x, y, fontSize, caption, WithAlpha(activeColor, static_cast<uint8_t>(glowLevel)));
  }
  fonts->EndRichText();
}

void GUIButton::DrawOverlay() {
  Renderer* renderer = Renderer::instance;
  const Point c = GetCenter();
  const Rect q(Point{c.x + captionOffset.x, c.y + captionOffset.y}, overlay->width, overlay->height);
  renderer->SetBlendMode(overlayBlend);
  renderer->SetTexture(overlay->texture);
  renderer->DrawQuad(q, Rect(overlay->u0, overlay->v0, overlay->u1, overlay->v1), overlayColor);
  // Back to blend mode 0, so that later draws do not inherit the overlay's blending.
  renderer->SetBlendMode(0);
}

void GUIButton::LoadPictures() {
  GUIControl::LoadPictures();
  // The overlay's texture too, since Draw may draw it.
  LoadPicture(overlay);
}
