#include "support/program_run.h"

#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "support/temp_folder.h"
#include "support/x_client.h"

namespace {

void Pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

}  // namespace

ProgramRun::ProgramRun(const std::string& program, const std::string& folder, const std::string& env,
                       const std::string& args)
    : folder_(folder) {
  // The inner shell writes its pid and becomes the program; the outer one
  // waits for it and keeps its exit status.
  const std::string command = "cd '" OLVANI_RUN_DIR "' && (sh -c 'echo $$ >\"" + folder + "pid\"; exec env " + env +
                              " \"" + program + "\" " + args + " 2>\"" + folder + "stderr.txt\"'; echo $? >'" +
                              folder + "status') &";
  std::system(command.c_str());
  for (int i = 0; i < 1200 && pid_ <= 0; ++i) {  // up to 30 s on a busy machine
    Pause(25);
    pid_ = std::atoi(ReadWholeFile(folder + "pid").c_str());
  }
}

ProgramRun::~ProgramRun() {
  if (Running()) WaitForExit(0);
}

bool ProgramRun::Running() const { return pid_ > 0 && ReadWholeFile(folder_ + "status").empty(); }

bool ProgramRun::WaitForWindow(const std::string& display, int seconds) {
  if (window_.empty()) window_ = WaitForVisibleWindowOf(display, pid_, seconds, [this] { return Running(); });
  return !window_.empty();
}

bool ProgramRun::WaitForRetitledWindow(const std::string& display, int seconds) {
  window_ = WaitForRetitledWindowOf(display, pid_, seconds, [this] { return Running(); });
  return !window_.empty();
}

void ProgramRun::Click(const std::string& display, int x, int y) {
  if (!WaitForWindow(display, 0)) return;
  std::system(("DISPLAY=" + display + " xdotool mousemove --window " + window_ + " " + std::to_string(x) + " " +
               std::to_string(y) + " click 1 >/dev/null 2>&1")
                  .c_str());
}

void ProgramRun::Signal(int signal) const {
  if (Running()) kill(pid_, signal);
}

int ProgramRun::WaitForExit(int seconds) {
  // Often enough that a test can time the end to a few hundredths of a second.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (Running() && std::chrono::steady_clock::now() < deadline) Pause(20);
  if (Running()) {
    kill(pid_, SIGKILL);
    for (int i = 0; i < 50 && Running(); ++i) Pause(100);
    return -1;
  }
  return std::atoi(ReadWholeFile(folder_ + "status").c_str());
}

std::string ProgramRun::Stderr() const { return ReadWholeFile(folder_ + "stderr.txt"); }
