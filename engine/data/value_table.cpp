/*
 * Fills one map from key to float, line by line, and a second map with the file each key came
 * from. The getters read the float map and turn its value into an int or a count, reporting a bad
 * count once per key.
 */
#include "engine/data/value_table.h"

#include <climits>
#include <cmath>
#include <cstdio>

#include "engine/data/key_value_list.h"
#include "engine/data/numbers.h"
#include "engine/data/vfs.h"
#include "engine/platform/utf.h"

ValueTable* ValueTable::instance = nullptr;

ValueTable* ValueTable::Create() {
  // The constructor stores itself in instance, so the new object is kept there.
  if (!instance) new ValueTable;
  return instance;
}

ValueTable::ValueTable() { instance = this; }

ValueTable::~ValueTable() {
  if (instance == this) instance = nullptr;
}

bool ValueTable::Load(const char* fileName) {
  return ReadVfsFile(fileName, [this, fileName](const uint8_t* data, uint32_t size) {
    Parse(reinterpret_cast<const char*>(data), size, fileName);
  });
}

void ValueTable::Parse(const char* data, uint32_t size, const std::string& source) {
  if (!data) return;
  std::string key, value;
  ForEachDataLine(WithoutUtf8Mark(std::string_view(data, size)), [&](std::string& line) {
    // emplace refuses a key already present, so the first value and its file stay and a later file
    // cannot override them.
    if (SplitKeyValue(line, key, value) && values.emplace(key, ParseFloat(value)).second) sources.emplace(key, source);
  });
}

float ValueTable::GetFloat(std::string_view key, float fallback) const {
  auto found = values.find(key);
  return found == values.end() ? fallback : found->second;
}

int ValueTable::GetInt(std::string_view key, int fallback) const {
  auto found = values.find(key);
  if (found == values.end()) return fallback;
  float value = found->second;
  // NaN gives 0, not the fallback. Values at or beyond plus or minus 2^31 clamp, and the rest
  // truncate, so 3.9 gives 3 and -3.9 gives -3.
  if (std::isnan(value)) return 0;
  if (value >= 2147483648.0f) return INT_MAX;
  if (value <= -2147483648.0f) return INT_MIN;
  return static_cast<int>(value);
}

int ValueTable::GetCount(std::string_view key, int fallback) const {
  const int count = GetInt(key, fallback);
  const float value = GetFloat(key, 0);
  if (count >= 0 && !std::isnan(value)) return count;
  // said records each key already reported, so "cost = -5" is printed once however often it is
  // read. %.*s is used because a string_view need not end in a null.
  if (said.insert(std::string(key)).second) {
    auto source = sources.find(key);
    fprintf(stderr, "olvani: %s: %.*s = %g is no count; 0 is used\n",
            source == sources.end() || source->second.empty() ? "values" : source->second.c_str(),
            static_cast<int>(key.size()), key.data(), value);
  }
  return 0;
}
