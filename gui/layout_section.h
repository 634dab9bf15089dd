#pragma once
// One section of a layout file, read the way every control reads it: the
// flag letters of FLG, the anchor letters of BND, the position and size
// keys and the look-ups of sprites, texts and font sizes. Nothing in a
// layout is fatal: a missing key takes its default, an unknown sprite is
// none, a missing text is empty. Every number is kept within +-kLayoutLimit
// (a number that is no number reads as 0), so that a damaged file cannot ask
// for a frame of a billion pieces or a wobble of infinite size.
#include <cstdint>
#include <string_view>

#include "engine/data/ini_file.h"
#include "engine/platform/wstring.h"
#include "engine/render/geometry.h"

struct Sprite;
class GUIControl;

constexpr float kLayoutLimit = 16384.0f;

// A number as a layout keeps it: 0 for no number, never beyond
// +-kLayoutLimit.
float KeepLayoutNumber(float v);
// A number key of a layout: the fallback when absent or empty, 0 for no
// number, and never beyond +-kLayoutLimit.
float ReadLayoutNumber(const IniFile& ini, std::string_view key, float fallback = 0);
// A value-table number that a layout uses (a font size), read by the same
// rule: the fallback when absent, 0 for no number, within +-kLayoutLimit.
float ReadLayoutValue(std::string_view key, float fallback);

// Whether a section made for screens from minWidth to maxWidth units wide
// (0: no bound that way) is made on the current screen: the renderer's
// logical width, 1024 without a renderer. The flags n and w tell only the
// 4:3 screen from the others; a width tells the 1080-wide screen from the
// 1280-wide ones.
bool MadeForScreenWidth(float minWidth, float maxWidth);

// The letters of FLG. v means AppendVersion on texts and hints and Vertical
// on progress bars.
enum class LayoutFlag : uint32_t {
  SkipT = 1u << 0,        // t: the section creates nothing
  SkipZ = 1u << 1,        // z: the section creates nothing
  NarrowOnly = 1u << 2,   // n: only in aspect mode 0 (1024 x 768)
  WideOnly = 1u << 3,     // w: only in the wide modes
  Passive = 1u << 4,      // s: a button or check box that never takes the focus
  GridFrames = 1u << 5,   // o: button frames in a 2 x 2 grid
  Animate = 1u << 6,      // c: flicker (pictures) or wobble (buttons)
  ActOnPress = 1u << 7,   // h: a button that reports on the press
  AppendVersion = 1u << 8,  // v
  Vertical = 1u << 8,       // v
  UserName = 1u << 9,     // u: the text becomes the login name
  ValueNumber = 1u << 10,  // l: the text becomes a number of the value table
};

class LayoutFlags {
 public:
  // Letters in any order; other characters are ignored.
  static LayoutFlags Parse(std::string_view letters);
  bool Has(LayoutFlag f) const { return (bits & static_cast<uint32_t>(f)) != 0; }

 private:
  uint32_t bits = 0;
};

class LayoutSection {
 public:
  // The current section of ini; parent is a dialog's body (or null).
  LayoutSection(const IniFile& ini, const GUIControl* parent);

  bool Has(std::string_view key) const { return ini_.HasKey(key); }
  int Int(std::string_view key, int fallback) const { return ini_.GetInt(key, fallback); }
  uint32_t Hex(std::string_view key, uint32_t fallback) const { return ini_.GetHex(key, fallback); }
  float Float(std::string_view key, float fallback) const { return ReadLayoutNumber(ini_, key, fallback); }
  const std::string& String(std::string_view key) const { return ini_.GetString(key); }
  // The sprite the key names; null for none or one that cannot be had.
  Sprite* SpriteOf(std::string_view key) const;
  // The string-table text the key names; empty when missing.
  WString TextOf(std::string_view key) const;
  // The value-table size FS names; without FS (or an empty one), absent.
  float FontSize(float absent) const;

  // The anchored corner: X and Y counted inward from the edges BND names,
  // of the parent when there is one (and useParent), else of the screen;
  // without a letter for an axis, the value itself.
  Point Anchor(bool useParent) const;
  // The letter that decided each axis: l wins over r, t over b.
  bool AnchoredRight() const { return right && !left; }
  bool AnchoredBottom() const { return bottom && !top; }

  int id = 0;
  LayoutFlags flags;
  bool left = false, right = false, top = false, bottom = false;  // BND l, r, t, b
  float x = 0, y = 0, w = 0, h = 0;                                // X, Y, W, H
  const GUIControl* parent = nullptr;

 private:
  const IniFile& ini_;
};
