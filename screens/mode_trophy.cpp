/*
 * Runs the scrolling achievements column. Load gives each row four controls (panel, picture, name,
 * text), added both to the layout and to rowControls, and Enter recolours and retexts them from
 * the player's earned bits. A press starts a drag that shifts every row control by the mouse's
 * motion, damped past either end. The release, or a wheel step handled as an instant release, asks
 * TrophyRelease for a stop from the two offsets and the scaled fling, then gives each control a
 * RectChanger toward it. Fading out returns to the main menu.
 */
#include "screens/mode_trophy.h"

#include <cmath>

#include "engine/app/app.h"
#include "engine/app/input.h"
#include "engine/data/format.h"
#include "engine/data/player_profiles.h"
#include "engine/data/string_table.h"
#include "engine/render/renderer.h"
#include "engine/render/texture_manager.h"
#include "gui/changers.h"
#include "gui/gui_hint.h"
#include "gui/gui_pic.h"
#include "gui/gui_text.h"
#include "screens/fling_rules.h"
#include "screens/screen_common.h"
#include "screens/screen_state.h"

namespace {

// Command id of the button that gives every row its own picture; row controls use 100, 200 and 300
// plus the row as ids, and the panel has id 0.
constexpr int kShowAll = 3;
constexpr int kFirstText = 100;
constexpr int kFirstRowPicture = 200;
constexpr int kFirstName = 300;

constexpr float kRowStep = 100.0f;
constexpr uint32_t kGold = 0xFFFFD800;
constexpr uint32_t kGrey = 0xFFB5B5B5;
constexpr float kColumnFlingDecay = 0.85f;
constexpr float kColumnFlingFactor = 8.0f;
constexpr float kDamping = 0.75f;
constexpr float kWheelToFling = 0.025f;  // one notch of 120 becomes 24 units
constexpr float kBottomMargin = 64.0f;

void ShiftRect(GUIControl* c, float dy) {
  Rect r = c->rect;
  r.Offset(Point{0, dy});
  c->SetRect(r);
}

}  // namespace

bool ModeTrophy::Load() {
  if (!GUIMode::Load()) return true;
  controls.LoadLayout("achiv.ini", true);
  rowControls.clear();
  const float nameSize = ScreenValue("fs_achiv_name", 16);
  const float textSize = ScreenValue("fs_achiv_desc", 12);
  // Each row stands kRowStep lower than the one before: row 2 puts its panel at y 254 - 200 = 54.
  for (int row = 0; row < kAchievements; ++row) AddRow(row, nameSize, textSize);
  return true;
}

void ModeTrophy::Release() {
  GUIMode::Release();
  // Emptied along with the layout's controls, so Shift and the offsets never use controls from a
  // released layout.
  rowControls.clear();
}

void ModeTrophy::AddRow(int row, float nameSize, float textSize) {
  const float step = kRowStep * static_cast<float>(row);
  // The panel is a hint with no text: hints stay hidden until a text is set,
  // and the empty one shows the frame for good.
  auto* panel = new GUIHint(0, -340, 254 - step, 680, 100, 0, 10, 0x00000000, FindScreenSprite("ach_panel"));
  panel->SetText(u"");
  // Every row starts with the neutral picture; Enter swaps in the earned one.
  auto* picture = new GUIPic(kFirstRowPicture + row, -322, 336 - step, 64, -64, FindScreenSprite("ach_00"));
  auto* name = new GUIText(kFirstName + row, -240, 288 - step, 480, 64, 0, nameSize);
  name->SetAlign(0);
  name->color = kWhite;
  // Text keys count from 1, so row 0 reads "ach_01_name".
  name->SetText(GameText(FormatW(u"ach_%02d_name", row + 1)));
  auto* text = new GUIText(kFirstText + row, -240, 256 - step, 560, 64, 1, textSize);
  text->wrap = true;
  text->SetAlign(0);
  text->color = kWhite;
  for (GUIControl* c : {static_cast<GUIControl*>(panel), static_cast<GUIControl*>(picture), static_cast<GUIControl*>(name),
                        static_cast<GUIControl*>(text)}) {
    controls.Add(c);
    rowControls.push_back(c);
  }
}

void ModeTrophy::Enter() {
  GUIMode::Enter();
  if (TheApp().quit) return;
  dragging = false;
  SettleColumn();
  const ProgressRecord* progress = PlayerProgress();
  // With no progress record, nothing counts as earned.
  const uint32_t earnedBits = progress ? progress->achievements : 0;
  for (int a = 1; a <= kAchievements; ++a) {
    // Achievement a is bit a - 1: with bits 0b101, achievements 1 and 3 are earned.
    const bool earned = (earnedBits >> (a - 1) & 1u) != 0;
    if (GUIControl* picture = controls.FindControl(kFirstRowPicture + a - 1))
      picture->SetSprite(FindScreenSprite(earned ? Format("ach_%02d", a) : std::string("ach_00")));
    if (GUIControl* name = controls.FindControl(kFirstName + a - 1)) name->color = earned ? kGold : kGrey;
    if (GUIText* text = controls.FindControlAs<GUIText>(kFirstText + a - 1)) {
      text->color = earned ? kWhite : kGrey;
      text->SetText(GameText(FormatW(u"ach_%02d_%s", a, earned ? u"earn" : u"desc")));
    }
  }
}

void ModeTrophy::Leave() {
  if (TextureManager::instance) TextureManager::instance->UnloadGroup();
}

void ModeTrophy::OnFadeDone(FadeKind kind) {
  if (kind != FadeOut) return;
  TheApp().SetMode(ModeMenuInstance, true);
  TheApp().StartFade(FadeIn);
}

void ModeTrophy::Update() {
  GUIMode::Update();
  // The fling fades each frame of a drag, so mostly recent motion counts at release: 10 units of
  // motion followed by 10 still frames leave about 2 (0.85^10 ≈ 0.2).
  if (dragging) fling *= kColumnFlingDecay;
}

void ModeTrophy::OnCommand(int id) {
  if (id == kBack) {
    PlayClick();
    TheApp().StartFade(FadeOut);
  } else if (id == kShowAll) {
    PlayClick();
    ShowEveryPicture();
  }
}

void ModeTrophy::ShowEveryPicture() {
  for (int a = 1; a <= kAchievements; ++a)
    if (GUIControl* picture = controls.FindControl(kFirstRowPicture + a - 1)) picture->SetSprite(FindScreenSprite(Format("ach_%02d", a)));
}

int ModeTrophy::OnInput(int event, int param) {
  const int id = controls.HandleInput(event, param);
  if (id != 0) {
    // A control that takes the input ends any drag before its command runs.
    dragging = false;
    OnCommand(id);
    return id;
  }
  switch (event) {
    case InputKeyDown:
      if (param == KeyEscape || param == KeyBack) OnCommand(kBack);
      break;
    case InputLButtonDown:
    case InputLButtonDblClk:
      // A press on a button waits for its release: moving off and back
      // before letting go must not scroll the column under it.
      if (controls.captured || TakeOwnPress(event) == PressKind::None) break;
      dragging = true;
      fling = 0;
      lastY = TheApp().mouseY;
      // Stops any slide still running, so the drag starts from where the rows stand now.
      for (GUIControl* c : rowControls) c->ClearChangers();
      break;
    case InputMouseMove:
      if (dragging) Drag();
      break;
    case InputLButtonUp:
      if (dragging) LetGo();
      break;
    case InputMouseWheel:
      dragging = true;
      fling = static_cast<float>(param) * kWheelToFling;
      // The release runs LetGo at once with the wheel's fling.
      OnInput(InputLButtonUp, 0);
      break;
    default: break;
  }
  return 0;
}

float ModeTrophy::TopOffset() const {
  const GUIControl* first = rowControls.front();
  // The column moves as one, so the first row's panel gives the shift of every row control.
  return first->rect.y0 - first->origRect.y0;
}

float ModeTrophy::BottomOffset() const {
  const float halfH = Renderer::instance ? Renderer::instance->GetHalfHeight() : 0;
  // The last row control is the last row's text.
  return halfH + rowControls.back()->origRect.y0 + TopOffset() - kBottomMargin;
}

void ModeTrophy::Drag() {
  const float mouseY = TheApp().mouseY;
  float d = lastY - mouseY;
  // The fling sums the raw motion, while the rows move by the damped amount.
  fling += d;
  if (TopOffset() < 0 || BottomOffset() > 0) d = DampPastEnd(d, kDamping);
  Shift(d);
  lastY = mouseY;
}

void ModeTrophy::Shift(float dy) {
  for (GUIControl* c : rowControls) ShiftRect(c, -dy);
}

void ModeTrophy::SettleColumn() {
  for (GUIControl* c : rowControls) c->ClearChangers();
  fling = 0;
  // TopOffset reads front(), so an empty column stops here.
  if (rowControls.empty()) return;
  // Without a fling, the release rules say only how far back within the ends.
  Shift(TrophyRelease(TopOffset(), BottomOffset(), 0).shift);
}

void ModeTrophy::LetGo() {
  dragging = false;
  const FlingStop stop = TrophyRelease(TopOffset(), BottomOffset(), kColumnFlingFactor * fling);
  fling = stop.shift;
  if (!stop.Moves()) return;
  // One millisecond per unit: a shift of 300 slides in 0.3 s.
  const float seconds = 0.001f * std::fabs(stop.shift);
  for (GUIControl* c : rowControls) {
    c->ClearChangers();
    auto* slide = new RectChanger(ChangerTiming::ByDuration, seconds);
    Rect to = c->rect;
    // Every control gets the same offset, so the rows stay aligned during the slide.
    to.Offset(Point{0, -stop.shift});
    slide->SetRects(c->rect, to);
    slide->easing = stop.easing;
    c->AddChanger(slide);
  }
}
