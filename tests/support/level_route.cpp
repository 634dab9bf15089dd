/*
 * Walks a headless App from the menu into level 1 of stage 1, noting the window point of each
 * button it clicks, so that PlayInto can replay those points on the real program. ClickTarget
 * checks on each screen that the points meant for the other screens hit no button there, because
 * the real program gets clicked at every point on every screen. A fresh start counts as in the
 * level once the save file exists. A continued one counts only once an inotify watch reports the
 * save opened.
 */
#include "support/level_route.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <thread>

#include "engine/data/player_profiles.h"
#include "engine/render/renderer.h"
#include "game/level/mode_game.h"
#include "gui/gui_control.h"
#include "gui/gui_control_list.h"
#include "gui/gui_dialog.h"
#include "gui/message_box.h"
#include "screens/mode_menu.h"
#include "screens/screen_state.h"
#include "support/harness.h"
#include "support/program_run.h"

namespace {

// Bounds are inclusive, in logical coordinates with the origin at the screen centre and y pointing
// up.
bool Inside(const Rect& r, float x, float y) { return x >= r.x0 && x <= r.x1 && y >= r.y0 && y <= r.y1; }

}  // namespace

// Turns a logical centre into window pixels with y pointing down: a control centred at (-100, 200)
// becomes (540, 160).
LevelRoute::Point LevelRoute::CentreOf(const GUIControl& c) {
  const float x = (c.rect.x0 + c.rect.x1) / 2, y = (c.rect.y0 + c.rect.y1) / 2;
  return {static_cast<int>(kWidth / 2 + x), static_cast<int>(kHeight / 2 - y)};
}

void LevelRoute::Prepare() {
  WalkIntoTheLevel();
  if (testing::Test::HasFatalFailure() || testing::Test::IsSkipped()) return;
  // With the save gone, InTheLevel stays false until the program under test writes it again.
  std::remove(savedLevelFile_.c_str());  // the program's own run makes it again
}

void LevelRoute::PrepareContinue() {
  WalkIntoTheLevel();
  if (testing::Test::HasFatalFailure() || testing::Test::IsSkipped()) return;
  ASSERT_TRUE(InTheLevel()) << "the level was not saved";
  continued_ = true;
  const Point playAt = targets_[0];
  // The continue route only clicks Play and then yes. Zero points are skipped by ClickTarget and
  // PlayInto, and slot 1 is filled with yes below.
  targets_[1] = targets_[2] = {};
  ASSERT_TRUE(driver_->BootOnMenu(3));
  ASSERT_TRUE(driver_->RunUntilIdle());
  // Clicked directly, not through ClickTarget, because Play here opens a question dialog rather
  // than another screen.
  driver_->ClickAt(static_cast<float>(playAt.x - kWidth / 2), static_cast<float>(kHeight / 2 - playAt.y));
  const GUIDialog* question = static_cast<ModeMenu*>(ModeMenuInstance)->continueBox;
  ASSERT_TRUE(question && driver_->TopDialog() == question) << "no question whether to continue the level";
  const GUIControl* yes = TargetOn(nullptr, GUIYesNoDialog::kYes);
  ASSERT_NE(yes, nullptr);
  targets_[1] = CentreOf(*yes);
  ASSERT_TRUE(ClickTarget(yes, ModeGameInstance));
  driver_->Shutdown();
}

void LevelRoute::WalkIntoTheLevel() {
  // The walk makes the App's services of its own.
  if (Renderer::instance) GTEST_SKIP() << "another test holds the App's services in this process; run this one alone";
  driver_ = std::make_unique<AppDriver>(OLVANI_RUN_DIR "/");
  driver_->gameDataLoader = &LoadGameData;
  ASSERT_TRUE(driver_->BootOnMenu(3));
  BeginGame(PlayerProfiles::instance->progress);
  PlayerProfiles::instance->progress.Save();
  ASSERT_TRUE(driver_->RunUntilIdle());
  const GUIControl* play = TargetOn(nullptr, ModeMenu::kPlay);
  ASSERT_NE(play, nullptr);
  targets_[0] = CentreOf(*play);
  ASSERT_TRUE(ClickTarget(play, ModeStageInstance));
  // The stage button is the first visible, enabled button with id -1 among the screen's controls.
  const GUIControl* stage = TargetOn(driver_->ScreenControls(), -1);
  ASSERT_NE(stage, nullptr) << "no button of stage 1";
  targets_[1] = CentreOf(*stage);
  ASSERT_TRUE(ClickTarget(stage, ModeMapInstance));
  const GUIControl* level = TargetOn(nullptr, 100);
  ASSERT_NE(level, nullptr);
  targets_[2] = CentreOf(*level);
  ASSERT_TRUE(ClickTarget(level, ModeGameInstance));
  ASSERT_TRUE(SavedGameExists()) << "a new level is saved when it starts";
  savedLevelFile_ = SavedGameFile();
  // The saves live under this folder, which the program must be given through DataHome.
  dataHome_ = std::getenv("XDG_DATA_HOME");
  driver_->Shutdown();  // writes the profiles, settings and progress
}

const GUIControl* LevelRoute::TargetOn(const GUIControlList* list, int id) const {
  if (!list) return driver_->Find(id);
  for (const GUIControl* c : list->controls) {
    if (c->id == id && c->type == GUIControlType::Button && c->visible && c->enabled) return c;
  }
  return nullptr;
}

bool LevelRoute::ClickTarget(const GUIControl* target, Mode* next) {
  const GUIControlList* list = driver_->ScreenControls();
  // A dialog over the screen takes every click: the screen's own buttons
  // are out of reach then.
  const bool underADialog = driver_->TopDialog() != nullptr;
  for (const Point& p : targets_) {
    const float x = static_cast<float>(p.x - kWidth / 2), y = static_cast<float>(kHeight / 2 - p.y);
    // Unset points are skipped, and under a dialog no screen button can take a click.
    if ((p.x == 0 && p.y == 0) || underADialog) continue;
    for (const GUIControl* c : list->controls) {
      const bool hit = c->visible && c->type == GUIControlType::Button && Inside(c->rect, x, y);
      // A point that lands on a different button here would set off that button when the real
      // program is clicked at all points.
      EXPECT_FALSE(hit && c != target) << "a click meant for another screen meets button " << c->id;
    }
  }
  const Point at = CentreOf(*target);
  driver_->ClickAt(static_cast<float>(at.x - kWidth / 2), static_cast<float>(kHeight / 2 - at.y));
  // The click counts only if the expected screen arrives and the driver then settles.
  return driver_->TickUntil([&] { return driver_->Current() == next; }) && driver_->RunUntilIdle();
}

bool LevelRoute::PlayInto(ProgramRun& program, const std::string& display, int seconds) const {
  if (continued_) {
    // The program opens the saved level only to continue it. The watch
    // follows a link to the file.
    read_ = false;
    // The watch is set before any click, so an open that happens during the clicking is not
    // missed.
    readWatch_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (readWatch_ < 0 || inotify_add_watch(readWatch_, savedLevelFile_.c_str(), IN_OPEN) < 0) return false;
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  // Each pass clicks every set point 300 ms apart, and stops clicking as soon as the level is
  // entered.
  while (program.Running() && !InTheLevel() && std::chrono::steady_clock::now() < deadline) {
    for (const Point& p : targets_) {
      if ((p.x == 0 && p.y == 0) || InTheLevel()) continue;
      program.Click(display, p.x, p.y);
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
    }
  }
  const bool in = InTheLevel();
  if (readWatch_ >= 0) close(readWatch_);
  readWatch_ = -1;
  return in;
}

bool LevelRoute::InTheLevel() const {
  return continued_ ? SavedLevelRead() : access(savedLevelFile_.c_str(), F_OK) == 0;
}

bool LevelRoute::SavedLevelRead() const {
  alignas(inotify_event) char events[4096];
  while (!read_ && readWatch_ >= 0 && read(readWatch_, events, sizeof events) > 0) read_ = true;
  return read_;
}
