// The window tests' check of the back buffer they draw into, on an X screen
// of their own too small for it: on 1280 x 720 a window of 1280 x 720 is
// narrowed to 1024 x 576. A test of each kind of fixture is run there in a
// process of its own and must fail in its set-up saying so, rather than
// draw part of its frame and pass on it.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "support/own_x_server.h"
#include "support/temp_folder.h"

namespace {

std::string ThisProgram() {
  char path[4096] = {};
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  return n > 0 ? std::string(path, static_cast<size_t>(n)) : std::string();
}

class BackBufferCheckTest : public ::testing::TestWithParam<const char*> {};

}  // namespace

TEST_P(BackBufferCheckTest, OnATooSmallScreenTheTestSaysSoInsteadOfPassing) {
  if (std::system("command -v Xvfb >/dev/null") != 0) GTEST_SKIP() << "Xvfb is missing";
  TempFolder folder;
  OwnXServer x(folder.path(), "1280x720x24");
  ASSERT_FALSE(x.display().empty()) << "Xvfb did not start";
  const std::string test = GetParam();
  const std::string command = "cd '" OLVANI_BINARY_DIR "' && DISPLAY=" + x.display() + " '" + ThisProgram() +
                              "' --gtest_filter='" + test + "' >'" + folder.path() + "said.txt' 2>&1";
  const int status = std::system(command.c_str());
  const std::string said = ReadWholeFile(folder.path() + "said.txt");
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) != 0) << "it passed on a partial frame\n" << said;
  EXPECT_NE(said.find("the back buffer is 1024x576, not the 1280x720 this test draws into"), std::string::npos)
      << said;
  EXPECT_NE(said.find("[  FAILED  ] " + test), std::string::npos) << said;
}

// A HUD frame test (the menu booted in the App's window), a splash frame test
// (the splash screen booted) and an OpenGL device test (the renderer alone).
INSTANTIATE_TEST_SUITE_P(Fixtures, BackBufferCheckTest,
                         ::testing::Values("HudTextsFrameTest.TheRingsOfTheSitesAlongTheBottomShowWhole",
                                           "SplashFrameTest.TheSplashShowsTheTitleWithTheSpinnerWhileItPrecaches", "GlTest.ScissorClipsToItsRectangle"));
