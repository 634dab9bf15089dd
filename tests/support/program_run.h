#pragma once
// The program itself (a build's olvani) run in the background from the built
// run folder, for tests of what only the real process shows: signals, a
// display that goes away, a sanitizer build's report at exit. Its stderr,
// pid and exit status go to files in a folder of the test's; the program
// can be clicked on its display with xdotool.
#include <string>

class ProgramRun {
 public:
  // env: extra "NAME=value" words; args: the command line after the name.
  ProgramRun(const std::string& program, const std::string& folder, const std::string& env, const std::string& args);
  ~ProgramRun();
  ProgramRun(const ProgramRun&) = delete;
  ProgramRun& operator=(const ProgramRun&) = delete;

  int pid() const { return pid_; }
  bool Running() const;
  // True once a window of the program shows on display (within seconds).
  bool WaitForWindow(const std::string& display, int seconds);
  // The same, once the window is shown and then given its title again (the
  // game's load has reached its fonts).
  bool WaitForRetitledWindow(const std::string& display, int seconds);
  // That window's number, as xdotool gives it; empty until it showed.
  const std::string& window() const { return window_; }
  // Clicks the program's window at the pixel (x, y) of its client area.
  void Click(const std::string& display, int x, int y);
  void Signal(int signal) const;
  // The exit status once it ended within seconds; otherwise -1, and the
  // program is killed.
  int WaitForExit(int seconds);
  // The processor time the program has used so far, over all its threads, in
  // seconds; after WaitForExit, what it had used when last seen running
  // (within a poll of its end). Unlike the time on the clock, it hardly
  // grows when other work shares the machine.
  double CpuSeconds();
  std::string Stderr() const;

 private:
  std::string folder_;
  std::string window_;
  int pid_ = 0;
  double lastCpuSeconds_ = 0;
};
