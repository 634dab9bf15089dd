/*
 * Rolls the lines of "credits.txt" up the screen, with the game logo leading them. Enter builds
 * the lines for the current half-height and sets the scroll below the start. Update advances the
 * scroll by the frame time. Draw draws the logo only while the first line is still the first
 * visible one, then the visible lines, and asks CreditsFadeDue whether to start the fade-out.
 * Input leaves by the same fade, and OnFadeDone switches to the main menu and fades it in.
 */
#include "screens/mode_credits.h"

#include "engine/app/app.h"
#include "engine/app/input.h"
#include "engine/data/key_value_list.h"
#include "engine/render/font_manager.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite_atlas.h"
#include "engine/render/texture_manager.h"
#include "screens/required_sprite.h"
#include "screens/screen_common.h"
#include "screens/screen_state.h"

namespace {

constexpr uint32_t kFont = 2;

// Without a renderer the layout uses the fixed half-height 384.
float HalfHeight() { return Renderer::instance ? Renderer::instance->GetHalfHeight() : 384.0f; }

}  // namespace

bool ModeCredits::Load() {
  if (!Mode::Load()) return true;
  controls.LoadLayout("credits.ini", true);
  return true;
}

void ModeCredits::Enter() {
  GUIMode::Enter();
  scroll = kStartScroll;
  firstVisible = 0;
  const KeyValueList list("credits.txt");
  lines = BuildCreditsLines(list, HalfHeight());
}

void ModeCredits::Leave() {
  if (TextureManager::instance) TextureManager::instance->UnloadGroup();
  ClearLines();
}

void ModeCredits::Update() {
  GUIMode::Update();
  // For example, a 16 ms frame adds 0.08 * 16 = 1.28 units, so the roll from -100 reaches 0 after
  // 1250 ms.
  scroll += App::instance->frameMs * kUnitsPerMs;
}

void ModeCredits::Draw() {
  GUIMode::Draw();
  // A negative scroll is clamped to 0, so the logo and text stand still until the scroll passes
  // zero.
  const float s = scroll > 0 ? scroll : 0;
  if (firstVisible == 0) DrawLogo(s);
  DrawLines(s);
  App* app = App::instance;
  // The running fade-out is passed in, so CreditsFadeDue can tell that one has already started.
  if (CreditsFadeDue(firstVisible, static_cast<int>(lines.size()), app->fadeKind == FadeOut)) {
    app->StartFade(FadeOut);
  }
}

void ModeCredits::DrawLogo(float s) {
  Renderer* renderer = Renderer::instance;
  const Sprite* logo = GetRequiredSprite("game_logo");
  if (!renderer || !logo) return;
  const float w = logo->width, h = logo->height;
  const float uv[4] = {logo->u0, logo->v0, logo->u1, logo->v1};
  renderer->SetTexture(logo->texture);
  // The quad is centred on x = 0 and on the scroll value s; a 200-wide logo spans x from -100 to
  // 100.
  renderer->DrawQuad(Rect(-w / 2, s + h / 2, w / 2, s - h / 2), uv, kWhite);
}

void ModeCredits::DrawLines(float s) {
  // The returned firstVisible is stored so the next frame starts from it; once it leaves 0, Draw
  // stops drawing the logo.
  const CreditsView view = ViewCredits(lines, firstVisible, s, HalfHeight());
  firstVisible = view.firstVisible;
  FontManager* fonts = FontManager::instance;
  if (!fonts || view.drawn.empty()) return;
  fonts->SelectFont(kFont);
  fonts->BeginRichText();
  for (int i : view.drawn) {
    const CreditsLine& line = lines[size_t(i)];
    // Each line is centred by starting half its width left of x = 0.
    const float x = -fonts->GetTextWidth(line.text, line.size, false) / 2;
    fonts->DrawRichText(x, s - line.y, line.size, line.text, kWhite);
  }
  fonts->EndRichText();
}

int ModeCredits::OnInput(int event, int param) {
  const int id = GUIMode::OnInput(event, param);
  if (id != 0) {
    OnCommand(id);
    return id;
  }
  const bool leaveKey = event == InputKeyDown && (param == KeyEscape || param == KeyBack);
  if (leaveKey || TakeOwnPress(event) != PressKind::None) App::instance->StartFade(FadeOut);
  return 0;
}

void ModeCredits::OnFadeDone(FadeKind kind) {
  if (kind != FadeOut) return;
  App* app = App::instance;
  app->SetMode(ModeMenuInstance, true);
  app->StartFade(FadeIn);
}
