/*
 * Scans the arguments once, setting or clearing one settings bit and picking an aspect mode by
 * exact match.
 */
#include "engine/platform/command_line.h"

#include <cstring>

namespace {
const char* const AspectSwitches[] = {"/4x3", "/3x2", "/15x9", "/16x9", "/16x10"};
}  // namespace

void ApplyCommandLine(int count, const char* const* args, uint32_t fullScreenFlag, uint32_t& settingsFlags,
                      int& aspectMode) {
  for (int i = 0; i < count; ++i) {
    const char* arg = args[i];
    if (std::strcmp(arg, "/fs") == 0) settingsFlags |= fullScreenFlag;
    if (std::strcmp(arg, "/wn") == 0) settingsFlags &= ~fullScreenFlag;
    for (int mode = 0; mode < 5; ++mode) {
      // The mode is the switch's index in AspectSwitches, so "/16x9" gives 3.
      if (std::strcmp(arg, AspectSwitches[mode]) == 0) aspectMode = mode;
    }
  }
}
