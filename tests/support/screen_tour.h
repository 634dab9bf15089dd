#pragma once
// The screen tour: one catalogue of every screen state, dialog and message
// box that a player meets with the shipped content, each a stop that the
// tour drives the program's own App to (the App driver, support/app_driver.h,
// on the built content) and leaves idle there, ready for input. The sweeps
// over every screen (gestures, Escape and held controls, the layout on the
// five shapes) walk this one catalogue:
//
//   AppDriver driver(OLVANI_RUN_DIR "/");  // a window test opens its window first
//   Tour tour(driver);
//   ASSERT_TRUE(tour.Boot(shape.aspect));   // the splash screen, as the program starts
//   for (const TourStop& stop : EveryStop()) {
//     if (!tour.Reach(stop)) continue;      // the failure names the stop
//     ...                                   // the sweep's gestures and checks
//   }
//
// A stop is reached from wherever the App stands, whatever the stop before
// it (or a sweep) did there: most stops start from the main menu, where the
// tour sets the current player's progress for the stop (Home), and go on by
// clicks on the real controls; stops of one screen or one level that follow
// each other in the catalogue go on from the one before when the App still
// stands there, so stops may be reached in any order and one boot serves
// them all. Ticks run on the driver's fake clock at its 16 ms (100 ms while
// the test player starts a level). The whole tour, 280 stops in catalogue
// order, took 19 to 24 s on each of the five shapes in the plain build on
// the recording device; most of it is the pictures each screen and level
// decodes as it is entered.
//
// The catalogue, in order (the stop names; EveryStop() holds them all):
//   splash, splash/precache
//   menu and its dialogs: menu/exit question, menu/options, menu/settings,
//     menu/restart question, menu/replay warning, menu/rate, menu/players,
//     menu/new player, menu/player exists, menu/delete question,
//     menu/create player (the last player deleted), menu/difficulty
//   credits, credits/rolling
//   achievements, achievements/end, achievements/all earned,
//     achievements/all earned/end
//   stage select/stage 1 .. stage 4, stage select/to be continued (each
//     in the middle), stage select/market locked, stage select/stage 2 not
//     bought, stage select/purchase question, stage select/not enough
//     crystals, stage select/complete message (after stage 4's last story)
//   map 1 .. map 4 (levels 1 to 5 won: 6 and the bonus level open, 7 to 10
//     locked), map 1/all won .. map 4/all won (every crown, every story
//     icon open), map 1/market locked
//   story N/page P: every page of the nine stories, opened from their map
//   market/<tab> and market/<tab>/end for each tab (workshop, storehouses,
//     castle, gardens), market/purchase question, market/thanks,
//     market/maxed out, market/finish stage, market/not enough crystals,
//     castle/new item (a castle item bought: its firework)
//   castle (nothing bought), castle/itemCCII level N for every item of
//     "castle_items.ini" at every level it is sold in, castle/everything
//     (every item at its last level)
//   for each of the 44 levels S-L (1-1 .. 4-11, in the order they are
//     played): level S-L/briefing, level S-L/dialog (and level S-L/dialog 2
//     for its continuation) where the level opens with a character dialog,
//     level S-L/start (the start overlay), level S-L/play (in play: the test
//     player, support/level_player.h, has sent workers until a work bar
//     shows; the click games have been played for a few seconds)
//   and once, on level 1-10 (its win completes stage 1, which earns an
//     achievement): level 1-10/in-game menu, level 1-10/in-game settings,
//     level 1-10/end (a win's end phase, the HUD faded out),
//     level 1-10/achievement, level 1-10/win, level 1-10/lose
//   menu/continue question (level 1-2 begun and left), level 1-2/continued
//     (its yes: the saved level waits for a click), level 1-1/continued in a
//     dialog (saved by the menu while its character dialog showed)
//
// What is set up directly rather than played (the click path would be long):
//   - the current player's progress, set at the main menu (Home) for each
//     stop that needs one (won levels, crystals, market levels, achievements);
//   - the maps of the story pages and of the levels are switched to
//     directly, with the stage set (StageNum); the map stops themselves are
//     reached through the menu and the stage select;
//   - the castle stops after the first re-enter the castle directly with the
//     new market levels;
//   - the complete message: the stage select entered as the last story page
//     of stage 4 enters it (ReturnedFromComic, stage 4);
//   - a level's result is forced by the in-game screen's debug commands
//     (the win and loss of the in-game menu's debug buttons);
//   - reaching splash again after the tour has passed it restarts the App on
//     the same save folder.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/data/player_profiles.h"
#include "engine/render/renderer.h"
#include "support/app_driver.h"

class GUIControl;
class GUIDialog;
class Mode;
class Tour;

enum class StopKind {
  Screen,           // the screen itself, with no dialog open
  Dialog,           // a dialog of the screen on top (settings, players, briefing, win, ...)
  MessageBox,       // a message box or question on top (GUIOkDialog, GUIYesNoDialog)
  CharacterDialog,  // in a level: a character's bubble over the dim (ModeGame::messageDim)
};

struct TourStop {
  std::string name;  // unique: "menu/settings", "stage select/stage 2", "level 1-3/briefing"
  StopKind kind = StopKind::Screen;
  Mode* screen = nullptr;  // current at the stop
  // The level a level's stop plays, the stage of a map or story page; 0 elsewhere.
  int stage = 0, level = 0;
  // A Dialog or MessageBox stop: the dialog that must be on top, as its
  // screen holds it (what AppDriver::TopDialog gives there). Null elsewhere.
  std::function<GUIDialog*()> dialog;
  // Controls that lie partly or wholly off the screen by design at this stop:
  // the stage select's panels beside the middle one, the market's strip
  // (clipped to its area), the achievements' rows, the story pages beside the
  // current one, a level's bonus buttons at the screen's edge. Null: none.
  std::function<bool(const GUIControl&)> offScreenByDesign;
  // Brings the App to the stop from wherever it stands: false, with a
  // failure that names the stop, when it cannot.
  std::function<bool(Tour&)> reach;
};

// The whole game, in the order above.
std::vector<TourStop> EveryStop();
// The stop of that name among stops, or null.
const TourStop* StopNamed(const std::vector<TourStop>& stops, const std::string& name);

// Shown: there, and visible.
bool Shows(const GUIControl* c);

class Tour {
 public:
  // The driver is the caller's and not booted yet; a window test opens its
  // window on it first.
  explicit Tour(AppDriver& driver) : driver(driver) {}

  // Boots on the splash screen as the program starts, with the game's data
  // loader, in the aspect mode (a screen shape's, support/screen_shape.h).
  bool Boot(AspectMode aspect);
  // The stop reached, then the App left idle there: no fade and no switch
  // pending, the animations of the way there run out, the stop's checks of
  // At() met. False, with a failure naming the stop, when it cannot be had.
  bool Reach(const TourStop& stop);
  // Whether the App stands at the stop: its screen current and idle, its
  // dialog on top and shown (a character dialog: the bubble over the dim),
  // nothing else open at a Screen stop, and a level's stop in its level.
  // why says what is not so.
  bool At(const TourStop& stop, std::string* why = nullptr) const;
  // No fade and no switch under way, and no animation of the screen, its
  // dialogs or (in a level) its message pieces that ends by itself still
  // running (the endless ones sway and pulse for as long as they show); a
  // level in play always counts as settled, since its world never rests.
  bool Settled() const;

  // ---- Moves the stops are made of; each fails the test when it fails ----
  // The main menu, settled, no dialog open, with a player and this progress
  // as the current player's, no saved level (unless kept), nothing unlocked
  // by cheat words.
  bool Home(const ProgressRecord& progress, bool keepSavedLevel = false);
  // Clicks the centre of the control with this id (in the top dialog first)
  // and lets the click act; false when there is none, or it is hidden.
  bool Click(int id);
  bool Click(const GUIControl* control);
  // The switch to screen through a fade-out, run out.
  bool SwitchTo(Mode* screen);
  // Ticks at the driver's pace until done() holds; false after maxTicks.
  bool WaitFor(const std::function<bool()>& done, const char* what, int maxTicks = 2000);
  // Time passes: ms of frames at the driver's pace.
  void Pass(int ms);
  // Restarts the App on the same save folder (for the splash screen).
  bool Reboot();

  ProgressRecord& Progress() const { return PlayerProfiles::instance->progress; }

  AppDriver& driver;
  AspectMode aspect = 0;

 private:
  // Ticks until Settled, for a few seconds at the most.
  void Settle();
};

// ---- Progress the stops use ----
// Every level that is played before stage-level (in the game's order: 1-5,
// 1-11, 1-6 ... 1-10, 2-1 ...) won, at grades that vary; the stages up to it
// begun and bought, the player last on that stage; crystals and score as
// those wins would leave them, roughly.
ProgressRecord ProgressBefore(int stage, int level);
// Every level of the game won.
ProgressRecord ProgressOfAFinishedGame();
