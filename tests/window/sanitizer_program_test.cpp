// The sanitizer build of the program (AddressSanitizer, UndefinedBehavior-
// Sanitizer and LeakSanitizer, built in build-asan/ by the test command), on
// an X server of its own with Mesa's OpenGL, played as a player would: the
// splash screen, the menu, Play, stage 1, level 1 of its map, then the end
// of the program in the level (which saves it). It has to end cleanly: exit
// status 0, no sanitizer report, the level saved again. And ended while its
// splash screen loads, however the end comes, it ends at once, as cleanly.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "engine/data/save_blob.h"
#include "engine/platform/platform.h"
#include "support/level_route.h"
#include "support/own_x_server.h"
#include "support/program_run.h"
#include "support/temp_folder.h"
#include "support/x_client.h"

namespace {

const std::string kProgram = OLVANI_BINARY_DIR "-asan/run/olvani";

using Clock = std::chrono::steady_clock;

// The work from the end asked for to the end of the process: the file in
// work, one frame and the shut-down, with its leak check. It is measured in
// processor time, which a busy machine hardly stretches (the clock time of
// the same end went from under one second alone to nearly five beside other
// builds); the rest of the load, which an end used to wait for, costs
// several seconds of it.
constexpr double kEndCpuSeconds = 2.5;

class SanitizerProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (access(kProgram.c_str(), X_OK) != 0) GTEST_SKIP() << kProgram << " is not built (./olvani.sh test builds it)";
    if (std::system("command -v xdotool >/dev/null && command -v Xvfb >/dev/null") != 0) {
      GTEST_SKIP() << "xdotool or Xvfb is missing";
    }
  }

  // The environment of a run on display with saves under dataHome and its
  // lock in runtime.
  static std::string Environment(const std::string& display, const std::string& dataHome,
                                 const std::string& runtime) {
    return "DISPLAY=" + display + " " + dataHome + " XDG_RUNTIME_DIR='" + runtime +
           "' ALSOFT_DRIVERS=null LIBGL_ALWAYS_SOFTWARE=1 ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1";
  }

  // A report of a sanitizer, or a line of the program's own other than
  // the one expected; empty when there is none.
  static std::string Unexpected(const std::string& said, const std::string& expectedLine) {
    std::string rest = said;
    if (!expectedLine.empty() && rest.find(expectedLine) == 0) rest.erase(0, expectedLine.size());
    for (const char* report : {"ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:", "olvani: "}) {
      if (rest.find(report) != std::string::npos) return said;
    }
    return "";
  }

  TempFolder folder;
};

}  // namespace

TEST_F(SanitizerProgramTest, PlaysFromTheMenuIntoALevelAndEndsCleanly) {
  LevelRoute route;
  route.Prepare();
  if (HasFatalFailure() || IsSkipped()) return;
  OwnXServer x(folder.path());
  ASSERT_FALSE(x.display().empty()) << "Xvfb did not start";
  ProgramRun program(kProgram, folder.path(), Environment(x.display(), route.DataHome(), folder.path()), "/wn /16x9");
  ASSERT_GT(program.pid(), 0);
  // Deadlines for a busy two-core machine, where the sanitizer build starts
  // and plays many times slower than alone; each wait ends with what it waits on.
  EXPECT_TRUE(program.WaitForWindow(x.display(), 300)) << program.Stderr();
  const bool reached = route.PlayInto(program, x.display(), 300);
  if (reached) std::this_thread::sleep_for(std::chrono::seconds(2));  // a few frames of the level with its briefing
  const int64_t startedAt = FileModifiedAt(route.SavedLevelFile());
  program.Signal(SIGTERM);  // as the window system asks it to end
  const int status = program.WaitForExit(180);
  const std::string said = program.Stderr();
  EXPECT_TRUE(reached) << "the level never came up\n" << said;
  EXPECT_EQ(status, 0) << said;
  EXPECT_EQ(Unexpected(said, ""), "");
  // Ending in the level saved it again, as a level of the game.
  EXPECT_GT(FileModifiedAt(route.SavedLevelFile()), startedAt) << "the level was not saved at the end";
  const std::string blob = ReadWholeFile(route.SavedLevelFile());
  std::vector<uint8_t> text;
  ASSERT_TRUE(UnpackSaveData(std::vector<uint8_t>(blob.begin(), blob.end()), false, text));
  EXPECT_NE(std::string(text.begin(), text.end()).find("[Level]\nStageNum=1\nLevelNum=1\n"), std::string::npos);
}

namespace {

// A way the program is told to end, and the line it then says, if any.
struct EndAsked {
  const char* how;
  std::function<void(ProgramRun&, OwnXServer&)> ask;
  const char* line;
};

}  // namespace

// The splash screen shows the window on its first frame and on its second
// loads the shared resources, the fonts last, which in this build takes
// several seconds (about 7 s on two busy cores). An end that comes as the
// fonts begin (the window is given its title just before) used to wait for
// the whole load; it is taken between two files, and the program ends
// through its shut-down.
TEST_F(SanitizerProgramTest, AnEndAskedForWhileTheSplashScreenLoadsEndsItAtOnce) {
  const EndAsked ends[] = {
      {"a termination signal", [](ProgramRun& p, OwnXServer&) { p.Signal(SIGTERM); }, ""},
      {"a close of the window",
       [](ProgramRun& p, OwnXServer& x) { ASSERT_TRUE(AskWindowToClose(x.display(), p.window())); }, ""},
      {"a lost display", [](ProgramRun&, OwnXServer& x) { x.End(); },
       "olvani: the connection to the display was lost; ending\n"},
      {"a window destroyed by another client",
       [](ProgramRun& p, OwnXServer& x) { ASSERT_TRUE(DestroyWindowAsAnotherClient(x.display(), p.window())); },
       "olvani: the window was destroyed by another program; ending\n"},
  };
  for (const EndAsked& end : ends) {
    SCOPED_TRACE(end.how);
    TempFolder run, data;
    OwnXServer x(run.path());
    ASSERT_FALSE(x.display().empty()) << "Xvfb did not start";
    ProgramRun program(kProgram, run.path(),
                       Environment(x.display(), "XDG_DATA_HOME='" + data.path() + "'", run.path()), "/wn /16x9");
    ASSERT_TRUE(program.WaitForRetitledWindow(x.display(), 300)) << program.Stderr();
    const double cpuAtAsk = program.CpuSeconds();
    end.ask(program, x);
    const auto askedAt = Clock::now();
    const int status = program.WaitForExit(180);
    const double seconds = std::chrono::duration<double>(Clock::now() - askedAt).count();
    const double cpu = program.CpuSeconds() - cpuAtAsk;
    const std::string said = program.Stderr();
    EXPECT_EQ(status, 0) << said;
    EXPECT_LT(cpu, kEndCpuSeconds) << "it worked " << cpu << " s of processor time (" << seconds
                                   << " s on the clock) after it was asked\n"
                                   << said;
    EXPECT_TRUE(FileExists(data.path() + "Kestrune/Olvani/Settings.sav")) << "the settings were not saved";
    EXPECT_EQ(Unexpected(said, end.line), "");
    RecordProperty(std::string("seconds to end after ") + end.how, std::to_string(seconds));
    RecordProperty(std::string("processor seconds to end after ") + end.how, std::to_string(cpu));
  }
}
