// Every layout the content ships, read against content/layouts.md: known
// sections and keys, valid flags, every control made in the aspect modes and
// screen widths it is meant for, every sprite, font, size, text and effect it
// names present, and every id that code looks up of the class that code
// expects.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/data/ini_file.h"
#include "engine/data/numbers.h"
#include "engine/data/string_table.h"
#include "engine/data/text_utils.h"
#include "engine/data/value_table.h"
#include "engine/data/vfs.h"
#include "engine/render/effect_manager.h"
#include "engine/render/font_manager.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite_atlas.h"
#include "gui/control_factory.h"
#include "gui/gui_control.h"
#include "gui/gui_control_list.h"
#include "gui/gui_dialog.h"
#include "gui/gui_pic.h"
#include "gui/layout_faults.h"
#include "gui/layout_section.h"
#include "support/built_content_fixture.h"
#include "support/harness.h"

namespace {

namespace fs = std::filesystem;
using Keys = std::set<std::string>;


// Returns the union of two key sets: a copies a, b is added, and a key in both, such as "F",
// appears once.
Keys Join(const Keys& a, const Keys& b) {
  Keys out = a;
  out.insert(b.begin(), b.end());
  return out;
}

// The keys each section may hold (content/layouts.md, "Keys per class").
std::map<std::string, Keys> AllowedKeys() {
  // Keys every ordinary control class accepts; the per-class sets are built by joining these with
  // class-specific extras, e.g. tilepic is common, plus the pic keys, plus TIL.
  const Keys common = {"ID", "SPR", "BND", "X", "Y", "W", "H", "FLG", "MINW", "MAXW"};
  const Keys pic = Join(common, {"TCA", "TCX", "TCY", "OVA", "OVT"});
  const Keys tilepic = Join(pic, {"TIL"});
  const Keys text = Join(common, {"F", "FS", "ALG", "WRP", "TXT", "COL"});
  return {
      {"pic", pic},
      {"tilepic", tilepic},
      {"listbox", Join(tilepic, {"SHL", "OFS", "F", "FS", "FCA", "FCI"})},
      {"input", Join(tilepic, {"F", "FS", "MAX"})},
      {"text", text},
      {"hint", Join(text, {"TIL"})},
      {"button", Join(common, {"TXT", "F", "FS", "OVR", "FRM", "FCA", "FCI", "OVC", "OVB", "OFX", "OFY", "DLT",
                               "TIM", "OVA", "OVT"})},
      {"checkbox", common},
      {"progress", Join(common, {"COL"})},
      {"round", Join(common, {"COL"})},
      {"slider", Join(common, {"VRT"})},
      {"particles", {"ID", "PAR", "BND", "X", "Y", "FLG", "MINW", "MAXW"}},
      {"dialog", {"W", "H", "X", "Y", "MW", "MH", "BW", "BH", "AW", "AH"}},
  };
}

// The ids that code looks up, with the class it expects (content/layouts.md,
// "Ids the code looks up"). Later screens add their files here.
struct Expected {
  const char* file;
  int id;
  GUIControlType type;
};
const Expected kExpectedIds[] = {
    {"base_dlg.ini", 0, GUIControlType::TilePic},  {"base_dlg.ini", 3, GUIControlType::Button},
    {"ok_dlg.ini", 10, GUIControlType::Text},      {"ok_dlg.ini", 1, GUIControlType::Button},
    {"yesno_dlg.ini", 10, GUIControlType::Text},   {"yesno_dlg.ini", 1, GUIControlType::Button},
    {"yesno_dlg.ini", 2, GUIControlType::Button},
    {"ep_sel.ini", 2, GUIControlType::Button},     {"ep_sel.ini", 3, GUIControlType::Button},
    {"ep_sel.ini", 4, GUIControlType::Button},     {"ep_sel.ini", 5, GUIControlType::Button},
    {"ep_sel.ini", 6, GUIControlType::Button},     {"ep_sel.ini", 7, GUIControlType::Particles},
    {"ep_sel.ini", 88, GUIControlType::Text},      {"ep_sel.ini", 89, GUIControlType::Text},
    {"map.ini", 2, GUIControlType::Button},        {"map.ini", 4, GUIControlType::Text},
    {"map.ini", 5, GUIControlType::Button},        {"map.ini", 6, GUIControlType::Button},
    {"map.ini", 88, GUIControlType::Text},         {"map.ini", 89, GUIControlType::Text},
};

// Collects every .ini under the layouts folder and sorts them, since directory iteration order is
// unspecified and the tests should run and report in a stable order.
std::vector<fs::path> Layouts() {
  std::vector<fs::path> files;
  for (const auto& entry : fs::recursive_directory_iterator(kContent + "layouts")) {
    // The level map's button spots are value lists, not controls.
    const bool spots = entry.path().filename().string().rfind("map_buttons", 0) == 0;
    if (entry.is_regular_file() && entry.path().extension() == ".ini" && !spots) files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

class LayoutContent : public HarnessTest {
 protected:
  // The VFS is recreated over the built content first, since every later load reads files by name
  // through it; any VFS left by the harness is deleted before Create.
  void SetUp() override {
    ASSERT_TRUE(fs::is_directory(kContent)) << kContent << " is not built";
    delete Vfs::instance;
    Vfs::Create()->Init(kContent.c_str(), nullptr);
    SpriteAtlas::instance->LoadAtlases();
    EffectManager::Create()->LoadAll();
    ASSERT_TRUE(StringTable::Create()->Load("strings.txt"));
    // The market's texts load with the game data, before any screen.
    ASSERT_TRUE(StringTable::instance->Load("market.txt"));
    ASSERT_TRUE(ValueTable::Create()->Load("fonts.txt"));
    FontManager::Create();
    // Nine fonts are loaded, font1 to font9, matching the count of font indices 0 to 8 that
    // Missing accepts for F.
    for (int n = 1; n <= 9; ++n) ASSERT_TRUE(FontManager::instance->LoadFont("font" + std::to_string(n))) << n;
  }
  // Why the named thing is missing, or "".
  std::string Missing(const std::string& section, const std::string& key, const std::string& value,
                      const LayoutFlags& flags) {
    // An empty value names nothing, so it is never reported.
    if (value.empty()) return "";
    // These keys name sprites, checked against the loaded atlases.
    if (key == "SPR" || key == "OVR" || key == "SHL") {
      return SpriteAtlas::instance->GetSprite(value) ? "" : "no sprite " + value;
    }
    // A NaN default turns a missing value-table entry into NaN, which isnan detects without
    // setting aside any real number as a marker.
    if (key == "FS") return std::isnan(ValueTable::instance->GetFloat(value, NAN)) ? "no size " + value : "";
    if (key == "F") {
      int font = -1;
      // The value must parse as an integer and lie in 0 to 8; both "12" and "x" are reported.
      return TryParseInt(value, font) && font >= 0 && font <= 8 ? "" : "font index " + value + " is not 0 to 8";
    }
    // With the ValueNumber flag, TXT names a value-table entry rather than a string, so it is
    // looked up there; this test must come before the plain TXT test below, which would otherwise
    // catch it.
    if (key == "TXT" && flags.Has(LayoutFlag::ValueNumber)) {
      return std::isnan(ValueTable::instance->GetFloat(value, NAN)) ? "no value " + value : "";
    }
    if (key == "TXT") return StringTable::instance->GetString(Widen(value)).empty() ? "no text " + value : "";
    if (key == "PAR") {
      // The effect is created only to see whether the name resolves, and is deleted at once.
      Effect* effect = EffectManager::instance->CreateEffect(value);
      const bool found = effect != nullptr;
      delete effect;
      return found ? "" : "no effect " + value;
    }
    // Not a missing name but a banned combination: an input section whose flags include Animate is
    // reported with the message given.
    if (key == "FLG" && section == "input" && flags.Has(LayoutFlag::Animate)) {
      return "FLG c would leave an input line invisible";
    }
    return "";
  }
};

}  // namespace

TEST_F(LayoutContent, EverySectionKeyAndNameIsKnownAndPresent) {
  const std::map<std::string, Keys> allowed = AllowedKeys();
  const std::vector<fs::path> files = Layouts();
  ASSERT_FALSE(files.empty());
  for (const fs::path& path : files) {
    const std::string name = path.filename().string();
    IniFile ini(name.c_str());
    ASSERT_GT(ini.GetSectionCount(), 0) << name;
    for (int s = 0; s < ini.GetSectionCount(); ++s) {
      ini.SetSection(s);
      const std::string& section = ini.GetSectionName();
      const std::string where = name + " [" + section + "] (section " + std::to_string(s) + ")";
      // A section with an empty name and no values is skipped; an empty name that does hold values
      // still fails the class lookup below.
      if (section.empty() && ini.sections[static_cast<size_t>(s)].values.empty()) continue;
      auto keys = allowed.find(section);
      // An unknown class is fatal, since there is no key set to check its keys against.
      ASSERT_TRUE(keys != allowed.end()) << where << ": no control class";
      // Flags are parsed once per section and passed to Missing, which needs them for the TXT and
      // FLG checks.
      const LayoutFlags flags = LayoutFlags::Parse(ini.GetString("FLG"));
      // Each character of the raw FLG string, as written, must be one of the accepted letters;
      // anything else, including separators, fails.
      for (const char c : ini.GetString("FLG")) {
        EXPECT_NE(std::string("tznwsochvul").find(c), std::string::npos) << where << ": flag letter " << c;
      }
      for (const auto& [key, value] : ini.sections[static_cast<size_t>(s)].values) {
        EXPECT_TRUE(keys->second.count(key)) << where << ": key " << key << " is not read";
        const std::string why = Missing(section, key, value, flags);
        EXPECT_TRUE(why.empty()) << where << ": " << why;
      }
      // In these two dialogs the dialog section must not set W or H.
      if (name == "ok_dlg.ini" || name == "yesno_dlg.ini") {
        EXPECT_FALSE(section == "dialog" && (ini.HasKey("W") || ini.HasKey("H")))
            << where << ": W or H would override the size the text needs";
      }
    }
  }
}

TEST_F(LayoutContent, EveryControlIsMadeInTheModesItIsMeantFor) {
  GUIControl body;  // dialog layouts anchor to a body; which one does not matter here
  body.rect = Rect(-300, -200, 300, 200);
  for (const fs::path& path : Layouts()) {
    const std::string name = path.filename().string();
    IniFile ini(name.c_str());
    // Every layout is built in every aspect mode, with that mode's screen width and height from
    // GetAspectSize.
    for (AspectMode mode = 0; mode < AspectModeCount; ++mode) {
      h.SetAspectMode(mode);
      float width = 0, height = 0;
      GetAspectSize(mode, width, height);
      for (int s = 0; s < ini.GetSectionCount(); ++s) {
        ini.SetSection(s);
        if (!IsControlSection(ini.GetSectionName())) continue;
        const LayoutFlags flags = LayoutFlags::Parse(ini.GetString("FLG"));
        const float minWidth = ini.GetFloat("MINW", 0), maxWidth = ini.GetFloat("MAXW", 0);
        // skipped restates when CreateGUIControl must return null: SkipT or SkipZ always, WideOnly
        // in mode 0, NarrowOnly in any other mode, and a positive MINW or MAXW that the mode's
        // width falls outside. For example, MINW=1100 skips the control wherever the width is
        // below 1100, while 0 means no bound.
        const bool skipped = flags.Has(LayoutFlag::SkipT) || flags.Has(LayoutFlag::SkipZ) ||
                             (mode == 0 && flags.Has(LayoutFlag::WideOnly)) ||
                             (mode != 0 && flags.Has(LayoutFlag::NarrowOnly)) ||
                             (minWidth > 0 && width < minWidth) || (maxWidth > 0 && width > maxWidth);
        GUIControl* c = CreateGUIControl(ini, &body);
        // The check runs both ways: a skipped control must not be built, and any other control
        // must be.
        EXPECT_EQ(c != nullptr, !skipped) << name << " section " << s << " in mode " << mode;
        // The loaders' report of faults finds none in the game's own layouts.
        testing::internal::CaptureStderr();
        // Only built controls are reported on, but the capture also runs for skipped ones and must
        // then be empty.
        if (c) ReportLayoutFaults(ini, name);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        delete c;
      }
    }
  }
}

TEST_F(LayoutContent, IdsThatCodeLooksUpHaveTheirClass) {
  for (const Expected& e : kExpectedIds) {
    // A fresh list for each expectation, so each lookup sees only the controls of its own file.
    GUIControlList list;
    list.LoadLayout(e.file, false);
    const GUIControl* c = list.FindControl(e.id);
    ASSERT_NE(c, nullptr) << e.file << " has no control " << e.id;
    EXPECT_EQ(c->type, e.type) << e.file << " control " << e.id;
  }
  // The body is the first control of the base layout with an id of 0 or more.
  GUIDialog dialog(0, -200, -100, 400, 200, nullptr);
  ASSERT_NE(dialog.body, nullptr);
  EXPECT_GE(dialog.body->id, 0);
  EXPECT_NE(dialog.dimPic->sprite, nullptr) << "no sprite black";
}
