// ".pak" archives sit in the working folder, where anyone may drop one: the
// input is written as an archive and every entry is read.
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "engine/data/vfs.h"

namespace {

const std::string& FuzzFolder() {
  static const std::string folder = [] {
    char pattern[] = "/tmp/olvani-fuzz-archive-XXXXXX";
    const char* made = mkdtemp(pattern);
    if (!made) return std::string("./");
    atexit([] { rmdir(FuzzFolder().c_str()); });
    return std::string(made) + "/";
  }();
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string path = FuzzFolder() + "input.pak";
  FILE* file = fopen(path.c_str(), "wb");
  if (!file) return 0;
  fwrite(data, 1, size, file);
  fclose(file);
  {
    Vfs vfs;
    vfs.Init(nullptr, FuzzFolder().c_str());
    for (VfsEntry* entry : vfs.ListFiles("", "")) {
      uint32_t length = 0;
      const uint8_t* bytes = vfs.GetFile(entry->baseName.c_str(), &length);
      volatile uint8_t sink = length > 0 ? bytes[length - 1] : 0;
      (void)sink;
      vfs.Release(bytes);
    }
  }
  unlink(path.c_str());
  return 0;
}
