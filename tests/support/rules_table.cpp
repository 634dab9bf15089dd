/*
 * Supports the rules-table tests. RulesTable collects one row per checked rule, fails the test on
 * each bad row, and prints all rows to stdout and to an artifact file. OpeningWatch times how long
 * a tour stop's dialog or character message has stood before it takes presses, and runs actions at
 * set offsets from its showing. It does this by hooking the driver's afterTick while Reach or
 * WaitForPresses ticks. TourRulesTest builds a driver and a booted tour per parameter.
 */
#include "support/rules_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iostream>
#include <sstream>

#include "game/level/mode_game.h"
#include "gui/gui_dialog.h"
#include "gui/gui_hint.h"
#include "gui/message_box.h"
#include "support/harness.h"

void RulesTable::Note(const std::string& stop, const std::string& rule, bool ok, const std::string& outcome) {
  rows.push_back({stop, rule, outcome, ok});
  // The row is kept even when the expectation fails, so Print still lists it.
  EXPECT_TRUE(ok) << stop << ": " << rule << ": " << outcome;
}

void RulesTable::Print(const std::string& name, const std::string& shape) const {
  std::ostringstream out;
  int failed = 0;
  for (const Row& r : rows) {
    out << (r.ok ? "ok    " : "FAILS ") << r.stop << " | " << r.rule << " | " << r.outcome << "\n";
    failed += !r.ok;
  }
  out << rows.size() << " rows, " << failed << " failing\n";
  std::cout << out.str();
  // The file is <name>_<shape>.txt in the artifact folder and is rewritten on each call.
  std::ofstream(std::string(OLVANI_ARTIFACT_DIR "/") + name + "_" + shape + ".txt") << out.str();
}

const GUIControl* CancelButton(const GUIDialog& dialog) {
  // The order of preference is the close button, then the dialog's escape result, then the No of a
  // yes/no dialog; an id of 0 is skipped. Failing all of these, the first visible, enabled button
  // in the list is taken.
  for (int id : {kCloseButtonId, dialog.escapeResult, int(GUIYesNoDialog::kNo)}) {
    const GUIControl* c = id != 0 ? dialog.controls.FindControl(id) : nullptr;
    if (c && c->type == GUIControlType::Button && c->visible && c->enabled) return c;
  }
  for (const GUIControl* c : dialog.controls.controls)
    if (c->type == GUIControlType::Button && c->visible && c->enabled) return c;
  return nullptr;
}

OpeningWatch::OpeningWatch(Tour& tour, const TourStop& stop) : tour_(tour), stop_(stop) {
  text_ = ModeGameScreen.message.text;
}

// afterTick is cleared here because the lambdas that Reach and WaitForPresses install capture
// this.
OpeningWatch::~OpeningWatch() { tour_.driver.afterTick = nullptr; }

void OpeningWatch::At(uint32_t ms, std::function<void()> action) { actions_.emplace_back(ms, std::move(action)); }

bool OpeningWatch::Shows() const {
  const AppDriver& d = tour_.driver;
  if (d.Current() != stop_.screen || d.app().pending) return false;
  if (stop_.kind == StopKind::CharacterDialog) {
    const ModeGame& game = ModeGameScreen;
    return !d.TopDialog() && game.IsMessageDimVisible() && ::Shows(game.dialogBubble) && game.message.text == text_;
  }
  const GUIDialog* top = d.TopDialog();
  return top && stop_.dialog && top == stop_.dialog() && top->result == 0;
}

uint32_t OpeningWatch::SinceShown() const { return shownAt_ ? AppDriver::Now() - shownAt_ : 0; }

void OpeningWatch::Watch() {
  const bool shows = Shows();
  // shownAt_ is set only on a tick where the stop goes from not shown to shown. A dialog already
  // showing when Reach took shownBefore_ is therefore never timed.
  if (!shownAt_ && shows && !shownBefore_) shownAt_ = AppDriver::Now();
  shownBefore_ = shows;
  if (!shownAt_) return;
  const GUIControlList* list = tour_.driver.ScreenControls();
  // takesAfter_ is at least 1 so that 0 keeps meaning not yet; a dialog that takes presses on the
  // tick it showed records 1.
  if (!takesAfter_ && shows && list && TakesPressesNow(*list)) takesAfter_ = std::max(SinceShown(), 1u);
  while (done_ < actions_.size() && SinceShown() >= actions_[done_].first) actions_[done_++].second();
}

bool OpeningWatch::Reach() {
  AppDriver& d = tour_.driver;
  // From the main menu, whatever stood open: the dialog (the level) anew.
  if (!tour_.Home(tour_.Progress())) return false;
  shownBefore_ = Shows();
  d.afterTick = [this] { Watch(); };
  const bool reached = stop_.reach(tour_);
  wayDone_ = true;
  // Up to 125 more ticks let the remaining actions run while the stop stays open.
  for (int i = 0; i < 125 && Opened() && done_ < actions_.size(); ++i) d.Tick();
  d.afterTick = nullptr;
  // An action may have answered the dialog before the way there saw it stand.
  return Opened() && (reached || (!actions_.empty() && done_ == actions_.size()));
}

bool OpeningWatch::WaitForPresses() {
  AppDriver& d = tour_.driver;
  d.afterTick = [this] { Watch(); };
  for (int i = 0; i < 125 && Opened() && !takesAfter_; ++i) d.Tick();
  d.afterTick = nullptr;
  return takesAfter_ != 0;
}

void TourRulesTest::SetUp() {
  // The driver is made first because the tour holds a reference to it; TearDown frees them in the
  // reverse order.
  driver = std::make_unique<AppDriver>(OLVANI_RUN_DIR "/");
  ASSERT_TRUE(PrepareDriver());
  tour = std::make_unique<Tour>(*driver);
  ASSERT_TRUE(tour->Boot(GetParam().aspect));
}

void TourRulesTest::TearDown() {
  tour.reset();
  driver.reset();
}
