/*
 * Runs the market screen. Load builds the category tabs once inside control 1000 and the first
 * category's items as a horizontal strip inside control 2000. The strip is bracketed by a pair of
 * scissor controls and tracked in itemControls, with firstFrame and lastFrame giving its ends. A
 * drag shifts the strip, damped past either end; release asks MarketRelease how far to slide. An
 * item click goes through DecideItemClick to a dialog, and a Yes leads to BuyItem, which saves and
 * either thanks or fades to the castle. Dialogs are polled each Update, and dialogOpen blocks
 * strip presses. Enter rebuilds the strip when the market levels changed since it was built.
 */
#include "screens/mode_market.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/app/app.h"
#include "engine/app/input.h"
#include "engine/data/format.h"
#include "engine/data/numbers.h"
#include "engine/data/string_table.h"
#include "engine/render/font_manager.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite_atlas.h"
#include "engine/render/texture_manager.h"
#include "engine/sound/sound_manager.h"
#include "gui/changers.h"
#include "gui/gui_button.h"
#include "gui/gui_hint.h"
#include "gui/gui_pic.h"
#include "gui/gui_scissor.h"
#include "gui/gui_text.h"
#include "gui/gui_tile_pic.h"
#include "gui/message_box.h"
#include "screens/fling_rules.h"
#include "screens/market_items.h"
#include "screens/screen_common.h"
#include "screens/screen_state.h"

namespace {

constexpr int kScrollLeft = 3;
constexpr int kScrollRight = 4;
constexpr int kDescription = 10;
constexpr int kTabArea = 1000;
constexpr int kItemAreaId = 2000;
// Tab ids run from 1001 to 1000 + kMarketTabs; item ids from 2001 to 2100.
constexpr int kFirstTab = kTabArea + 1;
constexpr int kLastTab = kTabArea + kMarketTabs;
constexpr int kFirstItem = kItemAreaId + 1;
constexpr int kLastItem = kItemAreaId + 100;

constexpr uint32_t kLabelColour = 0xFF323232;
constexpr float kTabPad = 16;
// Items are the area's width divided by 4.5; a 900-wide area gives 200-wide items, so part of a
// fifth item shows at the edge.
constexpr float kItemsAcross = 4.5f;
constexpr float kEdge = 32;       // tabs and items stand this far above their area's lower edge
constexpr float kInset = 32;      // labels inside an item's frame
constexpr float kArrowFling = 100;
constexpr float kStripFlingDecay = 0.75f;
constexpr float kStripFlingFactor = 4;
constexpr float kDampStart = 0.9f;
constexpr float kDampEnd = 0.85f;
constexpr int32_t kCheatCrystals = 1000;

// Both helpers use fabs, so they hold whichever corner order a rect has.
float Width(const Rect& r) { return std::fabs(r.x0 - r.x1); }
float Height(const Rect& r) { return std::fabs(r.y0 - r.y1); }

void MoveX(GUIControl* c, float dx) {
  Rect r = c->rect;
  r.Offset(Point{dx, 0});
  c->SetRect(r);
}

char16_t IconChar(const char16_t* markup) {
  const FontManager* fonts = FontManager::instance;
  // Without a font manager, a space stands in for the icon.
  return static_cast<char16_t>(fonts ? fonts->GetIconChar(markup) : u' ');
}

// A backslash (a new line) and one star per level: golden for the levels
// bought, grey for the rest.
WString StarText(int bought, int levels) {
  // For example, bought 2 of 3 levels gives the backslash, two golden stars and one grey star.
  WString text = u"\\";
  for (int j = 0; j < levels; ++j) text += IconChar(j < bought ? u"%STAR%" : u"%STARBW%");
  return text;
}

GUIText* ItemLabel(int id, float x, float y, float w, float h, float size, const WString& text) {
  auto* label = new GUIText(id, x, y, w, h, 1, size);
  label->color = kLabelColour;
  label->wrap = true;
  label->SetText(text);
  return label;
}

}  // namespace

bool ModeMarket::Load() {
  if (!GUIMode::Load()) return true;
  controls.LoadLayout("market.ini", true);
  const GUIControl* tabArea = controls.FindControl(kTabArea);
  if (!tabArea) {
    std::fprintf(stderr, "olvani: market.ini: control %d, the area of the tabs, is missing\n", kTabArea);
    // A missing tab area fails the load; everything else in the screen depends on it.
    loaded = false;
    return false;
  }
  AddTabs(tabArea->rect);
  itemArea = controls.FindControl(kItemAreaId);
  // A missing item area is only logged. BuildCategory then places no items, and item clicks and
  // strip presses are refused.
  if (!itemArea) std::fprintf(stderr, "olvani: market.ini: control %d, the area of the items, is missing\n", kItemAreaId);
  // A category of -1 makes the first BuildCategory skip the description.
  category = -1;
  BuildCategory(1);
  confirmDialog = nullptr;
  finishStageDialog = nullptr;
  MessageBoxOnce(controls, thanksDialog, GameText(u"thanks_for_purchase"));
  MessageBoxOnce(controls, maxedDialog, GameText(u"item_maxed_out"));
  MessageBoxOnce(controls, notEnoughDialog, GameText(u"not_enough_crystals"));
  return true;
}

void ModeMarket::Release() {
  GUIMode::Release();
  itemControls.clear();
  itemArea = firstFrame = lastFrame = nullptr;
  confirmDialog = nullptr;
  notEnoughDialog = maxedDialog = finishStageDialog = thanksDialog = nullptr;
}

void ModeMarket::AddTabs(const Rect& area) {
  // Tabs share the area's width equally and stand kEdge inside its top and bottom.
  const float tabW = Width(area) / kMarketTabs;
  const float tabH = Height(area) - 2 * kEdge;
  const float size = ScreenValue("fs_market_cat", 14);
  Sprite* frame = FindScreenSprite("market_outer");
  int tabs = 0;
  // Category numbers are searched up to kMarketNamesSearched, and missing ones are skipped. Slots
  // pack left while ids keep the number: with categories 1 and 3, ids 1001 and 1003 fill slots 0
  // and 1.
  for (int n = 1; n <= kMarketNamesSearched && tabs < kMarketTabs; ++n) {
    if (!CategoryExists(n)) continue;
    const WString& name = GameText(CategoryNameKey(n));
    // The hint is built with an empty rect; ShowAt gives it its place and text.
    auto* tab = new GUIHint(kTabArea + n, 0, 0, 0, 0, 0, size, kLabelColour, frame);
    tab->wrap = true;
    tab->ShowAt(area.x0 + tabW * static_cast<float>(tabs), area.y0 + kEdge, tabW, tabH, name, -1, static_cast<int>(kTabPad));
    controls.Add(tab);
    // The tab's button draws nothing but takes the clicks: it stays visible.
    auto* button = new GUIButton(kTabArea + n, 0, 0, 0, 0, nullptr);
    button->SetRect(tab->rect);
    controls.Add(button);
    ++tabs;
  }
}

void ModeMarket::BuildCategory(int c) {
  for (int n = 1; n <= kMarketNamesSearched; ++n)
    if (GUIControl* tab = controls.FindControl(kTabArea + n)) tab->SetSprite(FindScreenSprite(n == c ? "market_outer_s" : "market_outer"));
  if (category >= 0) Describe(GameText(CategoryDescriptionKey(c)));
  ClearStrip();
  category = c;
  // builtFrom is the snapshot Enter compares against to decide whether to rebuild.
  if (const ProgressRecord* progress = PlayerProgress())
    std::copy(std::begin(progress->marketLevels), std::end(progress->marketLevels), builtFrom.begin());
  if (!itemArea) return;
  const Rect& area = itemArea->rect;
  const float itemW = Width(area) / kItemsAcross;
  const float itemH = Height(area) - 2 * kEdge;
  const float base = area.y0 + kEdge;
  Renderer* renderer = Renderer::instance;
  const float halfW = renderer ? renderer->GetHalfWidth() : 0, halfH = renderer ? renderer->GetHalfHeight() : 0;
  const float screenH = renderer ? renderer->GetHeight() : 0;
  // The clip in top-left pixels, a little wider than the area.
  const float left = halfW + area.x0 - 1, right = halfW + area.x1 + 2;
  const float top = screenH - (halfH + area.y1), bottom = screenH - (halfH + area.y0);
  // The scissor with true opens the clip and the one with false at the end closes it, bracketing
  // every item control between them.
  AddToStrip(new GUIScissor(0, left, top, right - left, bottom - top, true));
  int placed = 0;
  for (int i = 1; i <= kMarketNamesSearched; ++i) {
    if (!ItemExists(c, i)) continue;
    // An item beyond the eighth has no place in the progress.
    if (!PlayerProgress() || !PlayerProgress()->MarketLevel(c, i)) continue;
    // placed sets x, so skipped item numbers leave no gaps.
    AddItem(i, area.x0 + itemW * static_cast<float>(placed), itemW, itemH, base);
    ++placed;
  }
  AddToStrip(new GUIScissor(0, 0, 0, 0, 0, false));
  // Items scrolled out of the area still lie under the arrows beside it:
  // the arrows stay on top to take their clicks.
  for (int id : {kScrollLeft, kScrollRight})
    if (GUIControl* arrow = controls.FindControl(id)) controls.BringToTop(arrow);
}

void ModeMarket::AddItem(int i, float x, float w, float h, float base) {
  const int id = kItemAreaId + i;
  const MarketItem item = DescribeMarketItem(*PlayerProgress(), category, i);
  const float size = ScreenValue("fs_market_item", 14);
  // Stars use the item font size unless their own value is set.
  const float starSize = ScreenValue("fs_market_stars", size);
  auto* frame = new GUITilePic(id, x, base, w, h, 0, FindScreenSprite("market_item"));
  // The first and last frames bound the strip for StartOffset and EndOffset.
  if (!firstFrame) firstFrame = frame;
  lastFrame = frame;
  AddToStrip(frame);
  Sprite* sprite = FindScreenSprite(ItemPictureName(category, i, item.ShownLevel()));
  if (!sprite) sprite = FindScreenSprite("market_default");
  const float sw = sprite ? sprite->width : 0, sh = sprite ? sprite->height : 0;
  // The picture is centred across the frame; w 200 and sw 120 put it at x + 40.
  AddToStrip(new GUIPic(id, x + (w - sw) / 2, base + (sh + h) / 2 - 12, sw, -sh, sprite));
  const float labelW = w - 2 * kInset;
  // The name sits at 0.66 of the height, the stars 24 below it, and the price 24 below the base.
  const float nameY = base + 0.66f * h;
  AddToStrip(ItemLabel(id, x + kInset, nameY, labelW, 0.5f * h - kInset, size, GameText(ItemNameKey(category, i))));
  AddToStrip(ItemLabel(id, x + kInset, nameY - 24, labelW, 0.5f * h - kInset, starSize, StarText(item.bought, item.levelCount)));
  if (item.CanUpgrade()) {
    // The price is truncated to an integer and followed by the crystal icon.
    const WString price = FormatW(u"%d%c", TruncateToInt(item.nextPrice), IconChar(u"%CRYSTAL%"));
    AddToStrip(ItemLabel(id, x + kInset, base - 24, labelW, 0.5f * h, size, price));
  }
  // The item's button draws nothing but takes the clicks: it stays visible.
  auto* button = new GUIButton(id, 0, 0, 0, 0, nullptr);
  button->SetRect(frame->rect);
  AddToStrip(button);
}

void ModeMarket::AddToStrip(GUIControl* c) {
  controls.Add(c);
  itemControls.push_back(c);
}

void ModeMarket::ClearStrip() {
  // Each old strip control is removed, and ResetAll clears any press state they held.
  for (GUIControl* c : itemControls) RemoveControl(c);
  itemControls.clear();
  controls.ResetAll();
  firstFrame = lastFrame = nullptr;
}

void ModeMarket::Enter() {
  GUIMode::Enter();
  if (TheApp().quit) return;
  // ReturnMode keeps where to go back; OnFadeDone restores next from it after BuyItem has
  // redirected next to the castle.
  ReturnMode = next;
  dragging = dialogOpen = pressed = false;
  SettleStrip();
  const ProgressRecord* progress = PlayerProgress();
  // The strip is rebuilt only when the stored market levels differ from builtFrom.
  if (progress && !std::equal(builtFrom.begin(), builtFrom.end(), std::begin(progress->marketLevels)))
    BuildCategory(category);
  ShowProgressLabels(controls);
}

void ModeMarket::OnFadeDone(FadeKind kind) {
  if (kind != FadeOut) return;
  if (TextureManager::instance) TextureManager::instance->UnloadGroup();
  // With no next mode, the market returns to the main menu.
  TheApp().SetMode(next ? next : ModeMenuInstance, true);
  TheApp().StartFade(FadeIn);
  next = ReturnMode;
}

void ModeMarket::OnCommand(int id) {
  if (id == kBack) {
    PlayClick();
    TheApp().StartFade(FadeOut);
  } else if (id == kScrollLeft || id == kScrollRight) {
    // An arrow fakes a finished drag: with dragging set, the release skips the controls and
    // reaches LetGo. There a fling of -100 becomes -400 for MarketRelease.
    if (!firstFrame) return;  // nothing to scroll
    dragging = true;
    fling = id == kScrollLeft ? -kArrowFling : kArrowFling;
    OnInput(InputLButtonUp, 0);
  } else if (id >= kFirstTab && id <= kLastTab) {
    PlayClick();
    BuildCategory(id - kTabArea);
  } else if (id >= kFirstItem && id <= kLastItem) {
    // Items scrolled outside the area still lie under the pointer, so a click counts only inside
    // the area.
    if (itemArea && PointerInArea()) ClickItem(id - kItemAreaId);
  }
}

// itemArea must not be null; every caller checks it first.
bool ModeMarket::PointerInArea() const { return RectContains(itemArea->rect, Point{TheApp().mouseX, TheApp().mouseY}); }

void ModeMarket::ClickItem(int item) {
  const ProgressRecord* progress = PlayerProgress();
  if (!progress) return;
  // pendingItem is the item BuyItem gets once the confirm dialog answers yes.
  pendingItem = item;
  Describe(GameText(ItemDescriptionKey(category, item)));
  const MarketItem state = DescribeMarketItem(*progress, category, item);
  switch (DecideItemClick(*progress, state)) {
    case ItemClick::Maxed:
      PlayClick();
      ShowDialog(maxedDialog);
      break;
    // The message names the stage one past the levels already bought.
    case ItemClick::FinishStage: ShowFinishStageMessage(state.bought + 1); break;
    case ItemClick::Confirm: {
      dragging = pressed = false;
      PlayClick();
      const WString& levelText = GameText(ItemLevelTextKey(category, item, state.bought + 1));
      // The confirm dialog is made per click: the level text, a backslash line break, then the
      // purchase question.
      confirmDialog = GUIYesNoDialog::Create(FormatW(u"%s\\%s", levelText, GameText(u"confirm_purchase")));
      controls.Add(confirmDialog);
      ShowOnTop(controls, confirmDialog);
      break;
    }
  }
}

void ModeMarket::ShowDialog(GUIOkDialog* dialog) { ShowOnTop(controls, dialog); }

void ModeMarket::Describe(const WString& text) {
  if (GUIText* description = controls.FindControlAs<GUIText>(kDescription)) description->SetText(text);
}

void ModeMarket::ShowFinishStageMessage(int stage) {
  PlayClick();
  // The text comes from data: its one number is checked against the stage.
  finishStageDialog = GUIOkDialog::Create(FormatW(GameText(u"finish_stage"), stage));
  controls.Add(finishStageDialog);
  ShowOnTop(controls, finishStageDialog);
}

void ModeMarket::BuyItem(int item) {
  ProgressRecord* progress = PlayerProgress();
  if (!progress) return;
  const MarketItem state = DescribeMarketItem(*progress, category, item);
  // A failed purchase is reported as not enough crystals, and nothing is saved.
  if (!BuyItemLevel(*progress, category, item, state)) {
    PlayClick();
    ShowDialog(notEnoughDialog);
    return;
  }
  SaveProgress();
  PlaySoundIfAny("market_buy");
  ShowCrystals();
  // The rebuild shows the new stars and price and refreshes builtFrom.
  BuildCategory(category);
  // Category 1 stays on the market with a thanks box; the other categories go to the castle to
  // show the new item.
  if (category == 1) {
    ShowDialog(thanksDialog);
    return;
  }
  next = ModeCastleInstance;
  // When the market was opened from the castle, the castle goes on to stage select instead of back
  // here.
  ModeCastleInstance->next = ReturnMode == ModeCastleInstance ? ModeStageInstance : ReturnMode;
  NewItemIndex = CastleItemIndex(category, item);
  TheApp().StartFade(FadeOut);
}

void ModeMarket::ShowCrystals() {
  const ProgressRecord* progress = PlayerProgress();
  if (GUIText* label = controls.FindControlAs<GUIText>(kCrystalLabel); label && progress)
    label->SetText(CrystalLabel(progress->crystals));
}

void ModeMarket::Update() {
  GUIMode::Update();
  // Fling decays each frame during a drag, 40 to 30 to 22.5, so it mostly reflects recent
  // movement.
  if (dragging) fling *= kStripFlingDecay;
  dialogOpen = PollDialogs();
}

// The first visible dialog decides; true while one is visible.
bool ModeMarket::PollDialogs() {
  // Dialogs are checked in a fixed order: confirm, thanks, maxed, finish-stage, not-enough.
  if (confirmDialog && confirmDialog->visible) {
    const int result = confirmDialog->result;
    if (result == 0) return true;
    confirmDialog->Show(false);
    PlayClick();
    // DropDialog clears the local copy it is given; confirmDialog is cleared on the next line.
    GUIOkDialog* box = confirmDialog;
    DropDialog(box);
    confirmDialog = nullptr;
    // The purchase runs after the dialog is gone, so BuyItem's own dialogs show alone.
    if (result == GUIYesNoDialog::kYes) BuyItem(pendingItem);
    return true;
  }
  // Thanks and maxed are made once at Load, so they are hidden but kept.
  for (GUIOkDialog* box : {static_cast<GUIOkDialog*>(thanksDialog), maxedDialog}) {
    if (!box || !box->visible) continue;
    if (box->result != 0) {
      box->Show(false);
      PlayClick();
    }
    return true;
  }
  if (finishStageDialog && finishStageDialog->visible) {
    if (finishStageDialog->result != 0) {
      finishStageDialog->Show(false);
      PlayClick();
      // The finish-stage box is made per click, so it is removed from the controls.
      DropDialog(finishStageDialog);
    }
    return true;
  }
  if (notEnoughDialog && notEnoughDialog->visible) {
    if (notEnoughDialog->result != 0) {
      notEnoughDialog->Show(false);
      PlayClick();
    }
    return true;
  }
  return false;
}

void ModeMarket::DropDialog(GUIOkDialog*& dialog) {
  controls.Remove(dialog);
  controls.ResetAll();
  dialog = nullptr;
}

int ModeMarket::OnInput(int event, int param) {
  if (EscapeTopmostDialog(controls, event, param)) return 0;
  // While dragging, the controls get no input.
  if (!dragging) {
    const int id = controls.HandleInput(event, param);
    if (id != 0) {
      // A control took the release: the press it ended is no drag to come.
      if (event == InputLButtonUp) pressed = false;
      OnCommand(id);
      return id;
    }
  }
  switch (event) {
    case InputChar:
      if (CheatWordTyped(kCrystalsWord)) AddCrystals();
      break;
    case InputKeyDown:
      if (param == KeyEscape || param == KeyBack) OnCommand(kBack);
      break;
    case InputLButtonDown:
    case InputLButtonDblClk:
      if (TakeOwnPress(event) != PressKind::None) PressStrip();
      break;
    case InputMouseMove: DragStrip(); break;
    case InputLButtonUp: LetGo(); break;
    default: break;
  }
  return 0;
}

void ModeMarket::AddCrystals() {
  ProgressRecord* progress = PlayerProgress();
  if (!progress) return;
  // The sum is taken in 64 bits and saturated, so a count near the 32-bit maximum stops there
  // instead of wrapping.
  progress->crystals = SaturateToInt32(int64_t{progress->crystals} + kCheatCrystals);
  SaveProgress();
  ShowCrystals();
}

void ModeMarket::PressStrip() {
  // A press starts tracking only with no dialog open, inside the item area, and with at least one
  // item.
  if (dialogOpen || !itemArea || !PointerInArea() || !firstFrame) return;
  pressed = true;
  dragging = false;
  fling = 0;
  pressTime = TheApp().lastTime;
  pressX = lastX = TheApp().mouseX;
  for (GUIControl* c : itemControls) c->ClearChangers();  // a running fling stops where it is
}

void ModeMarket::DragStrip() {
  if (!pressed) return;
  const float mouseX = TheApp().mouseX;
  // A dialog opened mid-press cancels the press and the drag.
  if (dialogOpen) {
    pressed = dragging = false;
    return;
  }
  if (!dragging) dragging = TheApp().lastTime - pressTime > kDragDelayMs || std::fabs(pressX - mouseX) > kDragSlop;
  if (!dragging) return;
  // d is the pointer's movement since the last event, positive leftward, and fling adds it up.
  float d = lastX - mouseX;
  fling += d;
  // A strip pulled right of its start, or whose last frame ends more than kEdge short of the
  // area's right edge, moves damped.
  if (StartOffset() > 0) {
    d = DampPastEnd(d, kDampStart);
  } else if (EndOffset() < 0) {
    d = DampPastEnd(d, kDampEnd);
  }
  // The strip follows the pointer: a leftward move (d > 0) shifts it left.
  ShiftStrip(-d);
  lastX = mouseX;
}

void ModeMarket::ShiftStrip(float dx) {
  for (GUIControl* c : itemControls)
    if (c->id != 0) MoveX(c, dx);
}

void ModeMarket::SettleStrip() {
  for (GUIControl* c : itemControls) c->ClearChangers();
  fling = 0;
  if (!firstFrame || !itemArea) return;
  // Without a fling, the release rules say only how far back within the ends.
  ShiftStrip(-MarketRelease(StartOffset(), EndOffset(), 0).shift);
}

// Positive when the strip is pulled right of where it was built.
float ModeMarket::StartOffset() const { return firstFrame->rect.x0 - firstFrame->origRect.x0; }

float ModeMarket::EndOffset() const { return lastFrame->rect.x1 - itemArea->rect.x1 + kEdge; }

void ModeMarket::LetGo() {
  pressed = false;
  if (!dragging) return;
  dragging = false;
  controls.ResetAll();
  // ResetAll dropped the press, so this second pass reaches the controls with nothing pressed and
  // LetGo returns at once.
  OnInput(InputLButtonUp, 0);  // the list sees the release now, with nothing pressed
  if (!firstFrame) return;
  const FlingStop stop = MarketRelease(StartOffset(), EndOffset(), kStripFlingFactor * fling);
  // fling keeps the resulting shift.
  fling = stop.shift;
  if (stop.Moves()) SlideStrip(stop.shift, stop.easing, stop.timeFactor);
}

void ModeMarket::SlideStrip(float shift, EasingCurve easing, float timeFactor) {
  // Duration grows with distance: timeFactor 2 and a shift of 300 give 0.6 s.
  const float seconds = timeFactor * 0.001f * std::fabs(shift);
  for (GUIControl* c : itemControls) {
    if (c->id == 0) continue;
    c->ClearChangers();
    auto* slide = new RectChanger(ChangerTiming::ByDuration, seconds);
    Rect to = c->rect;
    to.Offset(Point{-shift, 0});
    slide->SetRects(c->rect, to);
    slide->easing = easing;
    c->AddChanger(slide);
  }
}
