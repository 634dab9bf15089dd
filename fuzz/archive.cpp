// ".pak" archives sit in the working folder, where anyone may drop one: the
// input is written as an archive and every entry is read.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "engine/data/vfs.h"
#include "fuzz/fuzz_folder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& folder = FuzzFolder::Path();
  if (folder.empty()) return 0;
  const std::string path = folder + "input.pak";
  FILE* file = fopen(path.c_str(), "wb");
  if (!file) return 0;
  fwrite(data, 1, size, file);
  fclose(file);
  Vfs vfs;
  vfs.Init(nullptr, folder.c_str());
  for (VfsEntry* entry : vfs.ListFiles("", "")) {
    uint32_t length = 0;
    const uint8_t* bytes = vfs.GetFile(entry->baseName.c_str(), &length);
    volatile uint8_t sink = length > 0 ? bytes[length - 1] : 0;
    (void)sink;
    vfs.Release(bytes);
  }
  return 0;
}
