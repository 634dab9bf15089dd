/*
 * Tests Vfs, which maps base file names to entries drawn from a loose content folder and from .pak
 * zip archives in a second folder. Mounting scans loose files first, then archives in sorted name
 * order, and a later source takes over a base name. GetFile loads data on first use and counts
 * users, and Release frees the data after the last user. Unknown names are read as paths and
 * re-point the entry of their base name. The fixture writes files into a temporary folder, builds
 * archives with the default or a chosen password, and reads each file back as a string.
 */
#include "engine/data/vfs.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <atomic>
#include <cstdlib>
#include <thread>

#include "support/pak_builder.h"
#include "support/temp_folder.h"

namespace {

// Read returns this marker when GetFile gives null; no test file holds this text.
const char kMissing[] = "<missing>";

class VfsTest : public ::testing::Test {
 protected:
  // Removes the password variable so that a test which sets it does not affect the next one.
  void TearDown() override { unsetenv("OLVANI_PAK_PASSWORD"); }

  void Loose(const std::string& relative, const std::string& bytes) { tmp.Write("content/" + relative, bytes); }
  void Pak(const std::string& name, const std::vector<PakEntry>& entries, const std::string& password = "") {
    // An empty string selects GetPakPassword(), so the archive opens when no password is set in
    // the environment.
    ASSERT_TRUE(WritePak(tmp.path() + name, entries, password.empty() ? GetPakPassword() : password));
  }
  // Loose files come from content/ and archives from the temporary folder's root; names inside
  // archives begin with content/.
  void Mount() { vfs.Init((tmp.path() + "content/").c_str(), tmp.path().c_str()); }

  // The file's bytes, given back at once; kMissing when there is no data.
  std::string Read(const char* name) {
    // size starts nonzero so the test can see a miss reset it to 0.
    uint32_t size = 123;
    const uint8_t* data = vfs.GetFile(name, &size);
    if (!data) {
      EXPECT_EQ(size, 0u);
      return kMissing;
    }
    std::string bytes(reinterpret_cast<const char*>(data), size);
    vfs.Release(data);
    return bytes;
  }

  TempFolder tmp;
  Vfs vfs;
};

TEST(VfsNames, BaseAndFolderNames) {
  // GetDirName keeps the trailing slash, and GetBaseName is empty for a path that ends in one.
  struct Case { const char* path; const char* base; const char* dir; } cases[] = {
      {"content/sounds/a.ogg", "a.ogg", "content/sounds/"},
      {"a.ogg", "a.ogg", ""},
      {"content/", "", "content/"},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GetBaseName(c.path), c.base) << c.path;
    EXPECT_EQ(GetDirName(c.path), c.dir) << c.path;
  }
}

TEST_F(VfsTest, LaterSourcesWinByBaseName) {
  Loose("only_loose.txt", "loose");
  Loose("both.txt", "loose");
  Loose("x/twice.txt", "from x");
  Loose("y/twice.txt", "from y");
  Loose("two_paks.txt", "loose");
  // Written in the reverse of name order: the sorted names decide, not the disk.
  Pak("b.pak", {{"content/two_paks.txt", "from b"}});
  Pak("a.pak", {{"content/two_paks.txt", "from a"}, {"content/data/both.txt", "from a"}});
  Mount();
  EXPECT_EQ(Read("only_loose.txt"), "loose");
  // An archive beats a loose file of the same base name even from another folder: both.txt sits
  // under data/ inside a.pak.
  EXPECT_EQ(Read("both.txt"), "from a");
  // Of the two loose folders, y/ is scanned after x/, so it wins.
  EXPECT_EQ(Read("twice.txt"), "from y");
  EXPECT_EQ(Read("two_paks.txt"), "from b");
  EXPECT_EQ(vfs.FindEntry("both.txt")->path, "content/data/both.txt");
  // Name lookup is case-sensitive.
  EXPECT_EQ(vfs.FindEntry("Both.txt"), nullptr);  // exact case
  EXPECT_EQ(Read("nowhere.txt"), kMissing);
}

// Enough names to grow the name table several times, each name in two
// folders and some in an archive too: every name keeps one entry, in the
// order first seen, and reads the source that came last.
TEST_F(VfsTest, ManyNamesKeepOneEntryEachThroughTheTablesGrowth) {
  // 700 names each get two loose copies, and every seventh is also packed, which gives (700 + 6) /
  // 7 = 100 archived names.
  constexpr int kNames = 700;
  std::vector<PakEntry> packed;
  for (int i = 0; i < kNames; ++i) {
    const std::string name = "n" + std::to_string(i) + ".txt";
    Loose("a/" + name, "a" + std::to_string(i));
    Loose("b/" + name, "b" + std::to_string(i));
    if (i % 7 == 0) packed.push_back({"content/p/" + name, "p" + std::to_string(i)});
  }
  Pak("z.pak", packed);
  Mount();
  // Repeats replace their entry instead of adding one, so the count equals the number of distinct
  // names.
  EXPECT_EQ(vfs.GetEntryCount(), static_cast<size_t>(kNames));
  for (int i = 0; i < kNames; i += 13) {
    const std::string name = "n" + std::to_string(i) + ".txt";
    // Names packed in z.pak read their archive copy; the others read the b/ copy, which was
    // scanned after a/.
    EXPECT_EQ(Read(name.c_str()), (i % 7 == 0 ? "p" : "b") + std::to_string(i)) << name;
  }
  // ListFiles matches on the path each entry ends up with, so no entry is left under a/.
  const std::vector<VfsEntry*> listed = vfs.ListFiles("content/a/", ".txt");
  EXPECT_TRUE(listed.empty());  // every entry moved on to b/ or the archive
  EXPECT_EQ(vfs.ListFiles("content/p/", ".txt").size(), static_cast<size_t>((kNames + 6) / 7));
  // Indexes run from 0 to 699, so n700 was never made.
  EXPECT_EQ(vfs.FindEntry("n700.txt"), nullptr);
}

TEST_F(VfsTest, UseCountsKeepDataUntilTheLastRelease) {
  Loose("music.ogg", "track one");
  Pak("data.pak", {{"content/packed.txt", "packed bytes"}});
  Mount();
  for (const char* name : {"music.ogg", "packed.txt"}) {
    uint32_t size = 0;
    // A second GetFile returns the same pointer and adds a user, and a null size pointer is
    // accepted.
    const uint8_t* first = vfs.GetFile(name, &size);
    const uint8_t* second = vfs.GetFile(name, nullptr);
    ASSERT_NE(first, nullptr) << name;
    EXPECT_EQ(first, second) << name;
    std::string expected(reinterpret_cast<const char*>(first), size);
    vfs.Release(first);
    // The other holder still reads good data (ASan reports a use after free).
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(second), size), expected) << name;
    EXPECT_EQ(vfs.FindEntry(name)->users, 1u);
    vfs.Release(second);
    // After the last release the entry drops its data, so the next GetFile reads the file again.
    EXPECT_EQ(vfs.FindEntry(name)->data, nullptr);
    // Releasing a pointer the Vfs no longer holds, or null, is ignored.
    vfs.Release(second);  // unknown by now: ignored
    vfs.Release(nullptr);
  }
  // Data is read afresh after the last release.
  Loose("music.ogg", "track two");
  EXPECT_EQ(Read("music.ogg"), "track two");
}

TEST_F(VfsTest, ReloadFileOnlyForKnownNames) {
  Loose("lvl_01_01.dat", "level");
  Mount();
  uint32_t size = 0;
  // ReloadFile gives null for a name with no entry instead of reading it as a path.
  EXPECT_EQ(vfs.ReloadFile("lvl_09_09.dat", &size), nullptr);
  const uint8_t* held = vfs.GetFile("lvl_01_01.dat", &size);
  const uint8_t* again = vfs.ReloadFile("lvl_01_01.dat", &size);
  // While the data is held, a reload returns the held bytes and is released like a GetFile result,
  // hence the two releases below.
  EXPECT_EQ(held, again);  // in use: the held data, not a fresh read
  EXPECT_EQ(size, 5u);
  vfs.Release(held);
  vfs.Release(again);
  Loose("lvl_01_01.dat", "level 2");
  // With no users left, the reload reads the changed file.
  const uint8_t* fresh = vfs.ReloadFile("lvl_01_01.dat", &size);
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(fresh), size), "level 2");
  vfs.Release(fresh);
}

TEST_F(VfsTest, EmptyFilesAreFiles) {
  Loose("empty.txt", "");
  Pak("data.pak", {{"content/empty_packed.txt", ""}});
  Mount();
  for (const char* name : {"empty.txt", "empty_packed.txt"}) {
    // size starts at 9 to show it is set to 0, while the data pointer stays non-null for an empty
    // file.
    uint32_t size = 9;
    const uint8_t* data = vfs.GetFile(name, &size);
    EXPECT_NE(data, nullptr) << name;
    EXPECT_EQ(size, 0u) << name;
    vfs.Release(data);
  }
}

TEST_F(VfsTest, UnknownNamesAreReadAsPaths) {
  Loose("a/shared.txt", "scanned");
  std::string outside = tmp.Write("elsewhere/shared.txt", "by path");
  Mount();
  // A name with no entry is opened as a path on disk.
  EXPECT_EQ(Read(outside.c_str()), "by path");
  // The entry of that base name now points at the path it was asked for.
  EXPECT_EQ(Read("shared.txt"), "by path");
  // The path read took over the single shared.txt entry rather than adding another.
  EXPECT_EQ(vfs.GetEntryCount(), 1u);
}

TEST_F(VfsTest, APathReadsItsOwnBytesWhileAnotherFileOfItsNameIsHeld) {
  Loose("one/a.txt", "AAAA");
  std::string outside = tmp.Write("elsewhere/a.txt", "BBBBBBBB");
  Mount();
  uint32_t heldSize = 0;
  uint32_t size = 0;
  // held is the loose one/a.txt; the path read then re-points the entry to elsewhere/a.txt while
  // held is still in use.
  const uint8_t* held = vfs.GetFile("a.txt", &heldSize);
  const uint8_t* byPath = vfs.GetFile(outside.c_str(), &size);
  ASSERT_NE(held, nullptr);
  ASSERT_NE(byPath, nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(byPath), size), "BBBBBBBB");
  EXPECT_EQ(vfs.GetFile("a.txt", nullptr), byPath);  // the name follows the path it was re-pointed to
  // The first holder still reads its own file (ASan reports a use after free).
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(held), heldSize), "AAAA");
  vfs.Release(held);
  // After held's release the entry has two users: the path read and the second GetFile by name.
  EXPECT_EQ(vfs.FindEntry("a.txt")->users, 2u);
  vfs.Release(byPath);
  // Both users of the re-pointed data must release it before its data is dropped.
  vfs.Release(byPath);
  EXPECT_EQ(vfs.FindEntry("a.txt")->data, nullptr);
}

TEST_F(VfsTest, ArchiveEntriesEncryptedPlainStoredAndDeflated) {
  std::string big(70000, '\0');
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7 % 251);
  // Each entry gives a path, the bytes, whether to encrypt them and whether to deflate them.
  Pak("data.pak", {
                      {"content/enc_deflated.bin", big, true, true},
                      {"content/enc_stored.txt", "stored secret", true, false},
                      {"content/plain_deflated.txt", "plain deflated text", false, true},
                      {"content/plain_stored.txt", "plain stored", false, false},
                      {"content\\win\\backslash.txt", "windows tool", false, false},
                      {"content/folder/", "", false, false},
                  });
  Mount();
  EXPECT_EQ(Read("enc_deflated.bin"), big);
  EXPECT_EQ(Read("enc_stored.txt"), "stored secret");
  EXPECT_EQ(Read("plain_deflated.txt"), "plain deflated text");
  EXPECT_EQ(Read("plain_stored.txt"), "plain stored");
  EXPECT_EQ(Read("backslash.txt"), "windows tool");
  // Backslashes in archive names become slashes.
  EXPECT_EQ(vfs.FindEntry("backslash.txt")->path, "content/win/backslash.txt");
  // A name ending in a slash is a folder and adds no entry.
  EXPECT_EQ(vfs.GetEntryCount(), 5u);  // the folder entry is skipped
  // Archived data carries two zero bytes after it, for UTF-16 readers.
  uint32_t size = 0;
  const uint8_t* data = vfs.GetFile("plain_stored.txt", &size);
  EXPECT_EQ(data[size], 0);
  EXPECT_EQ(data[size + 1], 0);
  vfs.Release(data);
}

// Archives made by Info-ZIP's zip with its zip64 records forced (as any
// archive over 4 GiB or 65,535 entries has them): plain, stored and
// encrypted entries read, and they still win over loose files.
TEST_F(VfsTest, Zip64ArchivesMadeByZipAreRead) {
  const std::string deflatable(2000, 'z');
  tmp.Write("packing/content/plain.txt", deflatable);
  tmp.Write("packing/content/stored.txt", "stored in zip64");
  tmp.Write("packing/content/secret.txt", "encrypted in zip64");
  Loose("plain.txt", "the loose copy");
  // The command runs inside packing/ so stored names start with content/; -X leaves out extra file
  // attributes, -fz forces zip64 records, and the zip tool must be on the path.
  const std::string packing = "cd '" + tmp.path() + "packing' && zip -q -X -fz ";
  ASSERT_EQ(std::system((packing + "../a.pak content/plain.txt").c_str()), 0) << "is zip installed?";
  ASSERT_EQ(std::system((packing + "-0 ../a.pak content/stored.txt").c_str()), 0);
  // b.pak is encrypted with the default password through -P, so Vfs needs no environment setting
  // to read it.
  ASSERT_EQ(std::system((packing + "-P '" + GetPakPassword() + "' ../b.pak content/secret.txt").c_str()), 0);
  Mount();
  EXPECT_EQ(Read("plain.txt"), deflatable);
  EXPECT_EQ(Read("stored.txt"), "stored in zip64");
  EXPECT_EQ(Read("secret.txt"), "encrypted in zip64");
}

TEST_F(VfsTest, PasswordComesFromTheEnvironment) {
  // Only secret.txt is encrypted under the chosen password; open.txt is stored without encryption.
  Pak("data.pak", {{"content/secret.txt", "text under a chosen password"}, {"content/open.txt", "open", false}},
      "CHOSEN_PASSWORD");
  // The variable is set before Mount, which then opens the archive with it.
  setenv("OLVANI_PAK_PASSWORD", "CHOSEN_PASSWORD", 1);
  Mount();
  EXPECT_EQ(Read("secret.txt"), "text under a chosen password");
}

TEST_F(VfsTest, WrongPasswordGivesNoData) {
  Pak("data.pak", {{"content/secret.txt", std::string(5000, 's')}, {"content/open.txt", "open", false}},
      "ANOTHER_PASSWORD");
  Mount();
  EXPECT_EQ(Read("secret.txt"), kMissing);
  EXPECT_EQ(Read("secret.txt"), kMissing);  // and stays missing without harm
  // The unencrypted entry of the same archive still reads, so one undecryptable entry does not
  // block the others.
  EXPECT_EQ(Read("open.txt"), "open");
}

TEST_F(VfsTest, DamagedArchivesAreSkipped) {
  Loose("keep.txt", "loose");
  Pak("good.pak", {{"content/good.txt", "good"}});
  Pak("cut.pak", {{"content/keep.txt", "from the cut archive"}, {"content/cut.txt", "cut"}});
  std::string whole = ReadWholeFile(tmp.path() + "cut.pak");
  // Cutting 30 bytes from the end damages the records at the archive's tail, so cut.pak is skipped
  // whole and its keep.txt does not override the loose one.
  tmp.Write("cut.pak", whole.substr(0, whole.size() - 30));
  // A file with .pak inside its name and a folder named .pak are not taken as archives.
  tmp.Write("notes.pak.txt", "not a zip at all");
  tmp.Write("a_folder.pak/inner.txt", "folders are not archives");
  Mount();
  EXPECT_EQ(Read("keep.txt"), "loose");
  EXPECT_EQ(Read("cut.txt"), kMissing);
  EXPECT_EQ(Read("good.txt"), "good");
  // cut.pak sorts before good.pak but is skipped, so good.pak gets number 1.
  EXPECT_EQ(vfs.FindEntry("good.txt")->archive, 1u);  // skipped archives take no number
}

TEST_F(VfsTest, DamagedEntryGivesNoData) {
  Pak("data.pak", {{"content/a.txt", std::string(4000, 'a'), false, false}, {"content/b.txt", "bbbb", false, false}});
  std::string bytes = ReadWholeFile(tmp.path() + "data.pak");
  size_t inside = bytes.find("aaaa");
  ASSERT_NE(inside, std::string::npos);
  // The entry is stored, not deflated, so changing one content byte in place breaks only its CRC
  // check.
  bytes[inside + 100] = 'X';  // the CRC no longer matches
  tmp.Write("data.pak", bytes);
  Mount();
  EXPECT_EQ(Read("a.txt"), kMissing);
  // The other entry of that archive is unaffected.
  EXPECT_EQ(Read("b.txt"), "bbbb");
}

TEST_F(VfsTest, ListFilesFiltersAndSortsByPath) {
  Loose("sounds/b.ogg", "b");
  Loose("sounds/a.ogg", "a");
  Loose("sounds/readme.txt", "r");
  Loose("music/menu.ogg", "m");
  // A folder whose name ends in .ogg must not be listed as a file.
  Loose("ogg_notes.ogg/inside.txt", "i");
  Pak("data.pak", {{"content/sounds/c.ogg", "c"}, {"content/sounds/0.ogg", "0"}});
  Mount();
  std::vector<std::string> paths;
  for (VfsEntry* entry : vfs.ListFiles("content/sounds/", ".ogg")) paths.push_back(entry->path);
  std::string root = tmp.path() + "content/";
  // Loose paths are full paths under the temporary folder, while archived paths are as stored, so
  // the expected list is sorted by the whole string.
  std::vector<std::string> expected = {root + "sounds/a.ogg", root + "sounds/b.ogg", "content/sounds/0.ogg",
                                       "content/sounds/c.ogg"};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(paths, expected);
  // A folder with no entries gives an empty list.
  EXPECT_TRUE(vfs.ListFiles("content/effects/", ".pyro").empty());
}

TEST(VfsFileTest, ReadAndSeekClamp) {
  TempFolder tmp;
  tmp.Write("content/ten.bin", "0123456789");
  Vfs vfs;
  vfs.Init((tmp.path() + "content/").c_str(), nullptr);
  VfsFile file("ten.bin");
  ASSERT_TRUE(file.IsOpen());
  // Origins follow fseek: 0 from the start, 1 from the current position, 2 from the end. Positions
  // clamp to 0..10, and a read stops at the end. For example, {-3, 2, 5} seeks to 7 and reads 789,
  // ending at 10, and {-50, 1} from 10 clamps to 0.
  struct Step { int offset, origin; int read; uint32_t position; const char* bytes; } steps[] = {
      {0, 0, 3, 3, "012"},   {2, 1, 3, 8, "567"},   {0, 2, 4, 10, ""},  {-3, 2, 5, 10, "789"},
      {50, 0, 1, 10, ""},    {-50, 1, 2, 2, "01"},  {4, 0, -1, 4, ""},  {4, 0, 0, 4, ""},
  };
  for (const Step& s : steps) {
    file.Seek(s.offset, s.origin);
    char buffer[16] = {};
    int n = file.Read(buffer, s.read);
    EXPECT_EQ(std::string(buffer, n > 0 ? n : 0), s.bytes) << s.offset << "," << s.origin << "," << s.read;
    EXPECT_EQ(file.position, s.position) << s.offset << "," << s.origin;
  }
  VfsFile missing("missing.bin");
  char byte = 0;
  EXPECT_FALSE(missing.IsOpen());
  // A file that failed to open reads 0 bytes.
  EXPECT_EQ(missing.Read(&byte, 1), 0);
}

TEST_F(VfsTest, FileHeldAcrossThreadsStaysValid) {
  std::string track(50000, 'm');
  Pak("data.pak", {{"content/sounds/main_menu.ogg", track}});
  for (int i = 0; i < 20; ++i) Loose("layouts/l" + std::to_string(i) + ".ini", "layout " + std::to_string(i));
  Mount();
  // The sound thread's VfsFile holds the track while the main thread gets and releases the same
  // entry, so the use counts must keep the data alive for both threads.
  std::atomic<bool> stop{false};
  std::atomic<int> bad{0};
  // The sound thread opens and closes the track while the main thread loads
  // other files and the track too.
  std::thread sound([&] {
    while (!stop.load()) {
      VfsFile file("main_menu.ogg");
      char buffer[256];
      while (file.Read(buffer, sizeof buffer) > 0)
        if (buffer[0] != 'm') bad.fetch_add(1);
    }
  });
  for (int round = 0; round < 200; ++round) {
    for (int i = 0; i < 20; ++i)
      if (Read(("l" + std::to_string(i) + ".ini").c_str()) != "layout " + std::to_string(i)) bad.fetch_add(1);
    // The main thread also reads the whole track so that both threads share its entry at once.
    if (Read("main_menu.ogg") != track) bad.fetch_add(1);
  }
  stop.store(true);
  sound.join();
  // Any wrong byte or wrong content on either thread is counted in bad.
  EXPECT_EQ(bad.load(), 0);
}

}  // namespace
