#pragma once
// Tuning values of the world's drawing and of the HUD, read once at start-up
// from the optional "constants.txt": a stream of tokens split at
// " =(,)\n\r\t", read as lines like "shadowOffset = (60, -8)". There is no
// comment syntax: any token that is not a key is skipped, and a later
// occurrence of a key overrides an earlier one. The offsets lie within
// +-16384 units, shadowSize within 0..16384 percent and flySpeed within
// 0..16384, as the layouts' numbers do (a value that is no number reads as
// 0), and shadowAlpha within 0..255: a value beyond is used at the nearer
// end, with a line on stderr.
#include <cstdint>
#include <string>
#include <string_view>

class Constants {
 public:
  static Constants* instance;
  // Makes the one instance when there is none. The key "showFPS" switches the
  // statistics overlay through showStats (the App's flag; null ignores it).
  static Constants* Create(bool* showStats);
  explicit Constants(bool* showStats);
  ~Constants();
  Constants(const Constants&) = delete;
  Constants& operator=(const Constants&) = delete;

  // Applies the tokens of a text to the fields.
  void Parse(std::string_view text, bool* showStats);

  float shadowOffsetX = 60;
  float shadowOffsetY = -8;
  int32_t shadowAlpha = 128;  // 0..255
  float shadowSize = 1.0f;    // the file gives percent
  float flySpeed = 25;        // world units per second
  float fireOffsetX = 4;
  float fireOffsetY = 10;
  bool countBldIncome = false;
  bool showResLost = false;

 private:
  bool ApplySingle(const std::string& key, const std::string& token, bool* showStats);
};
