#include "engine/data/value_table.h"

#include <climits>
#include <cmath>

#include "engine/data/key_value_list.h"
#include "engine/data/numbers.h"
#include "engine/data/vfs.h"
#include "engine/platform/utf.h"

ValueTable* ValueTable::instance = nullptr;

ValueTable* ValueTable::Create() {
  if (!instance) new ValueTable;
  return instance;
}

ValueTable::ValueTable() { instance = this; }

ValueTable::~ValueTable() {
  if (instance == this) instance = nullptr;
}

bool ValueTable::Load(const char* fileName) {
  return ReadVfsFile(fileName,
                     [this](const uint8_t* data, uint32_t size) { Parse(reinterpret_cast<const char*>(data), size); });
}

void ValueTable::Parse(const char* data, uint32_t size) {
  if (!data) return;
  std::string key, value;
  ForEachDataLine(WithoutUtf8Mark(std::string_view(data, size)), [&](std::string& line) {
    if (SplitKeyValue(line, key, value)) values.emplace(key, ParseFloat(value));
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
  if (std::isnan(value)) return 0;
  if (value >= 2147483648.0f) return INT_MAX;
  if (value <= -2147483648.0f) return INT_MIN;
  return static_cast<int>(value);
}
