/*
 * Parses 8-bit ini text into a vector of sections, each a map from key to value, and answers typed
 * look-ups in one current section. Parse is the only method that fills sections; the constructors
 * call it, and it resets current to 0. Every getter goes through Find, which checks current
 * against the section count. An index outside the sections, set by SetSection or left by an empty
 * parse, therefore yields defaults. Lists are split again from the stored value on each call.
 */
#include "engine/data/ini_file.h"

#include <algorithm>

#include "engine/data/empty_strings.h"
#include "engine/data/key_value_list.h"
#include "engine/data/numbers.h"
#include "engine/data/text_utils.h"
#include "engine/data/vfs.h"
#include "engine/platform/utf.h"

namespace {

// Only an initial capacity; texts with more sections still grow the vector.
constexpr size_t kReservedSections = 256;
constexpr char kListDelimiters[] = " =(,)\n\r\t";

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

// Each digit shifts the value left by 4 bits, so digits beyond the eighth push out the high ones.
// "ff8000" gives 0xFF8000, and "1G" gives 1.
uint32_t ParseHex(std::string_view text) {
  uint32_t value = 0;
  for (char c : text) {
    int digit = HexDigit(c);
    if (digit < 0) break;
    value = (value << 4) | static_cast<uint32_t>(digit);
  }
  return value;
}

IniFile::IniFile(const char* fileName) {
  ReadVfsFile(fileName, [this](const uint8_t* data, uint32_t size) { Parse(reinterpret_cast<const char*>(data), size); });
}

IniFile::IniFile(const char* data, uint32_t size) { Parse(data, size); }

void IniFile::Parse(const char* data, uint32_t size) {
  // Clearing and resetting current keeps nothing from an earlier parse.
  sections.clear();
  current = 0;
  if (!data) return;
  sections.reserve(kReservedSections);
  // Section 0 exists before any line is read, so keys before the first header have a place.
  sections.emplace_back();
  bool anyLine = false;  // the first header names section 0 only when nothing came before it
  std::string key, value;
  ForEachDataLine(WithoutUtf8Mark(std::string_view(data, size)), [&](std::string& line) {
    // front() and back() have characters to read, because ForEachDataLine only passes lines longer
    // than two characters; "[]" never arrives.
    if (line.front() == '[' && line.back() == ']') {
      // "[main]\nx=1" gives one section named main, while "x=1\n[main]" gives "" and main. Any
      // earlier line counts, even one that is not a key line.
      if (anyLine) sections.emplace_back();
      sections.back().name = line.substr(1, line.size() - 2);
    } else if (SplitKeyValue(line, key, value)) {
      sections.back().values.emplace(key, value);
    }
    anyLine = true;
  });
}

bool IniFile::SelectSection(std::string_view name) {
  auto found = std::find_if(sections.begin(), sections.end(), [&](const IniSection& s) { return s.name == name; });
  if (found == sections.end()) return false;
  current = static_cast<int>(found - sections.begin());
  return true;
}

const std::string& IniFile::GetSectionName() const {
  // A negative or too-large current gives EmptyString instead of indexing.
  if (current < 0 || current >= GetSectionCount()) return EmptyString;
  return sections[static_cast<size_t>(current)].name;
}

const std::string* IniFile::Find(std::string_view key) const {
  if (current < 0 || current >= GetSectionCount()) return nullptr;
  const auto& values = sections[static_cast<size_t>(current)].values;
  // The std::less<> comparator lets the map be searched with the string_view as it is.
  auto found = values.find(key);
  return found == values.end() ? nullptr : &found->second;
}

bool IniFile::HasKey(std::string_view key) const { return Find(key) != nullptr; }

const std::string& IniFile::GetString(std::string_view key) const {
  const std::string* value = Find(key);
  return value ? *value : EmptyString;
}

int IniFile::GetInt(std::string_view key, int fallback) const {
  const std::string* value = Find(key);
  // Only a missing or empty value gives the fallback; "abc" gives ParseInt's 0.
  return value && !value->empty() ? ParseInt(*value) : fallback;
}

uint32_t IniFile::GetHex(std::string_view key, uint32_t fallback) const {
  const std::string* value = Find(key);
  return value && !value->empty() ? ParseHex(*value) : fallback;
}

float IniFile::GetFloat(std::string_view key, float fallback) const {
  const std::string* value = Find(key);
  return value && !value->empty() ? ParseFloat(*value) : fallback;
}

std::vector<std::string> IniFile::ListItems(std::string_view key) const {
  std::vector<std::string> items;
  // A missing key gives an empty list; "(1, 2, 3)" gives "1", "2" and "3".
  if (const std::string* value = Find(key)) SplitString(*value, items, kListDelimiters);
  return items;
}

int IniFile::GetListCount(std::string_view key) const { return static_cast<int>(ListItems(key).size()); }

int IniFile::GetIntList(std::string_view key, int* out, int capacity) const {
  std::vector<std::string> items = ListItems(key);
  // A null out gives 0. A negative capacity makes count negative, so the loop does not run and the
  // max returns 0.
  int count = out ? std::min(capacity, static_cast<int>(items.size())) : 0;
  for (int i = 0; i < count; ++i) out[i] = ParseInt(items[static_cast<size_t>(i)]);
  return std::max(count, 0);
}

int IniFile::GetFloatList(std::string_view key, float* out, int capacity) const {
  std::vector<std::string> items = ListItems(key);
  int count = out ? std::min(capacity, static_cast<int>(items.size())) : 0;
  for (int i = 0; i < count; ++i) out[i] = ParseFloat(items[static_cast<size_t>(i)]);
  return std::max(count, 0);
}
