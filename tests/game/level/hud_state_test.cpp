// The HUD's part of a saved level, as every HUD writes it.
#include <gtest/gtest.h>

#include <string>

#include "game/level/hud_state.h"
#include "gui/gui_progress_bar.h"

namespace {

// A bar of total ms, counting up (1) or down (-1), that has run for ms.
struct RunBar : GUIProgressBar {
  RunBar(int32_t total, int direction, float ms) : GUIProgressBar(0, 0, 0, 10, 2, nullptr, false, true) {
    Start(total, 0, direction);
    Advance(ms);
  }
};

}  // namespace

TEST(SavedHudStateTest, RunningTimersAreWrittenByTheTimeTheyHaveRunAndEndedOnesAreLeftOut) {
  const RunBar upgrade(20000, 1, 1500.7f);
  const RunBar doneUpgrade(2000, 1, 2500);
  const RunBar work(6000, 1, 6000);  // run out exactly: it ends on its next step
  const RunBar doneWork(6000, 1, 6001);
  const RunBar bonus(10000, -1, 4000);
  RunBar hiddenBonus(10000, -1, 100);
  hiddenBonus.visible = false;
  SavedHudState state;
  state.upgrades = {{10, &upgrade}, {12, &doneUpgrade}};
  state.workBars = {{31, &work}, {32, &doneWork}};
  state.bonuses = {{0, &hiddenBonus}, {3, &bonus}, {5, nullptr}};
  state.trophies = {12, 4};
  state.objectives = {30};
  std::string text = "Before\n";
  state.Write(text);
  EXPECT_EQ(text,
            "Before\n"
            "\n[Upgrade]\nId=10\nCurTime=1500\nMaxTime=20000\n"
            "\n[Obstacle]\nId=31\nCurTime=6000\nMaxTime=6000\n"
            "\n[Bonus]\nId=3\nCurTime=4000\nMaxTime=10000\n"
            "\n[Trophy]\nId=12\n"
            "\n[Trophy]\nId=4\n"
            "\n[Objective]\nId=30\n");
}
