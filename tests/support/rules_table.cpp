#include "support/rules_table.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iostream>
#include <sstream>

#include "gui/gui_dialog.h"
#include "gui/message_box.h"

void RulesTable::Note(const std::string& stop, const std::string& rule, bool ok, const std::string& outcome) {
  rows.push_back({stop, rule, outcome, ok});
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
  std::ofstream(std::string(OLVANI_ARTIFACT_DIR "/") + name + "_" + shape + ".txt") << out.str();
}

const GUIControl* CancelButton(const GUIDialog& dialog) {
  for (int id : {kCloseButtonId, dialog.escapeResult, int(GUIYesNoDialog::kNo)}) {
    const GUIControl* c = id != 0 ? dialog.controls.FindControl(id) : nullptr;
    if (c && c->type == GUIControlType::Button && c->visible && c->enabled) return c;
  }
  for (const GUIControl* c : dialog.controls.controls)
    if (c->type == GUIControlType::Button && c->visible && c->enabled) return c;
  return nullptr;
}

void TourRulesTest::SetUp() {
  driver = std::make_unique<AppDriver>(OLVANI_RUN_DIR "/");
  ASSERT_TRUE(PrepareDriver());
  tour = std::make_unique<Tour>(*driver);
  ASSERT_TRUE(tour->Boot(GetParam().aspect));
}

void TourRulesTest::TearDown() {
  tour.reset();
  driver.reset();
}
