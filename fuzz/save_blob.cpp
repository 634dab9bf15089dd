// Save files come from the user's disk and may be damaged: the blob reader
// must reject any bytes without crashing, in both the binary and the text form.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/data/save_blob.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<uint8_t> blob(data, data + size);
  std::vector<uint8_t> payload;
  for (bool base64 : {false, true}) {
    if (UnpackSaveData(blob, base64, payload) && payload.size() > kMaxSavePayload) __builtin_trap();
  }
  return 0;
}
