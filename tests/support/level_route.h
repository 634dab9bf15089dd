#pragma once
// The way a player takes from the menu into level 1 of stage 1, on the
// program itself (a build's olvani, started with "/wn /16x9"): where Play on
// the menu, stage 1 on the stage select and level 1 on the map are on the
// window, found by the same screens run headless on the same content, aspect
// and saves, and saves of a player whose game has begun. The program is
// clicked with xdotool; the level has started once its save exists.
#include <memory>
#include <string>

#include "support/app_driver.h"

class GUIControl;
class GUIControlList;
class ProgramRun;

class LevelRoute {
 public:
  static constexpr int kWidth = 1280, kHeight = 720;  // "/16x9", aspect mode 3

  // The headless walk; a step that fails fails the test, and the test is
  // skipped where another test in the process holds the App's services
  // (check HasFatalFailure and IsSkipped). The saves stay in a folder of the
  // route's own, which XDG_DATA_HOME names until the route goes.
  void Prepare();
  // The way back into that level once it is saved: Play on the menu, then
  // yes to the question whether to continue the saved level. The saves keep
  // the level; the program is in it once it has read its save (a link to
  // it is followed to the file).
  void PrepareContinue();
  // The environment words for the program: these saves.
  std::string DataHome() const { return "XDG_DATA_HOME='" + dataHome_ + "'"; }
  // Clicks Play, stage 1 and level 1 over and over until the level has
  // started (the splash screen and the fades take the clicks they come too
  // early for), for up to seconds; true once it has.
  bool PlayInto(ProgramRun& program, const std::string& display, int seconds) const;
  bool InTheLevel() const;
  // The level's save file: written when the level starts and again when the
  // program ends in it.
  const std::string& SavedLevelFile() const { return savedLevelFile_; }

 private:
  struct Point {
    int x = 0, y = 0;
  };
  static Point CentreOf(const GUIControl& c);
  // The button with this id on the current screen (the first of its class
  // in list, when given); null when there is none.
  const GUIControl* TargetOn(const GUIControlList* list, int id) const;
  // The walk into the level, leaving it saved.
  void WalkIntoTheLevel();
  // Clicks the target and waits for the screen it leads to. The program is
  // clicked at all the points on every screen: on each screen the points
  // of the others must meet no button.
  bool ClickTarget(const GUIControl* target, Mode* next);
  // A continued level has read its save since the watch began.
  bool SavedLevelRead() const;

  std::unique_ptr<AppDriver> driver_;
  Point targets_[3];
  std::string savedLevelFile_, dataHome_;
  bool continued_ = false;
  mutable int readWatch_ = -1;  // inotify, while PlayInto waits for a continue
  mutable bool read_ = false;
};
