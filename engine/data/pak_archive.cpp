/*
 * Reads zip archives through libzip. OpenPakArchive opens one read-only and lists its file entries
 * with their indexes. ReadPakEntry reads one entry by its index into a byte vector, and
 * ClosePakArchive releases the handle. The handle travels as a void* holding a zip_t, so reads
 * must come after the open and before the close of that same handle. Failures are written to
 * stderr and returned as false or null.
 */
#include "engine/data/pak_archive.h"

#include <zip.h>

#include <algorithm>
#include <cstdio>

namespace {

constexpr size_t kMaxNameLength = 2048;
// Nothing the game ships comes near this; a larger size is a damaged archive.
constexpr uint64_t kMaxEntrySize = 256u << 20;
// Data is read in steps, so that a size claimed by a damaged directory is
// never allocated before the data is really there.
constexpr uint64_t kReadStep = 1u << 20;

// Returns false so that callers can return the call directly.
bool Fail(const std::string& archive, const std::string& entry, const char* what) {
  fprintf(stderr, "olvani: %s: %s: %s\n", archive.c_str(), entry.c_str(), what);
  return false;
}

// Codes with no message of their own are reported as a damaged entry.
const char* WhyNotOpened(int code) {
  switch (code) {
    case ZIP_ER_WRONGPASSWD: return "wrong password";
    case ZIP_ER_NOPASSWD: return "encrypted, and no password is set";
    case ZIP_ER_COMPNOTSUPP: return "unsupported compression";
    case ZIP_ER_ENCRNOTSUPP: return "unsupported encryption";
    default: return "damaged entry";
  }
}

// Reads the open entry to its end: exactly size bytes, then the end of the
// data, where the CRC is checked.
bool ReadWhole(zip_file_t* file, uint64_t size, std::vector<uint8_t>& out) {
  out.clear();
  uint64_t done = 0;
  while (done < size) {
    // Steps of at most 1 MiB let the buffer grow only as data arrives. A damaged 200 MiB size over
    // a short entry stops at the first failed read.
    const uint64_t step = std::min(size - done, kReadStep);
    out.resize(done + step);
    const zip_int64_t n = zip_fread(file, out.data() + done, step);
    // An error or an early end stops the loop; done then stays below size, and the read fails.
    if (n <= 0) break;
    done += static_cast<uint64_t>(n);
  }
  out.resize(done);
  uint8_t beyond = 0;
  // The one-byte read past the end must return 0. Extra data or a CRC error makes it return
  // something else, and the read fails.
  return done == size && zip_fread(file, &beyond, 1) == 0;
}

}  // namespace

void* OpenPakArchive(const std::string& path, std::vector<PakItem>& items) {
  items.clear();
  int error = 0;
  // ZIP_RDONLY opens the archive without allowing changes; ClosePakArchive uses zip_discard, which
  // writes nothing back.
  zip_t* zip = zip_open(path.c_str(), ZIP_RDONLY, &error);
  if (!zip) {
    const bool noZip = error == ZIP_ER_NOZIP || error == ZIP_ER_OPEN || error == ZIP_ER_READ;
    fprintf(stderr, "olvani: %s: %s, skipped\n", path.c_str(),
            noZip ? "not a readable zip archive" : "damaged zip directory");
    return nullptr;
  }
  const zip_int64_t count = zip_get_num_entries(zip, 0);
  // zip_get_num_entries returns -1 on error, so neither the reserve nor the loop runs.
  if (count > 0) items.reserve(static_cast<size_t>(count));
  for (zip_int64_t index = 0; index < count; ++index) {
    // ZIP_FL_ENC_RAW returns the name's stored bytes without converting their encoding.
    const char* raw = zip_get_name(zip, static_cast<zip_uint64_t>(index), ZIP_FL_ENC_RAW);
    if (!raw) continue;
    std::string name = raw;
    if (name.size() >= kMaxNameLength) {
      fprintf(stderr, "olvani: %s: entry name too long, skipped\n", path.c_str());
      continue;
    }
    std::replace(name.begin(), name.end(), '\\', '/');  // some zip tools write "\"
    // A name ending in "/" is a folder; after the replacement, one ending in "\" counts as a
    // folder too.
    if (name.empty() || name.back() == '/') continue;   // folders
    // The libzip index is stored, so items may skip indexes.
    items.push_back({std::move(name), {static_cast<uint64_t>(index)}});
  }
  return zip;
}

void ClosePakArchive(void* archive) {
  // A null handle, as from a failed open, is ignored.
  if (archive) zip_discard(static_cast<zip_t*>(archive));
}

bool ReadPakEntry(void* archive, const std::string& archivePath, const std::string& entryName,
                  const ZipPosition& position, const std::string& password, std::vector<uint8_t>& data) {
  data.clear();
  zip_t* zip = static_cast<zip_t*>(archive);
  zip_stat_t info;
  zip_stat_init(&info);
  // The size must be known, because ReadWhole checks the data against it.
  if (zip_stat_index(zip, position.index, 0, &info) != 0 || !(info.valid & ZIP_STAT_SIZE))
    return Fail(archivePath, entryName, "entry not found in the archive");
  // The limit is checked before anything is allocated.
  if (info.size > kMaxEntrySize) return Fail(archivePath, entryName, "entry too large");
  const bool encrypted = (info.valid & ZIP_STAT_ENCRYPTION_METHOD) && info.encryption_method != ZIP_EM_NONE;
  // Only traditional PKWARE encryption is accepted; other methods are rejected before the entry is
  // opened.
  if (encrypted && info.encryption_method != ZIP_EM_TRAD_PKWARE)
    return Fail(archivePath, entryName, "unsupported encryption");
  zip_file_t* file = zip_fopen_index_encrypted(zip, position.index, 0, encrypted ? password.c_str() : nullptr);
  if (!file) return Fail(archivePath, entryName, WhyNotOpened(zip_error_code_zip(zip_get_error(zip))));
  const bool whole = ReadWhole(file, info.size, data);
  zip_fclose(file);
  if (!whole) {
    // Assigning an empty vector drops the partial data.
    data = {};
    return Fail(archivePath, entryName, encrypted ? "damaged entry or wrong password" : "damaged entry");
  }
  // data.size() ends up two above the entry's size: a 10-byte entry gives 12 bytes.
  data.resize(data.size() + 2, 0);  // two zero bytes end any UTF-16 text
  return true;
}
