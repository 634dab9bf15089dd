#include "engine/data/save_blob.h"

#include <zlib.h>

#include <algorithm>

extern "C" {
#include <b64/cdecode.h>
#include <b64/cencode.h>
}

#include "engine/platform/endian.h"

namespace {

// The output grows from this size as the stream really produces bytes, so a
// trailer that claims the cap costs nothing until the data is there.
constexpr size_t kFirstInflateStep = 4096;

// Inflates a whole zlib stream that must end within limit bytes.
bool InflateWithin(const uint8_t* in, size_t inSize, uint32_t limit, std::vector<uint8_t>& out) {
  z_stream stream{};
  if (inflateInit(&stream) != Z_OK) return false;
  stream.next_in = const_cast<Bytef*>(in);
  stream.avail_in = static_cast<uInt>(inSize);
  const size_t room = static_cast<size_t>(limit) + 1;  // one byte more shows a longer stream
  int result = Z_OK;
  while (result == Z_OK) {
    if (stream.total_out == out.size()) {
      if (out.size() == room) break;
      out.resize(std::min(room, std::max(kFirstInflateStep, out.size() * 2)));
    }
    stream.next_out = out.data() + stream.total_out;
    stream.avail_out = static_cast<uInt>(out.size() - stream.total_out);
    result = inflate(&stream, Z_NO_FLUSH);  // Z_BUF_ERROR: the stream ends before its end
  }
  const size_t produced = stream.total_out;
  inflateEnd(&stream);
  out.resize(produced);
  return result == Z_STREAM_END && produced <= limit;
}

}  // namespace

bool PackSaveData(const void* data, uint32_t size, bool base64, std::vector<uint8_t>& blob) {
  blob.clear();
  if ((!data && size > 0) || size > kMaxSavePayload) return false;
  uLongf streamSize = compressBound(size);
  std::vector<uint8_t> packed(streamSize + 4);
  static const uint8_t kNothing = 0;
  const Bytef* source = data ? static_cast<const Bytef*>(data) : &kNothing;
  if (compress(packed.data(), &streamSize, source, size) != Z_OK) return false;
  packed.resize(streamSize + 4);
  WriteLE32(packed.data() + streamSize, size);
  if (!base64) {
    blob = std::move(packed);
    return true;
  }
  std::string text = Base64Encode(packed.data(), packed.size());
  blob.assign(text.begin(), text.end());
  return true;
}

bool UnpackSaveData(const std::vector<uint8_t>& blob, bool base64, std::vector<uint8_t>& payload) {
  payload.clear();
  std::vector<uint8_t> decoded;
  if (base64) decoded = Base64Decode(reinterpret_cast<const char*>(blob.data()), blob.size());
  const std::vector<uint8_t>& bytes = base64 ? decoded : blob;
  if (bytes.size() < 4) return false;
  size_t streamSize = bytes.size() - 4;
  uint32_t length = ReadLE32(bytes.data() + streamSize);
  if (length > kMaxSavePayload) return false;
  std::vector<uint8_t> out;
  if (!InflateWithin(bytes.data(), streamSize, length, out)) return false;
  payload = std::move(out);
  return true;
}

std::string Base64Encode(const uint8_t* data, size_t size) {
  std::string text;
  base64_encodestate state;
  base64_init_encodestate(&state);
  // The block coder counts in ints: feed it pieces well below that.
  constexpr size_t kPiece = 1u << 20;
  std::string piece(2 * kPiece + 16, '\0');
  for (size_t at = 0; at < size; at += kPiece) {
    int length = static_cast<int>(std::min(kPiece, size - at));
    int n = base64_encode_block(reinterpret_cast<const char*>(data + at), length, piece.data(), &state);
    text.append(piece.data(), static_cast<size_t>(n));
  }
  int n = base64_encode_blockend(piece.data(), &state);
  text.append(piece.data(), static_cast<size_t>(n));
  return text;
}

std::vector<uint8_t> Base64Decode(const char* text, size_t size) {
  std::vector<uint8_t> bytes;
  if (!text) return bytes;
  base64_decodestate state;
  base64_init_decodestate(&state);
  constexpr size_t kPiece = 1u << 20;
  std::vector<char> piece(std::min(kPiece, size));  // the output is never longer than the text
  for (size_t at = 0; at < size; at += kPiece) {
    int length = static_cast<int>(std::min(kPiece, size - at));
    int n = base64_decode_block(text + at, length, piece.data(), &state);
    bytes.insert(bytes.end(), piece.begin(), piece.begin() + n);
  }
  return bytes;
}
