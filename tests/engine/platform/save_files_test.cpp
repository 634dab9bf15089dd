#include "engine/platform/save_files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <future>
#include <optional>

#include "engine/platform/platform.h"
#include "support/temp_folder.h"

namespace {

// Sets environment variables (and the working folder) for one test and puts
// everything back afterwards.
class ScopedEnvironment {
 public:
  ~ScopedEnvironment() {
    for (auto& [name, value] : saved_) {
      if (value) setenv(name.c_str(), value->c_str(), 1);
      else unsetenv(name.c_str());
    }
    if (!cwd_.empty() && chdir(cwd_.c_str()) != 0) ADD_FAILURE() << "cannot restore " << cwd_;
  }
  void Set(const std::string& name, const char* value) {
    const char* old = getenv(name.c_str());
    saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
    if (value) setenv(name.c_str(), value, 1);
    else unsetenv(name.c_str());
  }
  void EnterFolder(const std::string& folder) {
    char buffer[4096];
    if (cwd_.empty() && getcwd(buffer, sizeof buffer)) cwd_ = buffer;
    ASSERT_EQ(chdir(folder.c_str()), 0);
  }

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
  std::string cwd_;
};

class SaveFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    environment_.Set("XDG_DATA_HOME", (temp_.path() + "data").c_str());
    ASSERT_TRUE(InitSaveFolder("Kestrune\\Olvani"));
    folder_ = temp_.path() + "data/Kestrune/Olvani/";
    ASSERT_EQ(GetSaveFolder(), folder_);
  }
  void TearDown() override { SetSaveWriteFault(SaveWriteFault::None); }

  bool Write(const std::string& name, const std::string& bytes) {
    return WriteSaveFile(name, bytes.data(), static_cast<uint32_t>(bytes.size()));
  }
  std::vector<std::string> Listing(const std::string& folder) {
    std::vector<std::string> names;
    DirListing* listing = DirOpen(folder.c_str());
    while (listing && DirNext(listing)) {
      if (listing->name[0] != '.') names.push_back(listing->name);
    }
    DirClose(listing);
    return names;
  }

  TempFolder temp_;
  ScopedEnvironment environment_;
  std::string folder_;
};

}  // namespace

TEST_F(SaveFiles, PlayerFileCreatesItsFolderAndRoundTrips) {
  EXPECT_EQ(MakeSavePath("Settings"), folder_ + "Settings.sav");
  EXPECT_FALSE(SaveFileExists("1\\Progress"));
  EXPECT_FALSE(FolderExists(folder_ + "1"));
  const std::string bytes("prog\0ress", 9);
  ASSERT_TRUE(Write("1\\Progress", bytes));
  EXPECT_TRUE(SaveFileExists("1\\Progress"));
  EXPECT_EQ(ReadWholeFile(folder_ + "1/Progress.sav"), bytes);

  std::vector<uint8_t> read;
  ASSERT_TRUE(ReadSaveFile("1\\Progress", read));
  EXPECT_EQ(std::string(read.begin(), read.end()), bytes);
  ASSERT_TRUE(Write("1\\Progress", "x"));  // a shorter save replaces it whole
  ASSERT_TRUE(ReadSaveFile("1\\Progress", read));
  EXPECT_EQ(read, std::vector<uint8_t>{'x'});

  DeleteSaveFile("1\\Progress");
  EXPECT_FALSE(SaveFileExists("1\\Progress"));
  DeleteSaveFile("1\\Progress");  // a missing save is no error
  DeleteSaveFile("9\\Game");
  EXPECT_FALSE(ReadSaveFile("1\\Progress", read));
  EXPECT_TRUE(read.empty());
}

TEST_F(SaveFiles, FailedWriteKeepsTheOldSaveAndLeavesNoTemporary) {
  const SaveWriteFault faults[] = {SaveWriteFault::Open, SaveWriteFault::Write, SaveWriteFault::Close,
                                   SaveWriteFault::Rename};
  ASSERT_TRUE(Write("2\\Game", "old level"));
  for (SaveWriteFault fault : faults) {
    SetSaveWriteFault(fault);
    EXPECT_FALSE(Write("2\\Game", "new level, longer than the old one"));
    EXPECT_FALSE(Write("Profiles", "never written"));
    SetSaveWriteFault(SaveWriteFault::None);
    EXPECT_EQ(ReadWholeFile(folder_ + "2/Game.sav"), "old level") << static_cast<int>(fault);
    EXPECT_EQ(Listing(folder_ + "2/"), std::vector<std::string>{"Game.sav"}) << static_cast<int>(fault);
    EXPECT_FALSE(SaveFileExists("Profiles"));
  }
  // A folder in the way of the temporary file fails the same way.
  ASSERT_TRUE(MakeFolders(folder_ + "2/Game.sav.tmp"));
  EXPECT_FALSE(Write("2\\Game", "new"));
  EXPECT_EQ(ReadWholeFile(folder_ + "2/Game.sav"), "old level");
}

TEST_F(SaveFiles, ReadRefusesWhatIsNoSaveFile) {
  std::vector<uint8_t> read{1, 2, 3};
  ASSERT_TRUE(MakeFolders(folder_ + "Folder.sav"));
  EXPECT_FALSE(ReadSaveFile("Folder", read));
  EXPECT_TRUE(read.empty());
  EXPECT_FALSE(SaveFileExists("Folder"));
  temp_.Write("data/Kestrune/Olvani/Empty.sav", "");
  EXPECT_TRUE(ReadSaveFile("Empty", read));
  EXPECT_TRUE(read.empty());
  // A link leads to what is refused as well as any.
  ASSERT_EQ(mkfifo((temp_.path() + "fifo").c_str(), 0600), 0);
  ASSERT_EQ(symlink((temp_.path() + "fifo").c_str(), (folder_ + "ToFifo.sav").c_str()), 0);
  EXPECT_FALSE(ReadSaveFile("ToFifo", read));
  ASSERT_EQ(symlink("/dev/zero", (folder_ + "ToDevice.sav").c_str()), 0);
  EXPECT_FALSE(ReadSaveFile("ToDevice", read));
  ASSERT_EQ(symlink("Loop.sav", (folder_ + "Loop.sav").c_str()), 0);
  EXPECT_FALSE(ReadSaveFile("Loop", read));
}

// People keep saves as links (dotfile managers, saves on another disk or in
// a synced folder): read through the link, written onto its target with the
// temporary file beside it, deleted there, and the link stays a link. A link
// to anything but a regular file is replaced as that thing would be.
TEST_F(SaveFiles, ASaveKeptAsALinkIsTheFileTheLinkLeadsTo) {
  const std::string elsewhere = temp_.path() + "elsewhere/";
  ASSERT_TRUE(MakeFolders(elsewhere + "deeper"));
  auto link = [&](const std::string& target, const std::string& name) {
    return symlink(target.c_str(), (folder_ + name).c_str()) == 0;
  };
  auto isLink = [&](const std::string& name) {
    struct stat info {};
    return lstat((folder_ + name).c_str(), &info) == 0 && S_ISLNK(info.st_mode);
  };
  struct Case {
    const char* what;
    std::string save;    // the save name
    std::string target;  // the file the link leads to, where the data is
    std::function<bool()> make;
  };
  ASSERT_TRUE(MakeFolders(folder_ + "1"));
  const Case cases[] = {
      {"an absolute link", "Profiles", elsewhere + "Profiles.sav",
       [&] { return link(elsewhere + "Profiles.sav", "Profiles.sav"); }},
      {"a relative link in a player's folder", "1\\Progress", elsewhere + "deeper/Progress.sav",
       [&] { return link("../../../../elsewhere/deeper/Progress.sav", "1/Progress.sav"); }},
      {"a link to a link", "Settings", elsewhere + "Settings.sav",
       [&] {
         return symlink((elsewhere + "Settings.sav").c_str(), (elsewhere + "hop.sav").c_str()) == 0 &&
                link(elsewhere + "hop.sav", "Settings.sav");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    temp_.Write(c.target.substr(temp_.path().size()), "the kept save");
    ASSERT_TRUE(c.make());
    std::vector<uint8_t> read;
    EXPECT_TRUE(SaveFileExists(c.save));
    ASSERT_TRUE(ReadSaveFile(c.save, read));
    EXPECT_EQ(std::string(read.begin(), read.end()), "the kept save");
    ASSERT_TRUE(Write(c.save, "the new save"));
    const std::string file = MakeSavePath(c.save).substr(folder_.size());
    EXPECT_TRUE(isLink(file)) << "the link was replaced";
    EXPECT_EQ(ReadWholeFile(c.target), "the new save");
    EXPECT_FALSE(FileExists(c.target + ".tmp"));
    ASSERT_TRUE(ReadSaveFile(c.save, read));
    EXPECT_EQ(std::string(read.begin(), read.end()), "the new save");
    // A damaged save that the link leads to is kept aside beside it.
    KeepDamagedSave(c.save);
    ASSERT_TRUE(Write(c.save, "after the damage"));
    EXPECT_TRUE(isLink(file));
    EXPECT_EQ(ReadWholeFile(c.target + ".damaged"), "the new save");
    EXPECT_EQ(ReadWholeFile(c.target), "after the damage");
    // Deleting it deletes the file; the link stays, for the next save.
    DeleteSaveFile(c.save);
    EXPECT_FALSE(SaveFileExists(c.save));
    EXPECT_FALSE(ReadSaveFile(c.save, read));
    EXPECT_TRUE(isLink(file));
    ASSERT_TRUE(Write(c.save, "saved again"));
    EXPECT_TRUE(isLink(file));
    EXPECT_EQ(ReadWholeFile(c.target), "saved again");
  }
  // A link to a FIFO is what reading refused: the new save takes its place,
  // and the FIFO is not written.
  ASSERT_EQ(mkfifo((elsewhere + "fifo").c_str(), 0600), 0);
  ASSERT_TRUE(link(elsewhere + "fifo", "Fifo.sav"));
  ASSERT_TRUE(Write("Fifo", "a save"));
  EXPECT_FALSE(isLink("Fifo.sav"));
  EXPECT_EQ(ReadWholeFile(folder_ + "Fifo.sav"), "a save");
  struct stat info {};
  ASSERT_EQ(lstat((elsewhere + "fifo").c_str(), &info), 0);
  EXPECT_TRUE(S_ISFIFO(info.st_mode));
}

TEST_F(SaveFiles, AFifoInASavesPlaceIsRefusedWithoutWaiting) {
  const std::string fifo = folder_ + "Profiles.sav";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  auto reading = std::async(std::launch::async, [] {
    std::vector<uint8_t> read;
    return ReadSaveFile("Profiles", read);
  });
  // A watchdog, not a timing: a reader that blocks on the FIFO is let go by
  // a writer, and the test fails.
  const bool blocked = reading.wait_for(std::chrono::seconds(20)) != std::future_status::ready;
  if (blocked) {
    const int writer = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
    if (writer >= 0) close(writer);
  }
  EXPECT_FALSE(blocked) << "the read waited for a writer";
  EXPECT_FALSE(reading.get());
}

TEST(SaveFolder, ResolvesLikeTheDataHomeRules) {
  TempFolder temp;
  temp.Write("blocked", "a file where a folder would go");
  ASSERT_TRUE(MakeFolders(temp.path() + "work"));
  struct Case {
    const char* xdg;  // relative to the temp folder when it starts with "+"
    const char* home;
    std::string expected;
    bool ok;
  };
  const Case cases[] = {
      {"+xdg", "+home", temp.path() + "xdg/Kestrune/Olvani/", true},
      {"relative/data", "+home", temp.path() + "home/.local/share/Kestrune/Olvani/", true},
      {"", "+home", temp.path() + "home/.local/share/Kestrune/Olvani/", true},
      {nullptr, "+home", temp.path() + "home/.local/share/Kestrune/Olvani/", true},
      {"+blocked/data", "+home", temp.path() + "work/saves/", false},
  };
  for (const Case& c : cases) {
    ScopedEnvironment environment;
    auto resolve = [&](const char* value) {
      return value && value[0] == '+' ? temp.path() + (value + 1) : std::string(value ? value : "");
    };
    std::string xdg = resolve(c.xdg), home = resolve(c.home);
    environment.Set("XDG_DATA_HOME", c.xdg ? xdg.c_str() : nullptr);
    environment.Set("HOME", home.c_str());
    environment.EnterFolder(temp.path() + "work");
    EXPECT_EQ(InitSaveFolder("Kestrune\\Olvani"), c.ok) << c.expected;
    EXPECT_EQ(GetSaveFolder(), c.expected);
    EXPECT_TRUE(FolderExists(c.expected)) << c.expected;
  }
  struct stat info {};
  ASSERT_EQ(stat((temp.path() + "xdg/Kestrune/Olvani").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
}
