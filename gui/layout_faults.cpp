/*
 * Checks one layout section read from an ini file against the sprite atlas, string table, value
 * table, fonts and effects, and prints each problem to standard error. FaultReport uses the
 * section's class name to decide which keys are needed. It then asks each loaded manager whether a
 * named resource exists. A check is skipped when its manager is absent, and for fonts and effects
 * also when that manager holds none.
 */
#include "gui/layout_faults.h"

#include <cmath>
#include <cstdio>
#include <set>

#include "engine/data/format.h"
#include "engine/data/string_table.h"
#include "engine/data/text_utils.h"
#include "engine/data/value_table.h"
#include "engine/render/effect_manager.h"
#include "engine/render/font_manager.h"
#include "engine/render/sprite_atlas.h"
#include "gui/layout_section.h"

namespace {

bool IsOneOf(const std::string& name, std::initializer_list<const char*> names) {
  for (const char* n : names) {
    if (name == n) return true;
  }
  return false;
}

// Classes whose id is what they report when used.
bool Reports(const std::string& section) { return IsOneOf(section, {"button", "checkbox", "slider", "input"}); }

// Classes that show nothing but their sprite (a button may be a caption alone).
bool DrawnFromSprite(const std::string& section) {
  return IsOneOf(section, {"pic", "tilepic", "checkbox", "slider", "progress", "round", "listbox", "input"});
}

bool TakesThePointer(const std::string& section) {
  return IsOneOf(section, {"button", "checkbox", "slider", "listbox", "input"});
}

class FaultReport {
 public:
  FaultReport(const IniFile& ini, const std::string& path) : ini_(ini), path_(path), section_(ini.GetSectionName()) {}

  void Run() {
    CheckNeededKeys();
    for (const char* key : {"SPR", "OVR", "SHL"}) CheckSprite(key);
    CheckText();
    CheckValue("FS", "size");
    CheckFont();
    CheckEffect();
  }

 private:
  const std::string& Value(const char* key) const { return ini_.GetString(key); }
  bool Named(const char* key) const { return !Value(key).empty(); }

  void Say(const std::string& what) {
    // The set is shared by all reports. Because each line holds the path and section number, only
    // the same fault in the same section is dropped.
    static std::set<std::string> said;  // each fault once per run
    const std::string line =
        Format("olvani: %s: section %d [%s]: %s\n", path_, ini_.current, section_, what);
    if (said.insert(line).second) std::fputs(line.c_str(), stderr);
  }
  void SayMissing(const char* key, const char* kind) {
    Say(Format("%s names the %s \"%s\", which does not exist", key, kind, Value(key)));
  }

  void CheckNeededKeys() {
    if (Reports(section_) && !ini_.HasKey("ID")) Say("no ID key: it reports nothing when it is used");
    const bool captioned = section_ == "button" && Named("TXT");
    // A button with a TXT caption may go without a sprite. The other sprite-drawn classes may not.
    if ((DrawnFromSprite(section_) || (section_ == "button" && !captioned)) && !Named("SPR")) {
      Say("no SPR key: it has nothing to show");
    }
    if (section_ == "particles" && !Named("PAR")) Say("no PAR key: it has no effect to show");
    // With a found sprite, W and H are not checked. Without one, each of them that reads as 0 is
    // reported.
    const bool sized = SpriteOf("SPR") != nullptr;
    if (!TakesThePointer(section_) || sized) return;
    for (const char* key : {"W", "H"}) {
      if (ReadLayoutNumber(ini_, key) == 0) {
        Say(Format("no %s key and no sprite to take it from: the pointer cannot hit it", key));
      }
    }
  }

  Sprite* SpriteOf(const char* key) const {
    return Named(key) && SpriteAtlas::instance ? SpriteAtlas::instance->GetSprite(Value(key)) : nullptr;
  }
  void CheckSprite(const char* key) {
    if (Named(key) && SpriteAtlas::instance && !SpriteOf(key)) SayMissing(key, "sprite");
  }

  void CheckText() {
    if (!Named("TXT") || !IsOneOf(section_, {"text", "hint", "button"})) return;
    const LayoutFlags flags = LayoutFlags::Parse(Value("FLG"));
    // A text flagged to show the login name or a number is not looked up in the string table. A
    // number is checked in the value table instead.
    if (section_ != "button" && flags.Has(LayoutFlag::UserName)) return;  // the login name replaces it
    if (section_ != "button" && flags.Has(LayoutFlag::ValueNumber)) {
      CheckValue("TXT", "value");
    } else if (StringTable::instance && StringTable::instance->GetString(Widen(Value("TXT"))).empty()) {
      SayMissing("TXT", "text");
    }
  }

  void CheckValue(const char* key, const char* kind) {
    // NAN as the default makes an absent value read as NaN, so any stored number passes.
    if (Named(key) && ValueTable::instance && std::isnan(ValueTable::instance->GetFloat(Value(key), NAN))) {
      SayMissing(key, kind);
    }
  }

  void CheckFont() {
    const FontManager* fonts = FontManager::instance;
    if (!Named("F") || !fonts || fonts->GetFontCount() == 0) return;
    const int font = ini_.GetInt("F", 1);
    // An index below 0, or at or past the font count, is reported.
    if (font < 0 || static_cast<size_t>(font) >= fonts->GetFontCount()) SayMissing("F", "font");
  }

  void CheckEffect() {
    const EffectManager* effects = EffectManager::instance;
    // With no effects loaded, no PAR is checked.
    if (Named("PAR") && effects && !effects->effects.empty() && !effects->HasEffect(Value("PAR"))) {
      SayMissing("PAR", "effect");
    }
  }

  const IniFile& ini_;
  const std::string& path_;
  const std::string& section_;
};

}  // namespace

void ReportLayoutFaults(const IniFile& ini, const std::string& path) { FaultReport(ini, path).Run(); }
