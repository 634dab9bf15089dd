// The HUD of the in-game screen: what the layout makes and what the screen
// adds, the resets between levels, the level and income timers with the
// crowns, the counters and the score, the bonus buttons with their timers
// and hint, the quest entries and the briefing's objectives.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/app/app.h"
#include "engine/data/constants.h"
#include "engine/data/format.h"
#include "engine/data/numbers.h"
#include "engine/data/value_table.h"
#include "engine/platform/platform.h"
#include "engine/render/font_manager.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite_atlas.h"
#include "game/level/controller_services.h"
#include "game/level/game_dialogs.h"
#include "game/level/game_logic.h"
#include "game/level/hud_geometry.h"
#include "game/level/hud_helpers.h"
#include "game/level/hud_state.h"
#include "game/level/mode_game.h"
#include "game/level/settings_dlg.h"
#include "game/world/game_data.h"
#include "game/world/level.h"
#include "game/world/object_box.h"
#include "gui/changers.h"
#include "gui/gui_button.h"
#include "gui/gui_hint.h"
#include "gui/gui_pic.h"
#include "gui/gui_progress_bar.h"
#include "gui/gui_round_progress.h"
#include "gui/gui_text.h"

namespace {

struct BonusLook {
  const char* overlay;
  const char16_t* hint;
};
// Indexed by bonus number: entry i gives the overlay sprite of bonus button i in
// BuildBonusControls and the hint text key ShowBonusHint shows for it, so the order must match the
// order of CmdBonusFirst + i and of bonusButtons and bonusTimers.
const BonusLook kBonusLooks[kHudBonusCount] = {
    {"run_speed", u"bonus_run_speed_desc"}, {"work_speed", u"bonus_work_speed_desc"},
    {"bonus_res", u"bonus_res_desc"},       {"bonus_worker", u"bonus_worker_desc"},
    {"add_res", u"bonus_add_res_desc"},     {"timer_stop", u"bonus_timer_stop_desc"},
};

// The colour every AddColourFlash ends on, so a flashed counter always settles back on the same
// colour whatever colour it started from.
constexpr uint32_t kCounterColour = 0xFF323232;
// Quest text colour while a quest is open; UpdateQuestProgress switches it to kQuestDoneColour
// once the shown count reaches the target.
constexpr uint32_t kQuestColour = 0xFF702200;
constexpr uint32_t kQuestDoneColour = 0xFF10B010;

// True when there is no app or no current screen, or when this screen is the current one;
// PrepareHud and ResetHud return early otherwise, leaving the HUD as it stood.
bool ShowingNow(const Mode* screen) {
  const App* app = App::instance;
  return !app || !app->current || app->current == screen;
}

// Fades the control's colour from the given one to kCounterColour over the given seconds.
void AddColourFlash(GUIControl* c, uint32_t from, float seconds) {
  auto* colour = new ColorChanger(ChangerTiming::ByDuration, seconds);
  colour->SetColors(from, kCounterColour);
  c->AddChanger(colour);
}

// Whether two areas of the screen meet, whichever way up each rect was made
// (a picture drawn top down is one that cannot be hit); an area without
// size is a point, and one on an edge meets it.
bool Meet(const Rect& a, const Rect& b) {
  // Compares centre distance with half the summed sizes. Example: a from (0,0) to (10,10) has
  // centre (5,5) and size (10,10); the point (10,5) has size 0, so |5-10| = 5 <= (10+0)/2 = 5 and
  // |5-5| = 0 <= 5, and the two meet.
  const Point ca = a.GetCenter(), sa = a.GetSize(), cb = b.GetCenter(), sb = b.GetSize();
  return std::abs(ca.x - cb.x) <= (sa.x + sb.x) / 2 && std::abs(ca.y - cb.y) <= (sa.y + sb.y) / 2;
}

// Elapsed whole milliseconds of a count-down bar.
int32_t ElapsedMs(const GUIProgressBar& bar) { return TruncateToInt(bar.total) - TruncateToInt(bar.current); }

}  // namespace

// ---- Construction ----

void ModeGame::BuildGui() {
  // Stored because the quest, crown and bonus code later picks its sprites and places by this
  // flag.
  const bool wide = IsWideScreen();
  wideLayout_ = wide;
  const float halfW = HalfScreenWidth(), halfH = HalfScreenHeight();
  // Cleared first so that loading the layout again starts from an empty screen.
  ClearControls();
  controls.LoadLayout(wide ? "game_gui_wide.ini" : "game_gui.ini", false);
  // Starts as a copy of the layout's controls; the builders below push their quest entries, crowns
  // and bonus controls onto it, and HudCovers tests exactly this list, so the dialogs, dim layer,
  // score text and message pieces never count as covering.
  hudPieces_ = controls.controls;
  // Must be looked up before BuildQuestEntries, which places the entries from the panel's top
  // edge.
  questPanel = controls.FindControl(18);
  BuildQuestEntries(wide);
  // A layout without control 30 is allowed: GetLevelTimerValue, IsLevelTimerFinished, PlaceCrowns
  // and UpdateCrowns each check for null.
  levelTimer = controls.FindControlAs<GUIProgressBar>(30);
  if (levelTimer) {
    levelTimer->markerStyle = true;
  } else {
    std::fprintf(stderr, "olvani: the level screen's layout has no level timer (control 30): levels never run out of time\n");
  }
  incomeTimer = controls.FindControlAs<GUIRoundProgress>(31);
  BuildCrowns(wide);
  FindCounters();
  // Hidden again by ResetHud between levels.
  scoreText = new GUIText(0, 70, -1, 230, 64, 1, 12);
  AddControl(scoreText);
  // The six dialogs made here are the same six that ResetHud closes with Show(false).
  mainMenu = new MainMenu();
  AddControl(mainMenu);
  settingsDlg = new SettingsDlg();
  AddControl(settingsDlg);
  briefingDlg = new BriefingDlg();
  AddControl(briefingDlg);
  winDlg = new WinDlg();
  AddControl(winDlg);
  looseDlg = new LooseDlg();
  AddControl(looseDlg);
  trophyDlg = new TrophyDlg();
  AddControl(trophyDlg);
  // The dim layer keeps a positive height, so that it takes the pointer.
  messageDim = new GUIPic(0, -halfW, -halfH, 2 * halfW, 2 * halfH, FindSprite("black"));
  messageDim->color = 0x7F000000;
  messageDim->visible = false;
  messageDim->enabled = true;
  AddControl(messageDim);
  Sprite* worker = FindSprite("free_worker");
  // One hidden, zero-sized icon for each slot of workerIcons, held by WorldControls rather than
  // the screen's own list, so none of them is in hudPieces_.
  for (GUIPic*& icon : workerIcons) {
    icon = new GUIPic(0, 0, 0, 0, 0, worker);
    icon->visible = false;
    WorldControls.Add(icon);
  }
  hintPopup = new GUIHint(12, 0, 0, 0, 0, 1, HudFloat("fs_game_hint", 11), 0xFF282828, FindSprite("hintback"));
  AddControl(hintPopup);
  pointer = new GUIPic(0, 0, 0, 0, 0, FindSprite("hintobj"));
  pointer->visible = false;
  WorldControls.Add(pointer);
  BuildMessagePieces();
  const float startSize = HudFloat("fs_game_start", 32);
  // Spans the whole screen width; its height and font size share one value-table size, and its
  // vertical place comes from the value table.
  startOverlay = new GUIText(0, -halfW, HudFloat("if_gm_countdown_y", -200), 2 * halfW, startSize, 2, startSize);
  startOverlay->color = 0xFFFFFFFF;
  startOverlay->visible = false;
  AddControl(startOverlay);
  menuButton = controls.FindControl(16);
  // Built last; the buttons and their timers take their places from the half-screen sizes and the
  // sprites' sizes.
  BuildBonusControls(wide);
}

// Makes two hidden quest slots, each 62 units further down than the one before. Example: with the
// panel's top at q, slot 1's icon sits at q - 75 and its text at q - 118. The icon's height of -32
// makes it a top-down picture. AddQuest places the slots anew when they are used.
void ModeGame::BuildQuestEntries(bool /*wide*/) {
  const float halfW = HalfScreenWidth();
  const float q = questPanel ? questPanel->rect.y0 : HalfScreenHeight();
  const float size = HudFloat("fs_game_quest", 11);
  for (int i = 0; i < 2; ++i) {
    const float step = 62.0f * static_cast<float>(i);
    // Made without a sprite; AddQuest sets one only for a collectible quest.
    questIcons[i] = new GUIPic(0, halfW - 73, q - 13 - step, 32, -32, nullptr);
    questIcons[i]->visible = false;
    AddControl(questIcons[i]);
    questTexts[i] = new GUIText(0, halfW - 92, q - 56 - step, 100, 55, 1, size);
    questTexts[i]->visible = false;
    AddControl(questTexts[i]);
    hudPieces_.push_back(questIcons[i]);
    hudPieces_.push_back(questTexts[i]);
  }
}

void ModeGame::BuildCrowns(bool wide) {
  // Crown k takes letter k of this string, giving sprite names such as pgr_div_s_std for
  // crowns[0]; PlaceCrowns ties crowns[0] to time limit 1 and crowns[1] to limit 2.
  const char* letters = "sg";
  for (int k = 0; k < 2; ++k) {
    crowns[k] = new GUIPic(0, 0, 0, 0, 0, FindSprite(Format("pgr_div_%c_%s", letters[k], wide ? "wide" : "std")));
    crowns[k]->visible = false;
    AddControl(crowns[k]);
    hudPieces_.push_back(crowns[k]);
  }
}

void ModeGame::FindCounters() {
  // With no Constants instance the lost counters stay hidden.
  const bool showLost = Constants::instance && Constants::instance->showResLost;
  for (int i = 0; i < 4; ++i) {
    // Four kinds, each looked up by a fixed id: 40 + i for stock, 50 + i for income, 60 + i for
    // losses and 110 + i for icons; one not found stays null, and every setter below checks for
    // it.
    resourceCounters[i] = controls.FindControlAs<GUIText>(40 + i);
    incomeCounters[i] = controls.FindControlAs<GUIText>(50 + i);
    lostCounters[i] = controls.FindControlAs<GUIText>(60 + i);
    if (lostCounters[i] && !showLost) lostCounters[i]->visible = false;
    resourceIcons[i] = controls.FindControl(110 + i);
  }
}

void ModeGame::BuildMessagePieces() {
  // Hides a piece and hands it back, so that each piece is hidden as it is added.
  auto hidden = [](GUIControl* c) {
    c->visible = false;
    return c;
  };
  messageFrame = new GUIHint(0, 0, 0, 0, 0, 1, HudFloat("fs_game_message", 14), 0xFF282828, FindSprite("dialog_frame"));
  messageFrame->wrap = true;
  HudControls.Add(hidden(messageFrame));
  messageHeadFrame = new GUIPic(0, 0, 0, 0, 0, FindSprite("frame_head"));
  HudControls.Add(hidden(messageHeadFrame));
  messagePortrait = new GUIPic(0, 0, 0, 0, 0, nullptr);
  HudControls.Add(hidden(messagePortrait));
  dialogFigure = new GUIPic(0, 0, 0, 0, 0, nullptr);
  HudControls.Add(hidden(dialogFigure));
  dialogBubble = new GUIHint(0, 0, 0, 0, 0, 1, HudFloat("fs_game_dialog", 14), 0xFF282828, FindSprite("dialog_bubble"));
  dialogBubble->wrap = true;
  HudControls.Add(hidden(dialogBubble));
  dialogTail = new GUIPic(0, 0, 0, 0, 0, FindSprite("dialog_tail"));
  HudControls.Add(hidden(dialogTail));
  messageArrow = new GUIPic(0, 0, 0, 0, 0, FindSprite("hintarrow"));
  // The arrow goes into WorldControls, unlike the other message pieces, which go into HudControls.
  WorldControls.Add(hidden(messageArrow));
  Sprite* button = FindSprite("dialog_btn");
  const Point size = SpriteSize(button);
  // Full sprite width and a quarter of its height, unlike the bonus buttons, which halve both.
  dialogButton = new GUIButton(CmdContinue, 0, 0, size.x, size.y / 4, button);
  dialogButton->font = 1;
  dialogButton->fontSize = HudFloat("fs_button", 14);
  HudControls.Add(hidden(dialogButton));
}

void ModeGame::BuildBonusControls(bool wide) {
  Sprite* button = FindSprite("btn_bonus");
  Sprite* bar = FindSprite("progress");
  const Point bs = SpriteSize(button), ps = SpriteSize(bar);
  // Each button takes half the sprite's width and height; each bar takes the full sprite width and
  // half its height.
  const float bw = bs.x / 2, bh = bs.y / 2, pw = ps.x, ph = ps.y / 2;
  for (int i = 0; i < kHudBonusCount; ++i) {
    const Rect r = BonusButtonRect(i, wide, bw, bh, HalfScreenWidth(), HalfScreenHeight());
    GUIButton* b = new GUIButton(CmdBonusFirst + i, r.x0, r.y0, bw, bh, button);
    b->verticalStrip = false;
    b->wantsDoubleClicks = true;  // a double click buys once: its second press is no click
    b->SetOverlaySprite(FindSprite(kBonusLooks[i].overlay));
    if (!wide) b->captionOffset = Point{0, 2};
    b->visible = false;
    bonusButtons[i] = b;
    AddControl(b);
    const Point corner = BonusTimerCorner(i, wide, r, bw, bh, ph);
    // Built with a negative height, -ph, below its button's corner.
    GUIProgressBar* t = new GUIProgressBar(0, corner.x, corner.y, pw, -ph, bar, false, true);
    t->color = 0xFF00FF00;
    // Started at 10000 only so the bar holds a value; ActivateBonus restarts it with the bonus's
    // real length before it is shown.
    t->Start(10000, 0, -1);
    t->visible = false;
    bonusTimers[i] = t;
    AddControl(t);
    hudPieces_.push_back(b);
    hudPieces_.push_back(t);
  }
}

// ---- Level start and reset ----

void ModeGame::PrepareHud() {
  if (!ShowingNow(this)) return;
  if (menuButton) menuButton->visible = true;
  if (startOverlay) startOverlay->SetText(GameText(u"click_to_start"));
  // With 0 units nothing is spent; this only refreshes the crystal count and enables each button
  // by its availability and price.
  UpdateBonusButtons(0);
  endFadeAlpha_ = 255;
  FadeHud(255);
  if (messageDim) messageDim->SetAlpha(127);
  // A message that shows stays, so that the next save writes it again.
  if (message.text <= 0) message.text = -1;
  for (GUIControl* icon : resourceIcons) {
    if (!icon) continue;
    icon->ClearChangers();
    // The icons wait at alpha 0 until FlashResourceIcon shows one.
    icon->SetAlpha(0);
    icon->visible = false;
  }
  // Bonuses exist only in objectives levels; the 4:3 screen shows both
  // groups when either has one.
  bool left = false, right = false;
  if (LevelInstance.GameMode == ModeObjectives) {
    for (int i = 0; i < kHudBonusCount; ++i) {
      if (IsBonusAvailable(i) < 0) continue;
      (i < 3 ? left : right) = true;
    }
    if (!wideLayout_) left = right = left || right;
  }
  for (int i = 0; i < kHudBonusCount; ++i) {
    if (bonusButtons[i]) bonusButtons[i]->visible = i < 3 ? left : right;
  }
  // The controls with ids 72 and 73 are shown and hidden along with the left and right groups.
  if (GUIControl* back = controls.FindControl(72)) back->visible = left;
  if (GUIControl* back = controls.FindControl(73)) back->visible = right;
}

// The pictures of every control the screen holds, its hidden dialogs' too,
// and those the pop-ups of play are made with.
void ModeGame::LoadPictures() {
  controls.LoadPictures();
  HudControls.LoadPictures();
  WorldControls.LoadPictures();
  LoadPopUpPictures();
}

void ModeGame::ResetHud() {
  if (!ShowingNow(this)) return;
  if (hintPopup) {
    hintPopup->visible = false;
    // Zeroing the fade timer keeps an old hint from fading back in when the next level starts.
    hintPopup->fadeTimer = 0;
  }
  // The hint arrow's pending fade and hide would otherwise show it again
  // in the next level.
  if (pointer) pointer->ClearChangers();
  Hide(pointer);
  Hide(messageDim);
  GUIDialog* dialogs[] = {mainMenu, settingsDlg, briefingDlg, winDlg, looseDlg, trophyDlg};
  for (GUIDialog* dialog : dialogs) {
    if (dialog) dialog->Show(false);
  }
  Hide(startOverlay);
  GUIControl* pieces[] = {messageFrame, messageHeadFrame, messagePortrait, dialogFigure,
                          dialogBubble, dialogTail,       messageArrow,    dialogButton};
  for (GUIControl* piece : pieces) Hide(piece);
  // The record is cleared only after all of its pieces are hidden.
  message = DialogRecord();
  Hide(scoreText);
  Hide(questPanel);
  for (int i = 0; i < 2; ++i) {
    Hide(questIcons[i]);
    Hide(questTexts[i]);
  }
  for (int i = 0; i < kHudBonusCount; ++i) {
    Hide(bonusButtons[i]);
    // Cleared so that the next level's bonus timers can announce their end once again.
    bonusEndAnnounced_[i] = false;
    if (!bonusTimers[i]) continue;
    bonusTimers[i]->visible = false;
    bonusTimers[i]->ClearChangers();
  }
  closeDelayMs = 0;
  ClearWorldControls();
  StopTimers();
  // CollectObjectives or SetObjectives fills the list again for the next level.
  ObjectiveIds.clear();
  // What was earned and not yet announced is announced at the end of the
  // next level played; an announcement without its earning goes.
  const ProgressRecord* progress = PlayerProgress();
  // Example: with the queue [3, 5] and a record holding only achievement 5, the queue becomes [5];
  // with no progress record at all, the queue is emptied.
  std::erase_if(TrophyQueue, [progress](int32_t id) { return !progress || !progress->HasAchievement(id); });
}

void ModeGame::AddTrophy(int32_t achievement) {
  // A continued level brings back what it saved, which may be waiting still.
  if (std::find(TrophyQueue.begin(), TrophyQueue.end(), achievement) == TrophyQueue.end()) {
    TrophyQueue.push_back(achievement);
  }
}

// A lighter reset than ResetHud: it clears the world controls and stops the timers, but leaves the
// HUD pieces, dialogs and queues as they stand.
void ModeGame::ResetLevelHud() {
  ClearWorldControls();
  StopTimers();
}

// ---- Level timer and crowns ----

void ModeGame::SetupLevelTimer(int32_t seconds) {
  const Level& level = LevelInstance;
  // Both timers are started before PlaceCrowns, which reads the level timer's elapsed time.
  if (levelTimer) StartLevelTimer(*levelTimer, seconds);
  StartIncomeTimer(level.PeriodTime, level.PeriodTimeCur);
  PlaceCrowns();
}

void ModeGame::PlaceCrowns() {
  const Level& level = LevelInstance;
  // The bar's full length is limit 0, or limit 2 in ModeWalkers.
  const float full = static_cast<float>(level.GetTimeLimit(level.GameMode == ModeWalkers ? 2 : 0));
  const float offset = wideLayout_ ? HudFloat("if_gm_prg_wide_offs", 15) : HudFloat("if_gm_prg_std_offs", 15);
  for (int k = 1; k <= 2; ++k) {
    GUIPic* crown = crowns[k - 1];
    if (!crown) continue;
    const float limit = static_cast<float>(level.GetTimeLimit(k));
    float f = 0;
    // A crown is hidden when there is no level timer or when CrownFraction gives no place on the
    // bar.
    if (!levelTimer || !CrownFraction(limit, full, f)) {
      crown->visible = false;
      continue;
    }
    Rect r = crown->rect;
    r.CenterOn(CrownCentre(wideLayout_, levelTimer->rect, f, offset));
    crown->SetRect(r);
    // A restored level already past the limit hides it at once, quietly.
    crown->visible = static_cast<float>(ElapsedMs(*levelTimer)) < limit * 1000;
  }
}

void ModeGame::UpdateCrowns(bool withEffect) {
  if (!levelTimer) return;
  const Level& level = LevelInstance;
  for (int k = 1; k <= 2; ++k) {
    GUIPic* crown = crowns[k - 1];
    // Only crowns still shown are tested, so each crown hides, and plays its effect, at most once.
    if (!IsShown(crown)) continue;
    if (static_cast<float>(ElapsedMs(*levelTimer)) < static_cast<float>(level.GetTimeLimit(k)) * 1000) continue;
    crown->visible = false;
    if (withEffect) GameLogicInstance.AddTopEffect("crown_hide", crown->GetCenter());
  }
}

int32_t ModeGame::GetLevelTimerValue() const {
  // Whole milliseconds left, since the bar counts down.
  if (levelTimer) return TruncateToInt(levelTimer->current);
  // Without the timer a level never runs out: the full time, never 0.
  return LevelInstance.GetTimeLimit(0) * 1000;
}

bool ModeGame::IsLevelTimerFinished() const { return levelTimer && levelTimer->finished; }

// ---- Income timer ----

void ModeGame::StartIncomeTimer(int32_t periodSeconds, int32_t elapsedMs) {
  if (!incomeTimer) return;
  // Scaled period in whole milliseconds. Example: with a scale of 1.5 and a period of 20 s, 1.5 *
  // 20 * 1000 = 30000 ms.
  incomePeriodMs = TruncateToInt(GameLogicInstance.GetIncomeTimeScale() * static_cast<float>(periodSeconds) * 1000);
  if (incomePeriodMs <= 0) {
    // No period, no income: a period of 0 would pay every frame.
    incomeTimer->Start(0, 1);
    return;
  }
  incomeTimer->Start(incomePeriodMs, 1);
  // Moves on by the saved part of the period, so a restored level resumes partway through the
  // period rather than at its start.
  incomeTimer->Advance(static_cast<float>(elapsedMs));
}

bool ModeGame::RestartIncomeTimer() {
  // Returns true only once per finished period: it restarts the timer at once, so the next call
  // returns false until the new period runs out.
  if (!incomeTimer || incomePeriodMs <= 0 || !incomeTimer->finished) return false;
  incomeTimer->Start(incomePeriodMs, 1);
  for (GUIText* counter : incomeCounters) {
    if (counter) AddColourFlash(counter, 0xFFC0FF40, 1.0f);
  }
  // The flash writes its whole colour at once, alpha included.
  ShowIncomeCounters();
  return true;
}

void ModeGame::ShowIncomeCounters() {
  for (int i = 0; i < 4; ++i) {
    // A kind with no income gets alpha 0, so only non-zero incomes show.
    if (incomeCounters[i]) incomeCounters[i]->SetAlpha(LevelInstance.Income[i] != 0 ? 255 : 0);
  }
}

int32_t ModeGame::GetIncomeTimerValue() const { return incomeTimer ? TruncateToInt(incomeTimer->current) : 0; }

// ---- Counters and score ----

void ModeGame::SetResourceCounter(int kind, int32_t value) {
  // A kind outside 0 to 3, or a counter not found, is ignored; the same holds for the two setters
  // below.
  if (kind >= 0 && kind < 4 && resourceCounters[kind]) resourceCounters[kind]->SetText(FormatW(u"%d", value));
}

void ModeGame::SetIncomeCounter(int kind, int32_t value) {
  // Written with a plus sign, for example "+5".
  if (kind >= 0 && kind < 4 && incomeCounters[kind]) incomeCounters[kind]->SetText(FormatW(u"+%d", value));
}

void ModeGame::SetLostCounter(int kind, int32_t value) {
  if (kind >= 0 && kind < 4 && lostCounters[kind]) lostCounters[kind]->SetText(FormatW(u"%d", value));
}

void ModeGame::FlashResourceCounter(int kind, bool spent) {
  if (kind < 0 || kind >= 4 || !resourceCounters[kind]) return;
  GUIText* counter = resourceCounters[kind];
  const float s = HudFloat("fs_game_resvalue", 16);
  // Cleared first, so that quick repeated flashes restart rather than stack.
  counter->ClearChangers();
  AddColourFlash(counter, spent ? 0xFFC04040 : 0xFF80C040, 1.0f);
  auto* size = new FontSizeChanger(ChangerTiming::ByDuration, 0.8f);
  // The size grows and shrinks back to normal. Example: with s = 16, a spend starts at 16 + 16 /
  // 5.5, about 18.9, and a gain at 16 + 16 / 4.5, about 19.6; both return to 16 over 0.8 s while
  // the colour runs for 1 s.
  size->from = s + s / (spent ? 5.5f : 4.5f);
  size->to = s;
  counter->AddChanger(size);
}

void ModeGame::FlashResourceIcon(int kind) {
  if (kind < 0 || kind >= 4 || !resourceIcons[kind]) return;
  GUIControl* icon = resourceIcons[kind];
  // Made visible first, because PrepareHud leaves the icons hidden at alpha 0.
  icon->visible = true;
  icon->ClearChangers();
  AddFade(icon, 0.75f, 1, 0, true, EaseLastQuarter);
  icon->AddChanger(new VisibleChanger());
}

void ModeGame::SetScoreText(int32_t score) {
  if (scoreText) scoreText->SetText(FormatW(u"%s: %d", GameText(u"score"), score));
}

void ModeGame::SetScore(int32_t score) {
  // Both values are set together, so the shown score and the target agree at once.
  shownScore = targetScore = score;
  SetScoreText(score);
}

// ---- Bonuses ----

void ModeGame::UpdateBonusButtons(int64_t units) {
  const int32_t factor = StageBonusFactor();
  ProgressRecord* progress = PlayerProgress();
  if (GUIText* crystals = controls.FindControlAs<GUIText>(70)) {
    if (units != 0 && progress) {
      GameLogicInstance.AddTopEffect("crystal_dec", crystals->GetCenter());
      // The change is the stage factor times units, clamped to the int32 range. Example: a factor
      // of 2 with units -3 takes off 6 crystals; the record is then saved.
      progress->crystals = SaturateToInt32(progress->crystals + factor * units);
      progress->Save();
    }
    crystals->SetText(FormatW(u"%d", progress ? progress->crystals : 0));
  }
  const int32_t have = progress ? progress->crystals : 0;
  for (int i = 0; i < kHudBonusCount; ++i) {
    GUIButton* b = bonusButtons[i];
    if (!b) continue;
    // A button is enabled only when the bonus is available and the player holds at least its
    // price; with no progress record the count is 0.
    b->enabled = IsBonusAvailable(i) >= 0 && have >= BonusCrystalPrice(i);
    b->SetOverlayAlpha(b->enabled ? 255 : 127);
  }
}

void ModeGame::ActivateBonus(int bonus) {
  // A saved level's bonus id is outside input.
  if (bonus < 0 || bonus >= kHudBonusCount) return;
  GameLogic& logic = GameLogicInstance;
  const int32_t seconds = BonusTimes[bonus];
  GUIProgressBar* timer = bonusTimers[bonus];
  // A bonus with no duration, or with no timer, is applied once and left at that.
  if (seconds == 0 || !timer) {
    logic.ApplyBonus(bonus);
    return;
  }
  // A visible timer means the bonus is still running.
  const bool running = timer->visible;
  bonusEndAnnounced_[bonus] = false;
  timer->Start(seconds * 1000, 0, -1);
  // Buying it again only refills the timer to full and awards achievement 11; the bonus is not
  // applied a second time.
  if (running) {
    timer->SetAlpha(255);
    timer->ClearChangers();
    logic.AwardAchievement(11);
    return;
  }
  logic.ApplyBonus(bonus);
  timer->visible = true;
  AddFade(timer, 0.5f, 0, 1, false);
  const ProgressRecord* progress = PlayerProgress();
  const bool earned = progress && progress->HasAchievement(10);
  // Achievement 10 goes to the first time the run-speed and work-speed timers show together.
  // Example: run speed is active and work speed is then bought, so both timers are shown and it is
  // awarded.
  if (!earned && IsShown(bonusTimers[BonusRunSpeed]) && IsShown(bonusTimers[BonusWorkSpeed])) {
    logic.AwardAchievement(10);
  }
}

GUIProgressBar* ModeGame::FindBonusTimer(int bonus) {
  return bonus >= 0 && bonus < kHudBonusCount ? bonusTimers[bonus] : nullptr;
}

void ModeGame::FadeBonusTimer(int bonus) {
  GUIProgressBar* timer = FindBonusTimer(bonus);
  if (!timer) return;
  // Marked first, so AdvanceBonusTimers does not announce the same end again.
  bonusEndAnnounced_[bonus] = true;
  AddFade(timer, static_cast<float>(kBonusEndFadeMs) / 1000.0f, 1, 0, false);
}

void ModeGame::AdvanceBonusTimers(float dtMs) {
  GameLogic& logic = GameLogicInstance;
  for (int i = 0; i < kHudBonusCount; ++i) {
    GUIProgressBar* timer = bonusTimers[i];
    // Only shown timers advance, so a hidden one stands still.
    if (!IsShown(timer)) continue;
    timer->Advance(dtMs);
    // When time runs out, the timer is hidden and its changers dropped before EndBonus is called.
    if (timer->finished) {
      timer->visible = false;
      timer->ClearChangers();
      logic.EndBonus(i);
      continue;
    }
    // The end warning waits until less than kBonusEndFadeMs remains and no changer is running,
    // such as the half-second fade-in, and it comes at most once per run.
    if (timer->GetTimeLeft() >= kBonusEndFadeMs || !timer->changers.empty() || bonusEndAnnounced_[i]) continue;
    FadeBonusTimer(i);
    PlaySoundIfAny("bonus_end");
    if (bonusButtons[i]) logic.AddTopEffect("bonus_off", bonusButtons[i]->GetCenter());
  }
}

void ModeGame::ShowBonusHint() {
  const GUIControl* hovered = controls.GetHovered();
  // Acts only when the hovered control's id lies in the bonus command range and a hint popup
  // exists.
  if (!hovered || hovered->id < CmdBonusFirst || hovered->id > CmdBonusLast || !hintPopup) return;
  const int bonus = hovered->id - CmdBonusFirst;
  const int32_t price = SaturateToInt32(BonusCrystalPrice(bonus));
  // With no font manager, a space stands in the icon's place.
  const int crystal = FontManager::instance ? FontManager::instance->GetIconChar(u"%CRYSTAL%") : ' ';
  const WString text = FormatW(u"%s\\%d %c", GameText(kBonusLooks[bonus].hint), price, crystal);
  // A made-up anchor 40 across and 160 high on the button's centre.
  ObjectBox anchor;
  const Point c = hovered->GetCenter();
  anchor.x = c.x;
  anchor.y = c.y;
  anchor.corners[0] = {-20, 80};
  anchor.corners[1] = {20, 80};
  anchor.corners[2] = {20, -80};
  anchor.corners[3] = {-20, -80};
  ShowHint(text, anchor);
  // Fully shown at once while the pointer stays; once it leaves, the hint
  // fades out from 256.
  hintPopup->fadeTimer = 512;
  hintPopup->Update(256);
}

// ---- What the HUD covers ----

bool ModeGame::HudCovers(const Rect& area, bool ahead) const {
  // A picture faded out with the level's end shows nothing, but looking
  // ahead one faded out while the level fades in will show; a bonus button
  // too dear to buy is disabled, but it shows all the same.
  const bool shown = std::any_of(hudPieces_.begin(), hudPieces_.end(), [&area, ahead](const GUIControl* piece) {
    return piece->visible && (ahead || !piece->FadedOut()) && Meet(piece->rect, area);
  });
  // Looking ahead, a shown bonus button's timer counts as covering even while the timer itself is
  // hidden.
  if (shown || !ahead) return shown;
  for (int i = 0; i < kHudBonusCount; ++i) {
    if (IsShown(bonusButtons[i]) && bonusTimers[i] && Meet(bonusTimers[i]->rect, area)) return true;
  }
  return false;
}

// The pointer is a zero-sized rect, so it meets a piece on that piece's edge too.
bool ModeGame::TakesPointer(Point at) const { return HudCovers(Rect(at, 0, 0)); }

bool ModeGame::PointerOnHud() const {
  // Always false when there is no app.
  return App::instance && TakesPointer(Point{App::instance->mouseX, App::instance->mouseY});
}

// ---- Quests and objectives ----

void ModeGame::AddQuest(int32_t what, int32_t target, int32_t current) {
  int n = 0;
  while (n < 2 && IsShown(questTexts[n])) ++n;
  if (n == 2) {
    ShowMessageBox(u"Maximum 2 quests allowed", false);
    return;
  }
  if (!questTexts[n]) return;
  if (GUIPic* icon = questIcons[n]) {
    // Only a collectible quest, one with a negative id, gets an icon; a resource quest shows a
    // glyph in its text instead.
    const CollectibleRecord* record = what < 0 ? FindCollectibleRecord(-what) : nullptr;
    Sprite* sprite = record ? FindSprite("icon_" + record->icon) : nullptr;
    if (sprite) icon->SetSprite(sprite);
    icon->visible = sprite != nullptr;
  }
  // Sprites are named like quest_std_2, by layout and by how many entries the panel will hold.
  Sprite* panelSprite = FindSprite(Format("quest_%s_%d", wideLayout_ ? "wide" : "std", n + 1));
  // The 4:3 panel keeps its right edge and places every entry anew, the
  // newest the rightmost; the wide one places the new entry below the others.
  float right = HalfScreenWidth(), top = questPanel ? questPanel->rect.y0 : HalfScreenHeight();
  if (!wideLayout_) {
    top = HalfScreenHeight();
    if (questPanel) {
      right = questPanel->rect.x1;
      questPanel->rect.x0 = right - SpriteSize(panelSprite).x;
    }
  }
  // The 4:3 layout places entries 0 through n, while the wide one places only the new entry n.
  for (int j = wideLayout_ ? n : 0; j <= n; ++j) {
    const QuestEntryRects place = QuestEntryPlace(wideLayout_, IsShown(questIcons[j]), j, n, right, top);
    if (questIcons[j]) questIcons[j]->SetRect(place.icon);
    questTexts[j]->SetRect(place.text);
  }
  if (questPanel) {
    if (panelSprite) {
      questPanel->SetSprite(panelSprite);
      questPanel->SizeToSprite();
    }
    questPanel->visible = true;
  }
  questIds[n] = what;
  questTargets[n] = target;
  // A continued level's count comes back as it stood: only a catch in play
  // finishes a quest with its sound.
  questProgress[n] = std::clamp(current, 0, std::max(target, 0));
  questTexts[n]->visible = true;
  questTexts[n]->color = kQuestColour;
  UpdateQuestProgress(what, current);
}

void ModeGame::UpdateQuestProgress(int32_t what, int32_t count) {
  for (int j = 0; j < 2; ++j) {
    GUIText* text = questTexts[j];
    // Updates the first shown slot with this id, then returns.
    if (!IsShown(text) || questIds[j] != what) continue;
    const int32_t target = questTargets[j];
    // A target of 0 leaves the text unchanged.
    if (target == 0) return;
    if (LevelInstance.GameMode == ModeWalkers) {
      // ModeWalkers shows only the bare count, with no target and no finishing.
      text->SetText(FormatW(u"%d", count));
      return;
    }
    const int32_t shown = std::min(count, target);
    // Only a rise moves the stored progress; a lower count is still written into the text but
    // never lowers it.
    if (shown > questProgress[j]) {
      questProgress[j] = shown;
      if (shown == target) {
        PlaySoundIfAny("quest_finish");
        const CollectibleRecord* record = what < 0 ? FindCollectibleRecord(-what) : nullptr;
        // Awarded only for a collectible with non-zero rideMs: 17 if its movement is non-zero,
        // otherwise 16.
        if (record && record->rideMs != 0) GameLogicInstance.AwardAchievement(record->movement != 0 ? 17 : 16);
      }
    }
    if (what >= 0) {
      // Example: a resource quest with target 10 and count 12 shows its glyph and "10/10", then
      // turns to the done colour.
      text->SetText(FormatW(u"%c %d/%d", static_cast<int>(ResourceGlyph(what)), shown, target));
    } else {
      text->SetText(FormatW(u"%d/%d", shown, target));
    }
    if (shown >= target) text->color = kQuestDoneColour;
    return;
  }
}

namespace {

// An object counts only when it has a sprite and that sprite has a texture.
bool HasPicture(const LevelObject& object) { return object.Sprite && object.Sprite->texture; }

}  // namespace

void ModeGame::CollectObjectives() {
  ObjectiveIds.clear();
  std::vector<const LevelObject*> taken;
  for (const LevelObject* object : LevelInstance.Objects) {
    if (!object->Has(FlagObjective) || !HasPicture(*object)) continue;
    bool seen = false;
    // Only the first object of each Class and ObjID pair is kept, in level order.
    for (const LevelObject* t : taken) seen = seen || (t->Class == object->Class && t->ObjID == object->ObjID);
    if (seen) continue;
    taken.push_back(object);
    ObjectiveIds.push_back(object->ID);
  }
  if (!briefingDlg) return;
  briefingDlg->ClearItems();
  // The briefing receives the same objects, in the same order, as ObjectiveIds.
  briefingDlg->SetObjectives(taken);
}

void ModeGame::SetObjectives(const std::vector<int32_t>& ids) {
  ObjectiveIds.clear();
  std::vector<const LevelObject*> taken;
  for (int32_t id : ids) {
    const LevelObject* object = LevelInstance.FindObject(id);
    // Ids that match no object, or whose object has no picture, are dropped; the others keep their
    // given order, duplicates included.
    if (!object || !HasPicture(*object)) continue;
    taken.push_back(object);
    ObjectiveIds.push_back(id);
  }
  if (!briefingDlg) return;
  briefingDlg->ClearItems();
  briefingDlg->SetObjectives(taken);
}

void ModeGame::SetLevelTitle(int32_t stage, int32_t level) {
  if (briefingDlg) briefingDlg->SetLevelTitle(stage, level);
}
