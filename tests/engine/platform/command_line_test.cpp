/*
 * Runs ApplyCommandLine over a table of argument lists, each from its own starting flags with the
 * aspect at 3, and checks the flag word and aspect that the switches leave behind.
 */
#include "engine/platform/command_line.h"

#include <gtest/gtest.h>

#include <vector>

TEST(CommandLine, LaterSwitchesWinAndOthersAreIgnored) {
  struct Case {
    std::vector<const char*> args;
    uint32_t flagsBefore;
    uint32_t flagsAfter;
    int aspect;  // starts at 3 (detected)
  };
  const Case cases[] = {
      {{"/fs", "/wn"}, 0x3, 0x2, 3},
      {{"/wn", "/fs"}, 0x2, 0x3, 3},
      {{"/4x3", "/16x10"}, 0x1, 0x1, 4},
      {{"/3x2"}, 0, 0, 1},
      {{"/15x9", "/FS", "-fs", "/16x9x", "fs"}, 0, 0, 2},  // exact and case-sensitive
      {{}, 0x1, 0x1, 3},
  };
  for (const Case& c : cases) {
    uint32_t flags = c.flagsBefore;
    int aspect = 3;
    // In these cases /fs sets and /wn clears bit 0x1, the value passed here, and other bits keep
    // their starting state.
    ApplyCommandLine(static_cast<int>(c.args.size()), c.args.data(), 0x1, flags, aspect);
    EXPECT_EQ(flags, c.flagsAfter);
    EXPECT_EQ(aspect, c.aspect);
  }
}
