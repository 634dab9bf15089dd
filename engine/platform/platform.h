#pragma once
// Everything the game asks of the operating system, apart from the graphics
// device, the window (sdl_window.h) and audio. Implemented over POSIX in
// engine/platform/posix/.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/platform/wstring.h"

// ---- Time --------------------------------------------------------------
// Milliseconds from a monotonic clock; wraps after 49.7 days as the game expects.
uint32_t GetTimeMs();
// Tests replace the clock; null restores the real one.
using TimeSource = uint32_t (*)();
void SetTimeSource(TimeSource source);
void SleepMs(uint32_t ms);

// ---- Threads -----------------------------------------------------------
// One short-lived thread that its owner starts and joins before the objects
// it uses are destroyed (the destructor joins one still running). It is made
// with the system's own call, so that a thread that cannot start is a false
// result rather than an exception.
class JoinableThread {
 public:
  constexpr JoinableThread() = default;
  ~JoinableThread() { Join(); }
  JoinableThread(const JoinableThread&) = delete;
  JoinableThread& operator=(const JoinableThread&) = delete;

  // Runs entry(argument) on a new thread; false when none can be made. A
  // thread already running is joined first.
  bool Start(void (*entry)(void*), void* argument);
  // Waits for the thread to end; nothing when none runs.
  void Join();
  bool Joinable() const { return started_; }

 private:
  unsigned long handle_ = 0;  // the system's thread id
  bool started_ = false;
};

// ---- Folders and files -------------------------------------------------
// One directory enumeration, in sorted name order (byte-wise), so that "the
// later one wins" is the same on every file system. "." and ".." are listed
// as entries; callers skip names that begin with ".".
struct DirListing {
  std::string name;      // the current entry's name
  uint32_t flags = 0;    // bit 0: the current entry is a directory
  std::vector<std::pair<std::string, bool>> entries;  // sorted names, directory bit
  size_t next = 0;
  bool IsDirectory() const { return (flags & 1) != 0; }
};
// folder ends in "/". Null when the folder cannot be read.
DirListing* DirOpen(const char* folder);
// Makes the next entry current; the first call yields the first entry.
bool DirNext(DirListing* listing);
void DirClose(DirListing* listing);

// A whole file read-only in memory: mapped when it is large, read into a
// block of its own when it is small (below kMappedFileMinBytes), since
// mapping and unmapping a small file costs far more than copying it (the
// unmapping stops every core the program's threads ran on to flush its
// address cache). An empty file has no data (null, 0); files of 4 GiB or
// more are refused (sizes are 32-bit).
constexpr uint32_t kMappedFileMinBytes = 1u << 20;
struct MappedFile {
  const uint8_t* data = nullptr;
  uint32_t size = 0;
  int fd = -1;
  bool mapped = false;  // data is a mapping, else a block read from the file
  // Null only when the file cannot be opened (or is too large).
  static MappedFile* Open(const char* path);
  static void Close(MappedFile* file);
};

bool FileExists(const std::string& path);
bool FolderExists(const std::string& path);
// Creates a folder and its parents (mode 0700); true when it exists afterwards.
bool MakeFolders(const std::string& path);
// The folder holding the running executable, ending in "/"; empty if unknown.
std::string GetExecutableFolder();
// The game reads "content/" from its working folder; when there is none, it
// changes to the executable's folder first.
void EnterGameFolder();

// ---- Single instance ---------------------------------------------------
// Holds an flock on "Olvani.lock" in the save folder for the whole run: one
// copy owns the saves. False only when another instance holds it: a lock
// file that cannot be made at all is reported on stderr and the game runs.
bool AcquireInstanceLock();
void ReleaseInstanceLock();
std::string InstanceLockPath();
// The pieces, for tests: a file descriptor holding the lock, or -1.
int LockFileExclusive(const std::string& path);
void UnlockFile(int fd);

// ---- User and program --------------------------------------------------
// The login name as UTF-16; false when it is unknown or longer than 31 units.
bool GetSystemUserName(WString& name);
using UserNameSource = bool (*)(WString& name);
void SetUserNameSource(UserNameSource source);  // tests; null restores the real one
// The program's version text, at most 7 characters ("1.0.0").
const char* GetFileVersionText();

// ---- Message box -------------------------------------------------------
// Question form: Yes/No, true for Yes. Error form: OK, always false. The
// default handler writes to stderr; the window layer installs a real box.
using MessageBoxHandler = bool (*)(const WString& text, bool question);
bool ShowMessageBox(const WString& text, bool question);
void SetMessageBoxHandler(MessageBoxHandler handler);  // null restores the default
