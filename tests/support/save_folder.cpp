/*
 * Points $XDG_DATA_HOME into a temporary folder for the fixture's lifetime, restoring the old
 * value after. It also routes the save code's user-name look-up through a hook that reads a
 * file-level name, which tests may replace or clear.
 */
#include "support/save_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/platform/platform.h"
#include "engine/platform/save_files.h"

namespace {

// Shared by every fixture. The constructor resets it to "tester", so a name set by an earlier test
// does not carry into the next.
std::optional<std::u16string> loginName = u"tester";

bool InjectedUserName(WString& name) {
  if (!loginName) return false;
  name = *loginName;
  return true;
}

}  // namespace

TempSaveFolder::TempSaveFolder() {
  // The previous value is kept so the destructor can put it back, or unset the variable when there
  // was none.
  if (const char* old = getenv("XDG_DATA_HOME")) savedXdg_ = old;
  setenv("XDG_DATA_HOME", (temp_.path() + "data").c_str(), 1);
  EXPECT_TRUE(InitSaveFolder("Kestrune\\Olvani"));
  folder_ = GetSaveFolder();
  loginName = u"tester";
  SetUserNameSource(&InjectedUserName);
}

TempSaveFolder::~TempSaveFolder() {
  SetUserNameSource(nullptr);
  if (savedXdg_) setenv("XDG_DATA_HOME", savedXdg_->c_str(), 1);
  else unsetenv("XDG_DATA_HOME");
}

void TempSaveFolder::SetLoginName(std::optional<std::u16string> name) { loginName = std::move(name); }
