#pragma once
// The table of named numbers, filled from 8-bit value files ("key = number"
// lines: font sizes, costs, interface offsets). Several files go into one
// table; the first definition of a key wins.
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>

class ValueTable {
 public:
  static ValueTable* instance;
  // Makes the one (empty) table when there is none.
  static ValueTable* Create();
  ValueTable();
  ~ValueTable();
  ValueTable(const ValueTable&) = delete;
  ValueTable& operator=(const ValueTable&) = delete;

  // Adds the lines of a value file; false only when the file does not exist
  // (an empty file adds nothing and is true).
  bool Load(const char* fileName);
  // Adds the lines of a text; a value that is no number reads as 0.
  void Parse(const char* data, uint32_t size, const std::string& source = "");
  float GetFloat(std::string_view key, float fallback) const;
  // The value truncated toward zero (clamped to the int range).
  int GetInt(std::string_view key, int fallback) const;
  // A count (a price or a reward in crystals): GetInt, with a negative value
  // or no number as 0, said once on stderr with the file and key.
  int GetCount(std::string_view key, int fallback) const;
  size_t GetCount() const { return values.size(); }

 private:
  std::map<std::string, float, std::less<>> values;
  std::map<std::string, std::string, std::less<>> sources;  // the file of each key
  mutable std::set<std::string, std::less<>> said;         // keys whose count was held
};
