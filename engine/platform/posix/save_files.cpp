#include "engine/platform/save_files.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>

#include "engine/data/format.h"
#include "engine/platform/platform.h"

namespace {

constexpr const char* kGameSubFolder = "Kestrune\\Olvani";
// Far above any blob the game writes (16 MiB payloads at most, stored
// compressed), so only a foreign or broken file is refused.
constexpr uint64_t kMaxSaveFileBytes = 64ull << 20;

std::string saveFolder;
SaveWriteFault writeFault = SaveWriteFault::None;
std::set<std::string> damagedSaves;  // names to keep aside at their next write

std::string ToSlashes(std::string text) {
  for (char& c : text) {
    if (c == '\\') c = '/';
  }
  return text;
}

bool IsAbsolute(const char* path) { return path && path[0] == '/'; }

std::string HomeFolder() {
  const char* home = getenv("HOME");
  if (IsAbsolute(home)) return home;
  passwd entry {};
  passwd* found = nullptr;
  char buffer[4096];
  if (getpwuid_r(geteuid(), &entry, buffer, sizeof buffer, &found) == 0 && found && IsAbsolute(found->pw_dir))
    return found->pw_dir;
  return {};
}

// $XDG_DATA_HOME when absolute (a relative one is ignored, as the XDG rules
// say), else ~/.local/share; empty when there is no home at all.
std::string DataHome() {
  const char* xdg = getenv("XDG_DATA_HOME");
  if (IsAbsolute(xdg)) return xdg;
  std::string home = HomeFolder();
  return home.empty() ? home : home + "/.local/share";
}

std::string WorkingFolder() {
  char buffer[4096];
  if (!getcwd(buffer, sizeof buffer)) return {};
  std::string folder = buffer;
  if (folder.back() != '/') folder += '/';
  return folder;
}

bool Fail(const std::string& path, const char* what, int error) {
  fprintf(stderr, "olvani: %s: %s: %s\n", path.c_str(), what, strerror(error));
  return false;
}

std::string SavePath(const std::string& name, bool makeFolder) {
  std::string relative = ToSlashes(name);
  size_t slash = relative.rfind('/');
  if (makeFolder && slash != std::string::npos) MakeFolders(GetSaveFolder() + relative.substr(0, slash));
  return Format("%s%s.sav", GetSaveFolder(), relative);
}

// People keep saves as links (to another disk, a synced folder): a save is
// the file its links lead to, when that is a regular file or not there yet,
// so that it is read, replaced and deleted there and the link stays a link.
// A link to anything else (a FIFO, a device, a folder) is left as the thing
// in the save's place, which reading refuses. A relative target counts from
// the link's own folder; links among the folders are the kernel's to follow.
std::string SaveTarget(const std::string& path) {
  constexpr int kMostLinks = 40;  // as the kernel follows at most
  std::string at = path;
  for (int hop = 0; hop < kMostLinks; ++hop) {
    struct stat info {};
    if (lstat(at.c_str(), &info) != 0) return at;  // not there yet: made there
    if (!S_ISLNK(info.st_mode)) return S_ISREG(info.st_mode) ? at : path;
    char target[4096];
    const ssize_t length = readlink(at.c_str(), target, sizeof target - 1);
    if (length <= 0) return path;
    target[length] = '\0';
    at = target[0] == '/' ? std::string(target) : at.substr(0, at.rfind('/') + 1) + target;
  }
  return path;  // a loop of links: reading refuses it
}

bool FaultAt(SaveWriteFault step, int error) {
  if (writeFault != step) return false;
  errno = error;
  return true;
}

bool WriteAll(int fd, const uint8_t* data, size_t size) {
  if (FaultAt(SaveWriteFault::Write, ENOSPC)) return false;
  while (size > 0) {
    ssize_t n = write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

bool ReadAll(int fd, uint8_t* data, size_t size) {
  while (size > 0) {
    ssize_t n = read(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// Moves a damaged save out of the way of the new one; false (the damaged
// file left where it is) when that fails.
bool KeepAside(const std::string& name, const std::string& path) {
  if (!damagedSaves.count(name)) return true;
  if (FileExists(path)) {
    const std::string kept = path + ".damaged";
    if (rename(path.c_str(), kept.c_str()) != 0) return Fail(path, "cannot keep the damaged save aside", errno);
    fprintf(stderr, "olvani: %s: the save that could not be read is kept as %s\n", path.c_str(), kept.c_str());
  }
  damagedSaves.erase(name);
  return true;
}

}  // namespace

bool InitSaveFolder(const char* subFolder) {
  damagedSaves.clear();  // they name files of the folder before
  std::string home = DataHome();
  std::string wanted = home.empty() ? std::string() : home + "/" + ToSlashes(subFolder ? subFolder : kGameSubFolder);
  if (!wanted.empty() && MakeFolders(wanted)) {
    saveFolder = wanted.back() == '/' ? wanted : wanted + "/";
    return true;
  }
  // Never build save paths from an empty folder: that would put them at "/".
  saveFolder = WorkingFolder() + "saves/";
  fprintf(stderr, "olvani: %s: cannot create the save folder; saving in %s instead\n",
          wanted.empty() ? "$HOME" : wanted.c_str(), saveFolder.c_str());
  if (!MakeFolders(saveFolder)) Fail(saveFolder, "cannot create the save folder", errno);
  return false;
}

const std::string& GetSaveFolder() {
  if (saveFolder.empty()) InitSaveFolder(kGameSubFolder);
  return saveFolder;
}

std::string MakeSavePath(const std::string& name) { return SavePath(name, true); }

bool SaveFileExists(const std::string& name) { return FileExists(SavePath(name, false)); }

bool WriteSaveFile(const std::string& name, const void* data, uint32_t size) {
  const std::string path = SaveTarget(MakeSavePath(name));
  if (!data && size > 0) return false;
  // Beside the file it replaces, so that the rename stays on its disk.
  std::string temp = path + ".tmp";
  int fd = FaultAt(SaveWriteFault::Open, EACCES)
               ? -1
               : open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return Fail(path, "cannot write the save; the old one is kept", errno);
  bool written = WriteAll(fd, static_cast<const uint8_t*>(data), size);
  int error = errno;
  // The close reports delayed write errors (a full disk on NFS, for one).
  bool closed = close(fd) == 0 && !FaultAt(SaveWriteFault::Close, EIO);
  if (written && !closed) error = errno;
  if (written && closed && !KeepAside(name, path)) {
    unlink(temp.c_str());
    return false;
  }
  if (written && closed && !FaultAt(SaveWriteFault::Rename, EXDEV) && rename(temp.c_str(), path.c_str()) == 0)
    return true;
  if (written && closed) error = errno;
  unlink(temp.c_str());
  return Fail(path, "cannot write the save; the old one is kept", error);
}

bool ReadSaveFile(const std::string& name, std::vector<uint8_t>& data) {
  data.clear();
  std::string path = SavePath(name, false);
  // Through links, and without blocking, so that a FIFO or a device in a
  // save's place (or at the end of its link) is refused below instead of
  // hanging the start-up.
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    if (errno == ENOENT) return false;
    const char* why = errno == ELOOP ? "a loop of links, not a save file; ignored" : strerror(errno);
    fprintf(stderr, "olvani: %s: cannot read the save: %s\n", path.c_str(), why);
    return false;
  }
  struct stat info {};
  const char* refusal = nullptr;
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) refusal = "not a save file; ignored";
  else if (static_cast<uint64_t>(info.st_size) > kMaxSaveFileBytes) refusal = "too large for a save file; ignored";
  if (!refusal) {
    data.resize(static_cast<size_t>(info.st_size));
    errno = 0;
    if (!ReadAll(fd, data.data(), data.size())) refusal = errno ? strerror(errno) : "shorter than it was";
  }
  close(fd);
  if (!refusal) return true;
  data.clear();
  fprintf(stderr, "olvani: %s: cannot read the save: %s\n", path.c_str(), refusal);
  return false;
}

void DeleteSaveFile(const std::string& name) {
  const std::string path = SaveTarget(SavePath(name, false));
  if (remove(path.c_str()) != 0 && errno != ENOENT) Fail(path, "cannot delete the save", errno);
}

void KeepDamagedSave(const std::string& name) { damagedSaves.insert(name); }

void SetSaveWriteFault(SaveWriteFault fault) { writeFault = fault; }
