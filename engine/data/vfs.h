#pragma once
// The virtual file system: every data file the game reads, found by its base
// name, from the loose files under "content/" and the entries of the ".pak"
// zip archives of the working folder. Archives win over loose files, and a
// later archive (in sorted name order, so "patch_01.pak" after "data.pak")
// over an earlier one.
//
// The table is guarded by one mutex: the sound thread streams music through
// a VfsFile while the main thread (or the splash screen's loader) loads other
// files. Each entry counts its users, so data stays valid until the last
// holder gives it back.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/data/pak_archive.h"

struct MappedFile;

struct VfsEntry {
  std::string path;      // "content/..." for a loose file, the entry name in its archive
  std::string baseName;  // the text after the last "/" of path: the look-up key
  uint32_t archive = 0;  // 0 for a loose file, else the 1-based archive number
  ZipPosition zipPosition;
  uint32_t size = 0;                // bytes of the loaded data, 0 while not loaded
  const uint8_t* data = nullptr;    // null while not loaded
  uint32_t users = 0;               // GetFile calls not yet matched by Release
  MappedFile* mapped = nullptr;     // the mapping of a loaded loose file
  std::vector<uint8_t> buffer;      // the data of an archived or empty file, two zero bytes after it
};

// The entries by base name: open addressing over a power-of-two table kept
// at most half full, so that a look-up is a hash and a probe or two, and
// adding a name allocates nothing but the table's rare growth.
class VfsNameIndex {
 public:
  VfsEntry* Find(std::string_view name) const;
  // The entry already known under entry's base name, else entry, now known.
  VfsEntry* Insert(VfsEntry* entry);
  // Room for count more names without growing.
  void Reserve(size_t more);
  void Clear();

 private:
  struct Slot {
    size_t hash = 0;
    VfsEntry* entry = nullptr;  // null: free
  };
  size_t Home(size_t hash) const { return hash & (slots.size() - 1); }
  void Place(const Slot& slot);
  void Grow(size_t room);
  std::vector<Slot> slots;
  size_t count = 0;
};

// The entries in the order first added, in blocks of 256, so that their
// addresses never move and adding one rarely allocates.
class VfsEntryPool {
 public:
  VfsEntry& Add();
  // Takes back the entry added last.
  void RemoveLast();
  size_t Size() const { return count; }
  VfsEntry& At(size_t i) { return blocks[i / kBlock][i % kBlock]; }
  void Clear();

 private:
  static constexpr size_t kBlock = 256;
  std::vector<std::unique_ptr<VfsEntry[]>> blocks;
  size_t count = 0;
};

class Vfs {
 public:
  static Vfs* instance;
  // Makes the one instance when there is none.
  static Vfs* Create();
  Vfs();
  ~Vfs();
  Vfs(const Vfs&) = delete;
  Vfs& operator=(const Vfs&) = delete;

  // Adds every file below root (ending in "/", normally "content/"), then the
  // archives of archiveFolder whose names contain ".pak".
  void Init(const char* root, const char* archiveFolder = "./");

  // The data of the file with this base name (case-sensitive); an unknown
  // name is read as a path relative to the working folder. Null with size 0
  // when the file cannot be read; an empty file gives valid data of size 0.
  // Each successful call must be matched by one Release. Data is followed by
  // no terminator for loose files: readers go by size.
  const uint8_t* GetFile(const char* name, uint32_t* size);
  // Gives back data from GetFile; null and unknown pointers are ignored.
  void Release(const uint8_t* data);
  // For a known base name only (null otherwise): reads the file again when
  // nobody holds it, else hands out the held data. Release it like GetFile's.
  const uint8_t* ReloadFile(const char* name, uint32_t* size);
  // Entries whose folder part contains dirPart and whose path contains
  // pathPart, sorted by path.
  std::vector<VfsEntry*> ListFiles(const char* dirPart, const char* pathPart);
  VfsEntry* FindEntry(const char* name);
  size_t GetEntryCount();

 private:
  struct Archive {
    std::string path;
    void* handle = nullptr;  // from OpenPakArchive
  };

  VfsEntry* FindLocked(std::string_view name);
  VfsEntry* AddEntry(std::string path, uint32_t archive = 0, const ZipPosition& position = {});
  void DetachData(VfsEntry* entry);
  void ScanFolder(const std::string& folder, int depth);
  void OpenArchives(const char* folder);
  void OpenPak(const std::string& path);
  void LoadEntry(VfsEntry* entry);
  void Unload(VfsEntry* entry);
  const uint8_t* Hold(VfsEntry* entry, uint32_t* size);
  void ClearEntries();

  std::mutex mutex;
  VfsEntryPool entries;
  VfsNameIndex byName;
  std::unordered_map<const uint8_t*, VfsEntry*> byData;    // loaded entries, detached ones too
  // Data still held from the place an entry was re-pointed away from.
  std::vector<std::unique_ptr<VfsEntry>> detached;
  std::vector<Archive> archives;  // archive number n is element n - 1
  std::string password;
};

// A reader with a position over one file of the Vfs, holding its data for
// its lifetime (sounds, music, particle files).
class VfsFile {
 public:
  explicit VfsFile(const std::string& name);
  ~VfsFile();
  VfsFile(const VfsFile&) = delete;
  VfsFile& operator=(const VfsFile&) = delete;

  bool IsOpen() const { return data != nullptr; }
  // Copies up to n bytes from the position on; returns the count (0 for n < 0).
  int Read(void* buffer, int n);
  // origin 0: from the start, 1: from the position, 2: from the end (as fseek);
  // the result is clamped to [0, size].
  void Seek(int offset, int origin);

  std::string name;
  uint32_t position = 0;
  uint32_t size = 0;
  const uint8_t* data = nullptr;

 private:
  Vfs* owner = nullptr;
};

// Hands the data of a file of the Vfs to use and gives it back at once
// (the usual way to read a table or a layout). False, without calling use,
// when there is no Vfs or the file cannot be read.
bool ReadVfsFile(const char* name, const std::function<void(const uint8_t* data, uint32_t size)>& use);

// The text after the last "/"; the whole path when it has none.
std::string GetBaseName(const std::string& path);
// The text up to and including the last "/"; empty when it has none.
std::string GetDirName(const std::string& path);
// The password of the ".pak" archives: $OLVANI_PAK_PASSWORD, else the
// project's default. Never printed.
std::string GetPakPassword();
