#pragma once
// The market: the categories of market items as tabs, the items of the
// chosen one side by side in a strip that the player drags (with a fling
// after the release and a springy stop at both ends) or scrolls with the
// arrows, and each item bought level by level for crystals. Everything it
// shows comes from the string and value tables (screens/market_items.h).
// A castle item, once bought, is shown in the castle with a firework; back
// returns to the screen that opened the market.
#include <array>
#include <cstdint>
#include <vector>

#include "engine/data/player_profiles.h"
#include "gui/easing.h"
#include "gui/gui_mode.h"

class GUIOkDialog;
class GUIYesNoDialog;

class ModeMarket : public GUIMode {
 public:
  bool Load() override;
  void Update() override;
  // Forgets the strip and the boxes with the controls, so that a later entry
  // builds them afresh.
  void Release() override;
  void OnFadeDone(FadeKind kind) override;
  void Enter() override;
  void OnCommand(int id) override;
  int OnInput(int event, int param) override;

  // The tabs show c as chosen and the strip holds its items.
  void BuildCategory(int c);
  // Pays for the next level of pendingItem, or says there are too few
  // crystals; a castle item then goes on to the castle.
  void BuyItem(int item);
  void ShowFinishStageMessage(int stage);

  Mode* ReturnMode = nullptr;
  int32_t category = -1;
  std::vector<GUIControl*> itemControls;  // the strip, scissor switches first and last
  GUIControl* itemArea = nullptr;         // control 2000
  GUIControl* firstFrame = nullptr;
  GUIControl* lastFrame = nullptr;
  GUIYesNoDialog* confirmDialog = nullptr;
  GUIOkDialog* notEnoughDialog = nullptr;
  GUIOkDialog* maxedDialog = nullptr;
  GUIOkDialog* finishStageDialog = nullptr;
  GUIOkDialog* thanksDialog = nullptr;
  bool dialogOpen = false;
  bool dragging = false;
  bool pressed = false;
  uint32_t pressTime = 0;
  float fling = 0;
  float pressX = 0;
  float lastX = 0;
  int32_t pendingItem = 0;

 private:
  void AddTabs(const Rect& area);
  void AddItem(int item, float x, float width, float height, float base);
  void AddToStrip(GUIControl* c);
  void ClearStrip();
  void ClickItem(int item);
  void ShowDialog(GUIOkDialog* dialog);
  void Describe(const WString& text);
  void DropDialog(GUIOkDialog*& dialog);
  bool PollDialogs();
  void PressStrip();
  void DragStrip();
  void LetGo();
  void ShiftStrip(float dx);
  // The strip at rest within its ends: a drag left by leaving the screen (its
  // release never came) or a slide cut short leaves nothing past an end.
  void SettleStrip();
  void SlideStrip(float shift, EasingCurve easing, float timeFactor);
  // m and r of the release rules (screens/fling_rules.h).
  float StartOffset() const;
  float EndOffset() const;
  bool PointerInArea() const;
  void AddCrystals();
  void ShowCrystals();

  // The market levels the strip was built from: a new player or a reset
  // progress rebuilds it on the next visit.
  std::array<int32_t, kMarketCategories * kMarketItems> builtFrom{};
};
