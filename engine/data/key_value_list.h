#pragma once
// The line rules that string files, value files, ini files and the credits
// list share, and the credits list itself.
//
// A text is split into lines at line feeds; each line is cut at its first ";"
// (the rest is a comment) and trimmed of blanks, tabs, line feeds and
// carriage returns; a line of two characters or fewer is skipped. A key line
// is split at its first "=" into a trimmed key and a trimmed value, which may
// hold further "=". There are no quotes, escapes or continuation lines.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/wstring.h"

// Calls visit with every line that survives the rules, in file order.
void ForEachDataLine(std::string_view text, const std::function<void(std::string& line)>& visit);
void ForEachDataLine(WStringView text, const std::function<void(WString& line)>& visit);
// Splits a line at its first "="; false when it has none.
bool SplitKeyValue(const std::string& line, std::string& key, std::string& value);
bool SplitKeyValue(const WString& line, WString& key, WString& value);
// UTF-16 little-endian bytes as code units (an odd last byte is dropped),
// without a leading byte-order mark; a text that begins with the UTF-8 mark
// was saved as UTF-8 and is read as such.
WString DecodeUtf16(const uint8_t* data, uint32_t byteCount);

// An ordered list of the key/value lines of one UTF-16 file, repeats kept
// (the credits). A short-lived local object.
class KeyValueList {
 public:
  KeyValueList() = default;
  // A missing file gives an empty list.
  explicit KeyValueList(const char* fileName);
  // Replaces the list by the lines of the text.
  void Parse(const uint8_t* data, uint32_t byteCount);
  int GetCount() const { return static_cast<int>(keys.size()); }
  // The value at index, or EmptyWString outside the list.
  const WString& GetValue(int index) const;

  std::vector<WString> keys;
  std::vector<WString> values;
};
