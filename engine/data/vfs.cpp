/*
 * Keeps a table of data files keyed by base name. Init scans loose folders and then opens
 * archives, and AddEntry re-points an existing name so the later source wins. Entries live in a
 * block pool and are found through VfsNameIndex. GetFile finds or adds an entry, and Hold loads it
 * on first use and counts its users. byData maps each handed-out pointer back to its entry,
 * detached copies included, so Release can count down and unload at the last holder. FindLocked,
 * AddEntry and Hold expect the one mutex to be held already.
 */
#include "engine/data/vfs.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "engine/platform/platform.h"

Vfs* Vfs::instance = nullptr;

namespace {

constexpr size_t kMaxPathLength = 2048;
// Deeper folders than this are taken for a loop of folder links.
constexpr int kMaxFolderDepth = 32;
constexpr char kDefaultPakPassword[] = "QAX_BLIVORK_MEGATRUDE_PYLCAST_FENW";

}  // namespace

std::string GetBaseName(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string GetDirName(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string GetPakPassword() {
  const char* value = getenv("OLVANI_PAK_PASSWORD");
  // An unset or empty variable falls back to the built-in default.
  return value && *value ? value : kDefaultPakPassword;
}

bool ReadVfsFile(const char* name, const std::function<void(const uint8_t* data, uint32_t size)>& use) {
  Vfs* vfs = Vfs::instance;
  uint32_t size = 0;
  const uint8_t* data = vfs ? vfs->GetFile(name, &size) : nullptr;
  if (!data) return false;
  use(data, size);
  // The data is released as soon as use returns, so use must not keep the pointer.
  vfs->Release(data);
  return true;
}

// ---- VfsNameIndex ---------------------------------------------------------

VfsEntry* VfsNameIndex::Find(std::string_view name) const {
  // An empty table has no mask: Home would wrap size - 1 and index past the vector.
  if (slots.empty()) return nullptr;
  const size_t hash = std::hash<std::string_view>{}(name);
  // Linear probing ends at a free slot, which exists because Reserve keeps the table at most half
  // full. The stored hash is compared before the name to skip most string compares.
  for (size_t i = Home(hash);; i = (i + 1) & (slots.size() - 1)) {
    const Slot& slot = slots[i];
    if (!slot.entry) return nullptr;
    if (slot.hash == hash && slot.entry->baseName == name) return slot.entry;
  }
}

VfsEntry* VfsNameIndex::Insert(VfsEntry* entry) {
  // Growing before the probe keeps the half-full rule, and the probe then runs on the final table.
  Reserve(1);
  const size_t hash = std::hash<std::string_view>{}(entry->baseName);
  for (size_t i = Home(hash);; i = (i + 1) & (slots.size() - 1)) {
    Slot& slot = slots[i];
    if (!slot.entry) {
      slot = {hash, entry};
      ++count;
      return entry;
    }
    if (slot.hash == hash && slot.entry->baseName == entry->baseName) return slot.entry;
  }
}

void VfsNameIndex::Reserve(size_t more) {
  // With 64 slots, 31 names plus one give 64, which is not above 64, so nothing grows. 32 plus one
  // give 66, and the table grows to max(66, 128) = 128.
  if ((count + more) * 2 > slots.size()) Grow(std::max((count + more) * 2, slots.size() * 2));
}

void VfsNameIndex::Grow(size_t room) {
  // Doubling from 64 keeps the size a power of two, which Home's mask needs.
  size_t size = 64;
  while (size < room) size *= 2;
  std::vector<Slot> old(size);
  // After the swap, slots is the new empty table. The old entries are re-placed by their stored
  // hashes, without rehashing names, and Place needs no name check because they are distinct.
  old.swap(slots);
  for (const Slot& slot : old)
    if (slot.entry) Place(slot);
}

void VfsNameIndex::Place(const Slot& slot) {
  size_t i = Home(slot.hash);
  while (slots[i].entry) i = (i + 1) & (slots.size() - 1);
  slots[i] = slot;
}

void VfsNameIndex::Clear() {
  slots.clear();
  count = 0;
}

// ---- VfsEntryPool -------------------------------------------------------

VfsEntry& VfsEntryPool::Add() {
  // A block is added only when every slot is used, so count 256 with one block adds blocks[1] and
  // returns its first entry.
  if (count == blocks.size() * kBlock) blocks.emplace_back(new VfsEntry[kBlock]);
  return At(count++);
}

void VfsEntryPool::RemoveLast() {
  // The slot is reset so the next Add hands out an empty entry rather than the discarded name.
  if (count > 0) At(--count) = VfsEntry{};
}

void VfsEntryPool::Clear() {
  blocks.clear();
  count = 0;
}

// ---- Vfs ----------------------------------------------------------------

Vfs* Vfs::Create() {
  if (!instance) new Vfs;
  return instance;
}

Vfs::Vfs() { instance = this; }

Vfs::~Vfs() {
  ClearEntries();
  for (Archive& archive : archives) ClosePakArchive(archive.handle);
  archives.clear();
  if (instance == this) instance = nullptr;
}

void Vfs::Init(const char* root, const char* archiveFolder) {
  std::lock_guard<std::mutex> lock(mutex);
  // The password is read before any archive opens, because LoadEntry passes it to every archive
  // read.
  password = GetPakPassword();
  if (root && *root) ScanFolder(root, 0);
  // Loose files go in first, so an archive entry with the same base name re-points them.
  if (archiveFolder && *archiveFolder) OpenArchives(archiveFolder);
}

VfsEntry* Vfs::FindLocked(std::string_view name) { return byName.Find(name); }

VfsEntry* Vfs::FindEntry(const char* name) {
  if (!name) return nullptr;
  std::lock_guard<std::mutex> lock(mutex);
  return FindLocked(name);
}

size_t Vfs::GetEntryCount() {
  std::lock_guard<std::mutex> lock(mutex);
  return entries.Size();
}

// One entry per base name: a later file re-points the entry to itself. Data
// already handed out from the old place stays valid for its holders until
// their last Release, while the entry reads its new place from now on.
VfsEntry* Vfs::AddEntry(std::string path, uint32_t archive, const ZipPosition& position) {
  const size_t slash = path.rfind('/');
  const std::string_view base =
      slash == std::string::npos ? std::string_view(path) : std::string_view(path).substr(slash + 1);
  // One look-up: a new entry offers itself; a known name gives it back.
  VfsEntry* fresh = &entries.Add();
  // base views into path; it is copied here, before path is moved below.
  fresh->baseName.assign(base);
  VfsEntry* entry = byName.Insert(fresh);
  // The fresh entry is the last one added, so RemoveLast takes back exactly it.
  if (entry != fresh) entries.RemoveLast();
  // A fresh entry has an empty path and counts as moved but holds no data, so nothing is detached.
  // An unchanged place keeps loaded data in use.
  const bool moved = entry->path != path || entry->archive != archive || !(entry->zipPosition == position);
  if (moved && entry->data) DetachData(entry);
  entry->path = std::move(path);
  entry->archive = archive;
  entry->zipPosition = position;
  return entry;
}

void Vfs::DetachData(VfsEntry* entry) {
  auto held = std::make_unique<VfsEntry>();
  held->path = entry->path;
  held->data = std::exchange(entry->data, nullptr);
  held->size = std::exchange(entry->size, 0);
  held->users = std::exchange(entry->users, 0);
  held->mapped = std::exchange(entry->mapped, nullptr);
  held->buffer = std::move(entry->buffer);  // a moved vector keeps its bytes where they are
  entry->buffer = {};
  // Re-keying the old pointer to the held copy lets Release find it and count it down there.
  byData[held->data] = held.get();
  detached.push_back(std::move(held));
}

void Vfs::ScanFolder(const std::string& folder, int depth) {
  // root is depth 0, so folders nested 33 levels down or deeper are reported and skipped.
  if (depth > kMaxFolderDepth) {
    fprintf(stderr, "olvani: %s: folders nested too deeply, skipped\n", folder.c_str());
    return;
  }
  DirListing* listing = DirOpen(folder.c_str());
  if (!listing) return;
  byName.Reserve(listing->entries.size());
  while (DirNext(listing)) {
    const std::string& name = listing->name;
    // A leading "." covers "." and "..", which would recurse without end, as well as hidden names.
    if (name.empty() || name[0] == '.') continue;
    std::string path;
    path.reserve(folder.size() + name.size() + 1);
    path.append(folder).append(name);
    if (path.size() >= kMaxPathLength) {
      fprintf(stderr, "olvani: %s: path too long, skipped\n", path.c_str());
      continue;
    }
    if (listing->IsDirectory()) {
      path += '/';
      ScanFolder(path, depth + 1);
    } else {
      AddEntry(std::move(path));
    }
  }
  DirClose(listing);
}

void Vfs::OpenArchives(const char* folder) {
  std::string prefix = folder;
  // "./" gives bare archive names; any other folder gets a trailing "/" when it lacks one.
  if (prefix == "./") prefix.clear();
  else if (prefix.back() != '/') prefix += '/';
  DirListing* listing = DirOpen(folder);
  if (!listing) return;
  while (DirNext(listing)) {
    if (!listing->IsDirectory() && listing->name.find(".pak") != std::string::npos)
      OpenPak(prefix + listing->name);
  }
  DirClose(listing);
}

// The directory is read whole before any entry is added, so that a damaged
// archive adds nothing and takes no archive number.
void Vfs::OpenPak(const std::string& path) {
  std::vector<PakItem> items;
  void* handle = OpenPakArchive(path, items);
  if (!handle) return;
  archives.push_back({path, handle});
  // The number is the new size: the first archive is 1, at element 0, leaving 0 for loose files.
  uint32_t number = static_cast<uint32_t>(archives.size());
  byName.Reserve(items.size());
  for (PakItem& item : items) AddEntry(std::move(item.name), number, item.position);
}

void Vfs::LoadEntry(VfsEntry* entry) {
  // Clearing first leaves the entry unloaded when any read below fails.
  entry->data = nullptr;
  entry->size = 0;
  if (entry->archive != 0) {
    if (entry->archive > archives.size()) return;
    const Archive& archive = archives[entry->archive - 1];
    if (ReadPakEntry(archive.handle, archive.path, entry->path, entry->zipPosition, password, entry->buffer)) {
      entry->data = entry->buffer.data();
      // The buffer carries two zero bytes after the data, so 102 bytes give size 100.
      entry->size = static_cast<uint32_t>(entry->buffer.size() - 2);
    }
  } else if (MappedFile* file = MappedFile::Open(entry->path.c_str())) {
    if (file->data) {
      entry->mapped = file;
      entry->data = file->data;
      entry->size = file->size;
    } else {
      // An empty file is a file: it gets valid data of no bytes.
      MappedFile::Close(file);
      // Two zero bytes give a non-null pointer for a file of size 0.
      entry->buffer.assign(2, 0);
      entry->data = entry->buffer.data();
    }
  }
  if (entry->data) byData[entry->data] = entry;
}

void Vfs::Unload(VfsEntry* entry) {
  if (entry->data) byData.erase(entry->data);
  if (entry->mapped) MappedFile::Close(entry->mapped);
  entry->mapped = nullptr;
  entry->buffer = {};
  entry->data = nullptr;
  entry->size = 0;
  entry->users = 0;
}

const uint8_t* Vfs::Hold(VfsEntry* entry, uint32_t* size) {
  if (!entry->data) LoadEntry(entry);
  // A failed load counts no user, so a null result needs no Release.
  if (!entry->data) return nullptr;
  ++entry->users;
  if (size) *size = entry->size;
  return entry->data;
}

const uint8_t* Vfs::GetFile(const char* name, uint32_t* size) {
  if (size) *size = 0;
  if (!name || !*name) return nullptr;
  std::lock_guard<std::mutex> lock(mutex);
  VfsEntry* entry = FindLocked(name);
  // An unknown name is added as a path and keyed by its text after the last "/". The entry stays
  // even when the read fails.
  if (!entry) entry = AddEntry(name);
  return Hold(entry, size);
}

const uint8_t* Vfs::ReloadFile(const char* name, uint32_t* size) {
  if (size) *size = 0;
  if (!name) return nullptr;
  std::lock_guard<std::mutex> lock(mutex);
  VfsEntry* entry = FindLocked(name);
  return entry ? Hold(entry, size) : nullptr;
}

void Vfs::Release(const uint8_t* data) {
  if (!data) return;
  std::lock_guard<std::mutex> lock(mutex);
  auto found = byData.find(data);
  if (found == byData.end()) return;
  VfsEntry* entry = found->second;
  if (entry->users > 1) {
    --entry->users;
    return;
  }
  // The last holder unloads the data. A detached copy is dropped as well, while pool entries stay
  // for a later load.
  Unload(entry);
  std::erase_if(detached, [entry](const std::unique_ptr<VfsEntry>& held) { return held.get() == entry; });
}

std::vector<VfsEntry*> Vfs::ListFiles(const char* dirPart, const char* pathPart) {
  std::string_view dir = dirPart ? dirPart : "";
  std::string_view part = pathPart ? pathPart : "";
  std::vector<VfsEntry*> result;
  std::lock_guard<std::mutex> lock(mutex);
  for (size_t i = 0; i < entries.Size(); ++i) {
    VfsEntry& entry = entries.At(i);
    // An empty dirPart or pathPart matches every entry, since find("") is 0.
    if (GetDirName(entry.path).find(dir) != std::string::npos && entry.path.find(part) != std::string::npos)
      result.push_back(&entry);
  }
  std::stable_sort(result.begin(), result.end(),
                   [](const VfsEntry* a, const VfsEntry* b) { return a->path < b->path; });
  return result;
}

void Vfs::ClearEntries() {
  std::lock_guard<std::mutex> lock(mutex);
  // Pool and detached entries are unloaded before the maps and blocks are cleared, so every
  // mapping and buffer is freed.
  for (size_t i = 0; i < entries.Size(); ++i) Unload(&entries.At(i));
  for (auto& held : detached) Unload(held.get());
  detached.clear();
  byName.Clear();
  byData.clear();
  entries.Clear();
}

// ---- VfsFile ------------------------------------------------------------

VfsFile::VfsFile(const std::string& fileName) : name(fileName), owner(Vfs::instance) {
  if (owner) data = owner->GetFile(name.c_str(), &size);
}

VfsFile::~VfsFile() {
  // The data is given back only while the Vfs it came from is still the current instance.
  if (data && owner && owner == Vfs::instance) owner->Release(data);
}

int VfsFile::Read(void* buffer, int n) {
  if (!data || n <= 0 || position >= size) return 0;
  // Clamped to what is left: size 10, position 8 and n 5 copy 2 bytes.
  uint32_t count = std::min<uint32_t>(static_cast<uint32_t>(n), size - position);
  memcpy(buffer, data + position, count);
  position += count;
  return static_cast<int>(count);
}

void VfsFile::Seek(int offset, int origin) {
  // int64_t holds base plus offset without overflow, and origins other than 1 and 2 count from 0.
  // With size 100 and origin 2, offset -10 gives 90 and offset 5 clamps to 100.
  int64_t base = origin == 1 ? position : origin == 2 ? size : 0;
  int64_t target = std::clamp<int64_t>(base + offset, 0, size);
  position = static_cast<uint32_t>(target);
}
