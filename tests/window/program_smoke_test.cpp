// The program itself under Xvfb: it starts from its run folder, opens its
// window and runs its loop until it is told to end (the termination signal
// and the hang-up a closing terminal sends are taken as a close of the
// window), then ends cleanly,
// keeping the switches in the settings; when its X server goes away, or
// another client destroys its window, it still ends through its shut-down
// and saves, and an X error of anything else is said and play goes on; a
// second instance ends at once while the lock is held, and so does one with
// no display to open. Each run gets its own runtime and data folders, so
// that locks and saves of other runs never meet.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "engine/data/player_profiles.h"
#include "engine/data/save_blob.h"
#include "engine/platform/platform.h"
#include "engine/platform/sdl/sdl_window.h"
#include "support/own_x_server.h"
#include "support/level_route.h"
#include "support/program_run.h"
#include "support/temp_folder.h"
#include "support/x_client.h"

namespace {

class ProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (run under xvfb-run)";
  }

  // Runs build/run/olvani with the arguments from another working folder;
  // its exit code, or -1000 when it did not end normally. With a signal,
  // the program gets it once its player profiles exist (by then its window
  // system is up); otherwise it has to end by itself.
  int Run(const std::string& args, const char* signal = nullptr) {
    const std::string start = "XDG_RUNTIME_DIR='" + runtime.path() + "' XDG_DATA_HOME='" + data.path() +
                              "' timeout 60 '" OLVANI_RUN_DIR "/olvani' " + args + " 2>'" + runtime.path() +
                              "stderr.txt'";
    std::string command = "cd '" + runtime.path() + "' && ";
    if (signal) {
      // timeout passes the signal on to the program.
      command += start + " & pid=$!; for i in $(seq 600); do [ -e '" + ProfilesPath() +
                 "' ] && break; sleep 0.1; done; kill -" + signal + " $pid; wait $pid";
    } else {
      command += start;
    }
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1000;
  }

  // The environment of a background run on display.
  std::string Environment(const std::string& display) const {
    return "DISPLAY=" + display + " XDG_RUNTIME_DIR='" + runtime.path() + "' XDG_DATA_HOME='" + data.path() + "'";
  }

  // Whether the process ignores the signal, from its status in /proc.
  static bool SignalIgnored(int pid, int signal) {
    const std::string status = ReadWholeFile("/proc/" + std::to_string(pid) + "/status");
    const size_t at = status.find("SigIgn:\t");
    if (at == std::string::npos) return false;
    const uint64_t mask = std::strtoull(status.c_str() + at + 8, nullptr, 16);
    return (mask >> (signal - 1) & 1) != 0;
  }

  std::string ProfilesPath() const { return data.path() + "Kestrune/Olvani/Profiles.sav"; }

  std::string SettingsPath() const { return data.path() + "Kestrune/Olvani/Settings.sav"; }

  // The settings flags the last run saved; false when there is no save.
  bool SavedFlags(uint32_t& flags) {
    const std::string file = ReadWholeFile(SettingsPath());
    std::vector<uint8_t> payload;
    if (file.empty() || !UnpackSaveData(std::vector<uint8_t>(file.begin(), file.end()), false, payload) ||
        payload.size() != sizeof(SettingsRecord)) {
      return false;
    }
    SettingsRecord settings;
    std::memcpy(&settings, payload.data(), sizeof settings);
    flags = settings.flags;
    return true;
  }

  TempFolder runtime;
  TempFolder data;
};

}  // namespace

TEST_F(ProgramTest, StartsFromAnyFolderEndsCleanlyAndKeepsTheSwitches) {
  ASSERT_EQ(Run("/fs /wn", "TERM"), 0) << ReadWholeFile(runtime.path() + "stderr.txt");
  uint32_t flags = 0;
  ASSERT_TRUE(SavedFlags(flags));
  EXPECT_EQ(flags & SettingFullScreen, 0u);  // "/wn" after "/fs" starts windowed
  EXPECT_EQ(ReadWholeFile(runtime.path() + "stderr.txt"), "");
}

TEST_F(ProgramTest, AHangUpEndsItAsTheTerminationSignalDoes) {
  // A closing terminal or an ending session: the settings are saved.
  ASSERT_EQ(Run("/fs /wn", "HUP"), 0) << ReadWholeFile(runtime.path() + "stderr.txt");
  uint32_t flags = 0;
  ASSERT_TRUE(SavedFlags(flags));
  EXPECT_EQ(flags & SettingFullScreen, 0u);
  EXPECT_EQ(ReadWholeFile(runtime.path() + "stderr.txt"), "");
}

TEST_F(ProgramTest, ALostDisplayEndsItThroughItsShutDown) {
  {
    OwnXServer x(runtime.path());
    ASSERT_FALSE(x.display().empty()) << "Xvfb did not start";
    ProgramRun program(OLVANI_RUN_DIR "/olvani", runtime.path(), Environment(x.display()), "/wn");
    ASSERT_TRUE(program.WaitForWindow(x.display(), 60)) << program.Stderr();
    std::this_thread::sleep_for(std::chrono::seconds(1));  // its loop runs
    x.End();
    EXPECT_EQ(program.WaitForExit(60), 0) << program.Stderr();
    uint32_t flags = 0;
    EXPECT_TRUE(SavedFlags(flags)) << "the settings were not saved";
    EXPECT_EQ(program.Stderr(), "olvani: the connection to the display was lost; ending\n");
  }
  // The lock went with it: the next start gets as far as its window.
  TempFolder files;
  OwnXServer x(files.path());
  ASSERT_FALSE(x.display().empty()) << "Xvfb did not start";
  ProgramRun next(OLVANI_RUN_DIR "/olvani", files.path(), Environment(x.display()), "/wn");
  EXPECT_TRUE(next.WaitForWindow(x.display(), 60)) << "the next start did not run\n" << next.Stderr();
  next.Signal(SIGTERM);
  EXPECT_EQ(next.WaitForExit(60), 0) << next.Stderr();
}

TEST_F(ProgramTest, AHangUpIgnoredAtItsStartStaysIgnored) {
  // As after "nohup" or "trap '' HUP": the program inherits the ignored
  // hang-up, and a closing terminal must not end it.
  struct sigaction ignore {}, before {};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGHUP, &ignore, &before);
  ProgramRun program(OLVANI_RUN_DIR "/olvani", runtime.path(), Environment(std::getenv("DISPLAY")), "/wn");
  sigaction(SIGHUP, &before, nullptr);
  ASSERT_TRUE(program.WaitForWindow(std::getenv("DISPLAY"), 60)) << program.Stderr();
  EXPECT_TRUE(SignalIgnored(program.pid(), SIGHUP)) << "the program took over the ignored hang-up";
  program.Signal(SIGHUP);
  std::this_thread::sleep_for(std::chrono::seconds(1));
  EXPECT_TRUE(program.Running()) << "the hang-up ended it\n" << program.Stderr();
  program.Signal(SIGTERM);  // it still ends as it always does
  EXPECT_EQ(program.WaitForExit(60), 0) << program.Stderr();
  uint32_t flags = 0;
  EXPECT_TRUE(SavedFlags(flags)) << "the settings were not saved";
}

TEST_F(ProgramTest, ADisplayThatCannotBeOpenedEndsItAtOnceWithALine) {
  // SDL then takes a video driver that shows nothing: the game played
  // unseen, holding its lock, until it was killed.
  const struct {
    std::string display;
    std::string line;
  } cases[] = {
      {"DISPLAY=:64999",
       "olvani: video: the display \":64999\" could not be opened; there is nothing to show the game on\n"},
      {"-u DISPLAY", "olvani: video: DISPLAY is not set; there is nothing to show the game on\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.display);
    TempFolder run;  // a run's own pid, status and lock
    ProgramRun program(OLVANI_RUN_DIR "/olvani", run.path(),
                       c.display + " XDG_RUNTIME_DIR='" + run.path() + "' XDG_DATA_HOME='" + data.path() + "'", "/wn");
    EXPECT_EQ(program.WaitForExit(60), 0) << "it ran on with nothing to show it on\n" << program.Stderr();
    EXPECT_EQ(program.Stderr(), c.line);
    const int lock = LockFileExclusive(run.path() + "Olvani.lock");
    EXPECT_GE(lock, 0) << "the lock is still held";
    UnlockFile(lock);
  }
}

TEST_F(ProgramTest, AWindowDestroyedByAnotherClientInALevelEndsItWithTheLevelSaved) {
  // As a task bar's forced close does: the next request on the window fails
  // with an X error, which Xlib's default handler answered with exit(1)
  // from inside the call, nothing saved.
  LevelRoute route;
  route.Prepare();
  if (HasFatalFailure() || IsSkipped()) return;
  OwnXServer x(runtime.path());
  ASSERT_FALSE(x.display().empty()) << "Xvfb did not start";
  ProgramRun program(OLVANI_RUN_DIR "/olvani", runtime.path(),
                     "DISPLAY=" + x.display() + " XDG_RUNTIME_DIR='" + runtime.path() + "' " + route.DataHome(),
                     "/wn /16x9");
  ASSERT_TRUE(program.WaitForWindow(x.display(), 60)) << program.Stderr();
  ASSERT_TRUE(route.PlayInto(program, x.display(), 120)) << "the level never came up\n" << program.Stderr();
  std::this_thread::sleep_for(std::chrono::seconds(1));  // a few frames of the level
  const int64_t startedAt = FileModifiedAt(route.SavedLevelFile());
  ASSERT_TRUE(DestroyWindowAsAnotherClient(x.display(), program.window()));
  EXPECT_EQ(program.WaitForExit(60), 0) << program.Stderr();
  EXPECT_GT(FileModifiedAt(route.SavedLevelFile()), startedAt) << "the level was not saved at the end";
  EXPECT_EQ(program.Stderr(), "olvani: the window was destroyed by another program; ending\n");
}

TEST_F(ProgramTest, AnXErrorOfAnotherResourceIsSaidAndPlayGoesOn) {
  // A drag from a client that went meanwhile: SDL answers the drag, and the
  // server reports a window it does not know. The program's window is
  // untouched, so the game plays on.
  OwnXServer x(runtime.path());
  ASSERT_FALSE(x.display().empty()) << "Xvfb did not start";
  ProgramRun program(OLVANI_RUN_DIR "/olvani", runtime.path(), Environment(x.display()), "/wn");
  ASSERT_TRUE(program.WaitForWindow(x.display(), 60)) << program.Stderr();
  ASSERT_TRUE(DragOverFromAGoneWindow(x.display(), program.window()));
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (program.Running() && program.Stderr().empty() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  std::this_thread::sleep_for(std::chrono::seconds(1));  // frames after the error
  const std::string said = program.Stderr();
  EXPECT_TRUE(program.Running()) << "the X error ended it\n" << said;
  EXPECT_EQ(said.find("olvani: X error BadWindow"), 0u) << said;
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
  program.Signal(SIGTERM);
  EXPECT_EQ(program.WaitForExit(60), 0) << program.Stderr();
  uint32_t flags = 0;
  EXPECT_TRUE(SavedFlags(flags)) << "the settings were not saved";
}

TEST_F(ProgramTest, ASecondInstanceEndsAtOnceWhileTheFirstHoldsTheLock) {
  // Stand in for a running first instance: hold its lock file.
  const int held = LockFileExclusive(runtime.path() + "Olvani.lock");
  ASSERT_GE(held, 0);
  EXPECT_EQ(Run("/wn"), 0);
  UnlockFile(held);
  uint32_t flags = 0;
  EXPECT_FALSE(SavedFlags(flags));  // it never got as far as the settings
}

TEST(MainWindow, IsCreatedHiddenWithItsTitleAndTheClientSize) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (run under xvfb-run)";
  if (GetMainWindow()) GTEST_SKIP() << "another test holds the window in this process; run this one alone";
  ASSERT_TRUE(InitVideo());
  ASSERT_TRUE(CreateMainWindow(1024, 576, false, false));
  EXPECT_FALSE(IsMainWindowShown());
  EXPECT_STREQ(SDL_GetWindowTitle(GetMainWindow()), "Olvani");
  SetWindowTitle(u"Olvani \u00e9t\u00e9");  // UTF-16 in, UTF-8 to the window system
  ASSERT_NE(GetMainWindow(), nullptr);
  EXPECT_STREQ(SDL_GetWindowTitle(GetMainWindow()), "Olvani \xc3\xa9t\xc3\xa9");
  int w = 0, h = 0;
  SDL_GetWindowSize(GetMainWindow(), &w, &h);
  EXPECT_EQ(w, 1024);
  EXPECT_EQ(h, 576);
  ShowMainWindow();
  EXPECT_TRUE(IsMainWindowShown());
  DestroyMainWindow();
  QuitVideo();
}
