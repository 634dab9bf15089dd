// How the in-game screen talks to the player besides its dialogs: scripted
// messages in a corner and character dialogs with a speaker's figure, both
// chained through the level's objects; the hint pop-up beside objects and
// bonus buttons; and the start overlay that waits for the first click.
#include "engine/data/format.h"
#include "engine/data/value_table.h"
#include "engine/render/renderer.h"
#include "game/level/controller_services.h"
#include "game/level/game_logic.h"
#include "game/level/hud_geometry.h"
#include "game/level/hud_helpers.h"
#include "game/level/mode_game.h"
#include "game/world/game_data.h"
#include "game/world/game_random.h"
#include "game/world/level.h"
#include "game/world/object_box.h"
#include "gui/changers.h"
#include "gui/endless_changers.h"
#include "gui/gui_button.h"
#include "gui/gui_hint.h"
#include "gui/gui_pic.h"
#include "gui/gui_text.h"

namespace {

// The speaker's sprite of that kind ("_head", "_figure"), or null; a picture
// id without a record keeps the control's old sprite.
void SetSpeakerSprite(GUIPic* pic, int32_t picture, const char* suffix) {
  const DialogPicRecord* record = FindDialogPicRecord(picture);
  if (!record) return;
  if (Sprite* s = FindSprite(record->picture + suffix)) pic->SetSprite(s);
}

// A rect of the sprite's size with its upper-left corner at (x, top), drawn
// mirrored (x0 > x1) when asked.
Rect PlacedRect(const GUIPic* pic, float x, float top, bool mirrored) {
  const Point size = SpriteSize(pic->sprite);
  return mirrored ? Rect(x + size.x, top, x, top - size.y) : Rect(x, top, x + size.x, top - size.y);
}

// Keeps the size and orientation, moves the centre to c.
void MoveCentreTo(GUIControl* c, const Point& centre) {
  const Point now = c->rect.GetCenter();
  Rect r = c->rect;
  r.Offset(Point{centre.x - now.x, centre.y - now.y});
  c->SetRect(r);
}

}  // namespace

void PlayRandomSound(const char* pattern, int32_t count) {
  PlaySoundIfAny(Format(pattern, GameRandom::Next() % count + 1).c_str());
}

// ---- Messages ----

void ModeGame::ShowMessage(const DialogRecord& record) {
  const DialogRecord r = record;  // the member may be the argument
  const bool character = r.placement >= 4;
  if (character && message.text == -1 && LevelInstance.GameState != GameStateRestored) {
    // The first character dialog of a level that introduces a bonus is not
    // shown again on a replay.
    message.text = 0;
    const int32_t here = StageNum * 100 + LevelNum;
    for (int i = 0; i < kBonusCount; ++i) {
      if (BonusLevels[i] != here) continue;
      if (IsBonusAvailable(i) == 1) return;
      break;
    }
  }
  message = r;
  Hide(messageArrow);
  if (character || r.text == 0) {
    if (messageFrame) messageFrame->StartFadeOut();
    Hide(messageHeadFrame);
    Hide(messagePortrait);
    if (r.text == 0) {
      if (LevelObject* next = LevelInstance.FindObject(r.next)) next->TriggerDialog(4);
      return;
    }
    Hide(messageFrame);
  }
  ++messagesShown_;
  PlaySoundIfAny("message_show");
  const WString text = GameText(FormatW(u"dialog_%03d", r.text));
  if (character) {
    ShowCharacterDialog(r, text);
  } else {
    ShowPlainMessage(r, text);
  }
}

void ModeGame::ShowPlainMessage(const DialogRecord& r, const WString& text) {
  closeDelayMs = static_cast<float>(r.seconds) * 1000;
  const bool top = r.placement == 0 || r.placement == 1;
  const bool left = r.placement == 0 || r.placement == 2;
  const float y = top ? HudFloat("if_gm_msg_top", 220) : HudFloat("if_gm_msg_bottom", -320);
  const float x = left ? HudFloat("if_gm_msg_left", -350) : HudFloat("if_gm_msg_right", -250);
  const float w = HudFloat("if_gm_msg_width", 632);
  float h = HudFloat("if_gm_msg_height", 100);
  if (messageFrame) {
    messageFrame->visible = true;
    messageFrame->ShowAt(x, y, w, h, text, -1, 44);
    if (messageFrame->GetTextHeight() > 60) {
      h += 18;
      messageFrame->SetRect(Rect(x, y - 6, x + w, y + h));
    }
  }
  const float side = left ? x - 38 : x + w + 38;
  if (messageHeadFrame) {
    messageHeadFrame->visible = true;
    MoveCentreTo(messageHeadFrame, Point{side, y + h / 2 - 6});
  }
  if (messagePortrait) {
    SetSpeakerSprite(messagePortrait, r.picture, "_head");
    const Point size = SpriteSize(messagePortrait->sprite);
    const float cy = y + h / 2 + 32;
    messagePortrait->SetRect(PlacedRect(messagePortrait, side - size.x / 2, cy + size.y / 2, !left));
    messagePortrait->visible = true;
  }
  const LevelObject* target = LevelInstance.FindObject(r.target);
  if (target && messageArrow) {
    messageArrow->visible = true;
    const Point c = target->Centre();
    MoveCentreTo(messageArrow, Point{c.x + 50, c.y + 50});
    messageArrow->ClearChangers();
    messageArrow->AddChanger(new PosInfChanger(Point{-15, -15}, 2.5f));
  }
}

void ModeGame::ShowCharacterDialog(const DialogRecord& r, const WString& text) {
  const bool left = r.placement == 4;
  if (hintPopup) {
    hintPopup->visible = false;
    hintPopup->fadeTimer = 0;
  }
  if (messageDim) {
    controls.EndCapture();  // a bonus button held under the dim does not act
    controls.BringToTop(messageDim);
    messageDim->visible = true;
  }
  bubbleLock.Restart();
  const float halfH = HalfScreenHeight();
  const float y = HudFloat("if_gm_dialog_y", -340);
  const float x = left ? HudFloat("if_gm_dialog_left", -300) : HudFloat("if_gm_dialog_right", -400);
  const float w = HudFloat("if_gm_dialog_width", 700);
  const float h = HudFloat("if_gm_dialog_height", 150);
  if (dialogFigure) {
    SetSpeakerSprite(dialogFigure, r.picture, "_figure");
    // Standing on the lower edge of the screen, beside the bubble.
    const float fh = SpriteSize(dialogFigure->sprite).y;
    const Rect place = PlacedRect(dialogFigure, left ? x - w / 2 : x + w - 75, fh - halfH, !left);
    const bool wasShown = dialogFigure->visible;
    dialogFigure->ClearChangers();
    dialogFigure->SetRect(place);
    if (!wasShown) {
      // A new dialog: the figure slides in from beside its place.
      Rect from = place;
      from.Offset(Point{left ? -w / 2 : w / 2, 0});
      auto* slide = new RectChanger(ChangerTiming::ByDuration, 0.5f);
      slide->SetRects(from, place);
      dialogFigure->AddChanger(slide);
    }
    dialogFigure->visible = true;
  }
  if (dialogBubble) {
    dialogBubble->visible = true;
    // Two line breaks leave room for the continue button.
    dialogBubble->ShowAt(x, y, w, h, text + u"\\\\", -1, 16);
  }
  if (dialogTail) {
    dialogTail->visible = true;
    dialogTail->SetRect(PlacedRect(dialogTail, left ? x - 35 : x + w - 19, y + h - 4, !left));
  }
  if (dialogButton) {
    dialogButton->visible = true;
    dialogButton->SetCaption(GameText(u"continue"));
    const Point size = dialogButton->rect.GetSize();
    const float bx = x + (w - size.x) / 2;
    dialogButton->SetRect(Rect(bx, y - 21, bx + size.x, y - 21 + size.y));
  }
}

void ModeGame::CloseCharacterDialog() {
  PlayClick();
  GUIControl* pieces[] = {messageArrow, dialogFigure, dialogBubble, dialogTail, dialogButton, messageDim};
  for (GUIControl* piece : pieces) Hide(piece);
}

void ModeGame::UpdateMessageClose(float dtMs) {
  if (closeDelayMs == 0) return;
  closeDelayMs -= dtMs;
  if (closeDelayMs > 0) return;
  closeDelayMs = 0;
  DialogRecord closing = message;
  closing.text = 0;
  ShowMessage(closing);
}

const DialogRecord* ModeGame::CurrentMessage() const {
  // Only a message that is still on screen is saved with the level.
  const bool onScreen = (messageFrame && messageFrame->visible && messageFrame->fadeTimer != 0) ||
                        (dialogBubble && dialogBubble->visible);
  return message.text > 0 && onScreen ? &message : nullptr;
}

void ModeGame::HideMessage() {
  GUIControl* pieces[] = {messageFrame, messageHeadFrame, messagePortrait, dialogBubble,
                          dialogTail,   dialogFigure,     messageArrow,    dialogButton};
  for (GUIControl* piece : pieces) Hide(piece);
  message = DialogRecord();
}

void ModeGame::HideMessageArrowFor(int32_t objectId) {
  if (message.target == objectId) Hide(messageArrow);
}

// ---- Hints ----

void ModeGame::ShowHint(const WString& text, const ObjectBox& anchor) {
  if (!hintPopup) return;
  if (text.empty()) {
    hintPopup->StartFadeOut();
    return;
  }
  hintPopup->visible = true;
  controls.BringToTop(hintPopup);
  const Point extent = HintExtent(anchor);
  const float z = 1 + GameLogicInstance.CameraScale;
  const Point size = hintPopup->rect.GetSize();
  MoveCentreTo(hintPopup, HintCentre(anchor, extent, size.x, size.y, z));
  // The pop-up's rect keeps y0 as its lower edge, as ShowAt takes it.
  hintPopup->ShowAt(hintPopup->rect.x0, hintPopup->rect.y0, 40, 35, text, 3000, -1);
}

void ModeGame::HideHint() {
  if (hintPopup) hintPopup->StartFadeOut();
}

// ---- Start overlay ----

void ModeGame::ShowStartOverlay() {
  if (!startOverlay) return;
  const float size = HudFloat("fs_game_start", 32);
  startOverlay->visible = true;
  startOverlay->ClearChangers();
  auto* pulse = new FontSizeInfChanger(ChangerTiming::BySpeed, 1.0f);
  pulse->base = size;
  pulse->amplitude = size * 0.0625f;
  startOverlay->AddChanger(pulse);
  controls.BringToTop(startOverlay);
  // Under a character dialog the line waits beneath its dim, greyed like the rest.
  if (IsMessageDimVisible()) controls.BringToTop(messageDim);
  for (GUIPic* icon : workerIcons) {
    if (!icon || !icon->visible) continue;
    icon->ClearChangers();
    auto* breathe = new ScaleInfChanger(ChangerTiming::BySpeed, 2.2f);
    breathe->amplitude = 0.125f;
    icon->AddChanger(breathe);
  }
}

void ModeGame::DismissStartOverlay() {
  if (!startOverlay || !startOverlay->visible) return;
  startOverlay->visible = false;
  for (GUIPic* icon : workerIcons) {
    if (!icon) continue;
    icon->ClearChangers();
    icon->scale = 1.0f;
  }
  GameLogic& logic = GameLogicInstance;
  ShowFreeWorkers(logic.CountFreeWorkers());
  PlayRandomSound("start_game_%d", 4);
  paused = false;
  logic.BeginPlay();
}
