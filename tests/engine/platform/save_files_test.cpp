#include "engine/platform/save_files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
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
  ASSERT_TRUE(Write("Real", "a real save"));
  ASSERT_EQ(symlink((folder_ + "Real.sav").c_str(), (folder_ + "Link.sav").c_str()), 0);
  EXPECT_FALSE(ReadSaveFile("Link", read));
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
