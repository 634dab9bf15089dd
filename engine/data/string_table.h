#pragma once
// The one table of texts shown to the player, filled from UTF-16LE string
// files ("key = text" lines, a byte-order mark optional). Several files go
// into one table; the first definition of a key wins, so a text once stored
// never changes and its pointer stays valid until shut-down.
#include <cstdint>
#include <map>

#include "engine/platform/wstring.h"

// Turns the icon markups of a text ("%WOOD%") into icon characters. Rich text
// installs it; until then texts keep their markups.
using IconMarkupReplacer = void (*)(WString& text);
void SetIconMarkupReplacer(IconMarkupReplacer replacer);

class StringTable;

// The one table's text under the key; the empty text without the table or
// the key (tools, tests and fuzzing run without a table).
const WString& GameText(WStringView key);

class StringTable {
 public:
  static StringTable* instance;
  // Makes the one (empty) table when there is none.
  static StringTable* Create();
  StringTable();
  ~StringTable();
  StringTable(const StringTable&) = delete;
  StringTable& operator=(const StringTable&) = delete;

  // Adds the lines of a string file; false only when the file does not exist
  // (an empty file adds nothing and is true).
  bool Load(const char* fileName);
  // Adds the lines of UTF-16LE bytes.
  void Parse(const uint8_t* data, uint32_t byteCount);
  // The text, or EmptyWString when the key is missing.
  const WString& GetString(WStringView key) const;
  // The text as a terminated string ("" when the key is missing).
  const char16_t* GetText(WStringView key) const;
  size_t GetCount() const { return texts.size(); }

 private:
  void AddText(WStringView text);

  std::map<WString, WString, std::less<>> texts;
};
