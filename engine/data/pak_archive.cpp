#include "engine/data/pak_archive.h"

#include <minizip/unzip.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>

#include "engine/data/zip_cipher.h"

namespace {

constexpr size_t kMaxNameLength = 2048;
// Nothing the game ships comes near this; a larger size is a damaged archive.
constexpr uint64_t kMaxEntrySize = 256u << 20;
// Data is read in steps, so that a size claimed by a damaged directory is
// never allocated before the data is really there.
constexpr uint32_t kReadStep = 1u << 20;
// Deflate never compresses better than this.
constexpr uint64_t kMaxDeflateRatio = 1032;

static_assert(sizeof(uLong) <= sizeof(uint64_t), "minizip's position words fit the record");

bool Fail(const std::string& archive, const std::string& entry, const char* what) {
  fprintf(stderr, "olvani: %s: %s: %s\n", archive.c_str(), entry.c_str(), what);
  return false;
}

// Reads the open entry to its end; true when exactly size bytes came.
bool ReadCurrent(unzFile zip, uint64_t size, std::vector<uint8_t>& out) {
  out.clear();
  uint64_t done = 0;
  while (done < size) {
    uint32_t step = static_cast<uint32_t>(std::min<uint64_t>(size - done, kReadStep));
    out.resize(done + step);
    int n = unzReadCurrentFile(zip, out.data() + done, step);
    if (n <= 0) break;
    done += static_cast<uint64_t>(n);
  }
  out.resize(done);
  return done == size;
}

// Inflates a whole raw deflate stream that must give exactly size bytes.
bool Inflate(const uint8_t* in, size_t inSize, uint64_t size, std::vector<uint8_t>& out) {
  if (size > inSize * kMaxDeflateRatio + 64) return false;
  out.assign(size + 1, 0);  // one spare byte shows a stream longer than claimed
  z_stream stream{};
  if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) return false;
  stream.next_in = const_cast<Bytef*>(in);
  stream.avail_in = static_cast<uInt>(inSize);
  stream.next_out = out.data();
  stream.avail_out = static_cast<uInt>(out.size());
  int result = inflate(&stream, Z_FINISH);
  uint64_t produced = stream.total_out;
  inflateEnd(&stream);
  out.resize(produced);
  return result == Z_STREAM_END && produced == size;
}

uint32_t Crc(const std::vector<uint8_t>& data) {
  return static_cast<uint32_t>(crc32(crc32(0L, Z_NULL, 0), data.data(), static_cast<uInt>(data.size())));
}

// Plain entries: minizip inflates and checks the CRC when the entry closes.
bool ReadPlain(unzFile zip, const unz_file_info& info, std::vector<uint8_t>& data) {
  if (unzOpenCurrentFilePassword(zip, nullptr) != UNZ_OK) return false;
  bool whole = ReadCurrent(zip, info.uncompressed_size, data);
  return unzCloseCurrentFile(zip) == UNZ_OK && whole;
}

// Encrypted entries: read raw, decrypt, check the password byte, inflate,
// check the CRC.
bool ReadEncrypted(unzFile zip, const unz_file_info& info, const std::string& password, std::vector<uint8_t>& data,
                   const char*& why) {
  int method = 0, level = 0;
  why = "cannot open entry";
  if (unzOpenCurrentFile2(zip, &method, &level, 1) != UNZ_OK) return false;
  std::vector<uint8_t> raw;
  bool whole = info.compressed_size <= kMaxEntrySize + ZipCipher::kHeaderSize &&
               ReadCurrent(zip, info.compressed_size, raw);
  unzCloseCurrentFile(zip);
  why = "damaged entry";
  if (!whole || raw.size() < ZipCipher::kHeaderSize) return false;
  if (method != 0 && method != Z_DEFLATED) {
    why = "unsupported compression";
    return false;
  }
  ZipCipher cipher(password);
  for (uint8_t& byte : raw) byte = cipher.Decrypt(byte);
  // Writers that stream the entry check against the time instead of the CRC.
  uint8_t check = (info.flag & 8) ? static_cast<uint8_t>(info.dosDate >> 8) : static_cast<uint8_t>(info.crc >> 24);
  why = "wrong password";
  if (raw[ZipCipher::kHeaderSize - 1] != check) return false;
  const uint8_t* payload = raw.data() + ZipCipher::kHeaderSize;
  size_t payloadSize = raw.size() - ZipCipher::kHeaderSize;
  why = "damaged entry or wrong password";
  if (method == 0) {
    if (payloadSize != info.uncompressed_size) return false;
    data.assign(payload, payload + payloadSize);
  } else if (!Inflate(payload, payloadSize, info.uncompressed_size, data)) {
    return false;
  }
  return Crc(data) == static_cast<uint32_t>(info.crc);
}

}  // namespace

void* OpenPakArchive(const std::string& path, std::vector<PakItem>& items) {
  items.clear();
  unzFile zip = unzOpen(path.c_str());
  if (!zip) {
    fprintf(stderr, "olvani: %s: not a readable zip archive, skipped\n", path.c_str());
    return nullptr;
  }
  unz_global_info global{};
  int result = unzGetGlobalInfo(zip, &global);
  if (result == UNZ_OK) result = global.number_entry > 0 ? unzGoToFirstFile(zip) : UNZ_END_OF_LIST_OF_FILE;
  while (result == UNZ_OK) {
    char name[kMaxNameLength + 1];
    unz_file_info info{};
    unz_file_pos position{};
    result = unzGetCurrentFileInfo(zip, &info, name, kMaxNameLength, nullptr, 0, nullptr, 0);
    if (result == UNZ_OK) result = unzGetFilePos(zip, &position);
    if (result != UNZ_OK) break;
    if (info.size_filename >= kMaxNameLength) {
      fprintf(stderr, "olvani: %s: entry name too long, skipped\n", path.c_str());
    } else {
      std::string entryName(name, info.size_filename);
      std::replace(entryName.begin(), entryName.end(), '\\', '/');  // some zip tools write "\"
      bool usable = !entryName.empty() && entryName.back() != '/' && entryName.find('\0') == std::string::npos;
      if (usable) items.push_back({std::move(entryName), {position.pos_in_zip_directory, position.num_of_file}});
    }
    result = unzGoToNextFile(zip);
  }
  if (result != UNZ_END_OF_LIST_OF_FILE) {
    fprintf(stderr, "olvani: %s: damaged zip directory, skipped\n", path.c_str());
    unzClose(zip);
    items.clear();
    return nullptr;
  }
  return zip;
}

void ClosePakArchive(void* archive) {
  if (archive) unzClose(archive);
}

bool ReadPakEntry(void* archive, const std::string& archivePath, const std::string& entryName,
                  const ZipPosition& position, const std::string& password, std::vector<uint8_t>& data) {
  data.clear();
  unzFile zip = archive;
  unz_file_pos where{};
  where.pos_in_zip_directory = static_cast<uLong>(position.directoryOffset);
  where.num_of_file = static_cast<uLong>(position.fileNumber);
  unz_file_info info{};
  if (unzGoToFilePos(zip, &where) != UNZ_OK ||
      unzGetCurrentFileInfo(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
    return Fail(archivePath, entryName, "entry not found in the archive");
  if (info.uncompressed_size > kMaxEntrySize) return Fail(archivePath, entryName, "entry too large");
  const char* why = "damaged entry";
  bool ok = (info.flag & 1) ? ReadEncrypted(zip, info, password, data, why) : ReadPlain(zip, info, data);
  if (!ok) {
    data = {};
    return Fail(archivePath, entryName, why);
  }
  data.resize(data.size() + 2, 0);  // two zero bytes end any UTF-16 text
  return true;
}
