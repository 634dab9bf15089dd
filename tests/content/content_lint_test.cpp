// Checks over the built content tree that every later reader relies on.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/data/constants.h"
#include "engine/data/string_table.h"
#include "engine/data/value_table.h"
#include "engine/data/vfs.h"
#include "engine/platform/endian.h"
#include "support/built_content_fixture.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;


// Paths relative to the content folder, sorted.
std::vector<std::string> ContentFiles() {
  std::vector<std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(kContent))
    if (entry.is_regular_file()) files.push_back(fs::relative(entry.path(), kContent).generic_string());
  std::sort(files.begin(), files.end());
  return files;
}

bool IsStringFile(const std::string& path) { return path.rfind("strings/", 0) == 0; }

bool IsEightBitText(const std::string& path) {
  std::string extension = fs::path(path).extension().string();
  return !IsStringFile(path) && (extension == ".txt" || extension == ".ini" || extension == ".dat");
}

// Why a built string file is not clean UTF-16LE with a mark; empty when it is.
std::string Utf16Problem(const std::string& bytes) {
  if (bytes.size() < 2 || bytes.compare(0, 2, "\xFF\xFE") != 0) return "no UTF-16LE byte-order mark";
  if (bytes.size() % 2 != 0) return "odd byte count";
  const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
  for (size_t i = 2; i < bytes.size(); i += 2) {
    uint16_t unit = ReadLE16(data + i);
    bool high = unit >= 0xD800 && unit < 0xDC00, low = unit >= 0xDC00 && unit < 0xE000;
    if (low) return "lone low surrogate";
    if (high && (i + 2 >= bytes.size() || ReadLE16(data + i + 2) < 0xDC00 || ReadLE16(data + i + 2) >= 0xE000))
      return "lone high surrogate";
    if (high) i += 2;
  }
  return "";
}

class ContentLint : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fs::is_directory(kContent)) << kContent << " is not built";
    vfs.Init(kContent.c_str(), nullptr);
  }
  Vfs vfs;
};

TEST_F(ContentLint, BaseNamesAreUnique) {
  std::map<std::string, std::string> seen;
  for (const std::string& path : ContentFiles()) {
    auto [at, added] = seen.emplace(GetBaseName(path), path);
    EXPECT_TRUE(added) << path << " has the same name as " << at->second;
    VfsEntry* entry = vfs.FindEntry(GetBaseName(path).c_str());
    ASSERT_NE(entry, nullptr) << path;
  }
  EXPECT_GT(seen.size(), 2u);
}

TEST_F(ContentLint, EightBitFilesHaveNoByteOrderMark) {
  for (const std::string& path : ContentFiles()) {
    if (!IsEightBitText(path)) continue;
    std::string bytes = ReadWholeFile(kContent + path);
    EXPECT_NE(bytes.rfind("\xEF\xBB\xBF", 0), 0u) << path << " starts with a UTF-8 byte-order mark";
    EXPECT_NE(bytes.rfind("\xFF\xFE", 0), 0u) << path << " is UTF-16 outside strings/";
  }
}

TEST_F(ContentLint, EveryStringFileDecodesAndLoads) {
  int files = 0;
  for (const std::string& path : ContentFiles()) {
    if (!IsStringFile(path)) continue;
    ++files;
    EXPECT_EQ(Utf16Problem(ReadWholeFile(kContent + path)), "") << path;
    StringTable table;
    EXPECT_TRUE(table.Load(GetBaseName(path).c_str())) << path;
    EXPECT_GT(table.GetCount(), 0u) << path;
  }
  EXPECT_GT(files, 0);
  StringTable strings;
  ASSERT_TRUE(strings.Load("strings.txt"));
  EXPECT_EQ(strings.GetString(u"title"), u"Olvani");
}

// The string files fill one table in which a key's first text wins: a key
// in two files would show one of its texts everywhere, the other nowhere.
// (The credits are a list of their own, with keys repeated by design.)
TEST_F(ContentLint, NoTextKeyIsInTwoStringFiles) {
  std::vector<std::string> files;
  for (const std::string& path : ContentFiles()) {
    if (IsStringFile(path) && GetBaseName(path) != "credits.txt") files.push_back(GetBaseName(path));
  }
  ASSERT_GT(files.size(), 2u);
  for (size_t a = 0; a < files.size(); ++a) {
    for (size_t b = a + 1; b < files.size(); ++b) {
      StringTable first, second, both;
      ASSERT_TRUE(first.Load(files[a].c_str()) && second.Load(files[b].c_str()));
      both.Load(files[a].c_str());
      both.Load(files[b].c_str());
      EXPECT_EQ(both.GetCount(), first.GetCount() + second.GetCount()) << files[a] << " and " << files[b] << " share a key";
    }
  }
}

// A line of a string file ends at its first ";" (the rest is a comment), so
// a text that holds one shows only what stands before it. Read in the
// sources, where the lost part can still be seen.
TEST(StringSources, NoTextHoldsASemicolon) {
  int texts = 0;
  for (const auto& entry : fs::directory_iterator(std::string(OLVANI_SOURCE_DIR) + "/content/strings")) {
    std::istringstream lines(ReadWholeFile(entry.path().string()));
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
      const size_t equals = line.find('=');
      const size_t semicolon = line.find(';');
      if (equals == std::string::npos || semicolon < equals) continue;
      ++texts;
      EXPECT_EQ(semicolon, std::string::npos) << entry.path().filename().string() << ":" << number << " is cut at its \";\": " << line;
    }
  }
  EXPECT_GT(texts, 100);
}

TEST_F(ContentLint, ValueAndConstantsFilesRead) {
  ValueTable values;
  EXPECT_TRUE(values.Load("fonts.txt"));
  ASSERT_NE(vfs.FindEntry("constants.txt"), nullptr);
  bool showStats = true;
  Constants constants(&showStats);
  EXPECT_FALSE(showStats);  // the shipped file sets the overlay off
  EXPECT_EQ(constants.shadowAlpha, 128);
  EXPECT_FLOAT_EQ(constants.shadowSize, 1.0f);
}

}  // namespace
