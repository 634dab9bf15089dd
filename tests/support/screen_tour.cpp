/*
 * Builds the catalogue of tour stops, along with the Tour moves their ways use: boot, click, wait,
 * switch and go home with a given progress. Each stop is a named screen, level phase or dialog,
 * plus a function that reaches it from wherever the App stands. Progress helpers build records
 * that Home saves before a way begins: levels won in play order with crystals, market levels,
 * achievements. Reach runs a stop's way, Settle ticks until fades and finite animations end, and
 * At checks the screen, level and top dialog against the stop's kind. Ways first test StandsOn,
 * InLevel or PhaseOf, so neighbouring stops can go on from the last one instead of starting from
 * the main menu.
 */
#include "support/screen_tour.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>

#include "engine/app/app.h"
#include "engine/app/input.h"
#include "game/level/game_dialogs.h"
#include "game/level/game_logic.h"
#include "game/level/hud_geometry.h"
#include "game/level/mode_game.h"
#include "game/level/settings_dlg.h"
#include "game/world/level.h"
#include "gui/endless_changers.h"
#include "gui/gui_button.h"
#include "gui/gui_dialog.h"
#include "gui/gui_hint.h"
#include "gui/gui_mode.h"
#include "gui/gui_text.h"
#include "gui/message_box.h"
#include "screens/menu_dialogs.h"
#include "screens/mode_comics.h"
#include "screens/mode_map.h"
#include "screens/mode_market.h"
#include "screens/mode_menu.h"
#include "screens/mode_splash.h"
#include "screens/mode_stage.h"
#include "screens/mode_trophy.h"
#include "screens/screen_common.h"
#include "screens/screen_state.h"
#include "support/harness.h"
#include "support/level_player.h"

namespace {

// ---- The screens, as their classes ----

ModeMenu& Menu() { return *static_cast<ModeMenu*>(ModeMenuInstance); }
ModeStage& Stage() { return *static_cast<ModeStage*>(ModeStageInstance); }
ModeMap& Map() { return *static_cast<ModeMap*>(ModeMapInstance); }
ModeMarket& Market() { return *static_cast<ModeMarket*>(ModeMarketInstance); }
ModeTrophy& Trophy() { return *static_cast<ModeTrophy*>(ModeTrophyInstance); }
ModeComics& Comics() { return *static_cast<ModeComics*>(ModeComicsInstance); }
ModeSplash& Splash() { return *static_cast<ModeSplash*>(ModeSplashInstance); }
ModeGame& Game() { return ModeGameScreen; }

// A linear look-up used only for failure messages. An instance not in the table reads "another
// screen", and a null screen reads "no screen".
const char* ScreenName(const Mode* screen) {
  const std::pair<const Mode*, const char*> names[] = {
      {ModeSplashInstance, "the splash screen"}, {ModeMenuInstance, "the main menu"},
      {ModeStageInstance, "the stage select"},   {ModeMapInstance, "the map"},
      {ModeMarketInstance, "the market"},        {ModeCastleInstance, "the castle"},
      {ModeTrophyInstance, "the achievements"},  {ModeComicsInstance, "the story pages"},
      {ModeCreditsInstance, "the credits"},      {ModeGameInstance, "the in-game screen"}};
  for (const auto& [mode, name] : names)
    if (mode == screen) return name;
  return screen ? "another screen" : "no screen";
}

// Still animating: a changer that ends by itself (the endless ones sway,
// pulse and flicker for as long as their control is shown).
bool Animating(const GUIControl& c) {
  // Only active changers count, and the two endless kinds never do. Without that exclusion, any
  // screen showing a swaying or pulsing control would keep Settle ticking for its full 150 frames.
  return std::any_of(c.changers.begin(), c.changers.end(), [](const GUIChanger* changer) {
    return changer->active && !dynamic_cast<const EndlessChanger*>(changer) &&
           !dynamic_cast<const PosInfChanger2*>(changer);
  });
}

bool AnyAnimating(const GUIControlList& list) {
  for (const GUIControl* c : list.controls) {
    if (Animating(*c)) return true;
    // Nested dialogs are searched only while visible, so the changers of a hidden dialog cannot
    // hold Settle back.
    if (c->type == GUIControlType::Dialog && c->visible && AnyAnimating(static_cast<const GUIDialog*>(c)->controls))
      return true;
  }
  return false;
}

// ---- Progress ----

// Grades that vary from level to level, so that every crown shows.
int GradeOf(int stage, int level) { return (stage + level) % 3; }

// Each stage has its own started bit. Stage 1 is ProgressStageStarted itself, and stage 3 is that
// flag shifted left by two.
void StartStage(ProgressRecord& p, int stage) { p.flags |= ProgressStageStarted << (stage - 1); }

void WinWithCrystals(ProgressRecord& p, int stage, int level) {
  // The grade varies with GradeOf. Every win also adds 40 crystals and 1500 score, so progress
  // built by ProgressBefore gains both with each level won.
  WinLevel(p, stage, level, GradeOf(stage, level));
  p.crystals += 40;
  p.score += 1500;
}

ProgressRecord FreshProgress() {
  ProgressRecord p{};
  p.Clear();
  return p;
}

ProgressRecord WithCrystals(ProgressRecord p, int32_t crystals) {
  p.crystals = crystals;
  return p;
}

ProgressRecord WithMarketLevel(ProgressRecord p, int category, int item, int level) {
  *p.MarketLevel(category, item) = level;
  return p;
}

// memcmp compares every byte of the records, padding included. So both records must come from the
// same kind of construction to compare equal field by field.
bool SameProgress(const ProgressRecord& a, const ProgressRecord& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// ---- The content the stops are made for ----

// The levels of a stage in the order they are played.
std::vector<int> LevelsInPlayOrder() {
  std::vector<int> order;
  // Follows NextLevelNum from level 1 until it returns kStageOver. The order is whatever that
  // chain defines, not level numbers counted upwards.
  for (int level = 1; level != kStageOver; level = NextLevelNum(level)) order.push_back(level);
  return order;
}

// The character dialogs a level opens with, by their text numbers: the
// first and its continuation.
struct StartDialogs {
  int stage, level;
  std::vector<int> texts;
};
const std::vector<StartDialogs>& LevelStartDialogs() {
  // Each entry lists its texts in the order they show, and AddLevelStops makes one stop per text.
  // ReachLevel fails when a level opens with a text missing from its entry.
  static const std::vector<StartDialogs> table = {
      {1, 1, {1011, 1012}}, {1, 3, {1031}}, {1, 4, {1041}}, {1, 7, {1071}}, {1, 8, {1081}},
      {1, 9, {1091}},       {2, 1, {2011}}, {2, 4, {2041}}, {2, 7, {2071}}, {3, 1, {3011, 3012}},
      {3, 2, {3021}},       {3, 7, {3071}}, {3, 10, {3101}}, {4, 1, {4011, 4012}}, {4, 2, {4021}},
      {4, 5, {4051}},       {4, 6, {4061}}, {4, 10, {4101, 4102}}};
  return table;
}
std::vector<int> StartDialogTexts(int stage, int level) {
  for (const StartDialogs& d : LevelStartDialogs())
    if (d.stage == stage && d.level == level) return d.texts;
  // Empty for a level that opens with no character dialog: its stops then go straight from the
  // briefing to the start.
  return {};
}

// The in-game dialogs are met once, on stage 1's last level: its win
// completes the stage, which earns an achievement.
constexpr int kDialogStage = 1, kDialogLevel = 10;

// The market's tabs, by category.
const char* const kTabNames[] = {"workshop", "storehouses", "castle", "gardens"};
// Matches the four names in kTabNames, which AddMarketStops reads at category - 1.
constexpr int kTabCount = 4;
// Category 1's two first items: the order board (three levels), the spyglass (one).
constexpr int kOrderBoard = 1, kSpyglass = 2;

// The castle items of "castle_items.ini" and the levels the market sells.
struct CastleItem {
  int category, item, levels;
};
// Each entry gives one castle stop per level from 1 to levels. "castle/everything" sets every item
// to its levels at once.
constexpr CastleItem kCastleItems[] = {{2, 1, 3}, {2, 2, 3}, {2, 3, 3}, {2, 4, 3}, {3, 1, 4},
                                       {3, 2, 3}, {3, 3, 2}, {3, 4, 2}, {4, 1, 2}, {4, 2, 2},
                                       {4, 3, 2}, {4, 4, 2}, {4, 5, 2}};

// The nine stories: the stage whose map opens each, its icon there, its pages.
struct Story {
  int comic, stage, icon, pages;
};
// The fields are comic number, the stage whose map holds its icon, the icon's control id on that
// map, and the page count. Each page becomes a stop.
constexpr Story kStories[] = {{0, 1, 7, 4}, {1, 1, 8, 3}, {2, 2, 7, 3}, {3, 2, 8, 3}, {4, 3, 7, 3},
                              {5, 3, 8, 3}, {6, 4, 7, 3}, {7, 4, 8, 2}, {8, 4, 9, 4}};

// The controls of the ep_sel.ini, market.ini and comics.ini layouts the tour clicks.
constexpr int kScrollFirst = 3, kScrollLast = 4;
// Tab buttons are kTabBase plus the category, and items are kItemBase plus the item number. For
// example, category 3's tab is 1003 and item 2 is 2002.
constexpr int kTabBase = 1000, kItemBase = 2000;
constexpr int kNextPage = 4;
// Level n's button id is this base plus n: level 4 is 103.
constexpr int kLevelButtonBase = 99;  // level n's button on the map

}  // namespace

// ---- Progress the stops use ----

ProgressRecord ProgressBefore(int stage, int level) {
  // Every stage before the one asked for is started and fully won. Within that stage, levels are
  // won in play order up to, but not including, level. ProgressBefore(2, 1) gives stage 1 all won
  // and stage 2 started with no win.
  ProgressRecord p = FreshProgress();
  BeginGame(p);
  for (int s = 1; s < stage; ++s) {
    StartStage(p, s);
    for (int l : LevelsInPlayOrder()) WinWithCrystals(p, s, l);
  }
  StartStage(p, stage);
  for (int l : LevelsInPlayOrder()) {
    // A level missing from the play order never breaks the loop, so the whole stage is won.
    if (l == level) break;
    WinWithCrystals(p, stage, l);
  }
  p.lastStage = stage;
  return p;
}

ProgressRecord ProgressOfAFinishedGame() {
  // Stages 1 to 3 come from ProgressBefore(4, 1); stage 4's levels are then won too.
  ProgressRecord p = ProgressBefore(4, 1);
  for (int l : LevelsInPlayOrder()) WinWithCrystals(p, 4, l);
  return p;
}

// ---- The tour's moves ----

bool Tour::Boot(AspectMode mode) {
  // Kept so that Reboot starts the App again in the same aspect mode.
  aspect = mode;
  driver.gameDataLoader = &LoadGameData;
  const bool booted = driver.Boot(ModeSplashInstance, aspect);
  EXPECT_TRUE(booted) << "the App did not start";
  return booted;
}

bool Tour::Reboot() {
  // These globals outlive the App, so they are cleared before the new boot rather than left for it
  // to inherit.
  driver.Shutdown();
  UnlockAll = false;
  ReturnedFromComic = false;
  return Boot(aspect);
}

bool Tour::WaitFor(const std::function<bool()>& done, const char* what, int maxTicks) {
  if (driver.TickUntil(done, maxTicks)) return true;
  ADD_FAILURE() << "waited in vain for " << what << " on " << ScreenName(driver.Current());
  return false;
}

void Tour::Pass(int ms) {
  // Rounds up, so at least ms pass. With tickMs 16, 700 ms gives (700 + 15) / 16 = 44 ticks, which
  // is 704 ms.
  const int ticks = (ms + int(driver.tickMs) - 1) / int(driver.tickMs);
  driver.Tick(ticks);
}

bool Tour::Click(const GUIControl* control) {
  // Only a visible control is clicked, at its centre. A null or hidden one fails the test with the
  // current screen's name.
  if (!control || !control->visible) {
    ADD_FAILURE() << "nothing shown to click on " << ScreenName(driver.Current());
    return false;
  }
  driver.WaitForInput();
  const Point centre = control->GetCenter();
  driver.ClickAt(centre.x, centre.y);
  return true;
}

bool Tour::Click(int id) {
  driver.WaitForInput();
  // The id is looked up only after WaitForInput. A control missing at that point fails with the id
  // and the screen named.
  const GUIControl* control = driver.Find(id);
  if (!control) {
    ADD_FAILURE() << "no control " << id << " to click on " << ScreenName(driver.Current());
    return false;
  }
  return Click(control);
}

bool Tour::SwitchTo(Mode* screen) {
  const bool reached = driver.SwitchTo(screen);
  EXPECT_TRUE(reached) << "the switch to " << ScreenName(screen) << " ended on " << ScreenName(driver.Current());
  return reached;
}

namespace {

// A level in play (or in its end phase) never rests, and its moment would
// pass: it is left as the way there left it.
bool WorldRuns(const AppDriver& d) {
  // While true, Settled returns at once. A running world's animations never end, so waiting for
  // them would only move the level on past the moment the way left it at.
  return d.Current() == ModeGameInstance && Game().worldRunning && !Game().paused && !d.TopDialog();
}

}  // namespace

void Tour::Settle() {
  // RunUntilIdle comes first, then single ticks until Settled, at most 150 of them, then two more
  // frames. Settle never fails by itself: Reach then judges only what At checks.
  driver.RunUntilIdle();
  for (int i = 0; i < 150 && !Settled(); ++i) driver.Tick();
  driver.Tick(2);
}

bool Tour::Settled() const {
  const App& app = driver.app();
  // A fade in progress or a pending switch means the screen has not settled.
  if (app.fadeKind != FadeNone || app.pending) return false;
  if (WorldRuns(driver)) return true;
  // In a level, the message pieces too: a character's figure slides in.
  if (driver.Current() == ModeGameInstance && AnyAnimating(Game().HudControls)) return false;
  const GUIControlList* list = driver.ScreenControls();
  // A screen with no control list counts as settled.
  return !list || !AnyAnimating(*list);
}

namespace {

// Every dialog of the in-game screen closed, a character dialog too.
void CloseGameDialogs() {
  ModeGame& game = Game();
  for (GUIDialog* d : std::initializer_list<GUIDialog*>{game.settingsDlg, game.mainMenu, game.briefingDlg,
                                                        game.winDlg, game.looseDlg, game.trophyDlg}) {
    // Each dialog is hidden directly, not answered, so none of their commands run. Null pointers
    // are skipped.
    if (d) d->Show(false);
  }
  // Each CmdContinue moves the character dialog on by one text. Eight rounds bound a chain that
  // never clears the dim.
  for (int i = 0; i < 8 && game.IsMessageDimVisible(); ++i) game.OnCommand(CmdContinue);
}

// The screen's open dialogs answered as Escape answers them, the topmost
// first; the difficulty choice, which takes no Escape, only hidden.
void CloseScreenDialogs(AppDriver& driver) {
  // After each answer the top is read again, so a dialog opened by an answer is handled next. Up
  // to 12 rounds are made, with two ticks each to let an answer take effect.
  for (int i = 0; i < 12; ++i) {
    GUIDialog* top = driver.TopDialog();
    if (!top) return;
    if (top == Menu().diffSelDlg) {
      top->Show(false);
    } else {
      top->Escape();
    }
    driver.Tick(2);
  }
  // Whatever still shows (a box its screen no longer polls) is hidden.
  if (GUIControlList* list = driver.ScreenControls()) {
    for (GUIControl* c : list->controls)
      if (c->type == GUIControlType::Dialog && c->visible) static_cast<GUIDialog*>(c)->Show(false);
  }
}

}  // namespace

// Brings the App from any screen to the main menu, with nothing open. It leaves a level if one
// runs, makes sure a player exists, installs and saves progress, and resets the tour's globals.
// The splash screen gets up to 20000 ticks to hand over to the menu.
bool Tour::Home(const ProgressRecord& progress, bool keepSavedLevel) {
  driver.RunUntilIdle();
  if (driver.Current() == ModeSplashInstance &&
      !WaitFor([&] { return driver.Current() == ModeMenuInstance; }, "the splash screen's end", 20000))
    return false;
  driver.RunUntilIdle();
  if (driver.Current() == ModeGameInstance) {
    CloseGameDialogs();
    Game().OnCommand(CmdLeaveToMap);
    driver.RunUntilIdle();
  }
  PlayerProfiles* profiles = PlayerProfiles::instance;
  // With no player at all there is no current record for progress to go to, so one named "tester"
  // is made.
  if (profiles->UsedCount() == 0) profiles->CreateProfile(u"tester");
  CloseScreenDialogs(driver);
  Progress() = progress;
  // Saved as well as set, so what is on disk matches the record the screens hold from now on.
  Progress().Save();
  // keepSavedLevel is true only for ToContinueQuestion, which needs the saved level to stay for
  // the menu's question.
  if (!keepSavedLevel) DeleteSavedGame();
  UnlockAll = false;
  ReturnedFromComic = false;
  NewItemIndex = -1;
  GameLogicInstance.ResumeSavedGame = false;
  driver.app().cheatMode = false;
  if (driver.Current() == ModeMenuInstance) {
    driver.app().SetMode(ModeMenuInstance);  // entered again: the label and the stage follow the player
    driver.RunUntilIdle();
  } else if (!SwitchTo(ModeMenuInstance)) {
    return false;
  }
  // Home's contract is a bare main menu. A dialog still open after the switch fails it, since
  // every stop built from home would start wrong.
  if (driver.TopDialog()) {
    ADD_FAILURE() << "a dialog stays open on the main menu";
    return false;
  }
  return true;
}

namespace {

// ---- The ways to the screens ----

// The App stands on screen with this progress and nothing open: a stop of
// the same screen goes on from there.
bool StandsOn(Tour& t, Mode* screen, const ProgressRecord& progress) {
  AppDriver& d = t.driver;
  // Also requires no saved level. With one, Play leads to the continue question, as
  // ToContinueQuestion relies on, rather than the screen the way expects.
  return d.Current() == screen && d.app().fadeKind == FadeNone && !d.app().pending && !d.TopDialog() &&
         SameProgress(t.Progress(), progress) && !SavedGameExists();
}

bool ClickAndArrive(Tour& t, int id, Mode* screen) {
  if (!t.Click(id)) return false;
  // RunUntilIdle lets the click's switch and fade finish before the screen is compared.
  t.driver.RunUntilIdle();
  if (t.driver.Current() == screen) return true;
  ADD_FAILURE() << "the click on " << id << " led to " << ScreenName(t.driver.Current()) << ", not "
                << ScreenName(screen);
  return false;
}

// The stage select from the menu, by Play (a game begun).
bool ToStageSelect(Tour& t, const ProgressRecord& progress) {
  if (StandsOn(t, ModeStageInstance, progress)) return true;
  // A stop with different progress always goes through Home, so the stage select is entered again
  // and reflects the new record.
  return t.Home(progress) && ClickAndArrive(t, ModeMenu::kPlay, ModeStageInstance);
}

// The panel in the middle of the strip, by the arrows; each scroll waits
// out its snap and the lock after it.
bool CentrePanel(Tour& t, int panel) {
  ModeStage& stage = Stage();
  // Each round clicks the arrow towards the wanted panel and waits 700 ms for the snap and the
  // lock after it. Eight rounds bound a strip whose arrows no longer move it.
  for (int guard = 0; stage.centredStage != panel && guard < 8; ++guard) {
    if (!t.Click(stage.centredStage < panel ? kScrollLast : kScrollFirst)) return false;
    t.Pass(700);
  }
  if (stage.centredStage == panel) return true;
  ADD_FAILURE() << "the arrows do not bring panel " << panel << " to the middle";
  return false;
}

// The stage picture of a panel: the button the player clicks to enter it.
const GUIControl* StagePicture(int panel) {
  for (const GUIControl* c : Stage().pictureControls)
    if (c->id == -panel) return c;
  return nullptr;
}

bool ToStageOnSelect(Tour& t, const ProgressRecord& progress, int stage) {
  return ToStageSelect(t, progress) && CentrePanel(t, stage);
}

// The map of the stage, the player's way: Play, the stage in the middle, its picture.
bool ToMapByStageSelect(Tour& t, const ProgressRecord& progress, int stage) {
  if (!ToStageOnSelect(t, progress, stage) || !t.Click(StagePicture(stage))) return false;
  t.driver.RunUntilIdle();
  // StageNum is checked as well as the screen, so a picture that opened another stage's map fails
  // here.
  if (t.driver.Current() == ModeMapInstance && StageNum == stage) return true;
  ADD_FAILURE() << "stage " << stage << "'s picture led to " << ScreenName(t.driver.Current());
  return false;
}

// The map of the stage opened directly from the menu.
bool ToMapDirectly(Tour& t, const ProgressRecord& progress, int stage) {
  if (StandsOn(t, ModeMapInstance, progress) && StageNum == stage) return true;
  if (!t.Home(progress)) return false;
  // StageNum is a global that the map reads. It is set before the switch, so the map opens on the
  // stage asked for.
  StageNum = stage;
  return t.SwitchTo(ModeMapInstance);
}

// The progress the market stops start from: stage 1 finished, crystals to spend.
ProgressRecord MarketProgress() { return WithCrystals(ProgressBefore(2, 1), 5000); }

bool ToMarket(Tour& t, const ProgressRecord& progress) {
  if (StandsOn(t, ModeMarketInstance, progress)) return true;
  return ToStageSelect(t, progress) && ClickAndArrive(t, kMarketCommand, ModeMarketInstance);
}

// The strip slid by the arrow until it moves no more.
bool SlideStripToEnd(Tour& t, int arrow) {
  ModeMarket& market = Market();
  if (!market.firstFrame) return true;  // a tab without items
  for (int i = 0; i < 12; ++i) {
    // The strip is at its end when a click leaves the first frame's x unchanged. Twelve clicks
    // bound a strip that never stops moving.
    const float before = market.firstFrame->rect.x0;
    if (!t.Click(arrow)) return false;
    t.WaitFor([&] { return !Animating(*market.firstFrame); }, "the strip's slide");
    if (market.firstFrame->rect.x0 == before) return true;
  }
  ADD_FAILURE() << "the market's strip does not stop";
  return false;
}

bool ToMarketTab(Tour& t, const ProgressRecord& progress, int category, bool end) {
  if (!ToMarket(t, progress)) return false;
  // The tab is clicked only when another category shows.
  if (Market().category != category && !t.Click(kTabBase + category)) return false;
  return SlideStripToEnd(t, end ? kScrollLast : kScrollFirst);
}

// The market's item clicked at the strip's start.
bool ClickMarketItem(Tour& t, const ProgressRecord& progress, int category, int item) {
  return ToMarketTab(t, progress, category, false) && t.Click(kItemBase + item);
}

// The achievements' column dragged until it moves no more, towards its end
// or its top.
bool DragColumnToEnd(Tour& t, bool toEnd) {
  ModeTrophy& trophy = Trophy();
  // An empty column needs no drag.
  if (trophy.rowControls.empty()) return true;
  const GUIControl& first = *trophy.rowControls.front();
  // The drag's sign flips with toEnd. The column is at its limit when a drag leaves the first
  // row's y unchanged. Each drag waits for the fling to end, with at most 12 drags.
  const float from = toEnd ? -250.0f : 250.0f;
  for (int i = 0; i < 12; ++i) {
    const float before = first.rect.y0;
    t.driver.Drag(0, from, 0, -from, 4);
    if (!t.WaitFor([&] { return !Animating(first); }, "the column's fling")) return false;
    if (first.rect.y0 == before) return true;
  }
  ADD_FAILURE() << "the achievements' column does not stop";
  return false;
}

ProgressRecord WithEveryAchievement(ProgressRecord p) {
  // Sets every bit below kAchievements. With 5 achievements, (1 << 5) - 1 is 0b11111.
  p.achievements = (1u << ModeTrophy::kAchievements) - 1;
  return p;
}

bool ToAchievements(Tour& t, const ProgressRecord& progress, bool end) {
  if (!StandsOn(t, ModeTrophyInstance, progress) &&
      !(t.Home(progress) && ClickAndArrive(t, ModeMenu::kAchievements, ModeTrophyInstance)))
    return false;
  return DragColumnToEnd(t, end);
}

// The castle: from the stage select by its button, or entered again with
// new market levels when the tour stands in it already.
bool ToCastle(Tour& t, const ProgressRecord& progress) {
  AppDriver& d = t.driver;
  // When already in the castle, the new progress is saved and the castle is entered again with
  // SetMode. The new market levels then show without a round trip through the stage select.
  if (d.Current() == ModeCastleInstance && d.app().fadeKind == FadeNone && !d.TopDialog() && !SavedGameExists()) {
    t.Progress() = progress;
    t.Progress().Save();
    d.app().SetMode(ModeCastleInstance);
    return d.RunUntilIdle() && d.Current() == ModeCastleInstance;
  }
  return ToStageSelect(t, progress) && ClickAndArrive(t, kCastleCommand, ModeCastleInstance);
}

ProgressRecord CastleProgress(int category, int item, int level) {
  return WithMarketLevel(ProgressOfAFinishedGame(), category, item, level);
}

// ---- Levels ----

enum class Phase { None, Briefing, Dialog, Start, Play };

bool InLevel(int stage, int level) {
  // Reads App::instance directly. A fade or pending switch means the level is being entered or
  // left, so it does not count.
  return App::instance->current == ModeGameInstance && StageNum == stage && LevelNum == level &&
         App::instance->fadeKind == FadeNone && !App::instance->pending;
}

bool OnlyDialog(AppDriver& d, const GUIDialog* dialog) { return d.TopDialog() == dialog; }

// Where the level stands, as the normal flow leads it; None for anything else.
Phase PhaseOf(AppDriver& d, int stage, int level) {
  // The enum's order, None < Briefing < Dialog < Start < Play, is the order a level passes
  // through; ReachLevel compares phases with it.
  if (!InLevel(stage, level)) return Phase::None;
  ModeGame& game = Game();
  const int32_t state = LevelInstance.GameState;
  const bool dim = game.IsMessageDimVisible();
  // The briefing is itself a dialog, so it is tested before the check that any other top dialog
  // means None.
  if (state == GameStateNotStarted && Shows(game.briefingDlg) && OnlyDialog(d, game.briefingDlg)) return Phase::Briefing;
  if (d.TopDialog()) return Phase::None;
  if (state == GameStateNotStarted && dim && Shows(game.dialogBubble)) return Phase::Dialog;
  if (state == GameStateNotStarted && !dim && game.IsStartOverlayVisible()) return Phase::Start;
  // A negative EndTimer means the end phase has not begun, so a level forced to a result is no
  // longer in Play.
  if (state == GameStatePlaying && !dim && GameLogicInstance.EndTimer < 0) return Phase::Play;
  return Phase::None;
}

// What the in-game screen shows, for a failure's message.
std::string LevelState(AppDriver& d) {
  ModeGame& game = Game();
  std::string out = std::string(ScreenName(d.Current())) + ", level " + std::to_string(StageNum) + "-" +
                    std::to_string(LevelNum) + ", game state " + std::to_string(LevelInstance.GameState);
  if (Shows(game.briefingDlg)) out += ", the briefing";
  if (d.TopDialog() && d.TopDialog() != game.briefingDlg) out += ", another dialog";
  if (game.IsMessageDimVisible()) out += ", the dim";
  if (Shows(game.dialogBubble)) out += ", a bubble of text " + std::to_string(game.message.text);
  if (game.IsStartOverlayVisible()) out += ", the start overlay";
  if (GameLogicInstance.EndTimer >= 0) out += ", the end phase";
  return out;
}

// The level opened from its stage's map by its button, with every level
// before it won; it opens on its briefing.
bool EnterLevel(Tour& t, int stage, int level) {
  AppDriver& d = t.driver;
  const ProgressRecord progress = ProgressBefore(stage, level);
  d.RunUntilIdle();
  // Already in this stage: the new progress is saved and the level is left. The map then shows the
  // record that was just set.
  if (d.Current() == ModeGameInstance && StageNum == stage) {
    // Back to the map, which shows the new progress as it is entered.
    CloseGameDialogs();
    t.Progress() = progress;
    t.Progress().Save();
    Game().OnCommand(CmdLeaveToMap);
    d.RunUntilIdle();
    // The saved level is deleted after the leave, so ToMapDirectly's StandsOn test can go on from
    // the map.
    DeleteSavedGame();
  }
  if (!ToMapDirectly(t, progress, stage)) return false;
  if (!ClickAndArrive(t, kLevelButtonBase + level, ModeGameInstance)) return false;
  // Up to 200 ticks for the briefing to come up as the only dialog.
  return t.WaitFor([&] { return PhaseOf(d, stage, level) == Phase::Briefing; }, "the level's briefing", 200);
}

// The text number of the character dialog that shows.
int ShownDialogText() { return Game().message.text; }

// The level brought to the phase (the dialog-th character dialog of its
// start), going on from where it stands when that lies before.
bool ReachLevel(Tour& t, int stage, int level, Phase phase, int dialog = 0) {
  AppDriver& d = t.driver;
  const std::vector<int> texts = StartDialogTexts(stage, level);
  // A phase counts as passed when it is None (not in the level, or a state PhaseOf does not name)
  // or later than the one asked for. For a dialog, it is passed when the shown text is unknown or
  // further along. Example: texts {1011, 1012} with dialog 0; showing 1012 is index 1 > 0, so it
  // is passed.
  const auto passed = [&](Phase now) {
    if (now == Phase::None || now > phase) return true;
    if (now == Phase::Dialog && phase == Phase::Dialog) {
      const auto at = std::find(texts.begin(), texts.end(), ShownDialogText());
      return at == texts.end() || at - texts.begin() > dialog;
    }
    return false;
  };
  // Already past the target, the level is entered anew from its map. Otherwise the loop goes on
  // from the phase where the level stands.
  if (passed(PhaseOf(d, stage, level)) && !EnterLevel(t, stage, level)) return false;
  std::vector<int> seen;
  // Each step moves one phase on. Twelve steps bound the walk, which also covers every start
  // dialog.
  for (int step = 0; step < 12; ++step) {
    const Phase now = PhaseOf(d, stage, level);
    if (now == Phase::Dialog && std::find(seen.begin(), seen.end(), ShownDialogText()) == seen.end())
      seen.push_back(ShownDialogText());
    // dialog must index into texts. Only Dialog stops pass a non-zero value, and AddLevelStops
    // makes those only for indices it has.
    if (now == phase && (phase != Phase::Dialog || ShownDialogText() == texts[size_t(dialog)])) break;
    // After a step, passing the target means the level skipped the phase asked for, or left the
    // level (None). The stop fails instead of entering again.
    if (passed(now)) {
      ADD_FAILURE() << "level " << stage << "-" << level << " went past the phase asked for: " << LevelState(d);
      return false;
    }
    switch (now) {
      case Phase::Briefing:
        if (!t.Click(CmdBriefingClosed)) return false;
        d.Tick(3);  // the world's first frames: what opens the level shows
        break;
      case Phase::Dialog:
        if (!t.Click(Game().dialogButton)) return false;
        d.Tick(3);
        break;
      case Phase::Start: {
        // As a player starts: the test player's first clicks, until work shows.
        const uint32_t saved = d.tickMs;
        // The test player acts in frames of 100 ms, and the previous frame length is put back
        // after.
        d.tickMs = 100;
        const uint32_t began = AppDriver::Now();
        const bool clickGame = IsMiniGameMode(LevelInstance.GameMode);
        PlayOnScreen(d, 600, [&] {
          if (LevelInstance.GameState != GameStatePlaying) return false;
          // A mini-game counts as started 4000 ms after play began. Any other level counts as
          // started once a work bar shows.
          return clickGame ? AppDriver::Now() - began > 4000 : !Game().workBars.empty();
        });
        d.tickMs = saved;
        break;
      }
      default:
        break;
    }
  }
  if (phase == Phase::Start || phase == Phase::Play) {
    // Every character dialog the level opens with has a stop of its own.
    for (int text : seen) {
      EXPECT_NE(std::find(texts.begin(), texts.end(), text), texts.end())
          << "level " << stage << "-" << level << " opens with the character dialog " << text
          << ", which the tour has no stop for";
    }
  }
  if (PhaseOf(d, stage, level) != phase) {
    ADD_FAILURE() << "level " << stage << "-" << level << " did not come to the phase asked for: " << LevelState(d);
    return false;
  }
  // A normal level in Play must show a work bar; mini-game modes are exempt.
  if (phase == Phase::Play && !IsMiniGameMode(LevelInstance.GameMode) && Game().workBars.empty()) {
    ADD_FAILURE() << "no work bar shows in level " << stage << "-" << level;
    return false;
  }
  return true;
}

// A result forced as the in-game menu's debug buttons force it; then the
// end phase runs until the HUD has faded out.
bool ForceResult(Tour& t, int command) {
  // Results are always forced on level 1-10 in play, as the other in-game dialog stops expect.
  if (!ReachLevel(t, kDialogStage, kDialogLevel, Phase::Play)) return false;
  Game().OnCommand(command);
  return true;
}

bool InEndPhase() {
  const GameLogic& logic = GameLogicInstance;
  // The end timer has reached 300 while no result is shown yet.
  return logic.EndTimer >= 300 && !logic.ResultShown;
}

// The achievement dialogs answered by their button until the dialog shows.
bool PastTrophies(Tour& t, const GUIDialog* dialog) {
  ModeGame& game = Game();
  // Each achievement dialog is answered by its button until the wanted dialog shows. There are at
  // most 25 rounds, each waiting up to 600 ticks.
  for (int i = 0; i < 25; ++i) {
    if (!t.WaitFor([&] { return Shows(game.trophyDlg) || Shows(dialog); }, "the results", 600)) return false;
    if (Shows(dialog)) return true;
    if (!t.Click(CmdNextTrophy)) return false;
  }
  return Shows(dialog);
}

// ---- The catalogue ----

TourStop ScreenStop(std::string name, Mode* screen, std::function<bool(Tour&)> reach) {
  // kind, stage and level keep TourStop's defaults, so a screen stop is checked by At with no
  // level.
  TourStop stop;
  stop.name = std::move(name);
  stop.screen = screen;
  stop.reach = std::move(reach);
  return stop;
}

TourStop DialogStop(std::string name, Mode* screen, StopKind kind, std::function<GUIDialog*()> dialog,
                    std::function<bool(Tour&)> reach) {
  TourStop stop = ScreenStop(std::move(name), screen, std::move(reach));
  stop.kind = kind;
  stop.dialog = std::move(dialog);
  return stop;
}

void AddSplashStops(std::vector<TourStop>& stops) {
  stops.push_back(ScreenStop("splash", ModeSplashInstance, [](Tour& t) {
    AppDriver& d = t.driver;
    // A reboot happens unless the splash screen is still within its first two frames with no
    // precache running. The stop then ticks past the resource load.
    if (d.Current() != ModeSplashInstance || Splash().frameCount > 2 || Splash().precacheOn) {
      if (!t.Reboot()) return false;
    }
    d.Tick(2);  // the second frame loads the resources under the first picture
    return true;
  }));
  stops.push_back(ScreenStop("splash/precache", ModeSplashInstance, [](Tour& t) {
    if (t.driver.Current() != ModeSplashInstance && !t.Reboot()) return false;
    // Reboots only when off the splash screen, then waits up to 2000 ticks for precache to begin.
    return t.WaitFor([] { return Splash().precacheOn; }, "the precache", 2000);
  }));
}

void AddMenuStops(std::vector<TourStop>& stops) {
  const auto home = [](Tour& t) { return t.Home(FreshProgress()); };
  stops.push_back(ScreenStop("menu", ModeMenuInstance, home));
  const auto dialogStop = [&](const char* name, StopKind kind, std::function<GUIDialog*()> dialog,
                              std::vector<int> clicks) {
    // Every reach replays the clicks from a fresh home in order, so a menu dialog stop never
    // depends on the stop before it.
    stops.push_back(DialogStop(name, ModeMenuInstance, kind, std::move(dialog), [home, clicks](Tour& t) {
      if (!home(t)) return false;
      for (int id : clicks)
        if (!t.Click(id)) return false;
      return true;
    }));
  };
  using Box = GUIYesNoDialog;
  dialogStop("menu/exit question", StopKind::MessageBox, [] { return Menu().exitBox; }, {ModeMenu::kExit});
  dialogStop("menu/options", StopKind::Dialog, [] { return Menu().popupDlg; }, {ModeMenu::kPopup});
  dialogStop("menu/settings", StopKind::Dialog, [] { return Menu().settingsDlg; },
             {ModeMenu::kPopup, MenuPopupDlg::kSettings});
  dialogStop("menu/restart question", StopKind::MessageBox, [] { return Menu().restartBox; },
             {ModeMenu::kPopup, MenuPopupDlg::kRestart});
  dialogStop("menu/replay warning", StopKind::MessageBox, [] { return Menu().replayBox; },
             {ModeMenu::kPopup, MenuPopupDlg::kRestart, Box::kYes});
  dialogStop("menu/rate", StopKind::Dialog, [] { return Menu().rateDlg; }, {ModeMenu::kRate});
  dialogStop("menu/players", StopKind::Dialog, [] { return Menu().playerDlg; }, {ModeMenu::kPlayers});
  dialogStop("menu/new player", StopKind::Dialog, [] { return Menu().playerNameDlg; },
             {ModeMenu::kPlayers, PlayerDlg::kNew});
  stops.push_back(DialogStop("menu/player exists", ModeMenuInstance, StopKind::MessageBox,
                             [] { return Menu().playerExistsBox; }, [home](Tour& t) {
                               if (!home(t) || !t.Click(ModeMenu::kPlayers) || !t.Click(PlayerDlg::kNew)) return false;
                               // The new player's name is typed as the current player's, so
                               // accepting it meets an existing name.
                               t.driver.Type(PlayerProfiles::instance->CurrentName());
                               return t.Click(PlayerNameDlg::kAccept);
                             }));
  dialogStop("menu/delete question", StopKind::MessageBox, [] { return Menu().deleteBox; },
             {ModeMenu::kPlayers, PlayerDlg::kDelete});
  // The only player deleted: a new one must be named.
  dialogStop("menu/create player", StopKind::MessageBox, [] { return Menu().playerCreateBox; },
             {ModeMenu::kPlayers, PlayerDlg::kDelete, Box::kYes});
  // With fresh progress, no game is begun, so Play opens the difficulty choice instead of the
  // stage select.
  dialogStop("menu/difficulty", StopKind::Dialog, [] { return Menu().diffSelDlg; }, {ModeMenu::kPlay});
}

void AddCreditsStops(std::vector<TourStop>& stops) {
  const auto credits = [](Tour& t) {
    return t.Home(FreshProgress()) && ClickAndArrive(t, ModeMenu::kCredits, ModeCreditsInstance);
  };
  stops.push_back(ScreenStop("credits", ModeCreditsInstance, credits));
  stops.push_back(ScreenStop("credits/rolling", ModeCreditsInstance, [credits](Tour& t) {
    if (!credits(t)) return false;
    t.Pass(7000);  // the lines are up in the middle of the screen
    return true;
  }));
}

void AddAchievementStops(std::vector<TourStop>& stops) {
  // The column scrolls, so its rows may stand off-screen by design and are excused.
  const auto rows = [](const GUIControl& c) {
    const std::vector<GUIControl*>& r = Trophy().rowControls;
    return std::find(r.begin(), r.end(), &c) != r.end();
  };
  // Four stops: none earned or all earned, each at the column's top and at its end.
  for (bool earned : {false, true}) {
    for (bool end : {false, true}) {
      std::string name = earned ? "achievements/all earned" : "achievements";
      if (end) name += "/end";
      TourStop stop = ScreenStop(name, ModeTrophyInstance, [earned, end](Tour& t) {
        return ToAchievements(t, earned ? WithEveryAchievement(FreshProgress()) : FreshProgress(), end);
      });
      stop.offScreenByDesign = rows;
      stops.push_back(stop);
    }
  }
}

void AddStageSelectStops(std::vector<TourStop>& stops) {
  // Stages 1 and 2 finished: 3 open, 4 locked.
  const auto midGame = [] { return ProgressBefore(3, 1); };
  const auto sidePanels = [](const GUIControl& c) {
    const ModeStage& stage = Stage();
    for (const std::vector<GUIControl*>* group : {&stage.movingControls, &stage.backgroundControls}) {
      if (std::find(group->begin(), group->end(), &c) == group->end()) continue;
      // Panel ids are negated, with offsets for the moving and background groups. For example,
      // -112 is panel 2, -103 is panel 3 and -4 is panel 4. Controls of any panel but the centred
      // one may lie off-screen.
      const int panel = c.id <= -110 ? -110 - c.id : c.id <= -100 ? -100 - c.id : -c.id;
      return panel != stage.centredStage;
    }
    return false;
  };
  for (int panel = 1; panel <= 5; ++panel) {
    // Panel 5 is the strip's last panel, named "to be continued".
    const std::string name = panel == 5 ? "to be continued" : "stage " + std::to_string(panel);
    TourStop stop = ScreenStop("stage select/" + name, ModeStageInstance,
                               [midGame, panel](Tour& t) { return ToStageOnSelect(t, midGame(), panel); });
    stop.offScreenByDesign = sidePanels;
    stops.push_back(stop);
  }
  const auto with = [&](const char* name, StopKind kind, std::function<GUIDialog*()> dialog,
                        std::function<bool(Tour&)> reach) {
    // A Screen kind makes a screen stop and drops the dialog function.
    TourStop stop = kind == StopKind::Screen ? ScreenStop(name, ModeStageInstance, std::move(reach))
                                             : DialogStop(name, ModeStageInstance, kind, std::move(dialog), std::move(reach));
    stop.offScreenByDesign = sidePanels;
    stops.push_back(stop);
  };
  with("stage select/market locked", StopKind::MessageBox, [] { return Stage().marketLockedDialog; },
       [](Tour& t) { return ToStageSelect(t, ProgressBefore(1, 1)) && t.Click(kMarketCommand); });
  // Older progress: stage 2 open, never begun or bought.
  const auto notBought = [](int32_t crystals) {
    ProgressRecord p = WithCrystals(ProgressBefore(2, 1), crystals);
    // flags is replaced outright, keeping only the unshifted started and bought bits. lastStage
    // goes back to 1.
    p.flags = ProgressStageStarted | ProgressStageBought;
    p.lastStage = 1;
    return p;
  };
  with("stage select/stage 2 not bought", StopKind::Screen, nullptr,
       [notBought](Tour& t) { return ToStageOnSelect(t, notBought(1000), 2); });
  with("stage select/purchase question", StopKind::MessageBox, [] { return Stage().buyDialog; },
       [notBought](Tour& t) { return ToStageOnSelect(t, notBought(1000), 2) && t.Click(StagePicture(2)); });
  with("stage select/not enough crystals", StopKind::MessageBox, [] { return Stage().notEnoughDialog; },
       [notBought](Tour& t) {
         // With no crystals, yes on the purchase question leads to the not-enough message.
         return ToStageOnSelect(t, notBought(0), 2) && t.Click(StagePicture(2)) && t.Click(GUIYesNoDialog::kYes);
       });
  // As the last story page of stage 4 leaves for the stage select.
  with("stage select/complete message", StopKind::MessageBox, [] { return Stage().completeDialog; }, [](Tour& t) {
    if (!t.Home(ProgressOfAFinishedGame())) return false;
    StageNum = 4;
    ReturnedFromComic = true;
    // The complete message gets 200 ticks to show after the switch.
    return t.SwitchTo(ModeStageInstance) &&
           t.WaitFor([] { return Shows(Stage().completeDialog); }, "the complete message", 200);
  });
}

ProgressRecord HalfAStage(int stage) {
  ProgressRecord p = ProgressBefore(stage, 1);
  // Levels 1 to 5 by number are won here, not the first five in play order.
  for (int level = 1; level <= 5; ++level) WinWithCrystals(p, stage, level);
  return p;
}

void AddMapStops(std::vector<TourStop>& stops) {
  // Two passes give each stage a half-won map and an all-won map. stop.stage is recorded, but At
  // compares it only for stops with a level.
  for (int stage = 1; stage <= kStageCount; ++stage) {
    TourStop stop = ScreenStop("map " + std::to_string(stage), ModeMapInstance,
                               [stage](Tour& t) { return ToMapByStageSelect(t, HalfAStage(stage), stage); });
    stop.stage = stage;
    stops.push_back(stop);
  }
  for (int stage = 1; stage <= kStageCount; ++stage) {
    TourStop stop = ScreenStop("map " + std::to_string(stage) + "/all won", ModeMapInstance,
                               [stage](Tour& t) { return ToMapByStageSelect(t, ProgressOfAFinishedGame(), stage); });
    stop.stage = stage;
    stops.push_back(stop);
  }
  TourStop locked = DialogStop("map 1/market locked", ModeMapInstance, StopKind::MessageBox,
                               [] { return Map().marketLockedDialog; }, [](Tour& t) {
                                 // ProgressBefore(1, 2) has only level 1-1 won, the record with
                                 // which the map's market click shows marketLockedDialog.
                                 return ToMapByStageSelect(t, ProgressBefore(1, 2), 1) && t.Click(kMarketCommand);
                               });
  locked.stage = 1;
  stops.push_back(locked);
}

void AddStoryStops(std::vector<TourStop>& stops) {
  const auto besideTheCurrentPage = [](const GUIControl& c) {
    const ModeComics& comics = Comics();
    const auto& pages = comics.pageControls;
    const auto at = std::find(pages.begin(), pages.end(), &c);
    // Page controls come two per page: index / 2 is the page, so controls 4 and 5 belong to
    // currentPage 2. Other pages' controls may lie off-screen.
    return at != pages.end() && (at - pages.begin()) / 2 != comics.currentPage;
  };
  for (const Story& story : kStories) {
    for (int page = 1; page <= story.pages; ++page) {
      TourStop stop = ScreenStop("story " + std::to_string(story.comic) + "/page " + std::to_string(page),
                                 ModeComicsInstance, [story, page](Tour& t) {
                                   AppDriver& d = t.driver;
                                   ModeComics& comics = Comics();
                                   // Pages only turn forward, so the way goes on within the open
                                   // story only when its page is still before the target.
                                   // Otherwise the story is opened again from its stage's map with
                                   // finished progress.
                                   const bool inStory = d.Current() == ModeComicsInstance && ComicNumber == story.comic &&
                                                        !d.app().pending && comics.currentPage < page;
                                   if (!inStory && !(ToMapDirectly(t, ProgressOfAFinishedGame(), story.stage) &&
                                                     ClickAndArrive(t, story.icon, ModeComicsInstance)))
                                     return false;
                                   // currentPage counts from 0, so page n of the stop's name is
                                   // currentPage n - 1.
                                   while (comics.currentPage < page - 1) {
                                     t.Pass(600);  // past the lock after a page turn
                                     if (!t.Click(kNextPage)) return false;
                                   }
                                   return comics.currentPage == page - 1 && ComicNumber == story.comic;
                                 });
      stop.stage = story.stage;
      stop.offScreenByDesign = besideTheCurrentPage;
      stops.push_back(stop);
    }
  }
}

void AddMarketStops(std::vector<TourStop>& stops) {
  const auto strip = [](const GUIControl& c) {
    const auto& items = Market().itemControls;
    return std::find(items.begin(), items.end(), &c) != items.end();
  };
  const auto add = [&](TourStop stop) {
    stop.offScreenByDesign = strip;
    stops.push_back(stop);
  };
  for (int category = 1; category <= kTabCount; ++category) {
    for (bool end : {false, true}) {
      std::string name = std::string("market/") + kTabNames[category - 1];
      if (end) name += "/end";
      add(ScreenStop(name, ModeMarketInstance,
                     [category, end](Tour& t) { return ToMarketTab(t, MarketProgress(), category, end); }));
    }
  }
  const auto question = [](Tour& t) { return ClickMarketItem(t, MarketProgress(), 1, kOrderBoard); };
  add(DialogStop("market/purchase question", ModeMarketInstance, StopKind::MessageBox,
                 [] { return Market().confirmDialog; }, question));
  add(DialogStop("market/thanks", ModeMarketInstance, StopKind::MessageBox, [] { return Market().thanksDialog; },
                 [question](Tour& t) { return question(t) && t.Click(GUIYesNoDialog::kYes); }));
  add(DialogStop("market/maxed out", ModeMarketInstance, StopKind::MessageBox, [] { return Market().maxedDialog; },
                 [](Tour& t) {
                   // The spyglass has one level, so at level 1 its click is expected to show
                   // maxedDialog.
                   return ClickMarketItem(t, WithMarketLevel(MarketProgress(), 1, kSpyglass, 1), 1, kSpyglass);
                 }));
  add(DialogStop("market/finish stage", ModeMarketInstance, StopKind::MessageBox,
                 [] { return Market().finishStageDialog; }, [](Tour& t) {
                   // With the order board already at level 1 on this progress, its click is
                   // expected to show finishStageDialog.
                   return ClickMarketItem(t, WithMarketLevel(MarketProgress(), 1, kOrderBoard, 1), 1, kOrderBoard);
                 }));
  add(DialogStop("market/not enough crystals", ModeMarketInstance, StopKind::MessageBox,
                 [] { return Market().notEnoughDialog; }, [](Tour& t) {
                   return ClickMarketItem(t, WithCrystals(MarketProgress(), 0), 1, kOrderBoard) &&
                          t.Click(GUIYesNoDialog::kYes);
                 }));
  // The keep bought: the castle shows it with a firework.
  stops.push_back(ScreenStop("castle/new item", ModeCastleInstance, [](Tour& t) {
    if (!ClickMarketItem(t, MarketProgress(), 3, 1)) return false;
    // Cleared so the search below sees only names heard after the purchase.
    t.driver.names.clear();
    if (!t.Click(GUIYesNoDialog::kYes)) return false;
    t.driver.RunUntilIdle();
    const std::vector<std::string>& heard = t.driver.names;
    if (std::find(heard.begin(), heard.end(), "effect castle_new_item") == heard.end()) {
      ADD_FAILURE() << "no firework marks the new item";
      return false;
    }
    return t.driver.Current() == ModeCastleInstance;
  }));
}

std::string CastleItemName(const CastleItem& item, int level) {
  char name[64];
  // For example, category 3, item 1, level 2 gives "castle/item0301 level 2".
  std::snprintf(name, sizeof name, "castle/item%02d%02d level %d", item.category, item.item, level);
  return name;
}

void AddCastleStops(std::vector<TourStop>& stops) {
  stops.push_back(
      ScreenStop("castle", ModeCastleInstance, [](Tour& t) { return ToCastle(t, ProgressOfAFinishedGame()); }));
  for (const CastleItem& item : kCastleItems) {
    for (int level = 1; level <= item.levels; ++level) {
      stops.push_back(ScreenStop(CastleItemName(item, level), ModeCastleInstance, [item, level](Tour& t) {
        return ToCastle(t, CastleProgress(item.category, item.item, level));
      }));
    }
  }
  stops.push_back(ScreenStop("castle/everything", ModeCastleInstance, [](Tour& t) {
    ProgressRecord p = ProgressOfAFinishedGame();
    // Every castle item is set to its highest level at once.
    for (const CastleItem& item : kCastleItems) *p.MarketLevel(item.category, item.item) = item.levels;
    return ToCastle(t, p);
  }));
}

std::string LevelName(int stage, int level) {
  return "level " + std::to_string(stage) + "-" + std::to_string(level);
}

TourStop LevelStop(int stage, int level, const std::string& what, StopKind kind, std::function<bool(Tour&)> reach) {
  TourStop stop = ScreenStop(LevelName(stage, level) + "/" + what, ModeGameInstance, std::move(reach));
  stop.kind = kind;
  stop.stage = stage;
  stop.level = level;
  // The bonus band hugs the screen's edge: its buttons stand 10 units past
  // the 4:3 screen's lower edge and 6 past the wide screens' sides, with the
  // rims of their medallions.
  stop.offScreenByDesign = [](const GUIControl& c) {
    const auto& buttons = Game().bonusButtons;
    // A control counts as excused only when it is one of the bonus buttons themselves.
    return std::find(std::begin(buttons), std::end(buttons), &c) != std::end(buttons);
  };
  return stop;
}

TourStop GameDialogStop(const std::string& what, StopKind kind, std::function<GUIDialog*()> dialog,
                        std::function<bool(Tour&)> reach) {
  // In-game dialog stops always use kDialogStage and kDialogLevel, level 1-10.
  TourStop stop = LevelStop(kDialogStage, kDialogLevel, what, kind, std::move(reach));
  stop.dialog = std::move(dialog);
  return stop;
}

// The dialogs of the in-game screen, on level 1-1.
void AddInGameDialogStops(std::vector<TourStop>& stops) {
  stops.push_back(GameDialogStop("in-game menu", StopKind::Dialog, [] { return Game().mainMenu; }, [](Tour& t) {
    return ReachLevel(t, kDialogStage, kDialogLevel, Phase::Play) && t.Click(CmdMenuButton);
  }));
  stops.push_back(GameDialogStop("in-game settings", StopKind::Dialog, [] { return Game().settingsDlg; },
                                 [](Tour& t) {
                                   // Reuses an in-game menu already on top in level 1-10.
                                   // Otherwise it reaches Play and opens the menu, then clicks
                                   // Settings.
                                   if (!(InLevel(kDialogStage, kDialogLevel) && OnlyDialog(t.driver, Game().mainMenu) &&
                                         Shows(Game().mainMenu)) &&
                                       !(ReachLevel(t, kDialogStage, kDialogLevel, Phase::Play) && t.Click(CmdMenuButton)))
                                     return false;
                                   return t.Click(CmdSettings);
                                 }));
  stops.push_back(LevelStop(kDialogStage, kDialogLevel, "end", StopKind::Screen, [](Tour& t) {
    // A forced win, then up to 3000 ticks for the end timer to reach the end phase.
    return ForceResult(t, CmdDebugWon) && t.WaitFor(InEndPhase, "the end phase", 3000);
  }));
  const auto toResults = [](Tour& t) {
    // Already in level 1-10's end phase, the results are waited for from there. Otherwise a win is
    // forced.
    if (InLevel(kDialogStage, kDialogLevel) && InEndPhase()) return true;
    return ForceResult(t, CmdDebugWon);
  };
  stops.push_back(GameDialogStop("achievement", StopKind::Dialog, [] { return Game().trophyDlg; },
                                 [toResults](Tour& t) {
                                   if (!toResults(t)) return false;
                                   // The stop fails when the win dialog comes first, meaning no
                                   // achievement showed before it.
                                   return t.WaitFor([] { return Shows(Game().trophyDlg) || Shows(Game().winDlg); },
                                                    "the results", 3000) &&
                                          Shows(Game().trophyDlg);
                                 }));
  stops.push_back(GameDialogStop("win", StopKind::Dialog, [] { return Game().winDlg; }, [toResults](Tour& t) {
    // Goes on from an achievement dialog left by the stop before, instead of forcing a new win.
    const bool fromTrophy = InLevel(kDialogStage, kDialogLevel) && Shows(Game().trophyDlg);
    if (!fromTrophy && !toResults(t)) return false;
    if (!PastTrophies(t, Game().winDlg)) return false;
    // The score has counted up.
    return t.WaitFor([] { return Game().winDlg->shownScore >= float(Game().winDlg->targetScore); }, "the count-up",
                     400);
  }));
  stops.push_back(GameDialogStop("lose", StopKind::Dialog, [] { return Game().looseDlg; }, [](Tour& t) {
    // A forced loss, then any achievement dialogs answered until the lose dialog shows.
    return ForceResult(t, CmdDebugLost) && PastTrophies(t, Game().looseDlg);
  }));
}

void AddLevelStops(std::vector<TourStop>& stops) {
  for (int stage = 1; stage <= kStageCount; ++stage) {
    // Stops of a level follow its phases: briefing, each start dialog, start, play. So each one's
    // ReachLevel goes on from the one before. Level 1-10's in-game dialog stops come right after
    // its play stop.
    for (int level : LevelsInPlayOrder()) {
      stops.push_back(LevelStop(stage, level, "briefing", StopKind::Dialog, [stage, level](Tour& t) {
        return ReachLevel(t, stage, level, Phase::Briefing);
      }));
      // Set on the stop just pushed, since LevelStop gives no dialog to check.
      stops.back().dialog = [] { return Game().briefingDlg; };
      const std::vector<int> texts = StartDialogTexts(stage, level);
      for (size_t i = 0; i < texts.size(); ++i) {
        // The first text is named "dialog", and later ones "dialog 2", "dialog 3".
        const std::string what = i == 0 ? "dialog" : "dialog " + std::to_string(i + 1);
        stops.push_back(LevelStop(stage, level, what, StopKind::CharacterDialog, [stage, level, i](Tour& t) {
          return ReachLevel(t, stage, level, Phase::Dialog, int(i));
        }));
      }
      stops.push_back(LevelStop(stage, level, "start", StopKind::Screen, [stage, level](Tour& t) {
        return ReachLevel(t, stage, level, Phase::Start);
      }));
      stops.push_back(LevelStop(stage, level, "play", StopKind::Screen, [stage, level](Tour& t) {
        return ReachLevel(t, stage, level, Phase::Play);
      }));
      if (stage == kDialogStage && level == kDialogLevel) AddInGameDialogStops(stops);
    }
  }
}

// The main menu's question when a saved level is left: a level begun leaves
// one behind (the level is saved as it starts, and when its menu opens).
bool ToContinueQuestion(Tour& t, int stage, int level) {
  // Checked before Home, which is told to keep the saved level. Play then meets the continue
  // question.
  if (!SavedGameExists()) {
    ADD_FAILURE() << "no saved level is left behind";
    return false;
  }
  return t.Home(ProgressBefore(stage, level), true) && t.Click(ModeMenu::kPlay);
}

// The saved level continued by the question's yes; it waits for a click.
bool ContinueLevel(Tour& t, int stage, int level) {
  if (!ToContinueQuestion(t, stage, level) || !t.Click(GUIYesNoDialog::kYes)) return false;
  // Up to 300 ticks for the continued level to show its start overlay.
  return t.WaitFor([&] { return InLevel(stage, level) && Game().IsStartOverlayVisible(); }, "the continued level",
                   300);
}

void AddContinueStops(std::vector<TourStop>& stops) {
  // Level 1-2 opens with no character dialog: continued, it waits for a click alone.
  stops.push_back(DialogStop("menu/continue question", ModeMenuInstance, StopKind::MessageBox,
                             [] { return Menu().continueBox; }, [](Tour& t) {
                               // Reaching 1-2's briefing starts the level, leaving the saved level
                               // the question asks about.
                               return ReachLevel(t, 1, 2, Phase::Briefing) && ToContinueQuestion(t, 1, 2);
                             }));
  stops.push_back(LevelStop(1, 2, "continued", StopKind::Screen, [](Tour& t) {
    return ReachLevel(t, 1, 2, Phase::Briefing) && ContinueLevel(t, 1, 2);
  }));
  // Left by the menu (Escape) while its first character dialog showed.
  stops.push_back(LevelStop(1, 1, "continued in a dialog", StopKind::CharacterDialog, [](Tour& t) {
    if (!ReachLevel(t, 1, 1, Phase::Dialog)) return false;
    t.driver.Key(KeyEscape);
    // Escape over the character dialog must open the in-game menu.
    if (!Shows(Game().mainMenu)) {
      ADD_FAILURE() << "Escape opens no menu over the character dialog";
      return false;
    }
    // Continued, the level must show its character dialog's dim again within 50 ticks.
    return ContinueLevel(t, 1, 1) && t.WaitFor([] { return Game().IsMessageDimVisible(); }, "the saved dialog", 50);
  }));
}

}  // namespace

std::vector<TourStop> EveryStop() {
  // Stops that go on from one another, such as stage select panels, market tabs and a level's
  // phases, sit next to each other in this order.
  std::vector<TourStop> stops;
  AddSplashStops(stops);
  AddMenuStops(stops);
  AddCreditsStops(stops);
  AddAchievementStops(stops);
  AddStageSelectStops(stops);
  AddMapStops(stops);
  AddStoryStops(stops);
  AddMarketStops(stops);
  AddCastleStops(stops);
  AddLevelStops(stops);
  AddContinueStops(stops);
  return stops;
}

bool Tour::Reach(const TourStop& stop) {
  // Every failure inside the stop's way and checks carries the stop's name.
  SCOPED_TRACE("tour stop \"" + stop.name + "\"");
  if (!stop.reach || !stop.reach(*this)) {
    ADD_FAILURE() << "the tour cannot reach \"" << stop.name << "\"";
    return false;
  }
  Settle();
  std::string why;
  // Reaching alone is not enough: after Settle, At must hold, and its reason is added to the
  // failure.
  if (At(stop, &why)) return true;
  ADD_FAILURE() << "the tour did not arrive at \"" << stop.name << "\": " << why;
  return false;
}

bool Tour::At(const TourStop& stop, std::string* why) const {
  std::string ignored;
  // With no why given, the reason goes to a local that is thrown away.
  std::string& reason = why ? *why : ignored;
  const App& app = driver.app();
  if (driver.Current() != stop.screen) {
    reason = std::string(ScreenName(driver.Current())) + " is current, not " + ScreenName(stop.screen);
    return false;
  }
  if (app.fadeKind != FadeNone || app.pending) {
    reason = "a fade or a switch is under way";
    return false;
  }
  // Only stops with a level compare StageNum and LevelNum.
  if (stop.level != 0 && (StageNum != stop.stage || LevelNum != stop.level)) {
    reason = "level " + std::to_string(StageNum) + "-" + std::to_string(LevelNum) + " is played";
    return false;
  }
  const GUIDialog* top = driver.TopDialog();
  const bool inGame = stop.screen == ModeGameInstance;
  const bool dim = inGame && Game().IsMessageDimVisible();
  switch (stop.kind) {
    case StopKind::Screen:
      if (top || dim) reason = top ? "a dialog is open" : "a character dialog is open";
      return !top && !dim;
    case StopKind::CharacterDialog:
      if (top || !dim || !Shows(Game().dialogBubble)) reason = top ? "a dialog is open" : "no character dialog shows";
      return !top && dim && Shows(Game().dialogBubble);
    case StopKind::Dialog:
    case StopKind::MessageBox: {
      const GUIDialog* want = stop.dialog ? stop.dialog() : nullptr;
      if (!want || !want->visible) {
        reason = "its dialog is not shown";
        return false;
      }
      if (top != want) {
        reason = "another dialog is on top of it";
        return false;
      }
      // Any dialog derived from GUIOkDialog counts as a message box, and the stop's kind must
      // agree.
      const bool box = dynamic_cast<const GUIOkDialog*>(want) != nullptr;
      if (box != (stop.kind == StopKind::MessageBox)) {
        reason = box ? "its dialog is a message box" : "its dialog is no message box";
        return false;
      }
      return true;
    }
  }
  // Reached only by a kind value that the switch does not name.
  return false;
}

const TourStop* StopNamed(const std::vector<TourStop>& stops, const std::string& name) {
  // The first stop with the name wins. Null means none; the pointer stays valid while stops is
  // unchanged.
  for (const TourStop& s : stops)
    if (s.name == name) return &s;
  return nullptr;
}

// A null control counts as not shown.
bool Shows(const GUIControl* c) { return c && c->visible; }
