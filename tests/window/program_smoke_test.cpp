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
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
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

  // The environment of a background run on display, with the saves of data
  // or of a route.
  std::string Environment(const std::string& display) const {
    return "DISPLAY=" + display + " XDG_RUNTIME_DIR='" + runtime.path() + "' XDG_DATA_HOME='" + data.path() + "'";
  }
  std::string Environment(const std::string& display, const LevelRoute& route) const {
    return "DISPLAY=" + display + " XDG_RUNTIME_DIR='" + runtime.path() + "' " + route.DataHome();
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
    const int lock = LockFileExclusive(data.path() + "Kestrune/Olvani/Olvani.lock");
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
  ProgramRun program(OLVANI_RUN_DIR "/olvani", runtime.path(), Environment(x.display(), route), "/wn /16x9");
  ASSERT_TRUE(program.WaitForWindow(x.display(), 60)) << program.Stderr();
  ASSERT_TRUE(route.PlayInto(program, x.display(), 120)) << "the level never came up\n" << program.Stderr();
  std::this_thread::sleep_for(std::chrono::seconds(1));  // a few frames of the level
  const int64_t startedAt = FileModifiedAt(route.SavedLevelFile());
  ASSERT_TRUE(DestroyWindowAsAnotherClient(x.display(), program.window()));
  EXPECT_EQ(program.WaitForExit(60), 0) << program.Stderr();
  EXPECT_GT(FileModifiedAt(route.SavedLevelFile()), startedAt) << "the level was not saved at the end";
  EXPECT_EQ(program.Stderr(), "olvani: the window was destroyed by another program; ending\n");
}

namespace {

// A save of the game's, as its payload; empty when it cannot be read.
std::vector<uint8_t> PayloadOf(const std::string& file) {
  const std::string blob = ReadWholeFile(file);
  std::vector<uint8_t> payload;
  if (blob.empty() || !UnpackSaveData(std::vector<uint8_t>(blob.begin(), blob.end()), false, payload)) return {};
  return payload;
}

bool IsLink(const std::string& path) {
  struct stat info {};
  return lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

}  // namespace

// People keep saves as links (dotfile managers, saves on another disk or in
// a synced folder). A linked Progress read as missing (500 crystals, no
// stages), a linked Profiles too, and a linked Game.sav was offered but
// refused, and the links were moved aside or deleted for new files, so the
// kept saves were never read again.
TEST_F(ProgramTest, SavesKeptAsLinksLoadAndContinueAndStayLinks) {
  LevelRoute route;
  route.PrepareContinue();
  if (HasFatalFailure() || IsSkipped()) return;
  const std::string& game = route.SavedLevelFile();
  const std::string saves = game.substr(0, game.size() - std::string("1/Game.sav").size());
  // A player of 777 crystals, which a fresh start would not have.
  std::vector<uint8_t> progress = PayloadOf(saves + "1/Progress.sav");
  ASSERT_EQ(progress.size(), sizeof(ProgressRecord));
  ProgressRecord record;
  std::memcpy(&record, progress.data(), sizeof record);
  ASSERT_NE(record.flags & ProgressStageStarted, 0u);
  record.crystals = 777;
  std::vector<uint8_t> blob;
  ASSERT_TRUE(PackSaveData(&record, sizeof record, false, blob));
  FILE* file = std::fopen((saves + "1/Progress.sav").c_str(), "wb");
  ASSERT_NE(file, nullptr);
  ASSERT_EQ(std::fwrite(blob.data(), 1, blob.size(), file), blob.size());
  std::fclose(file);

  TempFolder elsewhere;
  const char* const linked[] = {"Profiles.sav", "1/Progress.sav", "1/Game.sav"};
  for (const char* name : linked) {
    const std::string kept = elsewhere.Write(std::string("kept_") + (name[0] == '1' ? name + 2 : name),
                                             ReadWholeFile(saves + name));
    ASSERT_EQ(std::remove((saves + name).c_str()), 0);
    ASSERT_EQ(symlink(kept.c_str(), (saves + name).c_str()), 0);
  }
  const int64_t before = FileModifiedAt(elsewhere.path() + "kept_Game.sav");

  OwnXServer x(runtime.path());
  ASSERT_FALSE(x.display().empty()) << "Xvfb did not start";
  ProgramRun program(OLVANI_RUN_DIR "/olvani", runtime.path(), Environment(x.display(), route), "/wn /16x9");
  ASSERT_TRUE(program.WaitForWindow(x.display(), 60)) << program.Stderr();
  const bool continued = route.PlayInto(program, x.display(), 120);
  program.Signal(SIGTERM);  // in the level, which saves it
  EXPECT_EQ(program.WaitForExit(60), 0) << program.Stderr();
  ASSERT_TRUE(continued) << "the saved level was never continued\n" << program.Stderr();
  EXPECT_EQ(program.Stderr(), "");

  for (const char* name : linked) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(IsLink(saves + name)) << "the link was replaced or moved aside";
    EXPECT_FALSE(FileExists(saves + name + ".damaged"));
  }
  EXPECT_GT(FileModifiedAt(elsewhere.path() + "kept_Game.sav"), before) << "the level was not saved at the end";
  const std::vector<uint8_t> level = PayloadOf(elsewhere.path() + "kept_Game.sav");
  EXPECT_NE(std::string(level.begin(), level.end()).find("[Level]\nStageNum=1\nLevelNum=1\n"), std::string::npos);
  progress = PayloadOf(elsewhere.path() + "kept_Progress.sav");
  ASSERT_EQ(progress.size(), sizeof(ProgressRecord));
  std::memcpy(&record, progress.data(), sizeof record);
  EXPECT_EQ(record.crystals, 777) << "the progress was taken afresh";
  EXPECT_NE(record.flags & ProgressStageStarted, 0u);
  int current = -1;
  WString names[kProfileSlots];
  EXPECT_TRUE(DecodeProfiles(PayloadOf(elsewhere.path() + "kept_Profiles.sav"), current, names));
  EXPECT_EQ(names[0], u"tester");
}

// Without OpenGL 3.3 (here an X server without GLX) the player was told to
// install DirectX. The box keeps its caption and waits to be closed.
TEST_F(ProgramTest, WithoutOpenGLTheBoxNamesOpenGLAndTheGraphicsDriver) {
  OwnXServer x(runtime.path(), "1280x800x24", "-extension GLX");
  ASSERT_FALSE(x.display().empty()) << "Xvfb did not start";
  ProgramRun program(OLVANI_RUN_DIR "/olvani", runtime.path(), Environment(x.display()), "/wn");
  const std::string box = WaitForWindowNamed(x.display(), "Game", 60, [&] { return program.Running(); });
  ASSERT_FALSE(box.empty()) << "no box showed\n" << program.Stderr();
  SaveWindowPicture(x.display(), box, "device_failure_box");
  EXPECT_TRUE(program.Running()) << "the box did not wait";
  ASSERT_TRUE(PressKeyIn(x.display(), box, "Return"));
  EXPECT_EQ(program.WaitForExit(60), 0) << program.Stderr();
  const std::string said = program.Stderr();
  EXPECT_NE(said.find("olvani: Could not initialize OpenGL 3.3.\nPlease ensure that a graphics driver\n"
                      "with OpenGL 3.3 is installed.\n"),
            std::string::npos)
      << said;
  EXPECT_EQ(said.find("Direct"), std::string::npos) << said;
}

// On an 800 x 600 screen, as virtual machines and remote desktops start,
// the window was as large as the screen, and a title bar pushed the
// picture's bottom off it.
TEST_F(ProgramTest, OnAnEightHundredBySixHundredScreenTheWindowLeavesRoomForTheDesktop) {
  OwnXServer x(runtime.path(), "800x600x24");
  ASSERT_FALSE(x.display().empty()) << "Xvfb did not start";
  ProgramRun program(OLVANI_RUN_DIR "/olvani", runtime.path(), Environment(x.display()), "/wn");
  ASSERT_TRUE(program.WaitForRetitledWindow(x.display(), 60)) << program.Stderr();
  int width = 0, height = 0;
  // The size is set before the first frame; the title comes on the second.
  ASSERT_TRUE(WindowSize(x.display(), program.window(), width, height));
  EXPECT_EQ(width, 732);
  EXPECT_EQ(height, 549);
  program.Signal(SIGTERM);
  EXPECT_EQ(program.WaitForExit(60), 0) << program.Stderr();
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

// A switch to full screen, then the window destroyed: once the window is
// gone no further X error is said (the switch's requests used to add a
// BadWindow of X_TranslateCoords, "the game goes on").
TEST_F(ProgramTest, AWindowDestroyedJustAfterASwitchToFullScreenIsSaidInOneLine) {
  OwnXServer x(runtime.path());
  ASSERT_FALSE(x.display().empty()) << "Xvfb did not start";
  ProgramRun program(OLVANI_RUN_DIR "/olvani", runtime.path(), Environment(x.display()), "/wn");
  ASSERT_TRUE(program.WaitForRetitledWindow(x.display(), 60)) << program.Stderr();
  ASSERT_TRUE(PressKeyIn(x.display(), program.window(), "alt+Return"));
  ASSERT_TRUE(WaitForWindowToCover(x.display(), program.window(), 60)) << "it did not go full screen";
  ASSERT_TRUE(DestroyWindowAsAnotherClient(x.display(), program.window()));
  EXPECT_EQ(program.WaitForExit(60), 0) << program.Stderr();
  EXPECT_EQ(program.Stderr(), "olvani: the window was destroyed by another program; ending\n");
}

TEST_F(ProgramTest, ASecondInstanceEndsAtOnceWhileTheFirstHoldsTheLock) {
  // Stand in for a running first instance: hold its lock file.
  ASSERT_TRUE(MakeFolders(data.path() + "Kestrune/Olvani"));
  const int held = LockFileExclusive(data.path() + "Kestrune/Olvani/Olvani.lock");
  ASSERT_GE(held, 0);
  EXPECT_EQ(Run("/wn"), 0);
  UnlockFile(held);
  uint32_t flags = 0;
  EXPECT_FALSE(SavedFlags(flags));  // it never got as far as the settings
}

TEST_F(ProgramTest, ASecondCopyOnTheSameSavesEndsAtOnceWhateverItsRuntimeFolder) {
  // As after "su -", "sudo -u" or in a container: the copies' runtime
  // folders differ, their saves do not. The second copy ran on, and the
  // one that ended last wrote its progress over the other's.
  ProgramRun first(OLVANI_RUN_DIR "/olvani", runtime.path(), Environment(std::getenv("DISPLAY")), "/wn");
  ASSERT_TRUE(first.WaitForWindow(std::getenv("DISPLAY"), 60)) << first.Stderr();
  TempFolder otherRuntime;
  ProgramRun second(OLVANI_RUN_DIR "/olvani", otherRuntime.path(),
                    "DISPLAY=" + std::string(std::getenv("DISPLAY")) + " XDG_RUNTIME_DIR='" + otherRuntime.path() +
                        "' XDG_DATA_HOME='" + data.path() + "'",
                    "/wn");
  EXPECT_EQ(second.WaitForExit(60), 0) << "the second copy ran on the same saves\n" << second.Stderr();
  EXPECT_EQ(second.Stderr(), "");
  EXPECT_TRUE(first.Running()) << first.Stderr();
  first.Signal(SIGTERM);
  EXPECT_EQ(first.WaitForExit(60), 0) << first.Stderr();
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
