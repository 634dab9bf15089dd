#include "support/program_run.h"

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <sstream>
#include <thread>

#include "support/temp_folder.h"
#include "support/x_client.h"

namespace {

void Pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// User and system time of a running process from /proc/<pid>/stat (the
// fields after the parenthesised name: state is the 3rd, utime the 14th and
// stime the 15th); -1 once it is gone.
double ProcessCpuSeconds(int pid) {
  const std::string stat = ReadWholeFile("/proc/" + std::to_string(pid) + "/stat");
  const size_t nameEnd = stat.rfind(')');
  if (nameEnd == std::string::npos) return -1;
  std::istringstream fields(stat.substr(nameEnd + 1));
  std::string field;
  unsigned long long utime = 0, stime = 0;
  for (int n = 3; n <= 15 && fields >> field; ++n) {
    if (n == 14) utime = std::strtoull(field.c_str(), nullptr, 10);
    if (n == 15) stime = std::strtoull(field.c_str(), nullptr, 10);
  }
  return double(utime + stime) / double(sysconf(_SC_CLK_TCK));
}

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
  while (Running() && std::chrono::steady_clock::now() < deadline) {
    CpuSeconds();
    Pause(20);
  }
  if (Running()) {
    kill(pid_, SIGKILL);
    for (int i = 0; i < 50 && Running(); ++i) Pause(100);
    return -1;
  }
  return std::atoi(ReadWholeFile(folder_ + "status").c_str());
}

double ProgramRun::CpuSeconds() {
  const double now = pid_ > 0 ? ProcessCpuSeconds(pid_) : -1;
  if (now > lastCpuSeconds_) lastCpuSeconds_ = now;  // a zombie may read less
  return lastCpuSeconds_;
}

std::string ProgramRun::Stderr() const { return ReadWholeFile(folder_ + "stderr.txt"); }
