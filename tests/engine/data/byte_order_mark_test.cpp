// A text file that an editor began with a UTF-8 byte-order mark reads
// exactly as it does without it, in every reader of the engine: ini files
// (layouts, level texts, the level map's button files), value tables, the
// tuning constants, string files and the credits list (saved as UTF-8 with
// the mark, or as UTF-16 with its own), sprite atlases and effect files.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/data/constants.h"
#include "engine/data/ini_file.h"
#include "engine/data/key_value_list.h"
#include "engine/data/string_table.h"
#include "engine/data/value_table.h"
#include "engine/platform/particlekit/effect_desc.h"
#include "engine/render/sprite_atlas.h"
#include "support/utf16_file.h"

namespace {

const std::string kMark = "\xEF\xBB\xBF";

const uint8_t* MarkTestBytes(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }

std::string ReadIni(const std::string& file) {
  IniFile ini(file.data(), static_cast<uint32_t>(file.size()));
  std::string out = std::to_string(ini.GetSectionCount()) + " sections;";
  for (int s = 0; s < ini.GetSectionCount(); ++s) {
    ini.SetSection(s);
    out += " [" + ini.GetSectionName() + "] ID=" + ini.GetString("ID");
  }
  return out;
}

std::string ReadValues(const std::string& file) {
  ValueTable table;
  table.Parse(file.data(), static_cast<uint32_t>(file.size()));
  return std::to_string(table.GetInt("fs_title", -1)) + " " + std::to_string(table.GetInt("fs_menu", -1));
}

std::string ReadConstants(const std::string& file) {
  Constants constants(nullptr);
  constants.Parse(file, nullptr);
  return std::to_string(constants.shadowAlpha) + " " + std::to_string(constants.flySpeed);
}

std::string ReadStrings(const std::string& file) {
  StringTable table;
  table.Parse(MarkTestBytes(file), static_cast<uint32_t>(file.size()));
  const WString title = table.GetString(u"title");
  const WString play = table.GetString(u"play");
  return std::string(title.begin(), title.end()) + "|" + std::to_string(play.size()) + ":" +
         std::to_string(play.empty() ? 0 : static_cast<int>(play.back()));
}

std::string ReadCredits(const std::string& file) {
  KeyValueList list;
  list.Parse(MarkTestBytes(file), static_cast<uint32_t>(file.size()));
  std::string out;
  for (int i = 0; i < list.GetCount(); ++i) {
    const WString& key = list.keys[static_cast<size_t>(i)];
    const WString& value = list.GetValue(i);
    out += std::string(key.begin(), key.end()) + "=" + std::string(value.begin(), value.end()) + ";";
  }
  return out;
}

std::string ReadAtlas(const std::string& file) {
  std::vector<AtlasEntry> entries;
  const bool whole = ReadAtlasText(file, entries);
  std::string out = whole ? "whole" : "cut";
  for (const AtlasEntry& e : entries) out += " " + e.name + "@" + e.textureName;
  return out;
}

std::string ReadEffect(const std::string& file) {
  particlekit::EffectDesc effect;
  std::string message;
  const bool read = particlekit::ParseEffect(file.data(), file.size(), effect, message);
  return (read ? "read " : "refused ") + std::to_string(effect.emitters.size()) + " " + message;
}

struct ReaderCase {
  const char* reader;
  std::function<std::string(const std::string&)> read;
  std::string plain;     // the file as the game's own content has it
  std::string marked;    // the same text as an editor saved it, with the mark
  std::string expected;  // what the reader makes of either
};

}  // namespace

TEST(ByteOrderMark, EveryReaderReadsAMarkedFileAsTheUnmarkedOne) {
  const std::string layout = "[button]\r\nID=1\r\n[text]\r\nID=2\r\n";
  const std::string level = "[Level]\nGameMode=0\n[Object]\nID=7\n";
  const std::string spots = "ButtonsX=(1,2)\n";
  const std::string values = "fs_title=24\nfs_menu = 16\n";
  const std::string constants = "shadowAlpha=90\nflySpeed=3\n";
  const std::string atlas = "Atlas page0\nTex btn_play x 0 0 64 32\n";
  const std::string effect = "[effect]\nversion=1\n[emitter]\nname=spark\n";
  const ReaderCase cases[] = {
      {"layout", ReadIni, layout, kMark + layout, "2 sections; [button] ID=1 [text] ID=2"},
      {"level text", ReadIni, level, kMark + level, "2 sections; [Level] ID= [Object] ID=7"},
      {"button spots", ReadIni, spots, kMark + spots, "1 sections; [] ID="},
      {"value table", ReadValues, values, kMark + values, "24 16"},
      {"constants", ReadConstants, constants, kMark + constants, "90 3.000000"},
      // Text files of UTF-16 are written with their own mark; an editor may
      // save them as UTF-8 with the UTF-8 one.
      {"string file", ReadStrings, Utf16File(u"title=Olvani\nplay=Jou\u00e9\n"),
       kMark + "title=Olvani\nplay=Jou\xC3\xA9\n", "Olvani|4:233"},
      {"credits", ReadCredits, Utf16File(u"fs=24\ntxt=Olvani\n"), kMark + "fs=24\ntxt=Olvani\n",
       "fs=24;txt=Olvani;"},
      {"atlas", ReadAtlas, atlas, kMark + atlas, "whole btn_play@page0"},
      {"effect", ReadEffect, effect, kMark + effect, "read 1 "},
  };
  for (const ReaderCase& c : cases) {
    SCOPED_TRACE(c.reader);
    EXPECT_EQ(c.read(c.plain), c.expected);
    EXPECT_EQ(c.read(c.marked), c.expected);
  }
}

TEST(ByteOrderMark, OnlyALeadingMarkIsDropped) {
  // A mark inside the text is text: the line that holds it is no header.
  EXPECT_EQ(ReadIni("[Level]\n" + kMark + "[Object]\nID=7\n"), "1 sections; [Level] ID=7");
}
