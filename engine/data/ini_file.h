#pragma once
// 8-bit ini texts: screen and dialog layouts, button positions, level files.
// The line rules are those of the text tables (key_value_list.h) with section
// headers added: a line "[name]" starts a section (blanks inside the brackets
// are part of the name). Keys are case-sensitive and the first definition of a
// key in a section wins. Keys before the first header belong to an unnamed
// first section; a text that starts with a header names section 0.
// A short-lived local object of one thread.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

struct IniSection {
  std::string name;
  std::map<std::string, std::string, std::less<>> values;
};

class IniFile {
 public:
  // Reads the file through the Vfs; a missing file gives no sections.
  explicit IniFile(const char* fileName);
  // Parses a buffer the caller owns; null data gives no sections.
  IniFile(const char* data, uint32_t size);

  // Replaces the sections by those of the text.
  void Parse(const char* data, uint32_t size);
  int GetSectionCount() const { return static_cast<int>(sections.size()); }
  // Any index is taken; outside the sections every getter gives its default.
  void SetSection(int index) { current = index; }
  // Makes the first section of that name current; false (current unchanged)
  // when there is none.
  bool SelectSection(std::string_view name);
  const std::string& GetSectionName() const;
  bool HasKey(std::string_view key) const;
  // The value, or EmptyString. The reference lives as long as this object.
  const std::string& GetString(std::string_view key) const;
  // Missing or empty values give the default; other text is read like atoi
  // (leading digits; no number gives 0).
  int GetInt(std::string_view key, int fallback) const;
  // An ARGB colour in bare hexadecimal digits (ParseHex).
  uint32_t GetHex(std::string_view key, uint32_t fallback) const;
  float GetFloat(std::string_view key, float fallback) const;
  // Lists are written "(a, b, c)": items split at " =(,)\n\r\t", empty ones dropped.
  int GetListCount(std::string_view key) const;
  // Write at most capacity items to out; return the number written.
  int GetIntList(std::string_view key, int* out, int capacity) const;
  int GetFloatList(std::string_view key, float* out, int capacity) const;

  std::vector<IniSection> sections;
  int current = 0;

 private:
  const std::string* Find(std::string_view key) const;
  std::vector<std::string> ListItems(std::string_view key) const;
};

// Hexadecimal digits from the first character to the first other one; the
// low 32 bits are kept. An empty text or a leading non-digit ("0x10") gives 0.
uint32_t ParseHex(std::string_view text);
