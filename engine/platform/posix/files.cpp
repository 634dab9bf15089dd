/*
 * Wraps POSIX calls for folders and files. DirOpen reads and sorts a whole folder at once, and
 * DirNext hands its names out in turn, so the order never depends on the file system.
 * MappedFile::Open picks a form by size: no data for an empty file, a heap copy below
 * kMappedFileMinBytes, a mapping above it. Close undoes whichever form was chosen, going by the
 * mapped flag.
 */
#include <dirent.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <utility>

#include "engine/platform/platform.h"

namespace {

// An unknown type or a link falls back to stat, which follows links, so a link to a folder counts
// as a folder.
bool IsDirectoryEntry(const std::string& folder, const dirent* entry) {
  if (entry->d_type == DT_DIR) return true;
  if (entry->d_type != DT_UNKNOWN && entry->d_type != DT_LNK) return false;
  struct stat info {};
  return stat((folder + entry->d_name).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Reads file.size bytes into a block of file's own. A file that shrank
// since its size was taken keeps what it still holds; one that cannot be
// read has no data.
void ReadWhole(int fd, const char* path, MappedFile& file) {
  // nothrow turns a failed allocation into a reported message instead of an exception.
  auto* block = new (std::nothrow) uint8_t[file.size];
  const char* failure = block ? nullptr : "out of memory";
  size_t done = 0;
  // EINTR retries; a zero read ends the loop early when the file has shrunk.
  while (!failure && done < file.size) {
    const ssize_t n = read(fd, block + done, file.size - done);
    if (n > 0) done += static_cast<size_t>(n);
    else if (n == 0) break;
    else if (errno != EINTR) failure = strerror(errno);
  }
  if (failure) fprintf(stderr, "olvani: %s: cannot read file: %s\n", path, failure);
  // When nothing was read, data stays null and size becomes zero, as for an empty file.
  if (failure || done == 0) {
    delete[] block;
    file.size = 0;
    return;
  }
  file.data = block;
  file.size = static_cast<uint32_t>(done);
}

}  // namespace

DirListing* DirOpen(const char* folder) {
  if (!folder) return nullptr;
  std::string path = folder;
  DIR* dir = opendir(path.empty() ? "." : path.c_str());
  if (!dir) return nullptr;
  if (!path.empty() && path.back() != '/') path += '/';
  auto* listing = new DirListing;
  while (dirent* entry = readdir(dir)) listing->entries.emplace_back(entry->d_name, IsDirectoryEntry(path, entry));
  closedir(dir);
  // A folder that gives no entries at all is treated like one that cannot be read.
  if (listing->entries.empty()) {
    delete listing;
    return nullptr;
  }
  std::sort(listing->entries.begin(), listing->entries.end());
  return listing;
}

bool DirNext(DirListing* listing) {
  if (!listing || listing->next >= listing->entries.size()) return false;
  auto& [name, isDirectory] = listing->entries[listing->next++];
  listing->name = std::move(name);  // each name is handed out once
  listing->flags = isDirectory ? 1u : 0u;
  return true;
}

void DirClose(DirListing* listing) { delete listing; }

MappedFile* MappedFile::Open(const char* path) {
  if (!path) return nullptr;
  int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat info {};
  // A failed fstat leaves info zeroed, so only a regular file of 4 GiB or more prints the message.
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || static_cast<uint64_t>(info.st_size) >= 0x100000000ull) {
    if (S_ISREG(info.st_mode)) fprintf(stderr, "olvani: %s: file too large to map\n", path);
    close(fd);
    return nullptr;
  }
  auto* file = new MappedFile;
  file->size = static_cast<uint32_t>(info.st_size);
  if (file->size == 0) {  // an empty file has no data
    close(fd);
    return file;
  }
  if (file->size < kMappedFileMinBytes) {
    ReadWhole(fd, path, *file);
    close(fd);
    return file;
  }
  file->fd = fd;
  void* data = mmap(nullptr, file->size, PROT_READ, MAP_PRIVATE, fd, 0);
  // A failed mapping still returns the object, with no data, like an empty file; Close later
  // closes its descriptor.
  if (data == MAP_FAILED) {
    fprintf(stderr, "olvani: %s: cannot map file: %s\n", path, strerror(errno));
    file->size = 0;
    return file;
  }
  file->data = static_cast<const uint8_t*>(data);
  file->mapped = true;
  return file;
}

void MappedFile::Close(MappedFile* file) {
  if (!file) return;
  // delete[] of null, for an empty or unread file, does nothing.
  if (file->mapped) munmap(const_cast<uint8_t*>(file->data), file->size);
  else delete[] file->data;
  if (file->fd >= 0) close(file->fd);
  delete file;
}

bool FileExists(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool FolderExists(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool MakeFolders(const std::string& path) {
  if (path.empty()) return false;
  // Creates each prefix that ends before a slash, then the whole path. Searching from position 1
  // keeps a leading slash from giving an empty part, so /a/b makes /a, then /a/b.
  for (size_t slash = path.find('/', 1); ; slash = path.find('/', slash + 1)) {
    std::string part = path.substr(0, slash);
    if (!part.empty() && mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
    if (slash == std::string::npos) break;
  }
  // EEXIST passes for each part, so this check rejects a path whose last part exists as a file.
  return FolderExists(path);
}

std::string GetExecutableFolder() {
  char buffer[4096];
  ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n <= 0) return {};
  std::string path(buffer, static_cast<size_t>(n));
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

void EnterGameFolder() {
  // content is looked up in the working folder; a failed chdir is only reported.
  if (FolderExists("content")) return;
  std::string folder = GetExecutableFolder();
  if (!folder.empty() && chdir(folder.c_str()) != 0)
    fprintf(stderr, "olvani: cannot change to %s: %s\n", folder.c_str(), strerror(errno));
}
