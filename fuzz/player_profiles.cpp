// The payloads of "Settings", "Progress" and "Profiles" come from the user's
// disk: every reader must take any bytes and leave a usable record.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/data/player_profiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<uint8_t> payload(data, data + size);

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
  return 0;
}
