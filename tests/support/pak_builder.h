#pragma once
// Writes zip archives for tests with libzip's writer: stored or deflated
// entries, each plain or with traditional zip encryption.
#include <string>
#include <vector>

struct PakEntry {
  std::string name;
  std::string bytes;
  bool encrypted = true;
  bool deflated = true;
};

// True when the archive was written whole.
bool WritePak(const std::string& path, const std::vector<PakEntry>& entries, const std::string& password);
