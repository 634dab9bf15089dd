/*
 * Builds a zip archive with libzip's writer: each entry is added from its own bytes, then given
 * deflate or store and, when asked, traditional PKWARE encryption under the one password.
 */
#include "support/pak_builder.h"

#include <zip.h>

bool WritePak(const std::string& path, const std::vector<PakEntry>& entries, const std::string& password) {
  int error = 0;
  zip_t* zip = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  if (!zip) return false;
  bool ok = true;
  for (const PakEntry& entry : entries) {
    // The bytes stay where they are until the archive is written at zip_close.
    zip_source_t* source = zip_source_buffer(zip, entry.bytes.data(), entry.bytes.size(), 0);
    const zip_int64_t index = source ? zip_file_add(zip, entry.name.c_str(), source, ZIP_FL_ENC_RAW) : -1;
    if (index < 0) {
      // libzip takes the source only when zip_file_add succeeds, so on failure it is freed here.
      if (source) zip_source_free(source);
      ok = false;
      continue;
    }
    const auto at = static_cast<zip_uint64_t>(index);
    ok = ok && zip_set_file_compression(zip, at, entry.deflated ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 0) == 0;
    if (entry.encrypted) ok = ok && zip_file_set_encryption(zip, at, ZIP_EM_TRAD_PKWARE, password.c_str()) == 0;
  }
  // One failed entry discards the whole archive, so zip_close writes a file only when every entry
  // went in.
  if (!ok) {
    zip_discard(zip);
    return false;
  }
  return zip_close(zip) == 0;
}
