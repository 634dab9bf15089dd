/*
 * Shows and fades the hint. ShowAt sizes and places the text and its frame, then sets the timer
 * and starts at alpha 0 when there is a fade or at 255 when there is none. Update raises the alpha
 * by the frame's milliseconds while 255 ms or more remain, then sets it to the milliseconds left.
 * Draw skips the frame and the text once the timer reaches 0. The frame is a separate owned tiled
 * picture, and every setter passes its change on to it.
 */
#include "gui/gui_hint.h"

#include <algorithm>
#include <cmath>

#include "engine/render/renderer.h"
#include "gui/gui_tile_pic.h"

namespace {

// How far inside the screen's right and top edges a placed hint ends.
constexpr float kScreenMargin = 10.0f;

}  // namespace

GUIHint::GUIHint(int id, float x, float y, float w, float h, int fontIndex, float size, uint32_t colour,
                 Sprite* frameSprite)
    : GUIText(id, x, y, w, h, fontIndex, size) {
  type = GUIControlType::Hint;
  SetTicks(true);  // the fade
  background = new GUITilePic(id, x, y, w, h, 0, frameSprite);
  fadeTimer = 0.0f;
  color = colour;
}

GUIHint::~GUIHint() { delete background; }

void GUIHint::SetText(const WString& s) {
  GUIText::SetText(s);
  fadeTimer = -1.0f;
}

void GUIHint::SetRect(const Rect& r) {
  GUIText::SetRect(r);
  if (background) background->SetRect(r);
}

void GUIHint::SetPosSize(float x, float y, float w, float h) {
  GUIText::SetPosSize(x, y, w, h);
  if (background) background->SetPosSize(x, y, w, h);
}

void GUIHint::SetSprite(Sprite* s) {
  if (background) background->SetSprite(s);
}

void GUIHint::LoadPictures() {
  if (background) background->LoadPictures();
}

void GUIHint::ShowAt(float x, float y, float w, float h, const WString& s, float fadeMs, int pad) {
  const float half = pad > 0 ? static_cast<float>(pad) * 0.5f : 0.0f;
  // The text first wraps inside half the pad on each side: with pad 20 and w 200, it wraps in 180.
  rect = Rect(x + half, y, x + w - half, y + h);  // the width the text wraps in
  // SetText sets the timer to -1, and the timer set below replaces it.
  SetText(s);
  // Here the measured text takes the place of w and h: text 120 wide with w 16 gives a hint 136
  // wide.
  if (pad < 0) {
    w = GetTextWidth() + w;
    h = GetTextHeight() + h;
  }
  rect = Rect(x, y, x + w, y + h);
  if (pad != 0 && Renderer::instance) {
    const float right = Renderer::instance->GetHalfWidth() - kScreenMargin;
    const float top = Renderer::instance->GetHalfHeight() - kScreenMargin;
    // An edge past the margin is pulled back: with half-width 640, right is 630, so x1 700 moves
    // the hint by -70.
    if (rect.x1 >= right) Move(Point{right - rect.x1, 0});
    if (rect.y1 >= top) Move(Point{0, top - rect.y1});
  }
  if (background) background->SetRect(rect);
  fadeTimer = fadeMs;
  // A fade starts transparent and Update brings it in; a hint without a fade shows at once.
  const uint8_t alpha = fadeMs > 0 ? 0 : 255;
  SetAlpha(alpha);
  if (background) background->SetAlpha(alpha);
}

void GUIHint::StartFadeOut() {
  // A shown hint (-1) gets 255 ms. More time than that is cut to 255, so the fade-out starts at
  // once. Less time is kept, and 0 stays hidden.
  fadeTimer = fadeTimer < 0 ? 255.0f : std::min(fadeTimer, 255.0f);
}

void GUIHint::Update(float dtMs) {
  GUIText::Update(dtMs);
  if (background) background->Update(dtMs);
  // Neither -1 nor 0 changes the alpha.
  if (!(fadeTimer > 0)) return;
  int alpha = GetAlpha();
  if (fadeTimer >= 255.0f) {
    // At 16 ms frames the alpha climbs from 0 to 255 in 16 frames.
    alpha += std::min(TruncateToInt(dtMs), 255 - alpha);
  } else {
    // Below 255 ms, the alpha equals the milliseconds left and falls to 0 with the timer.
    alpha = TruncateToInt(fadeTimer);
  }
  const uint8_t a = static_cast<uint8_t>(std::clamp(alpha, 0, 255));
  SetAlpha(a);
  if (background) background->SetAlpha(a);
  // The timer stops at 0, and Draw then shows nothing.
  fadeTimer = std::max(fadeTimer - dtMs, 0.0f);
}

void GUIHint::Draw() {
  if (fadeTimer == 0) return;
  if (background) background->Draw();
  GUIText::Draw();
}
