/*
 * Holds the player-facing texts in one map, registered in instance by the constructor. Load and
 * Parse decode UTF-16 and pass the text to AddText, which splits it into lines and then into keys
 * and values. Lookups return references into the map or the shared empty string.
 */
#include "engine/data/string_table.h"

#include "engine/data/empty_strings.h"
#include "engine/data/key_value_list.h"
#include "engine/data/vfs.h"

StringTable* StringTable::instance = nullptr;

namespace {

IconMarkupReplacer iconMarkupReplacer = nullptr;

}  // namespace

void SetIconMarkupReplacer(IconMarkupReplacer replacer) { iconMarkupReplacer = replacer; }

StringTable* StringTable::Create() {
  if (!instance) new StringTable;
  return instance;
}

StringTable::StringTable() { instance = this; }

StringTable::~StringTable() {
  texts.clear();
  // Clears instance only when it names this table.
  if (instance == this) instance = nullptr;
}

bool StringTable::Load(const char* fileName) {
  WString text;
  // False only when ReadVfsFile fails; the decoding happens in the callback.
  if (!ReadVfsFile(fileName, [&](const uint8_t* data, uint32_t size) { text = DecodeUtf16(data, size); }))
    return false;
  AddText(text);
  return true;
}

void StringTable::Parse(const uint8_t* data, uint32_t byteCount) { AddText(DecodeUtf16(data, byteCount)); }

void StringTable::AddText(WStringView text) {
  WString key, value;
  ForEachDataLine(text, [&](WString& line) {
    // A key already present is skipped before any replacement, so the first definition stays.
    if (!SplitKeyValue(line, key, value) || texts.find(key) != texts.end()) return;
    // Applied once, when the text is added; texts added before a replacer is installed keep their
    // markups.
    if (iconMarkupReplacer) iconMarkupReplacer(value);
    texts.emplace(key, value);
  });
}

const WString& StringTable::GetString(WStringView key) const {
  auto found = texts.find(key);
  return found == texts.end() ? EmptyWString : found->second;
}

const WString& GameText(WStringView key) {
  return StringTable::instance ? StringTable::instance->GetString(key) : EmptyWString;
}

const char16_t* StringTable::GetText(WStringView key) const { return GetString(key).c_str(); }
