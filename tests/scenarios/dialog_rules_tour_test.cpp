// The dialog rules over every screen and dialog of the game (the screen
// tour, support/screen_tour.h), on the built content through the App driver:
//   - Escape, at every dialog and message box, goes to the topmost one and
//     to it alone: it answers (and closes, but for a choice that must be
//     made), and every dialog under it stays as it was;
//   - every dialog, message box and character dialog, just opened by the
//     click, key or start of a level that opens it, takes no press in its
//     first half second;
//   - a control held as a dialog opens of itself or by a key (Escape, the
//     window losing the focus, a level's results) does not act on its
//     release;
//   - in a level's end phase a click on each control the fade took opens
//     nothing and buys nothing, and reaches the world;
//   - the result dialogs take no click before their score has counted up;
//   - "Click to start!" lies under a character dialog's dim, in a new level
//     and in one continued while the dialog showed.
// Every row of the tables is printed and left as dialog_rules_*.txt in the
// test artefacts; a row that breaks its rule fails the test.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/app.h"
#include "engine/app/input.h"
#include "engine/data/player_profiles.h"
#include "game/level/game_dialogs.h"
#include "game/level/game_logic.h"
#include "game/level/mode_game.h"
#include "game/level/settings_dlg.h"
#include "gui/gui_button.h"
#include "gui/gui_dialog.h"
#include "gui/gui_pic.h"
#include "gui/gui_progress_bar.h"
#include "gui/gui_text.h"
#include "gui/message_box.h"
#include "screens/menu_dialogs.h"
#include "screens/mode_menu.h"
#include "screens/screen_state.h"
#include "support/app_driver.h"
#include "support/rules_table.h"
#include "support/screen_shape.h"
#include "support/screen_tour.h"

namespace {

ModeGame& Game() { return ModeGameScreen; }

// The shown dialogs of the screen's list, bottom first.
std::vector<GUIDialog*> ShownDialogs(const AppDriver& d) {
  std::vector<GUIDialog*> shown;
  if (const GUIControlList* list = d.ScreenControls()) {
    for (GUIControl* c : list->controls)
      if (c->type == GUIControlType::Dialog && c->visible) shown.push_back(static_cast<GUIDialog*>(c));
  }
  return shown;
}

// The controls of the screen's list that take a press when shown: shown and
// enabled, neither a dialog nor the dim of a character dialog; bottom first.
std::vector<const GUIControl*> PressableControls(const AppDriver& d) {
  std::vector<const GUIControl*> found;
  if (const GUIControlList* list = d.ScreenControls()) {
    for (const GUIControl* c : list->controls) {
      if (c->type != GUIControlType::Dialog && c->visible && c->enabled && c != Game().messageDim) found.push_back(c);
    }
  }
  return found;
}

// A press and its release at the centre of a control, with no wait and no
// tick between them, as a player's quick click lands.
void QuickClick(AppDriver& d, const GUIControl& c) {
  const Point at = c.GetCenter();
  d.MoveTo(at.x, at.y);
  d.Send(InputLButtonDown);
  d.Send(InputLButtonUp);
}

// On the two layouts of the HUD: the standard one (4:3) and the wide one.
class DialogRulesTable : public TourRulesTest {
 protected:
  // ---- The rules ----

  // Escape at a dialog or message box.
  void EscapeGoesToTheTop(const TourStop& stop) {
    GUIDialog* top = stop.dialog();
    std::vector<GUIDialog*> below = ShownDialogs(*driver);
    below.erase(std::remove(below.begin(), below.end(), top), below.end());
    // The one dialog whose choice must be made: Escape leaves it open.
    const bool mustChoose = top == static_cast<ModeMenu*>(ModeMenuInstance)->diffSelDlg;
    const int trophy = Game().trophyDlg ? Game().trophyDlg->trophyId : -1;
    const bool announcement = top == Game().trophyDlg;
    driver->Key(KeyEscape);
    driver->Tick(2);
    std::string outcome;
    bool ok = true;
    GUIDialog* now = stop.dialog();  // a box made for one question is gone once answered
    const bool stillShown = Shows(now) && now == top;
    if (mustChoose) {
      ok = stillShown;
      outcome = stillShown ? "the choice stays open" : "the choice closed";
    } else if (announcement && stillShown) {
      ok = Game().trophyDlg->trophyId != trophy;
      outcome = ok ? "the next announcement" : "the announcement stays";
    } else {
      ok = !stillShown;
      outcome = ok ? "answered and closed" : "still open";
    }
    size_t stayed = 0;
    for (GUIDialog* d : below) stayed += Shows(d);
    if (stayed < below.size()) {
      ok = false;
      outcome += "; the dialog under it closed";
    } else if (!below.empty()) {
      outcome += "; the dialog under it stays";
    }
    Note(stop.name, "Escape goes to the topmost dialog", ok, outcome);
  }

  // The stop's way there run again (the click or key that opens the dialog,
  // or the level's start that shows a character dialog), and a quick click
  // on its cancel or continue button on the first frame that shows it, by
  // the driver's own clock, whatever the way there waits for after that.
  void NoPressAsItOpens(const TourStop& stop) {
    const char* rule = "no press as it opens";
    OpeningWatch watch(*tour, stop);
    const bool bubble = stop.kind == StopKind::CharacterDialog;
    uint32_t clickedAt = 0;
    std::string missing;
    watch.At(0, [&] {
      GUIDialog* top = bubble ? nullptr : driver->TopDialog();
      const GUIControl* button = bubble ? Game().dialogButton : CancelButton(*top);
      if (!button) {
        missing = "no button to click";
        return;
      }
      clickedAt = watch.SinceShown();
      QuickClick(*driver, *button);
    });
    if (!watch.Reach()) {
      Note(stop.name, rule, false, "the way there did not open it anew");
      return;
    }
    driver->Tick();
    if (!missing.empty()) {
      Note(stop.name, rule, false, missing);
      return;
    }
    const bool early = clickedAt < PressLock::kMs;
    const bool ok = early && watch.Shows();
    Note(stop.name, rule, ok,
         std::string(watch.Shows() ? "the click went nowhere" : "the click acted") + " (" + std::to_string(clickedAt) +
             " ms after it showed)");
  }

  // A control of the stop held down as a dialog opens of itself or by a
  // key: let go, it does nothing, and the dialog stays as it opened.
  void HeldAsItOpens(const TourStop& stop, const std::string& how, const std::function<void()>& open) {
    if (!tour->Reach(stop)) return;
    const size_t count = PressableControls(*driver).size();
    held_ += count;
    for (size_t n = 0; n < count; ++n) {
      if (!tour->Reach(stop)) return;
      const std::vector<const GUIControl*> pressable = PressableControls(*driver);
      if (n >= pressable.size()) break;
      const GUIControl* c = pressable[n];
      const std::string rule = "control " + std::to_string(c->id) + " held as " + how;
      const Point at = c->GetCenter();
      driver->WaitForInput();
      driver->MoveTo(at.x, at.y);
      driver->Send(InputLButtonDown);
      driver->Tick();
      open();
      GUIDialog* opened = driver->TopDialog();
      if (!opened) {
        Note(stop.name, rule, false, "no dialog opened");
        driver->Send(InputLButtonUp);
        continue;
      }
      const std::vector<GUIDialog*> before = ShownDialogs(*driver);
      driver->Send(InputLButtonUp);
      driver->Tick(3);
      const bool ok = driver->TopDialog() == opened && opened->result == 0 && ShownDialogs(*driver) == before &&
                      driver->app().fadeKind == FadeNone && !driver->app().pending;
      Note(stop.name, rule, ok, ok ? "let go, it did nothing" : "let go, it acted");
    }
  }

  size_t held_ = 0;  // the controls HeldAsItOpens was to hold, a row each
};

}  // namespace

TEST_P(DialogRulesTable, EveryDialogTakesEscapeAtTheTopAndNoPressAsItOpens) {
  size_t dialogs = 0, reached = 0, rows = 0;
  for (const TourStop& stop : EveryStop()) {
    if (stop.kind == StopKind::Screen) continue;
    ++dialogs;
    if (!tour->Reach(stop)) continue;
    ++reached;
    if (stop.kind != StopKind::CharacterDialog) {
      EscapeGoesToTheTop(stop);
      ++rows;
    }
    NoPressAsItOpens(stop);
    ++rows;
  }
  Print("dialog_rules_escape_and_press");
  EXPECT_EQ(reached, dialogs) << "every dialog of the tour reached";
  EXPECT_EQ(table.rows.size(), rows);
}

// Every achievement already earned: a win then has nothing to announce, and
// its win dialog opens straight after the end phase.
void NothingToAnnounce() { PlayerProfiles::instance->progress.achievements = ~0u; }

TEST_P(DialogRulesTable, AControlHeldAsADialogOpensDoesNothingOnItsRelease) {
  const std::vector<TourStop> stops = EveryStop();
  const TourStop* menu = StopNamed(stops, "menu");
  const TourStop* play = StopNamed(stops, "level 1-10/play");
  ASSERT_TRUE(menu && play);
  AppDriver& d = *driver;
  const auto escape = [&d] {
    d.Send(InputKeyDown, KeyEscape);
    d.Send(InputKeyUp, KeyEscape);
    d.Tick();
  };
  const auto results = [&d] {
    Game().OnCommand(CmdDebugWon);
    d.TickUntil([] { return Shows(Game().trophyDlg) || Shows(Game().winDlg); }, 1000);
  };
  HeldAsItOpens(*menu, "Escape opens the exit question", escape);
  HeldAsItOpens(*play, "Escape opens the menu", escape);
  HeldAsItOpens(*play, "the window loses the focus", [&d] {
    d.app().SetActive(false);
    d.app().SetActive(true);
    d.Tick();
  });
  HeldAsItOpens(*play, "the level ends, its achievement announced", results);
  HeldAsItOpens(*play, "the level ends, the win dialog", [&] {
    NothingToAnnounce();
    results();
  });
  HeldAsItOpens(*play, "the level is lost", [&d] {
    Game().OnCommand(CmdDebugLost);
    d.TickUntil([] { return Shows(Game().trophyDlg) || Shows(Game().looseDlg); }, 1000);
  });
  Print("dialog_rules_held");
  EXPECT_EQ(table.rows.size(), held_);
  EXPECT_GE(held_, 6u * 5) << "the menu's and the level's controls, for each way a dialog opens";
}

// In the end phase the HUD has faded out: a click on each control the fade
// took opens nothing, buys nothing, and reaches the world, which cuts the
// wait for the results short.
TEST_P(DialogRulesTable, WhatTheEndPhaseFadedOutTakesNoClick) {
  const std::vector<TourStop> stops = EveryStop();
  const TourStop* end = StopNamed(stops, "level 1-10/end");
  ASSERT_NE(end, nullptr);
  ASSERT_TRUE(tour->Reach(*end));
  const std::vector<const GUIControl*> faded = PressableControls(*driver);
  ASSERT_FALSE(faded.empty());
  for (const GUIControl* c : faded) EXPECT_EQ(c->GetAlpha(), 0) << "control " << c->id << " shows in the end phase";
  for (size_t n = 0; n < faded.size(); ++n) {
    if (!tour->Reach(*end)) return;
    const std::vector<const GUIControl*> now = PressableControls(*driver);
    if (n >= now.size()) break;
    const GUIControl* c = now[n];
    const int32_t crystals = PlayerProfiles::instance->progress.crystals;
    const Point at = c->GetCenter();
    driver->MoveTo(at.x, at.y);
    driver->Send(InputLButtonDown);
    const bool world = GameLogicInstance.EndTimer == 2999 || GameLogicInstance.ResultShown;
    driver->Send(InputLButtonUp);
    driver->Tick(2);
    bool bought = PlayerProfiles::instance->progress.crystals != crystals;
    for (const GUIProgressBar* timer : Game().bonusTimers) bought = bought || Shows(timer);
    const bool opened = Shows(Game().mainMenu) || Shows(Game().briefingDlg) || Shows(Game().settingsDlg);
    std::string outcome = world ? "the world took it" : "the world did not get it";
    if (opened) outcome += "; a dialog opened";
    if (bought) outcome += "; a bonus was bought";
    Note(end->name, "a click on faded control " + std::to_string(c->id), world && !opened && !bought, outcome);
  }
  Print("dialog_rules_faded");
  EXPECT_EQ(table.rows.size(), faded.size());
}

// A result dialog opens amid the clicks of a player who clicks every 64 ms:
// none lands on its buttons before its score has counted up (the others, with
// no score, for half a second); the next click then acts.
TEST_P(DialogRulesTable, AResultDialogTakesNoClickUntilItHasCounted) {
  const std::vector<TourStop> stops = EveryStop();
  const TourStop* play = StopNamed(stops, "level 1-10/play");
  ASSERT_NE(play, nullptr);
  struct Case {
    const char* what;
    std::function<void()> force;
    std::function<GUIDialog*()> dialog;
    bool counts;
  } cases[] = {
      {"the achievement", [] { Game().OnCommand(CmdDebugWon); }, [] { return Game().trophyDlg; }, false},
      {"the win", [] { NothingToAnnounce(), Game().OnCommand(CmdDebugWon); }, [] { return Game().winDlg; }, true},
      {"the loss", [] { NothingToAnnounce(), Game().OnCommand(CmdDebugLost); }, [] { return Game().looseDlg; }, false},
  };
  for (const Case& c : cases) {
    if (!tour->Reach(*play)) return;
    c.force();
    GUIDialog* dialog = c.dialog();
    const GUIControl* cancel = CancelButton(*dialog);
    ASSERT_NE(cancel, nullptr) << c.what;
    uint32_t opened = 0, acted = 0;
    for (int tick = 0; tick < 1000 && acted == 0; ++tick) {
      if (tick % 4 == 0) QuickClick(*driver, *cancel);
      driver->Tick();
      if (opened == 0 && Shows(dialog)) opened = AppDriver::Now();
      if (opened != 0 && (!Shows(dialog) || dialog->result != 0 || c.dialog() != dialog)) acted = AppDriver::Now();
    }
    const uint32_t lock = c.counts ? 2000 : 500;
    std::string outcome = opened == 0 ? "it did not open"
                          : acted == 0 ? "no click acted"
                                       : "a click acted " + std::to_string(acted - opened) + " ms after it opened";
    const bool ok = opened != 0 && acted != 0 && acted - opened >= lock && acted - opened <= lock + 100;
    Note(play->name, std::string(c.what) + ": no click before " + std::to_string(lock) + " ms", ok, outcome);
  }
  Print("dialog_rules_results");
  EXPECT_EQ(table.rows.size(), 3u);
}

// "Click to start!" lies under a character dialog's dim, wherever one shows
// with it: the first words of a new level, and a level continued while its
// dialog showed.
TEST_P(DialogRulesTable, TheStartLineLiesUnderEveryCharacterDialog) {
  for (const TourStop& stop : EveryStop()) {
    if (stop.kind != StopKind::CharacterDialog || !tour->Reach(stop)) continue;
    ModeGame& game = Game();
    if (!Shows(game.startOverlay)) continue;
    const auto& list = game.controls.controls;
    const auto place = [&list](const GUIControl* c) { return std::find(list.begin(), list.end(), c) - list.begin(); };
    const bool under = place(game.startOverlay) < place(game.messageDim);
    Note(stop.name, "the start line under the dim", under, under ? "greyed under it" : "bright over it");
  }
  Print("dialog_rules_start_line");
  EXPECT_EQ(table.rows.size(), 23u) << "every character dialog with the start line";
}

INSTANTIATE_TEST_SUITE_P(Layouts, DialogRulesTable, ::testing::Values(kShape4x3, kShape16x9), ShapeName);
