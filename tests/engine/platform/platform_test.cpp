/*
 * Tests the platform layer: little-endian byte helpers, UTF-8 and UTF-16 conversion, sorted
 * directory listing, files that are read or mapped by size, exclusive lock files, the instance
 * lock in the save folder, replaceable handlers for the message box, user name and clock, and a
 * joinable thread. The instance-lock tests change XDG_DATA_HOME, XDG_RUNTIME_DIR and the working
 * directory, and put them back when they finish.
 */
#include "engine/platform/platform.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "engine/platform/endian.h"
#include "engine/platform/save_files.h"
#include "engine/platform/utf.h"
#include "support/temp_folder.h"

TEST(Endian, ReadsAndWritesAtOddOffsets) {
  // The data starts at offset 1, so the 32-bit read is unaligned. The bytes 78 56 34 12 read as
  // 0x12345678.
  uint8_t bytes[9] = {0xAA, 0x78, 0x56, 0x34, 0x12, 0xCD, 0xAB, 0, 0};
  EXPECT_EQ(ReadLE32(bytes + 1), 0x12345678u);
  EXPECT_EQ(ReadLE16(bytes + 5), 0xABCDu);
  WriteLE32(bytes + 3, 0xDEADBEEFu);
  EXPECT_EQ(ReadLE32(bytes + 3), 0xDEADBEEFu);
  // The least significant byte, EF, is stored first.
  EXPECT_EQ(bytes[3], 0xEF);
  // Writes over bytes 1 to 4 again, this time as a float.
  WriteLEFloat(bytes + 1, -2.5f);
  EXPECT_EQ(ReadLEFloat(bytes + 1), -2.5f);
}

TEST(Utf, ConvertsBothWaysAndReplacesBrokenInput) {
  struct Case { std::string utf8; WString utf16; };
  // Each case must convert both ways. The characters take one to four bytes in UTF-8, and the
  // four-byte one becomes a surrogate pair in UTF-16.
  const Case cases[] = {
      {"Olvani", u"Olvani"},
      {"\xC3\xA9t\xC3\xA9", u"\u00E9t\u00E9"},
      {"\xE2\x98\xBA", u"\u263A"},
      {"\xF0\x9F\x98\x80", u"\U0001F600"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Utf8ToUtf16(c.utf8), c.utf16);
    EXPECT_EQ(Utf16ToUtf8(c.utf16), c.utf8);
  }
  // A byte that can't start a sequence becomes one U+FFFD, and the text around it is kept.
  EXPECT_EQ(Utf8ToUtf16("a\xFF" "b"), u"a\uFFFDb");
  // A cut-off sequence gives one replacement for each byte it has, here two.
  EXPECT_EQ(Utf8ToUtf16("\xE2\x98"), u"\uFFFD\uFFFD");
  EXPECT_EQ(Utf8ToUtf16("\xED\xA0\x80"), u"\uFFFD");  // an encoded surrogate
  // A lone high surrogate becomes the three-byte UTF-8 replacement character, and the x after it
  // survives.
  EXPECT_EQ(Utf16ToUtf8(WString(1, char16_t(0xD800)) + u"x"), "\xEF\xBF\xBDx");
  EXPECT_EQ(Utf16ToUtf8(WString(1, char16_t(0xDC00))), "\xEF\xBF\xBD");
}

TEST(DirListing, ListsSortedWithDirectoryBits) {
  TempFolder temp;
  temp.Write("zeta.txt", "z");
  temp.Write("Alpha.txt", "a");
  temp.Write("mid/inner.txt", "m");
  // A symbolic link to the folder mid, which the listing must report as a directory.
  ASSERT_EQ(symlink((temp.path() + "mid").c_str(), (temp.path() + "link").c_str()), 0);

  DirListing* listing = DirOpen(temp.path().c_str());
  ASSERT_NE(listing, nullptr);
  std::vector<std::pair<std::string, bool>> seen;
  while (DirNext(listing)) seen.emplace_back(listing->name, listing->IsDirectory());
  DirClose(listing);
  const std::vector<std::pair<std::string, bool>> expected = {
      {".", true}, {"..", true}, {"Alpha.txt", false}, {"link", true}, {"mid", true}, {"zeta.txt", false}};
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(DirOpen((temp.path() + "missing/").c_str()), nullptr);
}

TEST(MappedFile, HoldsContentOfSmallAndLargeFilesAndNoneOfEmptyOrMissingOnes) {
  TempFolder temp;
  // Small files are read, large ones mapped; both hold every byte.
  struct Case {
    uint32_t size;
    bool mapped;
  };
  // Sizes on both sides of kMappedFileMinBytes: below it a file is read, and at or above it the
  // file is mapped.
  const Case cases[] = {{3, false}, {kMappedFileMinBytes - 1, false}, {kMappedFileMinBytes, true},
                        {kMappedFileMinBytes + 4097, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    std::string bytes(c.size, '\0');
    // The byte pattern changes with the offset and with each 4096-byte block, so bytes taken from
    // the wrong place would not compare equal.
    for (uint32_t i = 0; i < c.size; ++i) bytes[i] = static_cast<char>(i * 7 + i / 4096);
    const std::string path = temp.Write("data" + std::to_string(c.size) + ".bin", bytes);
    MappedFile* file = MappedFile::Open(path.c_str());
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(file->size, c.size);
    EXPECT_EQ(file->mapped, c.mapped);
    EXPECT_EQ(std::memcmp(file->data, bytes.data(), c.size), 0);
    MappedFile::Close(file);
  }
  std::string empty = temp.Write("empty.bin", "");

  MappedFile* none = MappedFile::Open(empty.c_str());
  ASSERT_NE(none, nullptr);
  // An empty file still opens, with no data and size 0, and still needs Close.
  EXPECT_EQ(none->data, nullptr);
  EXPECT_EQ(none->size, 0u);
  MappedFile::Close(none);

  EXPECT_EQ(MappedFile::Open((temp.path() + "missing.bin").c_str()), nullptr);
  EXPECT_EQ(MappedFile::Open(temp.path().c_str()), nullptr);  // a folder is no file
}

TEST(InstanceLock, SecondHolderIsRefusedUntilRelease) {
  TempFolder temp;
  std::string path = temp.path() + "Olvani.lock";
  int first = LockFileExclusive(path);
  ASSERT_GE(first, 0);
  // A second exclusive lock on the same path is refused even within the same process.
  EXPECT_EQ(LockFileExclusive(path), -1);
  UnlockFile(first);
  int again = LockFileExclusive(path);
  EXPECT_GE(again, 0);
  UnlockFile(again);

  struct stat info {};
  ASSERT_EQ(stat(path.c_str(), &info), 0);
  // The lock file is created readable and writable by its owner only.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  ASSERT_EQ(symlink(path.c_str(), (temp.path() + "link.lock").c_str()), 0);
  EXPECT_EQ(LockFileExclusive(temp.path() + "link.lock"), -1);  // never follows a link
}

// The lock is a file of the save folder: every copy that would write those
// saves sees it, whatever its runtime folder; with the saves beside the
// program, the lock goes with them.
TEST(InstanceLock, LivesInTheSaveFolderWhateverTheRuntimeFolder) {
  TempFolder temp;
  // A plain file named blocked makes blocked/data impossible to create. That forces the last case
  // to fall back to saves beside the working directory.
  temp.Write("blocked", "a file where the data home would go");
  ASSERT_TRUE(MakeFolders(temp.path() + "game"));
  // The variables are saved so the test can restore them at the end.
  const std::string savedXdg = getenv("XDG_DATA_HOME") ? getenv("XDG_DATA_HOME") : "";
  const std::string savedRuntime = getenv("XDG_RUNTIME_DIR") ? getenv("XDG_RUNTIME_DIR") : "";
  char cwd[4096];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  struct Case {
    const char* dataHome;
    const char* runtime;
    std::string lock;
  } cases[] = {
      {"data", "run1", temp.path() + "data/Kestrune/Olvani/Olvani.lock"},
      {"data", "run2", temp.path() + "data/Kestrune/Olvani/Olvani.lock"},
      {"data", nullptr, temp.path() + "data/Kestrune/Olvani/Olvani.lock"},
      {"blocked/data", "run1", temp.path() + "game/saves/Olvani.lock"},
  };
  // With game as the working directory, the fallback save folder is game/saves.
  ASSERT_EQ(chdir((temp.path() + "game").c_str()), 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lock);
    setenv("XDG_DATA_HOME", (temp.path() + c.dataHome).c_str(), 1);
    if (c.runtime) {
      ASSERT_TRUE(MakeFolders(temp.path() + c.runtime));
      setenv("XDG_RUNTIME_DIR", (temp.path() + c.runtime).c_str(), 1);
    } else {
      unsetenv("XDG_RUNTIME_DIR");
    }
    // The backslash-separated name becomes nested folders under the data home.
    InitSaveFolder("Kestrune\\Olvani");
    EXPECT_EQ(InstanceLockPath(), c.lock);
  }
  ASSERT_EQ(chdir(cwd), 0);
  if (savedXdg.empty()) unsetenv("XDG_DATA_HOME"); else setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
  if (savedRuntime.empty()) unsetenv("XDG_RUNTIME_DIR"); else setenv("XDG_RUNTIME_DIR", savedRuntime.c_str(), 1);
}

TEST(InstanceLock, OnlyAnotherHolderStopsTheGame) {
  TempFolder temp;
  const std::string savedXdg = getenv("XDG_DATA_HOME") ? getenv("XDG_DATA_HOME") : "";
  setenv("XDG_DATA_HOME", temp.path().c_str(), 1);
  ASSERT_TRUE(InitSaveFolder("Kestrune\\Olvani"));
  int other = LockFileExclusive(InstanceLockPath());
  ASSERT_GE(other, 0);
  // While another holder has the lock, the game must refuse to start.
  EXPECT_FALSE(AcquireInstanceLock());
  UnlockFile(other);
  EXPECT_TRUE(AcquireInstanceLock());
  // While the game holds the lock, nobody else can take it.
  EXPECT_EQ(LockFileExclusive(InstanceLockPath()), -1);
  ReleaseInstanceLock();

  ASSERT_EQ(unlink(InstanceLockPath().c_str()), 0);
  // A folder now sits where the lock file would go. Acquiring still succeeds, because only another
  // holder stops the game.
  ASSERT_TRUE(MakeFolders(InstanceLockPath()));  // no lock file can be made there
  EXPECT_TRUE(AcquireInstanceLock());
  ReleaseInstanceLock();
  if (savedXdg.empty()) unsetenv("XDG_DATA_HOME"); else setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
}

namespace {
bool AnswerYes(const WString&, bool) { return true; }
bool NamedTester(WString& name) { name = u"Tester"; return true; }
}  // namespace

TEST(System, SeamsReplaceMessageBoxUserNameAndClock) {
  SetMessageBoxHandler(AnswerYes);
  EXPECT_TRUE(ShowMessageBox(u"Go on?", true));
  EXPECT_FALSE(ShowMessageBox(u"Broken level", false));  // the error form is always false
  SetMessageBoxHandler(nullptr);
  // With no handler installed, even a question is answered false.
  EXPECT_FALSE(ShowMessageBox(u"to stderr", true));

  SetUserNameSource(NamedTester);
  WString name;
  EXPECT_TRUE(GetSystemUserName(name));
  EXPECT_EQ(name, u"Tester");
  SetUserNameSource(nullptr);

  // The time source returns a value just below the 32-bit wrap, and GetTimeMs passes it through
  // unchanged.
  SetTimeSource([] { return 0xFFFFFFF0u; });
  EXPECT_EQ(GetTimeMs(), 0xFFFFFFF0u);
  SetTimeSource(nullptr);

  std::string version = GetFileVersionText();
  EXPECT_FALSE(version.empty());
  // The version text is never empty and at most 7 characters.
  EXPECT_LE(version.size(), 7u);
  EXPECT_EQ(GetFileVersionText(), GetFileVersionText());  // cached
}

TEST(Threads, AStartedThreadRunsUntilJoinedAndCanBeStartedAgain) {
  int value = 0;
  JoinableThread thread;
  EXPECT_FALSE(thread.Joinable());
  thread.Join();  // none runs: nothing to wait for
  ASSERT_TRUE(thread.Start([](void* p) { *static_cast<int*>(p) += 42; }, &value));
  EXPECT_TRUE(thread.Joinable());
  thread.Join();
  EXPECT_FALSE(thread.Joinable());
  EXPECT_EQ(value, 42);
  // A second start on a running thread waits for the first one.
  ASSERT_TRUE(thread.Start([](void* p) { *static_cast<int*>(p) += 1; }, &value));
  ASSERT_TRUE(thread.Start([](void* p) { *static_cast<int*>(p) += 1; }, &value));
  thread.Join();
  // 42 from the first thread plus 1 from each of the two later starts gives 44.
  EXPECT_EQ(value, 44);
}
