#include "support/pak_builder.h"

#include <minizip/zip.h>
#include <zlib.h>

#include "engine/data/zip_cipher.h"

namespace {

std::string RawDeflate(const std::string& bytes) {
  z_stream stream{};
  deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
  std::string out(deflateBound(&stream, bytes.size()), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  stream.avail_in = static_cast<uInt>(bytes.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  deflate(&stream, Z_FINISH);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return out;
}

// Debian's minizip writes no real encryption, so entries are written raw:
// compressed and encrypted here.
std::string Encrypt(const std::string& payload, const std::string& password, uint32_t crc) {
  std::string header = "olvani-test";
  header += static_cast<char>(crc >> 24);  // the password check byte
  ZipCipher cipher(password);
  std::string out = header + payload;
  for (char& c : out) c = static_cast<char>(cipher.Encrypt(static_cast<uint8_t>(c)));
  return out;
}

}  // namespace

bool WritePak(const std::string& path, const std::vector<PakEntry>& entries, const std::string& password) {
  zipFile zip = zipOpen(path.c_str(), APPEND_STATUS_CREATE);
  if (!zip) return false;
  bool ok = true;
  for (const PakEntry& entry : entries) {
    const auto* bytes = reinterpret_cast<const Bytef*>(entry.bytes.data());
    uint32_t crc = static_cast<uint32_t>(crc32(crc32(0L, Z_NULL, 0), bytes, static_cast<uInt>(entry.bytes.size())));
    std::string raw = entry.deflated ? RawDeflate(entry.bytes) : entry.bytes;
    if (entry.encrypted) raw = Encrypt(raw, password, crc);
    zip_fileinfo info{};
    ok = ok && zipOpenNewFileInZip4(zip, entry.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                    entry.deflated ? Z_DEFLATED : 0, Z_DEFAULT_COMPRESSION, 1, -MAX_WBITS,
                                    DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0, 0,
                                    entry.encrypted ? 1 : 0) == ZIP_OK;
    ok = ok && (raw.empty() || zipWriteInFileInZip(zip, raw.data(), static_cast<unsigned>(raw.size())) == ZIP_OK);
    ok = ok && zipCloseFileInZipRaw(zip, entry.bytes.size(), crc) == ZIP_OK;
  }
  return zipClose(zip, nullptr) == ZIP_OK && ok;
}
