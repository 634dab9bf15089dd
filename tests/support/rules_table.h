#pragma once
// A table of rules checked over the screen tour (support/screen_tour.h): a
// row a check, with the stop, the rule and what came of it. The table is
// printed and left in the test artefacts as <name>_<shape>.txt; a row that
// breaks its rule fails the test.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "support/app_driver.h"
#include "support/screen_shape.h"
#include "support/screen_tour.h"

class GUIDialog;
class GUIControl;

class RulesTable {
 public:
  struct Row {
    std::string stop, rule, outcome;
    bool ok;
  };

  void Note(const std::string& stop, const std::string& rule, bool ok, const std::string& outcome);
  // A line a row ("ok    " or "FAILS ", stop | rule | outcome), and the count.
  void Print(const std::string& name, const std::string& shape) const;

  std::vector<Row> rows;
};

// The button of a dialog that answers as Escape does: its close button when
// it shows one, else the button of its Escape answer, else a question's no,
// else its first button; null when it has none that takes a press.
const GUIControl* CancelButton(const GUIDialog& dialog);

// The dialog of a stop as it opens, on the driver's own clock: what the
// stop's way there shows anew, a dialog on top with no answer yet or a
// level's character dialog with the stop's text, from the first frame that
// shows it. Made at the stop; Reach runs the stop's way there from the main
// menu (a level's stop in the level entered anew), and the watch runs, at
// the first frame that shows it and at each frame after, the actions given
// for that time since it showed: a player's clicks as it opens, whatever
// the way there waits for after that.
class OpeningWatch {
 public:
  OpeningWatch(Tour& tour, const TourStop& stop);
  ~OpeningWatch();
  OpeningWatch(const OpeningWatch&) = delete;
  OpeningWatch& operator=(const OpeningWatch&) = delete;

  // action runs at the first frame at least ms after the dialog showed.
  void At(uint32_t ms, std::function<void()> action);
  // The main menu, then the stop's way there, then ticks until every action
  // has run (at most two seconds more); false when the way there failed or
  // never showed the dialog anew (an action may answer it on the way).
  bool Reach();
  // The dialog shows now, as the stop shows it (its text, no answer).
  bool Shows() const;
  bool Opened() const { return shownAt_ != 0; }
  // The driver's clock at its first frame; and since then.
  uint32_t ShownAt() const { return shownAt_; }
  uint32_t SinceShown() const;
  // The first frame since it showed at which a press reached it (the
  // harness's own test, TakesPressesNow), as ms after it showed; 0: none yet.
  uint32_t TakesPressesAfter() const { return takesAfter_; }
  // The way there has come back (its own checks done): an action may then
  // change what the way there looks for.
  bool WayDone() const { return wayDone_; }
  // Once reached: ticks, watching, until it takes presses (at most two
  // seconds); whether it does.
  bool WaitForPresses();

 private:
  void Watch();

  Tour& tour_;
  const TourStop& stop_;
  int text_ = 0;  // a character dialog's
  bool shownBefore_ = true, wayDone_ = false;
  uint32_t shownAt_ = 0, takesAfter_ = 0;
  std::vector<std::pair<uint32_t, std::function<void()>>> actions_;
  size_t done_ = 0;
};

// The fixture of a table over the screen tour on a screen shape: the App
// driver on the built content, the tour booted on it (the splash screen, as
// the program starts), and the table its rows go to.
class TourRulesTest : public ::testing::TestWithParam<ScreenShape> {
 protected:
  void SetUp() override;
  void TearDown() override;
  // What the driver needs before the boot (a window to take events); false
  // fails the test.
  virtual bool PrepareDriver() { return true; }

  void Note(const std::string& stop, const std::string& rule, bool ok, const std::string& outcome) {
    table.Note(stop, rule, ok, outcome);
  }
  void Print(const std::string& name) { table.Print(name, GetParam().name); }

  RulesTable table;
  std::unique_ptr<AppDriver> driver;
  std::unique_ptr<Tour> tour;
};
