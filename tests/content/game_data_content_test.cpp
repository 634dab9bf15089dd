// The shipped game data tables, read as the game reads them.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "engine/data/string_table.h"
#include "engine/data/vfs.h"
#include "engine/render/effect_manager.h"
#include "engine/render/font_manager.h"
#include "game/world/game_data.h"
#include "support/built_content_fixture.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;


// The tables the game must ship; the first test reads each one through the VFS and fails on any
// that is missing or zero bytes long.
const char* const kTableFiles[] = {"buildings.txt",   "objects.txt",     "worker_anim.txt", "birds_anim.txt",
                                   "collectibles.txt", "clouds.txt",      "dlg_pic.txt",     "work_sounds.txt",
                                   "bonus_time.txt",  "bonus_levels.txt", "obj_par.txt",     "bld_names.txt",
                                   "obj_names.txt"};

// Each test gets freshly loaded game data. SetUp mounts the built content and creates the string
// and font singletons, then loads the tables while capturing stderr, so a test can check both the
// load result and anything the loader printed.
class GameDataContent : public ::testing::Test {
 protected:
  void SetUp() override {
    // An ASSERT in SetUp stops the test before anything is loaded when the built content folder is
    // absent.
    ASSERT_TRUE(fs::is_directory(kContent)) << kContent << " is not built";
    vfs.Init(kContent.c_str(), nullptr);
    StringTable::Create();
    FontManager::Create();
    // Capture starts just before Load and ends right after it, so complaints holds only what the
    // loader wrote.
    testing::internal::CaptureStderr();
    loaded = GameData::Load();
    complaints = testing::internal::GetCapturedStderr();
  }
  // Clears the tables and deletes the singletons in the reverse of their creation order, so the
  // next test's SetUp starts from nothing.
  void TearDown() override {
    GameData::Clear();
    delete FontManager::instance;
    delete StringTable::instance;
  }
  // True when the content has a file of this base name.
  bool Has(const std::string& name) { return vfs.FindEntry(name.c_str()) != nullptr; }

  Vfs vfs;
  bool loaded = false;
  std::string complaints;
};

}  // namespace

TEST_F(GameDataContent, EveryTableLoadsCleanAndNoneIsEmpty) {
  EXPECT_TRUE(loaded);
  EXPECT_EQ(complaints, "");
  for (const char* file : kTableFiles) {
    uint32_t size = 0;
    // The callback only records the byte count; ReadVfsFile's own result says whether the file was
    // found at all.
    EXPECT_TRUE(ReadVfsFile(file, [&](const uint8_t*, uint32_t n) { size = n; })) << file;
    EXPECT_GT(size, 0u) << file;
  }
  EXPECT_FALSE(BuildingTable.empty());
  EXPECT_FALSE(ObjectTable.empty());
  EXPECT_FALSE(BirdAnims.empty());
  EXPECT_FALSE(CloudTable.empty());
  EXPECT_FALSE(DialogPicTable.empty());
  for (const AnimRecord& r : WorkerAnims) EXPECT_FALSE(r.sprite.empty());
  // Special worker animations are checked from index 2 up; indices 0 and 1 are not required to
  // have a sprite.
  for (int k = 2; k < kSpecialWorkerAnimCount; ++k) EXPECT_FALSE(SpecialWorkerAnims[k].sprite.empty()) << k;
}

TEST_F(GameDataContent, EveryRecordHasANameAndUniqueId) {
  // One set of seen ids is reused and cleared between tables, since an id need only be unique
  // within its own table; insert's second member is false on a repeat.
  std::set<int32_t> ids;
  for (const BuildingRecord& r : BuildingTable) {
    EXPECT_TRUE(ids.insert(r.id).second) << "building " << r.id << " twice";
    EXPECT_FALSE(r.name.empty()) << "building " << r.id;
  }
  ids.clear();
  for (const ObjectRecord& r : ObjectTable) {
    EXPECT_TRUE(ids.insert(r.id).second) << "object " << r.id << " twice";
    EXPECT_FALSE(r.name.empty()) << "object " << r.id;
  }
  ids.clear();
  // Collectibles need only unique ids here, not names.
  for (const CollectibleRecord& r : CollectibleTable) EXPECT_TRUE(ids.insert(r.id).second) << r.id;
}

// What the code and the texts rely on: the icon names used in texts, the
// dummy records at the codes of tab, line feed and carriage return, the ids
// achievements name, and the id-0 work sound.
TEST_F(GameDataContent, TheRecordsTheGameNamesExist) {
  // The table is held to at most 31 records; the checks below index it by character code.
  ASSERT_LE(CollectibleTable.size(), 31u);
  std::set<std::string> icons;
  for (const CollectibleRecord& r : CollectibleTable) icons.insert(r.icon);
  for (const char* icon : {"crystal", "res", "worker", "star", "starbw"}) EXPECT_TRUE(icons.count(icon)) << icon;
  // Record n sits at index n - 1, so tab (9), line feed (10) and carriage return (13) are read at
  // indices 8, 9 and 12; a zero rideMs marks each as a dummy.
  for (size_t code : {9u, 10u, 13u}) {
    ASSERT_GE(CollectibleTable.size(), code);
    EXPECT_EQ(CollectibleTable[code - 1].rideMs, 0) << "code " << code << " is a dummy no level places";
  }
  EXPECT_NE(FindObjectRecord(29), nullptr);
  EXPECT_NE(FindObjectRecord(69), nullptr);
  // ASSERT first, so the dereference on the next line never sees a null record.
  ASSERT_NE(FindWorkSoundRecord(0), nullptr);
  EXPECT_EQ(FindWorkSoundRecord(0)->id, 0);
}

TEST_F(GameDataContent, NamedSoundsAndEffectsExist) {
  for (const WorkSoundRecord& r : WorkSoundTable) EXPECT_TRUE(Has(r.name + ".ogg")) << r.name;
  for (const auto& [tex, r] : ObjParTable) EXPECT_TRUE(Has(r.effect + ".pyro")) << tex << ": " << r.effect;
  for (const ObjectRecord& r : ObjectTable) {
    EXPECT_NE(FindWorkSoundRecord(r.workSound), nullptr) << r.id;
    if (r.kind == ObjectRecord::KindGather && r.param >= 1) {
      EXPECT_TRUE(Has("collect" + std::string(r.param < 10 ? "0" : "") + std::to_string(r.param) + ".pyro")) << r.id;
    }
  }
}

// Stage values are absolute and chained by consecutive ids; a storage
// building's last digit is its yield bonus.
TEST_F(GameDataContent, BuildingStagesFollowTheirConventions) {
  for (const BuildingRecord& r : BuildingTable) {
    SCOPED_TRACE(r.id);
    if (r.kind == BuildingRecord::KindWorkers) {
      EXPECT_GE(r.value, 1);
      EXPECT_LE(r.value, 8);
    }
    if (r.kind == BuildingRecord::KindWorkerType) {
      EXPECT_GE(r.value, 1);
      EXPECT_LE(r.value, 5);
    }
    const BuildingRecord* before = FindBuildingRecord(r.id - 1);
    if (r.id % 10 != 0 && before) {
      EXPECT_EQ(before->kind, r.kind);
      EXPECT_GT(r.upgradeTime, 0);
      if (r.kind == BuildingRecord::KindStorage || r.kind == BuildingRecord::KindWorkers ||
          r.kind == BuildingRecord::KindSpeed) {
        EXPECT_GT(r.value, before->value);
      }
    }
  }
}
