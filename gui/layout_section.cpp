/*
 * Reads one layout section into the fields every control uses, and resolves its names through the
 * sprite atlas, string table and value table, each optional. The constructor reads ID, the FLG
 * letters, the BND letters and X, Y, W and H once; the look-ups read the section's keys when they
 * are called. Anchor then turns X and Y into a point, using the parent's rectangle or the screen's
 * half-size.
 */
#include "gui/layout_section.h"

#include <algorithm>
#include <cmath>

#include "engine/data/string_table.h"
#include "engine/data/text_utils.h"
#include "engine/data/value_table.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite_atlas.h"
#include "gui/gui_control.h"

namespace {

struct FlagLetter {
  char letter;
  LayoutFlag flag;
};
// Only these letters set bits. Letter v sets the bit that AppendVersion and Vertical share, so a
// control reads it under either name.
constexpr FlagLetter kFlagLetters[] = {
    {'t', LayoutFlag::SkipT},      {'z', LayoutFlag::SkipZ},         {'n', LayoutFlag::NarrowOnly},
    {'w', LayoutFlag::WideOnly},   {'s', LayoutFlag::Passive},       {'o', LayoutFlag::GridFrames},
    {'c', LayoutFlag::Animate},    {'h', LayoutFlag::ActOnPress},    {'v', LayoutFlag::AppendVersion},
    {'u', LayoutFlag::UserName},   {'l', LayoutFlag::ValueNumber},
};

}  // namespace

bool MadeForScreenWidth(float minWidth, float maxWidth) {
  // With a renderer of width 1024, a section with minWidth 1080 is rejected, while one with
  // maxWidth 1080 is accepted.
  const float width = Renderer::instance ? Renderer::instance->GetWidth() : 1024;
  return !(minWidth > 0 && width < minWidth) && !(maxWidth > 0 && width > maxWidth);
}

LayoutFlags LayoutFlags::Parse(std::string_view letters) {
  LayoutFlags flags;
  for (char c : letters) {
    for (const FlagLetter& f : kFlagLetters) {
      // Repeated letters OR the same bit again, so "tt" parses the same as "t".
      if (f.letter == c) flags.bits |= static_cast<uint32_t>(f.flag);
    }
  }
  return flags;
}

LayoutSection::LayoutSection(const IniFile& ini, const GUIControl* parentControl)
    : parent(parentControl), ini_(ini) {
  id = ini.GetInt("ID", 0);
  flags = LayoutFlags::Parse(ini.GetString("FLG"));
  const std::string& bnd = ini.GetString("BND");
  // Each edge is tested on its own, so "lr" sets both left and right; Anchor and AnchoredRight
  // then choose left.
  left = bnd.find('l') != std::string::npos;
  right = bnd.find('r') != std::string::npos;
  top = bnd.find('t') != std::string::npos;
  bottom = bnd.find('b') != std::string::npos;
  x = ReadLayoutNumber(ini, "X");
  y = ReadLayoutNumber(ini, "Y");
  w = ReadLayoutNumber(ini, "W");
  h = ReadLayoutNumber(ini, "H");
}

// NaN fails every comparison, so it must be caught before clamping. Infinity and 1e9 both clamp to
// 16384.
float KeepLayoutNumber(float v) { return std::isnan(v) ? 0.0f : std::clamp(v, -kLayoutLimit, kLayoutLimit); }

float ReadLayoutNumber(const IniFile& ini, std::string_view key, float fallback) {
  return KeepLayoutNumber(ini.GetFloat(key, fallback));
}

float ReadLayoutValue(std::string_view key, float fallback) {
  return KeepLayoutNumber(ValueTable::instance ? ValueTable::instance->GetFloat(key, fallback) : fallback);
}

Sprite* LayoutSection::SpriteOf(std::string_view key) const {
  const std::string& name = ini_.GetString(key);
  // An empty name skips the atlas entirely, and so does a missing atlas.
  if (name.empty() || !SpriteAtlas::instance) return nullptr;
  return SpriteAtlas::instance->GetSprite(name);
}

WString LayoutSection::TextOf(std::string_view key) const {
  const std::string& name = ini_.GetString(key);
  if (name.empty() || !StringTable::instance) return WString();
  return StringTable::instance->GetString(Widen(name));
}

float LayoutSection::FontSize(float absent) const {
  const std::string& name = ini_.GetString("FS");
  if (name.empty()) return absent;
  // FS names a value-table key rather than a size, so "FS=fs_title" reads that key; the size is 12
  // if the key is missing.
  return ReadLayoutValue(name, 12);
}

Point LayoutSection::Anchor(bool useParent) const {
  // With useParent false or no parent, the screen's centre-origin frame is used, where the left
  // edge is at -halfW.
  const Rect* p = useParent && parent ? &parent->rect : nullptr;
  const Renderer* r = Renderer::instance;
  const float halfW = r ? r->GetHalfWidth() : 0, halfH = r ? r->GetHalfHeight() : 0;
  Point at{x, y};
  if (left) {
    // On a 1024-wide screen with X=20, left gives -492 and right gives 492. Against a parent, the
    // offsets count inward from x0 or x1.
    at.x = p ? p->x0 + x : x - halfW;
  } else if (right) {
    at.x = p ? p->x1 - x : halfW - x;
  }
  if (top) {
    // Top subtracts from the upper edge (y1, or +halfH), so y grows upward here.
    at.y = p ? p->y1 - y : halfH - y;
  } else if (bottom) {
    at.y = p ? p->y0 + y : y - halfH;
  }
  return at;
}
