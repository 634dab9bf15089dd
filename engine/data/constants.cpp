/*
 * Reads "constants.txt" through the virtual file system once, during construction, and writes its
 * values into the fields, then pulls every numeric field back into its range. Parse walks the
 * tokens with one index. Each step takes a key: the pair keys consume two tokens, ApplySingle
 * consumes one, and a token that is not a key is simply stepped over. The instance pointer is set
 * before the file is read.
 */
#include "engine/data/constants.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/data/numbers.h"
#include "engine/data/text_utils.h"
#include "engine/data/vfs.h"
#include "engine/platform/utf.h"

Constants* Constants::instance = nullptr;

Constants* Constants::Create(bool* showStats) {
  // The constructor stores itself in instance, so the result of new needs no keeping.
  if (!instance) new Constants(showStats);
  return instance;
}

Constants::Constants(bool* showStats) {
  instance = this;
  ReadVfsFile("constants.txt", [&](const uint8_t* data, uint32_t size) {
    Parse(std::string_view(reinterpret_cast<const char*>(data), size), showStats);
  });
}

Constants::~Constants() {
  // Clears the pointer only when this object is the registered one.
  if (instance == this) instance = nullptr;
}

namespace {

// Offsets, sizes and speeds are held within this, as the layouts' numbers
// are; a value that is no number reads as 0.
constexpr float kMostConstant = 16384;

template <class T>
void Hold(const char* key, T& value, T low, T high) {
  // Only a float can be NaN, which becomes 0. Example: shadowAlpha 300 is held at 255 and one line
  // goes to stderr.
  const T held = std::isnan(static_cast<float>(value)) ? T{0} : std::clamp(value, low, high);
  if (held == value) return;
  fprintf(stderr, "olvani: constants.txt: %s %g is not %g..%g; %g is used\n", key, static_cast<double>(value),
          static_cast<double>(low), static_cast<double>(high), static_cast<double>(held));
  value = held;
}

}  // namespace

// The keys that take the one token after them; false for any other token.
bool Constants::ApplySingle(const std::string& key, const std::string& token, bool* showStats) {
  if (key == "shadowAlpha") shadowAlpha = ParseInt(token);
  else if (key == "shadowSize") shadowSize = ParseFloat(token) / 100.0f;
  else if (key == "flySpeed") flySpeed = ParseFloat(token);
  else if (key == "countBldIncome") countBldIncome = ParseInt(token) != 0;
  else if (key == "showResLost") showResLost = ParseInt(token) != 0;
  else if (key == "showFPS") {
    // A null showStats still uses up the token.
    if (showStats) *showStats = ParseInt(token) != 0;
  } else {
    return false;
  }
  return true;
}

void Constants::Parse(std::string_view text, bool* showStats) {
  std::vector<std::string> tokens;
  SplitString(WithoutUtf8Mark(text), tokens, " =(,)\n\r\t");
  size_t i = 0;
  // A key must have at least one token after it, so a lone trailing token is never read.
  while (i + 1 < tokens.size()) {
    const std::string& key = tokens[i++];
    float* first = nullptr;
    float* second = nullptr;
    if (key == "shadowOffset") {
      first = &shadowOffsetX;
      second = &shadowOffsetY;
    } else if (key == "fireOffset") {
      first = &fireOffsetX;
      second = &fireOffsetY;
    }
    if (first) {
      // Only a full pair is read; otherwise scanning goes on at the next token.
      if (i + 1 < tokens.size()) {
        *first = ParseFloat(tokens[i]);
        *second = ParseFloat(tokens[i + 1]);
        // When the pair is incomplete, i stays on the token after the key, and that token is tried
        // as a key next.
        i += 2;
      }
    } else if (ApplySingle(key, tokens[i], showStats)) {
      ++i;
    }
  }
  // Clamping runs after every token is read, so the last occurrence of a key is the one held.
  Hold("shadowOffset", shadowOffsetX, -kMostConstant, kMostConstant);
  Hold("shadowOffset", shadowOffsetY, -kMostConstant, kMostConstant);
  Hold("shadowAlpha", shadowAlpha, 0, 255);
  // 16384 percent, that is 163.84 once divided by 100.
  Hold("shadowSize", shadowSize, 0.0f, kMostConstant / 100);
  Hold("flySpeed", flySpeed, 0.0f, kMostConstant);
  Hold("fireOffset", fireOffsetX, -kMostConstant, kMostConstant);
  Hold("fireOffset", fireOffsetY, -kMostConstant, kMostConstant);
}
