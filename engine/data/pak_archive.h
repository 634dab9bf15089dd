#pragma once
// The ".pak" archives: zip files, zip64 ones too, read through libzip, which
// inflates, decrypts the traditional zip encryption and checks each entry's
// CRC. Every failure writes one line to stderr naming the archive (and the
// entry) and gives no data.
#include <cstdint>
#include <string>
#include <vector>

// Where an archive keeps an entry: its index in the zip directory.
struct ZipPosition {
  uint64_t index = 0;
  bool operator==(const ZipPosition&) const = default;
};

struct PakItem {
  std::string name;  // "\" between folders already turned into "/"
  ZipPosition position;
};

// Opens an archive and lists its file entries (folders and unusable names are
// left out). Null when the file is no readable zip or its directory is damaged.
void* OpenPakArchive(const std::string& path, std::vector<PakItem>& items);
void ClosePakArchive(void* archive);
// Reads one entry whole into data, followed by two zero bytes (data.size() is
// the entry's size + 2). False when it cannot be read, is larger than 256 MiB,
// is damaged or needs another password.
bool ReadPakEntry(void* archive, const std::string& archivePath, const std::string& entryName,
                  const ZipPosition& position, const std::string& password, std::vector<uint8_t>& data);
