// The entry point. For now it only claims the single-instance lock and finds
// the game folder; the window and the main loop join it as they are built.
#include <cstdio>

#include "engine/data/numbers.h"
#include "engine/platform/platform.h"

int main() {
  if (!AcquireInstanceLock()) return 0;  // another instance runs
  SetProgramLocale();
  EnterGameFolder();
  fprintf(stderr, "olvani: version %s; no screen to show yet\n", GetFileVersionText());
  ReleaseInstanceLock();
  return 0;
}
