/*
 * Tests three line-based readers of key = value text: ValueTable over 8-bit text with numeric
 * getters, and StringTable and KeyValueList over UTF-16 bytes. One table of line cases runs
 * through all three, so they agree on trimming, ';' comments, blank and carriage-return lines, and
 * keys without values. A fixture writes files into a temporary content folder and mounts it in a
 * Vfs, so Load reads by base name. StringTable keeps the first value of a key across files, and an
 * icon-markup hook rewrites loaded strings.
 */
#include <gtest/gtest.h>

#include <climits>

#include "engine/data/key_value_list.h"
#include "engine/data/string_table.h"
#include "engine/data/value_table.h"
#include "engine/data/vfs.h"
#include "support/temp_folder.h"
#include "support/utf16_file.h"

namespace {

// Widens each char to one char16_t, which is right only for ASCII text like these cases.
std::u16string Wide(const std::string& text) { return std::u16string(text.begin(), text.end()); }

const uint8_t* BytesOf(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }

struct LineCase {
  const char* text;
  const char* key;
  const char* value;  // null: the key is not defined
};

// A null value means the key is absent: ValueTable returns the default, StringTable returns an
// empty string and KeyValueList has no entry. "empty = " differs, because it defines the key with
// an empty value.
const LineCase kLineCases[] = {
    {"a=1", "a", "1"},
    {"a=", "a", nullptr},  // two characters
    {"abc", "abc", nullptr},
    {"key = 2 = 3", "key", "2 = 3"},
    {"key = 7 ; comment", "key", "7"},
    {"k=4;5", "k", "4"},
    {";k=1", "k", nullptr},
    {"; a comment line\nk=6", "k", "6"},
    {"  key\t=  8  \r", "key", "8"},
    {"\r\n\n\n  \nkey=9\r\n\r\n\r\n", "key", "9"},
    {"first=1\nsecond=2\r\nthird = 3", "third", "3"},
    {"dup=1\ndup=2", "dup", "1"},
    {"empty = ", "empty", ""},
};

TEST(TextTables, LineRulesInEveryReader) {
  for (const LineCase& c : kLineCases) {
    SCOPED_TRACE(c.text);
    ValueTable values;
    values.Parse(c.text, static_cast<uint32_t>(strlen(c.text)));
    // -100 is a default that no case parses to, so it tells a missing key apart from a present
    // one.
    EXPECT_EQ(values.GetFloat(c.key, -100.0f), c.value ? strtof(c.value, nullptr) : -100.0f);

    std::string utf16 = Utf16File(Wide(c.text));
    StringTable strings;
    strings.Parse(BytesOf(utf16), static_cast<uint32_t>(utf16.size()));
    EXPECT_EQ(strings.GetString(Wide(c.key)), c.value ? Wide(c.value) : u"");

    KeyValueList list;
    list.Parse(BytesOf(utf16), static_cast<uint32_t>(utf16.size()));
    bool found = false;
    // Stops at the first entry with the key, matching the "dup" case in which the first value, 1,
    // is expected.
    for (int i = 0; i < list.GetCount() && !found; ++i) {
      if (list.keys[static_cast<size_t>(i)] != Wide(c.key)) continue;
      found = true;
      EXPECT_EQ(list.GetValue(i), Wide(c.value ? c.value : "?"));
    }
    EXPECT_EQ(found, c.value != nullptr);
  }
}

TEST(TextTables, KeyValueListKeepsRepeatsInOrderAndSkipsTheMark) {
  std::string bytes = Utf16File(u"fs = 20\ntxt = One\noffs = 4\ntxt = Two\ntxt = Three");
  KeyValueList list;
  list.Parse(BytesOf(bytes), static_cast<uint32_t>(bytes.size()));
  ASSERT_EQ(list.GetCount(), 5);
  // The byte-order mark at the start of the file must not stick to the first key.
  EXPECT_EQ(list.keys[0], u"fs");  // not "\uFEFFfs"
  EXPECT_EQ(list.GetValue(1), u"One");
  EXPECT_EQ(list.GetValue(3), u"Two");
  EXPECT_EQ(list.GetValue(4), u"Three");
  // Indexes past the end or below zero give an empty string.
  EXPECT_EQ(list.GetValue(5), u"");
  EXPECT_EQ(list.GetValue(-1), u"");
  // Parsing null data with length 0 leaves the list empty.
  list.Parse(nullptr, 0);
  EXPECT_EQ(list.GetCount(), 0);
}

TEST(TextTables, Utf16WithAndWithoutMarkAndOddBytes) {
  for (bool mark : {true, false}) {
    // The extra byte makes the length odd; the reader drops it, so it adds neither a character nor
    // a key.
    std::string bytes = Utf16File(u"title = Olv\u00E4ni \u4E2D\nnext = 1", mark) + "\x41";  // odd last byte dropped
    StringTable table;
    table.Parse(BytesOf(bytes), static_cast<uint32_t>(bytes.size()));
    EXPECT_EQ(table.GetString(u"title"), u"Olv\u00E4ni \u4E2D") << mark;
    EXPECT_EQ(table.GetString(u"next"), u"1") << mark;
    EXPECT_EQ(table.GetCount(), 2u);
  }
}

class TextTableFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    tmp.Write("content/strings/strings.txt", Utf16File(u"title = Olvani\nshared = from strings\nicon = 5 %WOOD% or %GOLD%"));
    tmp.Write("content/strings/more.txt", Utf16File(u"shared = from more\nmore = yes", false));
    tmp.Write("content/strings/empty.txt", "");
    tmp.Write("content/data/fonts.txt", "size = 2.9\nnegative = -2.9\nword = abc\nhuge = 1e20\nshared = 1");
    tmp.Write("content/data/costs.txt", "shared = 2\ncost = 40");
    // Only a content root is given and no archive folder, so tables load loose files by base name.
    vfs.Init((tmp.path() + "content/").c_str(), nullptr);
  }
  // Clears the global hook so that later tests read strings unaltered.
  void TearDown() override { SetIconMarkupReplacer(nullptr); }

  TempFolder tmp;
  Vfs vfs;
};

TEST_F(TextTableFiles, FirstFileWinsAndPointersStay) {
  StringTable table;
  ASSERT_TRUE(table.Load("strings.txt"));
  const char16_t* shared = table.GetText(u"shared");
  ASSERT_TRUE(table.Load("more.txt"));
  // more.txt also defines shared, but the value loaded first is kept, and its pointer stays the
  // same after further loads.
  EXPECT_EQ(table.GetText(u"shared"), shared);
  EXPECT_EQ(std::u16string(shared), u"from strings");
  EXPECT_EQ(table.GetString(u"more"), u"yes");
  EXPECT_EQ(std::u16string(table.GetText(u"missing")), u"");
  EXPECT_FALSE(table.Load("nothing.txt"));
  EXPECT_TRUE(table.Load("empty.txt"));  // an empty file is a file
  EXPECT_EQ(table.GetCount(), 4u);
  // The table hands the file's data back to the Vfs as soon as it has parsed it.
  EXPECT_EQ(vfs.FindEntry("strings.txt")->data, nullptr);  // given back at once
}

TEST_F(TextTableFiles, IconMarkupsGoThroughTheHook) {
  SetIconMarkupReplacer([](WString& text) {
    // Replaces each %WOOD% with the single character 0x02 and leaves %GOLD% alone, so only the
    // hook changes text.
    for (size_t at; (at = text.find(u"%WOOD%")) != WString::npos;) text.replace(at, 6, 1, u'\x02');
  });
  StringTable table;
  ASSERT_TRUE(table.Load("strings.txt"));
  EXPECT_EQ(table.GetString(u"icon"), u"5 \x02 or %GOLD%");
}

TEST_F(TextTableFiles, ValuesAcrossFilesAndTruncation) {
  ValueTable table;
  ASSERT_TRUE(table.Load("fonts.txt"));
  ASSERT_TRUE(table.Load("costs.txt"));
  EXPECT_FALSE(table.Load("interface.txt"));
  // shared comes from fonts.txt, which was loaded first, so the 2 in costs.txt is ignored.
  EXPECT_EQ(table.GetInt("shared", 0), 1);
  EXPECT_EQ(table.GetInt("cost", 0), 40);
  // GetInt truncates toward zero and saturates: 2.9 gives 2, -2.9 gives -2, a word gives 0, and
  // 1e20 gives INT_MAX.
  struct { const char* key; int expected; } ints[] = {
      {"size", 2}, {"negative", -2}, {"word", 0}, {"huge", INT_MAX}, {"missing", 77}};
  for (const auto& c : ints) EXPECT_EQ(table.GetInt(c.key, 77), c.expected) << c.key;
  EXPECT_FLOAT_EQ(table.GetFloat("size", 0), 2.9f);
  EXPECT_FLOAT_EQ(table.GetFloat("missing", 1.5f), 1.5f);
}

TEST_F(TextTableFiles, KeyValueListFromFile) {
  EXPECT_EQ(KeyValueList("more.txt").GetCount(), 2);
  EXPECT_EQ(KeyValueList("missing.txt").GetCount(), 0);
}

}  // namespace
