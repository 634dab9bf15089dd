// The test command's own functions (olvani.sh, sourced), with a stand-in for
// ctest: a runner whose test started an X server of its own and runs on.
// Ended by its process id, as a supervisor or "kill <pid>" ends it, the test
// command ends its tests and every X server among them at once and says so.
// Its traps sat in a pipeline's subshell, which never got the signal, and a
// trap runs only once the foreground command returns: the run went on to
// its end.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "support/program_run.h"
#include "support/temp_folder.h"
#include "support/x_client.h"

namespace {

using Clock = std::chrono::steady_clock;

// The stand-in: it notes its pid and the display it was given, starts an X
// server of its test's own and a test that runs for minutes, and waits.
const char* const kStandInRunner = R"(#!/bin/sh
echo $$ >"$WORK/runner"
echo "$DISPLAY" >"$WORK/display"
Xvfb -displayfd 3 -noreset -nolisten tcp -screen 0 640x480x24 3>"$WORK/own" >/dev/null 2>&1 &
echo $! >"$WORK/own.pid"
sleep 600 &
echo $! >"$WORK/test"
wait
)";

// The process is gone (a zombie waiting for its reaper counts as gone).
bool Gone(const std::string& pidText) {
  const int pid = std::atoi(pidText.c_str());
  if (pid <= 0 || kill(pid, 0) != 0) return true;
  const std::string stat = ReadWholeFile("/proc/" + std::to_string(pid) + "/stat");
  const size_t state = stat.rfind(") ");
  return state != std::string::npos && stat.compare(state + 2, 1, "Z") == 0;
}

std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

// Whatever of the stand-in's run a failing test left: it would run for minutes.
struct StandInLeftovers {
  std::string folder;
  ~StandInLeftovers() {
    for (const char* name : {"test", "own.pid", "runner"}) {
      const int pid = std::atoi(ReadWholeFile(folder + name).c_str());
      if (pid > 0) kill(pid, SIGKILL);
    }
  }
};

}  // namespace

TEST(TestCommandTest, EndedByItsPidItEndsItsTestsAndTheirXServersAtOnce) {
  if (std::system("command -v Xvfb >/dev/null") != 0) GTEST_SKIP() << "Xvfb is missing";
  TempFolder work;
  const StandInLeftovers leftovers{work.path()};
  work.Write("bin/ctest", kStandInRunner);
  ASSERT_EQ(std::system(("chmod +x '" + work.path() + "bin/ctest'").c_str()), 0);
  // As "./olvani.sh test" runs its ctest phases.
  work.Write("run.sh", "exec >'" + work.path() + "said.txt' 2>&1\n"
                       "export WORK='" + work.path() + "' PATH='" + work.path() + "bin':\"$PATH\"\n"
                       "source '" OLVANI_SOURCE_DIR "/olvani.sh'\n"
                       "BUILD='" + work.path() + "'\n"
                       "run_as_group run_ctest '" + work.path() + "ctest.log'\n");
  ProgramRun script("bash", work.path(), "", work.path() + "run.sh");
  ASSERT_GT(script.pid(), 0);
  // Up to two minutes: Xvfb starts slowly on a busy machine.
  const auto startBy = Clock::now() + std::chrono::seconds(120);
  const auto startedAll = [&] {
    return !ReadWholeFile(work.path() + "test").empty() && !FirstLine(ReadWholeFile(work.path() + "own")).empty();
  };
  while (script.Running() && !startedAll() && Clock::now() < startBy) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ASSERT_TRUE(script.Running()) << ReadWholeFile(work.path() + "said.txt");
  const std::string runner = ReadWholeFile(work.path() + "runner"), test = ReadWholeFile(work.path() + "test");
  const std::string display = FirstLine(ReadWholeFile(work.path() + "display"));
  const std::string own = ":" + FirstLine(ReadWholeFile(work.path() + "own"));
  ASSERT_FALSE(test.empty()) << "the stand-in did not start its test";
  ASSERT_TRUE(DisplayAnswers(display)) << "the test command's X server " << display;
  ASSERT_TRUE(DisplayAnswers(own)) << "the test's own X server " << own;

  script.Signal(SIGTERM);
  const auto askedAt = Clock::now();
  const int status = script.WaitForExit(30);
  // What is still there after that is left for good: the run was minutes long.
  bool allGone = false;
  while (!allGone && Clock::now() - askedAt < std::chrono::seconds(10)) {
    allGone = Gone(runner) && Gone(test) && !DisplayAnswers(display) && !DisplayAnswers(own);
    if (!allGone) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  const std::string said = ReadWholeFile(work.path() + "said.txt");
  EXPECT_EQ(status, 128 + SIGTERM) << said;
  EXPECT_TRUE(Gone(runner)) << "ctest runs on\n" << said;
  EXPECT_TRUE(Gone(test)) << "its test runs on\n" << said;
  EXPECT_FALSE(DisplayAnswers(display)) << "the test command's X server runs on\n" << said;
  EXPECT_FALSE(DisplayAnswers(own)) << "the test's own X server runs on\n" << said;
  EXPECT_NE(said.find("olvani: ended by SIGTERM: its builds and tests, and their X servers, are ended\n"),
            std::string::npos)
      << said;
}
