/*
 * Creates a uniquely named folder under the system temp folder and removes it, with everything
 * inside, when the object is destroyed. Also provides helpers to read a whole file with plain
 * reads and to get a file's modification time in nanoseconds. If the folder cannot be made, path_
 * stays empty and the destructor removes nothing.
 */
#include "support/temp_folder.h"

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

TempFolder::TempFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "olvani-test-XXXXXX").string();
  // mkdtemp replaces the XXXXXX in place in pattern's buffer, so pattern then holds the created
  // name. The trailing "/" lets Write join paths by plain concatenation.
  if (mkdtemp(pattern.data())) path_ = pattern + "/";
}

TempFolder::~TempFolder() {
  std::error_code ignored;
  if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
}

std::string TempFolder::Write(const std::string& relative, const std::string& bytes) const {
  std::filesystem::path full = path_ + relative;
  std::filesystem::create_directories(full.parent_path());
  std::ofstream out(full, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return full.string();
}

std::string ReadWholeFile(const std::string& path) {
  // Plain reads: a file under /proc whose process ends between the open and
  // the read fails with ESRCH, which a stream buffer's iterator would throw.
  std::string bytes;
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return bytes;
  char chunk[4096];
  for (;;) {
    const ssize_t n = read(fd, chunk, sizeof chunk);
    // A read interrupted by a signal is retried rather than ending the file early.
    if (n < 0 && errno == EINTR) continue;
    // Zero means end of file; any other error stops and keeps what was read so far.
    if (n <= 0) break;
    bytes.append(chunk, static_cast<size_t>(n));
  }
  close(fd);
  return bytes;
}

int64_t FileModifiedAt(const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return 0;
  // For example, 2 s and 500 ns give 2000000500.
  return int64_t{st.st_mtim.tv_sec} * 1000000000 + st.st_mtim.tv_nsec;
}
