#pragma once
// A table of rules checked over the screen tour (support/screen_tour.h): a
// row a check, with the stop, the rule and what came of it. The table is
// printed and left in the test artefacts as <name>_<shape>.txt; a row that
// breaks its rule fails the test.
#include <gtest/gtest.h>

#include <memory>
#include <string>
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
