#pragma once
// The ".pak" archives: zip files read through minizip. Plain entries go
// through minizip's own inflate and CRC check; encrypted entries are read raw
// and decrypted, inflated and checked here. Every failure writes one line to
// stderr naming the archive (and the entry) and gives no data.
#include <cstdint>
#include <string>
#include <vector>

// Where an archive keeps an entry: minizip's file-position record, kept whole
// (two 64-bit words on this system).
struct ZipPosition {
  uint64_t directoryOffset = 0;
  uint64_t fileNumber = 0;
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
