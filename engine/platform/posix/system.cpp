#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/platform/platform.h"
#include "engine/platform/save_files.h"
#include "engine/platform/utf.h"

namespace {

int instanceLockFd = -1;
UserNameSource userNameSource = nullptr;
MessageBoxHandler messageBoxHandler = nullptr;

bool RealUserName(WString& name) {
  std::string login;
  passwd entry {};
  passwd* found = nullptr;
  char buffer[1024];
  if (getpwuid_r(geteuid(), &entry, buffer, sizeof buffer, &found) == 0 && found && found->pw_name)
    login = found->pw_name;
  else if (const char* user = getenv("USER"))
    login = user;
  if (login.empty()) return false;
  WString wide = Utf8ToUtf16(login);
  if (wide.size() > 31) return false;  // the game's name buffer holds 31 units
  name = wide;
  return true;
}

bool StderrMessageBox(const WString& text, bool question) {
  fprintf(stderr, "olvani: %s: %s\n", question ? "Question" : "Error", Utf16ToUtf8(text).c_str());
  return false;
}

}  // namespace

// In the save folder, so that every copy that would write those saves sees
// it, whatever its runtime folder (su, sudo -u, a container, cron).
std::string InstanceLockPath() { return GetSaveFolder() + "Olvani.lock"; }

int LockFileExclusive(const std::string& path) {
  int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return -1;
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    int error = errno;
    close(fd);
    errno = error;
    return -1;
  }
  return fd;
}

void UnlockFile(int fd) {
  if (fd < 0) return;
  flock(fd, LOCK_UN);
  close(fd);
}

bool AcquireInstanceLock() {
  if (instanceLockFd >= 0) return true;
  std::string path = InstanceLockPath();
  instanceLockFd = LockFileExclusive(path);
  if (instanceLockFd >= 0 || errno == EWOULDBLOCK) return instanceLockFd >= 0;
  // Only a lock that another instance holds stops the game; a lock file that
  // cannot be made at all must not keep the player out without a word.
  fprintf(stderr, "olvani: %s: cannot take the instance lock (%s); running without it\n", path.c_str(),
          strerror(errno));
  return true;
}

void ReleaseInstanceLock() {
  UnlockFile(instanceLockFd);
  instanceLockFd = -1;
}

bool GetSystemUserName(WString& name) { return userNameSource ? userNameSource(name) : RealUserName(name); }

void SetUserNameSource(UserNameSource source) { userNameSource = source; }

const char* GetFileVersionText() {
  static const std::string version = std::string(OLVANI_VERSION_TEXT).substr(0, 7);
  return version.c_str();
}

bool ShowMessageBox(const WString& text, bool question) {
  bool yes = (messageBoxHandler ? messageBoxHandler : StderrMessageBox)(text, question);
  return question && yes;
}

void SetMessageBoxHandler(MessageBoxHandler handler) { messageBoxHandler = handler; }
