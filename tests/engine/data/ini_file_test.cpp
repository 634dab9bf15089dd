/*
 * Checks IniFile, which parses text into named sections of key lines, over in-memory buffers built
 * by Ini and through the Vfs. The tests cover which lines start a section and how SelectSection
 * and SetSection move the current section. They also cover the typed getters with their defaults,
 * bounded list reading, and that every getter falls back to its default when the current index
 * names no section.
 */
#include "engine/data/ini_file.h"

#include <gtest/gtest.h>

#include "engine/data/vfs.h"
#include "support/temp_folder.h"

namespace {

IniFile Ini(const std::string& text) { return IniFile(text.data(), static_cast<uint32_t>(text.size())); }

std::vector<std::string> Names(const IniFile& ini) {
  std::vector<std::string> names;
  for (const IniSection& section : ini.sections) names.push_back(section.name);
  return names;
}

// A line before the first header that is neither a comment nor blank opens an unnamed section.
// Empty brackets and an unclosed bracket start nothing, spaces inside brackets are kept, duplicate
// names stay separate, and empty text still yields one unnamed section.
TEST(IniFile, SectionRules) {
  struct Case { const char* text; std::vector<std::string> names; } cases[] = {
      {"a = 1\n[s]\nb = 2", {"", "s"}},
      {"[s]\nb = 2\n[t]", {"s", "t"}},
      {"; comment\n\n[s]\r\nb = 2", {"s"}},
      {"junk line\n[s]\nk = v", {"", "s"}},
      {"[ab]\n[]\n[abc\n[ a b ]", {"ab", " a b "}},
      {"[d]\nx = 1\n[d]\nx = 2", {"d", "d"}},
      {"", {""}},
  };
  for (const Case& c : cases) EXPECT_EQ(Names(Ini(c.text)), c.names) << c.text;

  IniFile ini = Ini("top = 0\n[d]\nx = 1\nx = 9\n[abc = 3\n[d]\nx = 2\n[e]\ny = 5");
  // The unnamed section holding top comes first, so the first of the two d sections is index 1.
  EXPECT_TRUE(ini.SelectSection("d"));
  EXPECT_EQ(ini.current, 1);
  EXPECT_EQ(ini.GetInt("x", 0), 1);     // first section, first definition
  EXPECT_EQ(ini.GetInt("[abc", 0), 3);  // no closing bracket: a key line
  // A failed select leaves the current section as it was.
  EXPECT_FALSE(ini.SelectSection("missing"));
  EXPECT_EQ(ini.current, 1);
  EXPECT_TRUE(ini.SelectSection(""));
  EXPECT_EQ(ini.GetString("top"), "0");
}

TEST(IniFile, TypedGettersAndDefaults) {
  IniFile ini = Ini(
      "[s]\nempty =\nnum = 12ab\nletters = ab\nneg = -7\nhex = ff00\nprefixed = 0x10\ncolour = FF323232\n"
      "nine = 123456789\nreal = 1.5\nbig = 99999999999\ntext = a = b");
  // An empty or missing value gives the default, but text that is not a number gives 0. Digits
  // stop at the first non-digit, and large values clamp to INT32_MAX.
  struct IntCase { const char* key; int expected; } ints[] = {
      {"empty", -1}, {"missing", -1}, {"num", 12}, {"letters", 0}, {"neg", -7}, {"big", INT32_MAX}};
  for (const auto& c : ints) EXPECT_EQ(ini.GetInt(c.key, -1), c.expected) << c.key;
  // GetHex reads no 0x prefix, so 0x10 stops after its 0. A ninth digit pushes the top one out of
  // 32 bits, so 123456789 keeps 0x23456789.
  struct HexCase { const char* key; uint32_t expected; } hexes[] = {
      {"hex", 65280u}, {"prefixed", 0u}, {"colour", 0xFF323232u}, {"nine", 0x23456789u}, {"empty", 7u}, {"missing", 7u}};
  for (const auto& c : hexes) EXPECT_EQ(ini.GetHex(c.key, 7u), c.expected) << c.key;
  EXPECT_FLOAT_EQ(ini.GetFloat("real", 0), 1.5f);
  EXPECT_FLOAT_EQ(ini.GetFloat("empty", 2.5f), 2.5f);
  EXPECT_FLOAT_EQ(ini.GetFloat("letters", 2.5f), 0.0f);
  // The value is everything after the first equals sign.
  EXPECT_EQ(ini.GetString("text"), "a = b");
  EXPECT_TRUE(ini.HasKey("empty"));
  EXPECT_FALSE(ini.HasKey("Num"));  // keys are case-sensitive
  EXPECT_EQ(ini.GetSectionName(), "s");
}

TEST(IniFile, ListsAreBoundedByTheCaller) {
  IniFile ini = Ini("[s]\nthree = (1, 2, 3)\ngaps = 1,,2\nfive = (1.5, 2, -3, 4, 5)\nempty =");
  // Empty items between commas are not counted.
  EXPECT_EQ(ini.GetListCount("three"), 3);
  EXPECT_EQ(ini.GetListCount("gaps"), 2);
  EXPECT_EQ(ini.GetListCount("empty"), 0);
  EXPECT_EQ(ini.GetListCount("missing"), 0);
  int ints[5] = {-9, -9, -9, -9, -9};
  // At most the given number of items is written and counted; the later array slots keep their -9.
  EXPECT_EQ(ini.GetIntList("five", ints, 3), 3);
  EXPECT_EQ(std::vector<int>(ints, ints + 5), (std::vector<int>{1, 2, -3, -9, -9}));
  float floats[6] = {-9, -9, -9, -9, -9, -9};
  EXPECT_EQ(ini.GetFloatList("five", floats, 6), 5);
  EXPECT_EQ(std::vector<float>(floats, floats + 6), (std::vector<float>{1.5f, 2, -3, 4, 5, -9}));
  EXPECT_EQ(ini.GetIntList("three", ints, 0), 0);
  EXPECT_EQ(ini.GetIntList("three", ints, -4), 0);
  // A zero or negative limit writes nothing, so the 1 from the earlier call remains.
  EXPECT_EQ(ints[0], 1);
}

TEST(IniFile, OutsideTheSectionsEverythingIsDefault) {
  IniFile ini = Ini("[s]\nk = 5\nlist = (1, 2)");
  // The text has only section 0, so 1, 99 and -1 all name no section.
  for (int index : {99, -1, 1}) {
    ini.SetSection(index);
    int out[2] = {-9, -9};
    EXPECT_EQ(ini.GetInt("k", 3), 3);
    EXPECT_EQ(ini.GetString("k"), "");
    EXPECT_EQ(ini.GetSectionName(), "");
    EXPECT_FALSE(ini.HasKey("k"));
    EXPECT_EQ(ini.GetIntList("list", out, 2), 0);
    EXPECT_EQ(out[0], -9);
  }
  // A null buffer yields no sections at all, unlike empty text, which yields one.
  IniFile none(nullptr, 10);
  EXPECT_EQ(none.GetSectionCount(), 0);
  EXPECT_EQ(none.GetInt("k", 4), 4);
}

TEST(IniFile, ReadsThroughTheVfs) {
  TempFolder tmp;
  tmp.Write("content/layouts/menu.ini", "[button]\r\nx = 10\r\n");
  Vfs vfs;
  vfs.Init((tmp.path() + "content/").c_str(), nullptr);
  // The file is found by its bare name even though it sits under layouts.
  IniFile ini("menu.ini");
  EXPECT_EQ(ini.GetSectionName(), "button");
  EXPECT_EQ(ini.GetInt("x", 0), 10);
  EXPECT_EQ(IniFile("missing.ini").GetSectionCount(), 0);
  // After the read, the Vfs entry holds no data, so the file's bytes are not kept loaded.
  EXPECT_EQ(vfs.FindEntry("menu.ini")->data, nullptr);
}

}  // namespace
