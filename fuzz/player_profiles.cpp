// "Settings", "Progress" and "Profiles" come from the user's disk: every
// payload reader must take any bytes and leave a usable record, and the
// profile store, reading the input as its "Profiles" file (as it is on disk,
// or packed as a good blob around it), must start with a current player that
// exists.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <system_error>
#include <vector>

#include "engine/data/player_profiles.h"
#include "engine/data/save_blob.h"
#include "engine/platform/platform.h"
#include "engine/platform/save_files.h"
#include "fuzz/fuzz_folder.h"

namespace {

bool FixedLogin(WString& name) {
  name = u"fuzz";
  return true;
}

void CheckPayloadReaders(const std::vector<uint8_t>& payload) {
  SettingsRecord settings;
  settings.FromPayload(payload);
  if (settings.version < 1 || settings.musicVolume < 0 || settings.musicVolume > 100 ||
      settings.soundVolume < 0 || settings.soundVolume > 100)
    __builtin_trap();

  ProgressRecord progress;
  if (!progress.FromPayload(payload) && progress.crystals != kStartCrystals) __builtin_trap();

  int current = 0;
  WString names[kProfileSlots];
  DecodeProfiles(payload, current, names);
  for (const WString& name : names)
    if (name.size() > kMaxStoredNameUnits) __builtin_trap();
}

// A fresh save folder holding only this "Profiles" file, read by the store.
void OpenStoreOn(const std::vector<uint8_t>& file) {
  std::error_code ignored;
  std::filesystem::remove_all(FuzzFolder::Path() + "data", ignored);
  InitSaveFolder("Kestrune\\Olvani");
  if (!WriteSaveFile("Profiles", file.data(), static_cast<uint32_t>(file.size()))) return;
  PlayerProfiles profiles;
  if (profiles.current < 0 || profiles.current >= kProfileSlots || profiles.CurrentName().empty()) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool started = [] {
    if (FuzzFolder::Path().empty()) return false;
    setenv("XDG_DATA_HOME", (FuzzFolder::Path() + "data").c_str(), 1);
    SetUserNameSource(&FixedLogin);
    return true;
  }();
  if (!started || size > 1 << 16) return 0;
  const std::vector<uint8_t> input(data, data + size);
  CheckPayloadReaders(input);
  // The store writes its files as it goes: one reading per input, the low
  // bit of the first byte choosing the form.
  std::vector<uint8_t> blob;
  if (size > 0 && (data[0] & 1) && PackSaveData(input.data(), static_cast<uint32_t>(input.size()), false, blob)) {
    OpenStoreOn(blob);
  } else {
    OpenStoreOn(input);
  }
  return 0;
}
