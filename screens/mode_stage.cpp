/*
 * Runs the stage select screen: a horizontal strip of panels. Panels 1 to kComingPanel are stages,
 * each built from a wall window, background, arc, picture, board, price and texts; every other
 * panel gets only the wall. Each control's origRect is its rest place with anchorStage in the
 * middle. movingControls follow a drag fully and backgroundControls follow at half the distance.
 * centredStage is the panel now in the middle. A press, drag and release (OnPress, OnDrag, Snap)
 * or an arrow (ScrollStages) changes it. Clicking the centred panel enters it or asks to buy it.
 * dialogBusy, set in Update while a box or the buy dialog is up, blocks scrolling and presses.
 */
#include "screens/mode_stage.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/app/app.h"
#include "engine/app/input.h"
#include "engine/data/format.h"
#include "engine/data/ini_file.h"
#include "engine/data/player_profiles.h"
#include "engine/data/string_table.h"
#include "engine/data/text_utils.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite_atlas.h"
#include "engine/render/texture_manager.h"
#include "game/world/level.h"
#include "gui/changers.h"
#include "gui/control_factory.h"
#include "gui/layout_faults.h"
#include "gui/endless_changers.h"
#include "gui/gui_button.h"
#include "gui/gui_particles.h"
#include "gui/gui_pic.h"
#include "gui/gui_scissor.h"
#include "gui/gui_text.h"
#include "gui/message_box.h"
#include "game/level/comic_numbers.h"
#include "screens/required_sprite.h"
#include "screens/screen_common.h"
#include "screens/screen_state.h"
#include "screens/stage_rules.h"
#include "screens/unlock_rules.h"

namespace {

// The arrow ids: kScrollFirst scrolls towards the first stage and kScrollLast towards the last.
constexpr int kScrollFirst = 3;
constexpr int kScrollLast = 4;
// A particles control, hidden on load and played after a purchase.
constexpr int kUnlockEffect = 7;
constexpr int kStatusBase = -100;  // the status text of panel i is -100 - i
constexpr int kPriceBase = -110;   // its price ribbon and text -110 - i

// Where the panel's controls stand, in units from the panel's centre.
constexpr float kBackLift = 32;
constexpr float kArcLift = 22;
constexpr float kPictureDrop = 24;
constexpr float kBoardBottom = -212;
constexpr float kPriceLift = -100;
constexpr float kTextHalfWidth = 128;
constexpr float kTextSide = 256;
constexpr float kNameBottom = -246;
constexpr float kPriceTextBottom = -146;
constexpr float kStatusBottom = -306;

// All scroll locks and press times read the App's frame time.
uint32_t Now() { return App::instance->lastTime; }

// "stage02", or "stagetbc" for the to-be-continued panel.
std::string PanelName(const char* prefix, int panel, const char* suffix = "") {
  // For example, panel 2 gives "stage02", and with the prefix "stg" and the suffix "_back" it
  // gives "stg02_back".
  return panel == kComingPanel ? Format("%stbc%s", prefix, suffix) : Format("%s%02d%s", prefix, panel, suffix);
}

// The panel a control belongs to, from its id.
int PanelOf(int id) {
  // Worked examples: -112 gives 2 (the price of panel 2), -102 gives 2 (its status) and -2 gives
  // 2. A positive id gives a negative panel, which never matches a stage.
  if (id <= kPriceBase) return kPriceBase - id;
  if (id <= kStatusBase) return kStatusBase - id;
  return -id;
}

GUIButton* MakePanelButton(int id, float x, float y, Sprite* sprite, bool enabled) {
  auto* b = new GUIButton(id, x, y, sprite->width, sprite->height, sprite);
  b->frames = 1;
  b->passive = true;  // the strip can be dragged across it
  b->enabled = enabled;
  return b;
}

GUIText* MakePanelText(int id, float off, float bottom, float size, const WString& text, bool wrap) {
  auto* t = new GUIText(id, off - kTextHalfWidth, bottom, kTextSide, kTextSide, 0, size);
  t->wrap = wrap;
  t->color = kWhite;
  t->SetText(text);
  return t;
}

void AddAlpha(GUIControl* c, float seconds, float to) {
  auto* fade = new AlphaChanger(ChangerTiming::ByDuration, seconds);
  // The fade starts from the control's current alpha, scaled from 0..255 to 0..1.
  fade->from = c->GetAlpha() / 255.0f;
  fade->to = to;
  c->AddChanger(fade);
}

}  // namespace

bool ModeStage::Load() {
  // A failed base load still reports success and builds nothing.
  if (!Mode::Load()) return true;
  nameSize = ScreenValue("fs_episode_name", 20);
  detailSize = ScreenValue("fs_episode_stars", 16);
  // A stage from a saved file outside 1..4 would place the strip off screen.
  StageNum = std::clamp<int32_t>(StageNum, 1, kStageCount);
  // The panels stand one wall width minus one apart, and the width is never negative.
  panelWidth = SpriteWidth(GetRequiredSprite("stg_wall")) - 1;
  if (panelWidth < 0) panelWidth = 0;
  // The panels are placed relative to StageNum, which is why the clamp above must come first.
  for (int panel = 0; panel <= kLastPanel; ++panel) BuildPanel(panel);
  LoadOverlay();
  controls.LoadLayout("ep_sel.ini", false);
  if (GUIControl* effect = controls.FindControlAs<GUIParticles>(kUnlockEffect)) effect->visible = false;
  // ReturnedFromComic stays as the story pages set it: they set it before
  // the switch that loads this screen.
  // The strip was built with StageNum in the middle: that is where it rests.
  anchorStage = centredStage = StageNum;
  dragging = pressed = false;
  lastScrollTime = pressTime = 0;
  return true;
}

void ModeStage::Release() {
  GUIMode::Release();
  // The groups only point into controls, which the base Release has just emptied.
  for (std::vector<GUIControl*>* group :
       {&movingControls, &arcControls, &pictureControls, &backgroundControls, &detailControls}) {
    group->clear();
  }
  completeDialog = marketLockedDialog = notEnoughDialog = nullptr;
  buyDialog = nullptr;
}

GUIControl* ModeStage::AddMoving(GUIControl* c) {
  controls.Add(c);
  movingControls.push_back(c);
  return c;
}

void ModeStage::BuildPanel(int panel) {
  const bool stage = panel >= 1 && panel <= kComingPanel;
  // For example, with StageNum 2, panel 4 and a panelWidth of 500, off is 1000.
  const float off = static_cast<float>(panel - StageNum) * panelWidth;
  const bool centred = panel == StageNum;
  const StagePanelState state = GetStagePanelState(ProgressToRead(), panel);
  const int id = -panel;
  Sprite* wall = GetRequiredSprite("stg_wall");
  const float wallW = SpriteWidth(wall), wallH = SpriteHeight(wall);
  const float halfW = Renderer::instance ? Renderer::instance->GetHalfWidth() : 512;

  // This scissor uses screen coordinates from the left edge and switches clipping on, 2 units
  // inside the wall on each side. The scissor added after the background switches it off, so only
  // the background is clipped. Example: with halfW 512, a wall 600 wide and off 0, the clip is x
  // 214 and width 596.
  AddMoving(new GUIScissor(id, halfW - wallW / 2 + off + 2, 0, wallW - 4, wallH, true));
  if (stage) {
    if (Sprite* back = GetRequiredSprite(PanelName("stg", panel, "_back"))) {
      // The background sits at half the offset, matching the half-distance moves in OnDrag and
      // CentreStripOn.
      const float x = off / 2 - back->width / 2, y = back->height / 2 + kBackLift;
      auto* pic = new GUIPic(id, x, y, back->width, -back->height, back);
      if (panel == kComingPanel) pic->color = kLockedColour;
      controls.Add(pic);
      backgroundControls.push_back(pic);
    }
  }
  AddMoving(new GUIScissor(id, 0, 0, 0, 0, false));
  // Stage panels show the window and every other panel shows the plain wall.
  if (Sprite* face = stage ? GetRequiredSprite("stg_window") : wall) {
    AddMoving(new GUIPic(id, off - wallW / 2, wallH / 2, wallW, -wallH, face));
  }
  if (!stage) return;

  if (Sprite* arcSprite = GetRequiredSprite("stg_arc_sel")) {
    GUIControl* arc = AddMoving(new GUIPic(id, off - arcSprite->width / 2, arcSprite->height / 2 + kArcLift,
                                           arcSprite->width, -arcSprite->height, arcSprite));
    // Only the centred panel's arc flickers; the arcs of the other panels are fully transparent.
    if (centred) {
      Flicker(arc);
    } else {
      arc->SetAlpha(0);
    }
    arcControls.push_back(arc);
  }
  Sprite* picture = GetRequiredSprite(PanelName("stg", panel));
  const float pictureH = SpriteHeight(picture);
  if (picture) {
    // The picture's y depends on its own height.
    const float x = off - picture->width / 2, y = -kPictureDrop - 0.1f * pictureH;
    GUIButton* b = MakePanelButton(id, x, y, picture, !state.locked);
    // Pictures off centre are shrunk to kSideScale.
    if (!centred) b->scale = kSideScale;
    if (panel == kComingPanel) b->color = kLockedColour;
    AddMoving(b);
    pictureControls.push_back(b);
  }
  if (Sprite* board = GetRequiredSprite("stg_pnl")) {
    GUIButton* b = MakePanelButton(id, off - board->width / 2, kBoardBottom, board, !state.locked);
    // The board, the price and the texts are visible only on the centred panel, through their
    // alpha.
    if (!centred) b->SetAlpha(0);
    detailControls.push_back(AddMoving(b));
  }
  if (Sprite* ribbon = GetRequiredSprite("stg_cost")) {
    // The ribbon has the price id, so RefreshLocks can find it. It is hidden once the stage is
    // bought.
    GUIButton* b = MakePanelButton(kPriceBase - panel, off - ribbon->width / 2, ribbon->height + kPriceLift, ribbon,
                                   !state.locked);
    if (!centred) b->SetAlpha(0);
    b->visible = !state.bought;
    detailControls.push_back(AddMoving(b));
  }
  if (panel >= 2) {
    if (Sprite* lock = GetRequiredSprite("stglock")) {
      // Worked example: with a picture 400 high and a lock 100 high, y is 92 + 30 - 24 = 98.
      const float y = 0.23f * pictureH - (lock->height - 0.4f * pictureH) / 2 - kPictureDrop;
      auto* b = new GUIButton(id, off - lock->width / 2, y, lock->width, lock->height, lock);
      b->frames = 1;
      b->enabled = !state.locked;
      // At build time only the coming panel shows its lock. RefreshLocks then sets the locks of
      // stages 2 to kStageCount from their state.
      b->visible = panel == kComingPanel;
      AddMoving(b);
    }
  }
  BuildPanelTexts(panel, off, centred, state.locked, state.bought);
}

void ModeStage::BuildPanelTexts(int panel, float off, bool centred, bool locked, bool bought) {
  const WString name = GameText(Widen(PanelName("stage", panel)));
  GUIText* title = MakePanelText(-panel, off, kNameBottom, nameSize, name, true);
  GUIText* price = MakePanelText(kPriceBase - panel, off, kPriceTextBottom, detailSize,
                                 FormatW(GameText(u"buy_episode"), StagePrice(panel)), false);
  price->visible = !bought;
  // RefreshCrystals, run on every Enter, rewrites the status text of panels 1 to kStageCount.
  const WString status = locked ? GameText(u"check_later") : FormatW(GameText(u"stars_received"), 0, 30);
  GUIText* received = MakePanelText(kStatusBase - panel, off, kStatusBottom, detailSize, status, false);
  for (GUIText* t : {title, price, received}) {
    if (!centred) t->SetAlpha(0);
    detailControls.push_back(AddMoving(t));
  }
}

// The file places its controls for stage 1 in the middle.
void ModeStage::LoadOverlay() {
  IniFile ini("ep_sel_ov.ini");
  // Worked example: with StageNum 3 and a panelWidth of 500, the overlay moves by -1000.
  const Point shift{-static_cast<float>(StageNum - 1) * panelWidth, 0};
  for (int i = 0; i < ini.GetSectionCount(); ++i) {
    ini.SetSection(i);
    GUIControl* c = CreateGUIControl(ini, nullptr);
    if (!c) continue;
    // Faults are reported only for sections that produced a control.
    ReportLayoutFaults(ini, "ep_sel_ov.ini");
    c->Move(shift);
    AddMoving(c);
  }
}

void ModeStage::Flicker(GUIControl* arc, float from) {
  // An endless alpha changer starting at from, aiming at 1, with amplitude 0.4.
  auto* flicker = new AlphaInfChanger(ChangerTiming::BySpeed, 1.0f);
  flicker->amplitude = 0.4f;
  flicker->from = from;
  flicker->target = 1;
  arc->AddChanger(flicker);
}

void ModeStage::Enter() {
  GUIMode::Enter();
  if (App::instance->quit) return;
  dialogBusy = dragging = pressed = false;
  // Progress is saved only when the repair changed a flag.
  if (ProgressRecord* progress = PlayerProgress(); progress && RepairStageFlags(*progress)) SaveProgress();
  // After a stage's closing story page the strip scrolls on from that stage,
  // wherever the player had left it.
  if (ReturnedFromComic) CentreStripOn(StageNum);
  // Every strip control drops its changers and jumps to origRect, which CentreStripOn may just
  // have moved.
  PlaceStrip();
  RefreshCrystals();
  ShowProgressLabels(controls);
  RefreshLocks();
}

void ModeStage::PlaceStrip() {
  for (std::vector<GUIControl*>* group : {&movingControls, &backgroundControls}) {
    for (GUIControl* c : *group) {
      c->ClearChangers();
      c->SetRect(c->origRect);
    }
  }
  for (GUIControl* arc : arcControls) {
    if (BelongsToCentre(arc)) {
      Flicker(arc);
    } else {
      arc->SetAlpha(0);
    }
  }
  for (GUIControl* picture : pictureControls) picture->scale = BelongsToCentre(picture) ? 1.0f : kSideScale;
}

void ModeStage::RefreshCrystals() {
  for (int s = 1; s <= kStageCount; ++s) {
    const StageCrystalValues values = GetStageCrystalValues(s);
    if (GUIText* status = controls.FindControlAs<GUIText>(kStatusBase - s)) {
      const int32_t received = CrystalsReceived(ProgressToRead(), s, values);
      status->SetText(FormatW(GameText(u"crystals_received"), received, CrystalsPossible(values)));
    }
  }
}

bool ModeStage::BelongsToCentre(const GUIControl* c) const { return PanelOf(c->id) == centredStage; }

void ModeStage::RefreshLocks() {
  const Sprite* lock = SpriteAtlas::instance ? SpriteAtlas::instance->GetSprite("stglock") : nullptr;
  const Sprite* window = SpriteAtlas::instance ? SpriteAtlas::instance->GetSprite("stg_window") : nullptr;
  const Sprite* arc = SpriteAtlas::instance ? SpriteAtlas::instance->GetSprite("stg_arc_sel") : nullptr;
  for (int s = 2; s <= kStageCount; ++s) {
    const StagePanelState state = GetStagePanelState(ProgressToRead(), s);
    const uint32_t colour = state.locked ? kLockedColour : kWhite;
    for (GUIControl* c : movingControls) {
      if (PanelOf(c->id) != s) continue;
      // Only buttons can be enabled, and only on unlocked panels.
      c->enabled = c->type == GUIControlType::Button && !state.locked;
      // On a locked panel the lock shows and everything else is tinted kLockedColour, except the
      // window and the arc, which keep their colour.
      if (c->sprite && c->sprite == lock) {
        c->visible = state.locked;
      } else if (!(c->sprite && (c->sprite == window || c->sprite == arc))) {
        c->color = colour;
      }
    }
    for (GUIControl* back : backgroundControls) {
      if (PanelOf(back->id) == s) back->color = colour;
    }
    for (GUIControl* c : detailControls) {
      if (c->id == kPriceBase - s) c->visible = !state.bought;
    }
  }
  // The detail alphas jump to the centred state here, with no fade.
  for (GUIControl* c : detailControls) c->SetAlpha(BelongsToCentre(c) ? 255 : 0);
}

void ModeStage::Draw() {
  if (Renderer::instance) Renderer::instance->DrawScreenFrame();
  GUIMode::Draw();
}

bool ModeStage::PollBox(GUIOkDialog* box) {
  // This returns true for as long as the box is shown, including the frame on which a result
  // closes it, so Update stops before the buy dialog.
  if (!box || !box->visible) return false;
  if (box->result != 0) {
    box->Show(false);
    PlayClick();
  }
  return true;
}

void ModeStage::Update() {
  GUIMode::Update();
  // dialogBusy stays true on every early return below, and drops only when no box or buy dialog is
  // up.
  dialogBusy = true;
  if (PollBox(completeDialog) || PollBox(marketLockedDialog) || PollBox(notEnoughDialog)) return;
  if (buyDialog) {
    PollPurchase();
    return;
  }
  dialogBusy = false;
}

void ModeStage::PollPurchase() {
  const int answer = buyDialog->result;
  // A result of 0 means the question is still unanswered.
  if (answer == 0) return;
  PlayClick();
  // The buy dialog is removed rather than hidden. AskPurchase makes a new one for each question.
  controls.Remove(buyDialog);
  controls.ResetAll();
  buyDialog = nullptr;
  // Only a result of 1 buys the stage; any other result cancels.
  if (answer != 1) return;
  ProgressRecord* progress = PlayerProgress();
  // The purchase is for the centred stage at its price. Success saves the progress and plays the
  // unlock effect; failure shows the not-enough-crystals box.
  if (progress && BuyStage(*progress, centredStage, StagePrice(centredStage))) {
    SaveProgress();
    PlayUnlockAnimation();
  } else {
    ShowMessageBox(controls, notEnoughDialog, GameText(u"not_enough_crystals"));
  }
}

void ModeStage::AskPurchase(int stage) {
  const WString name = GameText(Widen(PanelName("stage", stage)));
  buyDialog = GUIYesNoDialog::Create(FormatW(GameText(u"buy_confirm"), name, StagePrice(stage)));
  controls.Add(buyDialog);
  ShowOnTop(controls, buyDialog);
}

void ModeStage::OpenBeside(Mode* target) {
  PlayClick();
  if (!IsMarketUnlocked()) {
    ShowMessageBox(controls, marketLockedDialog, GameText(u"market_locked"));
    return;
  }
  // The target returns to this screen. A locked market stops here with a message.
  target->next = this;
  LeaveFor(this, target);
}

void ModeStage::OnCommand(int id) {
  switch (id) {
    case kBack:
      PlayClick();
      LeaveFor(this, ModeMenuInstance);
      return;
    case kScrollFirst:
    case kScrollLast:
      // The arrows do nothing while a dialog is busy or before the scroll lock has passed.
      if (dialogBusy || !ScrollLockPassed(Now(), lastScrollTime)) return;
      anchorStage = centredStage;
      ScrollStages(id == kScrollFirst);
      return;
    case kCastleCommand:
      OpenBeside(ModeCastleInstance);
      return;
    case kMarketCommand:
      OpenBeside(ModeMarketInstance);
      return;
    default:
      break;
  }
  // Negative ids belong to panel controls; non-negative ids without a case above are ignored.
  if (id >= 0) return;
  const int panel = PanelOf(id);
  // Only the centred panel answers, and not right after a scroll.
  if (panel != centredStage || !ScrollLockPassed(Now(), lastScrollTime)) return;
  PlayClick();
  StageNum = panel;
  // Stages 2 to kStageCount that are not bought ask for a purchase first. Panel 1 and every other
  // panel go straight to EnterStage.
  if (panel >= 2 && panel <= kStageCount && !GetStagePanelState(ProgressToRead(), panel).bought) {
    AskPurchase(panel);
  } else {
    EnterStage();
  }
}

void ModeStage::EnterStage() {
  ProgressRecord* progress = PlayerProgress();
  if (!progress) return;
  // lastStage is saved only when it changes.
  if (progress->lastStage != StageNum) {
    progress->lastStage = StageNum;
    SaveProgress();
  }
  // Each stage has its own started bit. Stage 1 uses ProgressStageStarted itself, and stage 3 uses
  // it shifted by 2.
  const uint32_t started = ProgressStageStarted << (StageNum - 1);
  if (progress->flags & started) {
    LeaveFor(this, ModeMapInstance);
    return;
  }
  progress->flags |= started;
  SaveProgress();
  // On a first entry the flag is saved, then the stage's intro comic plays and leads on to the
  // map.
  ComicNumber = StageIntroComic(StageNum);
  ModeComicsInstance->next = ModeMapInstance;
  LeaveFor(this, ModeComicsInstance);
}

void ModeStage::PlayUnlockAnimation() {
  // Enter rebuilds the view, so the bought stage shows as unlocked before the effect plays.
  Enter();
  auto* effect = controls.FindControlAs<GUIParticles>(kUnlockEffect);
  if (!effect) return;
  effect->ClearChangers();
  effect->visible = true;
  effect->Restart();
  // The effect holds full alpha for kUnlockEffectSeconds, marked blocking, ahead of the changer
  // that hides it again.
  auto* hold = new AlphaChanger(ChangerTiming::ByDuration, kUnlockEffectSeconds);
  hold->from = hold->to = 1;
  hold->blocking = true;
  effect->AddChanger(hold);
  effect->AddChanger(new VisibleChanger(ChangerTiming::BySpeed, 0));
}

void ModeStage::OnFadeDone(FadeKind kind) {
  App* app = App::instance;
  if (kind == FadeOut) {
    if (TextureManager::instance) TextureManager::instance->UnloadGroup();
    app->SetMode(next, true);
    app->StartFade(FadeIn);
    return;
  }
  // The flag is cleared first, so this runs only once after a closing comic.
  if (kind != FadeIn || !ReturnedFromComic) return;
  ReturnedFromComic = false;
  // If the stage is not the last one, the strip scrolls one panel on. For example, after stage 2's
  // comic, Enter has centred 2 and this scroll moves to 3.
  if (StageNum < kStageCount) {
    OnCommand(kScrollLast);
    return;
  }
  ProgressRecord* progress = PlayerProgress();
  // After the last stage the completion message is shown once per profile, and its flag is saved.
  if (!progress || (progress->flags & ProgressCompleteShown)) return;
  progress->flags |= ProgressCompleteShown;
  SaveProgress();
  ShowMessageBox(controls, completeDialog, GameText(u"complete_message"));
}

int ModeStage::OnInput(int event, int param) {
  if (EscapeTopmostDialog(controls, event, param)) return 0;
  // While no drag runs, the controls see the input first, and a command cancels any press.
  if (!dragging) {
    const int id = GUIMode::OnInput(event, param);
    if (id != 0) {
      OnCommand(id);
      dragging = pressed = false;
      return id;
    }
    // A press over a button is the button's, not the strip's; keys and typing
    // still reach the screen wherever the pointer rests.
    const bool keyboard = event == InputChar || event == InputKeyDown || event == InputKeyUp;
    if (!keyboard && controls.HasInteractiveHover()) return 0;
  }
  // While the completion box is shown, the strip ignores all input.
  if (completeDialog && completeDialog->visible) return 0;
  switch (event) {
    case InputChar:
      // The word toggles UnlockAll, and Enter redraws the locks and prices to match.
      if (CheatWordTyped(kUnlockWord)) {
        UnlockAll = !UnlockAll;
        Enter();
      }
      break;
    case InputKeyDown:
      if (param == KeyEscape || param == KeyBack) OnCommand(kBack);
      break;
    case InputLButtonDown:
    case InputLButtonDblClk:
      // The strip takes the press only when TakeOwnPress reports a press kind.
      if (TakeOwnPress(event) != PressKind::None) OnPress();
      break;
    case InputMouseMove:
      OnDrag();
      break;
    case InputLButtonUp: {
      const bool plainClick = pressed && !dragging;
      pressed = false;
      if (dragging) {
        dragging = false;
        Snap();
      } else if (plainClick) {
        // The press stopped the arc's flicker; it goes on from where it stood.
        for (GUIControl* arc : arcControls) {
          if (BelongsToCentre(arc)) Flicker(arc, arc->GetAlpha() / 255.0f);
        }
      }
      break;
    }
    default:
      break;
  }
  return 0;
}

void ModeStage::OnPress() {
  // A picture with changers means a snap is still running; presses during a snap, or while a
  // dialog is up, are ignored.
  const bool snapping = !pictureControls.empty() && !pictureControls.front()->changers.empty();
  if (snapping || dialogBusy) return;
  const App* app = App::instance;
  anchorStage = centredStage;
  dragging = false;
  pressed = true;
  pressX = app->mouseX;
  pressY = app->mouseY;
  pressTime = Now();
  for (GUIControl* c : movingControls) c->ClearChangers();  // the strip stops where it is
  for (GUIControl* c : backgroundControls) c->ClearChangers();
}

void ModeStage::OnDrag() {
  if (!pressed) return;
  if (dialogBusy) {
    // A dialog appearing mid-press cancels the press and the drag.
    pressed = dragging = false;
    return;
  }
  float dx = pressX - App::instance->mouseX;
  // Once IsStageDrag says yes, dragging stays set until the release.
  if (IsStageDrag(Now() - pressTime, dx)) dragging = true;
  // A non-zero scroll moves one panel, with a negative value moving towards the first. The fake
  // release sent by ScrollStages ends this drag.
  if (const int scroll = StageDragScroll(dx, anchorStage)) {
    ScrollStages(scroll < 0);
    return;
  }
  if (!dragging) return;
  // The pull is clamped relative to anchorStage. The moving controls shift by dx and the
  // backgrounds by half of it.
  dx = ClampStagePull(dx, anchorStage);
  for (GUIControl* c : movingControls) {
    Rect r = c->origRect;
    r.Offset(Point{-dx, 0});
    c->SetRect(r);
  }
  for (GUIControl* c : backgroundControls) {
    Rect r = c->origRect;
    r.Offset(Point{-dx / 2, 0});
    c->SetRect(r);
  }
}

void ModeStage::ScrollStages(bool towardsFirst) {
  // Scrolling towards the first stage stops at panel 1, and towards the last at kComingPanel.
  const bool fits = towardsFirst ? centredStage >= 2 : centredStage < kComingPanel;
  if (fits && ScrollLockPassed(Now(), lastScrollTime)) {
    centredStage += towardsFirst ? -1 : 1;
    lastScrollTime = Now();
  }
  // A fake release with a drag set sends the input through Snap, so an arrow click slides the
  // strip just as a drag does.
  dragging = pressed = true;
  OnInput(InputLButtonUp, 1);
  controls.ResetAll();
}

// The strip's places at rest are those of anchorStage in the middle.
void ModeStage::CentreStripOn(int32_t stage) {
  // Worked example: with anchorStage 2, stage 3 and a panelWidth of 500, the moving controls shift
  // by -500 and the backgrounds by -250.
  const float shift = static_cast<float>(anchorStage - stage) * panelWidth;
  for (GUIControl* c : movingControls) c->origRect.Offset(Point{shift, 0});
  for (GUIControl* c : backgroundControls) c->origRect.Offset(Point{shift / 2, 0});
  anchorStage = centredStage = stage;
}

void ModeStage::Snap() {
  // With no change of panel, the scroll lock restarts and the strip slides back to its old rest.
  if (centredStage == anchorStage) {
    lastScrollTime = Now();
  } else {
    CentreStripOn(centredStage);
  }
  for (std::vector<GUIControl*>* group : {&movingControls, &backgroundControls}) {
    for (GUIControl* c : *group) {
      c->ClearChangers();
      // Each control slides from where it stands to origRect over kSnapSeconds.
      auto* slide = new RectChanger(ChangerTiming::ByDuration, kSnapSeconds);
      slide->SetRects(c->rect, c->origRect);
      slide->easing = EaseSqrtSwingThird;
      c->AddChanger(slide);
    }
  }
  for (GUIControl* arc : arcControls) {
    const bool centred = BelongsToCentre(arc);
    // Arcs fade to 1 on the centred panel and to 0 elsewhere, and the centred arc also flickers
    // again.
    AddAlpha(arc, kArcSeconds, centred ? 1.0f : 0.0f);
    if (centred) Flicker(arc);
  }
  for (GUIControl* picture : pictureControls) {
    // Pictures scale to 1 on the centred panel and to kSideScale elsewhere.
    auto* grow = new ScaleChanger(ChangerTiming::ByDuration, kPictureSeconds);
    grow->from = picture->scale;
    grow->to = BelongsToCentre(picture) ? 1.0f : kSideScale;
    picture->AddChanger(grow);
  }
  for (GUIControl* c : detailControls) AddAlpha(c, kDetailSeconds, BelongsToCentre(c) ? 1.0f : 0.0f);
  // The release went to the drag, not to the controls: the button the drag
  // began on must not take the next press as its own.
  controls.ResetAll();
}
