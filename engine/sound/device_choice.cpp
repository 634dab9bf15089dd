/*
 * Picks from a list of NUL-terminated names, ended by an empty one, the first name containing
 * "Software"; otherwise it chooses an empty name.
 */
#include "engine/sound/device_choice.h"

#include <cstring>

bool PickDeviceName(bool hasEnumeration, const char* list, std::string& name) {
  if (!hasEnumeration || !list) return false;
  for (const char* entry = list; *entry; entry += strlen(entry) + 1) {
    if (strstr(entry, "Software")) {
      name = entry;
      return true;
    }
  }
  name.clear();
  return true;
}
