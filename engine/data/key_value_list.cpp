/*
 * Implements the shared line rules once as templates for 8-bit and 16-bit text, and builds the
 * credits list on them. ForEachLine cuts the text at line feeds, strips comments, trims, and
 * passes each line longer than two characters to the visitor. Split divides a line at its first
 * "=". KeyValueList::Parse decodes the bytes with DecodeUtf16, walks the lines, and pushes each
 * key and value together, so keys and values always have the same length.
 */
#include "engine/data/key_value_list.h"

#include "engine/data/empty_strings.h"
#include "engine/data/text_utils.h"
#include "engine/data/vfs.h"
#include "engine/platform/endian.h"
#include "engine/platform/utf.h"

namespace {

void TrimLine(std::string& line) { Trim(line); }
void TrimLine(WString& line) { TrimW(line); }

template <class Ch>
void ForEachLine(std::basic_string_view<Ch> text, const std::function<void(std::basic_string<Ch>&)>& visit) {
  // One buffer serves every line. The visitor may change it, and the next line overwrites it.
  std::basic_string<Ch> line;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find(Ch('\n'), start);
    if (end == std::basic_string_view<Ch>::npos) end = text.size();
    std::basic_string_view<Ch> piece = text.substr(start, end - start);
    // Moves past the line feed. A text that ends in "\n" gives no extra empty line, because start
    // then reaches the size.
    start = end + 1;
    // When there is no ";", find returns npos and the whole piece is kept.
    piece = piece.substr(0, piece.find(Ch(';')));
    line.assign(piece);
    TrimLine(line);
    // The length is counted after trimming: "ab" and "a=" are skipped, while "a=1" is kept.
    if (line.size() > 2) visit(line);
  }
}

template <class Ch>
bool Split(const std::basic_string<Ch>& line, std::basic_string<Ch>& key, std::basic_string<Ch>& value) {
  size_t equals = line.find(Ch('='));
  if (equals == std::basic_string<Ch>::npos) return false;
  key.assign(line, 0, equals);
  value.assign(line, equals + 1);
  TrimLine(key);
  TrimLine(value);
  return true;
}

}  // namespace

void ForEachDataLine(std::string_view text, const std::function<void(std::string& line)>& visit) {
  ForEachLine(text, visit);
}

void ForEachDataLine(WStringView text, const std::function<void(WString& line)>& visit) {
  ForEachLine(text, visit);
}

bool SplitKeyValue(const std::string& line, std::string& key, std::string& value) { return Split(line, key, value); }

bool SplitKeyValue(const WString& line, WString& key, WString& value) { return Split(line, key, value); }

WString DecodeUtf16(const uint8_t* data, uint32_t byteCount) {
  WString text;
  if (!data) return text;
  const std::string_view bytes(reinterpret_cast<const char*>(data), byteCount);
  if (HasUtf8Mark(bytes)) return Utf8ToUtf16(WithoutUtf8Mark(bytes));
  // Halving drops an odd last byte: 7 bytes give 3 units.
  uint32_t units = byteCount / 2;
  // The units check keeps ReadLE16 from reading a buffer of fewer than two bytes.
  uint32_t first = units > 0 && ReadLE16(data) == 0xFEFF ? 1 : 0;
  // first is at most units, so the size never wraps.
  text.resize(units - first);
  for (uint32_t i = first; i < units; ++i) text[i - first] = static_cast<char16_t>(ReadLE16(data + 2 * i));
  return text;
}

KeyValueList::KeyValueList(const char* fileName) {
  ReadVfsFile(fileName, [this](const uint8_t* data, uint32_t size) { Parse(data, size); });
}

void KeyValueList::Parse(const uint8_t* data, uint32_t byteCount) {
  keys.clear();
  values.clear();
  WString key, value;
  ForEachDataLine(DecodeUtf16(data, byteCount), [&](WString& line) {
    if (!SplitKeyValue(line, key, value)) return;
    keys.push_back(key);
    values.push_back(value);
  });
}

const WString& KeyValueList::GetValue(int index) const {
  if (index < 0 || index >= GetCount()) return EmptyWString;
  return values[static_cast<size_t>(index)];
}
