/*
 * Runs the comic viewer. Load builds a hidden picture and frame for every possible page, 600 units
 * apart, and Enter gives them the current comic's sprites up to the first missing page. FlipPage
 * slides all of them so the chosen page sits in the middle, while its caption fades out, changes
 * and fades back in. Buttons, Escape and a sideways drag all turn pages through OnCommand, which
 * leaves by a fade out; currentPage, pageCount and lastFlipTime are the state they share. Leave
 * restores every page control to its layout rectangle and hides it for the next comic.
 */
#include "screens/mode_comics.h"

#include <cmath>
#include <cstdio>

#include "engine/app/app.h"
#include "engine/app/input.h"
#include "engine/data/string_table.h"
#include "engine/render/sprite_atlas.h"
#include "engine/render/texture_manager.h"
#include "engine/sound/sound_manager.h"
#include "gui/changers.h"
#include "gui/gui_pic.h"
#include "gui/gui_text.h"
#include "game/level/comic_numbers.h"
#include "gui/text_changer.h"
#include "screens/screen_common.h"
#include "screens/screen_state.h"

namespace {

constexpr int kPrevious = 3;
constexpr int kNext = 4;
constexpr int kCaption = 5;
constexpr int kFirstPagePicture = 11;  // page k + 1 has the picture 11 + k
constexpr int kFirstFrame = 21;    // and the frame 21 + k
constexpr int kLastPicture = 20;

constexpr float kPageSize = 512.0f;
constexpr float kPageStep = 600.0f;
constexpr float kPictureTop = 190.0f;
constexpr float kFrameTop = 214.0f;
constexpr float kPictureCentreY = -66.0f;
constexpr float kFrameCentreY = -72.0f;
constexpr uint32_t kBright = 0xFFFFFFFF;
constexpr uint32_t kDark = 0xFF404040;
constexpr float kSideScale = 0.8f;
constexpr float kTurnSeconds = 0.5f;
constexpr float kCaptionFadeSeconds = 0.25f;
constexpr uint32_t kTurnLockMs = 500;
constexpr float kDragTurn = 100.0f;

const WString& Caption(int comic, int page) { return GameText(ComicPageCaptionKey(comic, page)); }

template <class C>
C* Timed(float seconds) {
  auto* c = new C(ChangerTiming::ByDuration, seconds);
  c->easing = EaseLinear;
  return c;
}

}  // namespace

bool ModeComics::Load() {
  if (!GUIMode::Load()) return true;
  // Without the caption strings the mode stays unloaded and reports failure.
  if (!StringTable::instance || !StringTable::instance->Load("comics.txt")) {
    std::fprintf(stderr, "olvani: the story pages cannot start without the string file \"comics.txt\"\n");
    loaded = false;
    return false;
  }
  controls.LoadLayout("comics.ini", true);
  Sprite* border = FindScreenSprite("comix_border");
  const float borderW = border ? border->width : 0, borderH = border ? border->height : 0;
  pageControls.clear();
  for (int k = 0; k < kMaxComicPages; ++k) {
    // Page k stands 600k units right of the first page, which is centred on x = 0.
    const float x = kPageStep * static_cast<float>(k);
    auto* picture = new GUIPic(kFirstPagePicture + k, x - kPageSize / 2, kPictureTop, kPageSize, -kPageSize, nullptr);
    // Without its sprite the frame has no size and draws nothing.
    auto* frame = new GUIPic(kFirstFrame + k, x - borderW / 2, kFrameTop, borderW, -borderH, border);
    for (GUIPic* c : {picture, frame}) {
      c->visible = false;
      controls.Add(c);
      pageControls.push_back(c);
    }
  }
  caption = controls.FindControlAs<GUIText>(kCaption);
  controls.LoadLayout("comics_ovr.ini", false);
  return true;
}

void ModeComics::Release() {
  GUIMode::Release();
  caption = nullptr;
  pageControls.clear();
}

void ModeComics::Enter() {
  GUIMode::Enter();
  if (TheApp().quit) return;
  if (SoundManager::instance) SoundManager::instance->PlayMusic("comics_theme");
  // pageCount starts as if every page existed and drops to the first missing page: a comic with
  // pages 1 to 4 gives 5.
  pageCount = kMaxComicPages + 1;
  for (int p = 1; p <= kMaxComicPages; ++p) {
    Sprite* sprite = FindScreenSprite(ComicPageSprite(ComicNumber, p));
    if (!sprite) {
      pageCount = p;
      break;
    }
    if (GUIControl* picture = controls.FindControl(kFirstPagePicture + p - 1)) {
      picture->SetSprite(sprite);
      picture->visible = true;
    }
    if (GUIControl* frame = controls.FindControl(kFirstFrame + p - 1)) frame->visible = true;
  }
  currentPage = 0;
  // Zero clears a turn time left over from an earlier visit.
  lastFlipTime = 0;
  ResetCaption();
  if (caption) caption->SetText(Caption(ComicNumber, 1));
  for (GUIControl* c : pageControls) {
    const bool first = c->id == kFirstPagePicture || c->id == kFirstFrame;
    // Only page 1 starts bright at full size; the others start darkened at 0.8.
    c->scale = first ? 1.0f : kSideScale;
    c->color = first ? kBright : kDark;
  }
  dragging = pressed = false;
}

// A turn in the last moments of a visit leaves the caption's fade and text
// change pending; they must not reach the next comic.
void ModeComics::ResetCaption() {
  if (!caption) return;
  caption->ClearChangers();
  caption->SetAlpha(255);
}

void ModeComics::Leave() {
  if (TextureManager::instance) TextureManager::instance->UnloadGroup();
  for (GUIControl* c : pageControls) {
    c->ClearChangers();
    // origRect undoes the slides, so the next comic opens with page 1 in the middle.
    c->SetRect(c->origRect);
    c->visible = false;
    // Only pictures (ids 11 to 20) lose their sprite; frames keep the shared border.
    if (c->id <= kLastPicture) c->sprite = nullptr;
  }
  ResetCaption();
}

void ModeComics::OnFadeDone(FadeKind kind) {
  if (kind != FadeOut) return;
  Mode* target = next ? next : ModeMenuInstance;
  TheApp().SetMode(target, true);
  TheApp().StartFade(FadeIn);
  if (target == ModeStageInstance) ReturnedFromComic = true;
}

bool ModeComics::TurnLocked() const { return TheApp().lastTime - lastFlipTime < kTurnLockMs; }

void ModeComics::FlipPage(int n) {
  const uint32_t now = TheApp().lastTime;
  if (TurnLocked()) return;
  for (GUIControl* c : pageControls) {
    const bool isPicture = c->id <= kLastPicture;
    // Picture 11 + k and frame 21 + k both map to page k.
    const int k = c->id - (isPicture ? kFirstPagePicture : kFirstFrame);
    // Running changers are dropped, so a new turn starts from wherever the last one left the rect,
    // colour and scale.
    c->ClearChangers();
    // Only the page being left and the page arriving change colour and size; the rest keep theirs.
    if (k == currentPage || k == n) {
      auto* colour = Timed<ColorChanger>(kTurnSeconds);
      colour->SetColors(c->color, k == n ? kBright : kDark);
      c->AddChanger(colour);
      auto* size = Timed<ScaleChanger>(kTurnSeconds);
      size->from = c->scale;
      size->to = k == n ? 1.0f : kSideScale;
      c->AddChanger(size);
    }
    // Every control slides so that page k centres at 600 x (k - n): turning to n = 2 moves page 0
    // to -1200 and page 2 to 0.
    const Point centre{kPageStep * static_cast<float>(k - n), isPicture ? kPictureCentreY : kFrameCentreY};
    auto* slide = Timed<RectChanger>(kTurnSeconds);
    Rect to = c->rect;
    to.CenterOn(centre);
    slide->SetRects(c->rect, to);
    c->AddChanger(slide);
  }
  if (caption) {
    caption->ClearChangers();
    auto* out = Timed<AlphaChanger>(kCaptionFadeSeconds);
    out->from = 1;
    out->to = 0;
    out->blocking = true;
    caption->AddChanger(out);
    auto* change = new TextChanger();
    // Captions are numbered from 1, so page n shows caption n + 1.
    change->text = Caption(ComicNumber, n + 1);
    change->blocking = true;
    caption->AddChanger(change);
    auto* in = Timed<AlphaChanger>(kCaptionFadeSeconds);
    in->from = 0;
    in->to = 1;
    caption->AddChanger(in);
  }
  currentPage = n;
  lastFlipTime = now;
}

void ModeComics::OnCommand(int id) {
  if (id == kBack) {
    PlayClick();
    TheApp().StartFade(FadeOut);
  } else if (id == kPrevious) {
    if (currentPage > 0) FlipPage(currentPage - 1);
  } else if (id == kNext) {
    // The last page index is pageCount - 2: with 4 pages pageCount is 5, so next turns from pages
    // 0 to 2 and leaves from page 3.
    if (currentPage < pageCount - 2) {
      FlipPage(currentPage + 1);
    } else if (!TurnLocked()) {  // the second click of a double click does not skip the last page
      TheApp().StartFade(FadeOut);
    }
  }
}

int ModeComics::OnInput(int event, int param) {
  // While dragging, input bypasses the controls and only the drag code below sees it.
  if (!dragging) {
    const int id = controls.HandleInput(event, param);
    if (id != 0) {
      OnCommand(id);
      pressed = false;
      return id;
    }
  }
  switch (event) {
    case InputKeyDown:
      if (param == KeyEscape || param == KeyBack) OnCommand(kBack);
      break;
    case InputLButtonDown:
    case InputLButtonDblClk:
      // A press that TakeOwnPress does not claim starts no drag.
      if (TakeOwnPress(event) == PressKind::None) break;
      dragging = false;
      pressed = true;
      pressX = TheApp().mouseX;
      break;
    case InputLButtonUp: dragging = pressed = false; break;
    case InputMouseMove:
      if (pressed) DragPages();
      break;
    default: break;
  }
  return 0;
}

void ModeComics::DragPages() {
  // dx is positive when the pointer moves left, which turns to the next page.
  const float dx = pressX - TheApp().mouseX;
  if (std::fabs(dx) > kDragSlop) dragging = true;
  // Past kDragSlop the press becomes a drag; a page turns only once the drag passes 100 units.
  if (!dragging || std::fabs(dx) <= kDragTurn) return;
  controls.ResetAll();
  OnInput(InputLButtonUp, 0);  // ends the press: one press turns one page at most
  OnCommand(dx > 0 ? kNext : kPrevious);
}
