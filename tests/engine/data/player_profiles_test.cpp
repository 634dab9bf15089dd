/*
 * Checks the save records and the player store. It covers the byte layout and load rules of
 * SettingsRecord and ProgressRecord, the encoding of the Profiles payload and its damaged
 * variants, and PlayerProfiles over a temporary save folder. The fixture tests open a store, call
 * it as the menu would, close it, and then read the save files back through the same blob packing
 * the game uses. Save names use a backslash before the name of a player's file, and on disk that
 * becomes a subfolder holding a .sav file.
 */
#include "engine/data/player_profiles.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>

#include "engine/data/save_blob.h"
#include "engine/platform/endian.h"
#include "engine/platform/platform.h"
#include "engine/platform/save_files.h"
#include "support/save_folder.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Lays out a settings payload as four little-endian 32-bit words: version, music, sound and flags
// at offsets 0, 4, 8 and 12.
Bytes SettingsBytes(int32_t version, int32_t music, int32_t sound, uint32_t flags) {
  Bytes bytes(16);
  WriteLE32(bytes.data(), static_cast<uint32_t>(version));
  WriteLE32(bytes.data() + 4, static_cast<uint32_t>(music));
  WriteLE32(bytes.data() + 8, static_cast<uint32_t>(sound));
  WriteLE32(bytes.data() + 12, flags);
  return bytes;
}

// Stores a payload as a save blob, as the game would.
void PutSave(const std::string& name, const Bytes& payload) {
  Bytes blob;
  // A failing ASSERT here returns only from this helper, not from the calling test.
  ASSERT_TRUE(PackSaveData(payload.data(), static_cast<uint32_t>(payload.size()), false, blob));
  ASSERT_TRUE(WriteSaveFile(name, blob.data(), static_cast<uint32_t>(blob.size())));
}

// True only when the file is read and its blob unpacks.
bool GetSave(const std::string& name, Bytes& payload) {
  Bytes blob;
  return ReadSaveFile(name, blob) && UnpackSaveData(blob, false, payload);
}

// Clear zeroes the whole record, version included, so this payload is one that FromPayload
// accepts.
Bytes ProgressWithCrystals(int32_t crystals) {
  ProgressRecord record;
  record.Clear();
  record.crystals = crystals;
  return record.ToPayload();
}

// Names fill the slots in order and the rest stay empty; callers give at most kProfileSlots names.
Bytes ProfilesOf(int current, std::initializer_list<WString> slots) {
  WString names[kProfileSlots];
  int i = 0;
  for (const WString& name : slots) names[i++] = name;
  return EncodeProfiles(current, names);
}

class Profiles : public ::testing::Test {
 protected:
  // Destroying the store writes the settings and the other files, so it happens before the
  // fixture's save folder goes away.
  void TearDown() override { store.reset(); }
  // Callers close the previous store first. make_unique builds the new store before the old one is
  // released, so both would exist at once, and the old one's writes at exit would come after the
  // new one's reads.
  PlayerProfiles& Open() {
    store = std::make_unique<PlayerProfiles>();
    return *store;
  }
  void Close() { store.reset(); }
  bool Exists(const std::string& relative) { return FileExists(saves.path() + relative); }

  TempSaveFolder saves;
  std::unique_ptr<PlayerProfiles> store;
};

}  // namespace

TEST(SettingsRecord, DefaultsHaveTheirGoldenBytes) {
  // Version 1, music 70 (0x46), sound 100 (0x64) and flags 3, each as a little-endian word.
  const Bytes expected = {1, 0, 0, 0, 0x46, 0, 0, 0, 0x64, 0, 0, 0, 3, 0, 0, 0};
  EXPECT_EQ(SettingsRecord{}.ToPayload(), expected);
}

TEST(SettingsRecord, LoadRulesFromAPayload) {
  struct Case {
    const char* what;
    Bytes payload;
    bool taken;
    SettingsRecord expected;
  };
  Bytes tooShort = SettingsBytes(1, 10, 10, 0);
  tooShort.pop_back();
  const Case cases[] = {
      {"wrong size gives the defaults", tooShort, false, {1, 70, 100, 3}},
      {"empty gives the defaults", {}, false, {1, 70, 100, 3}},
      {"version 0 gains the drawn cursor", SettingsBytes(0, 50, 60, 0), true, {1, 50, 60, SettingCustomCursor}},
      {"a negative version is upgraded only", SettingsBytes(-4, 50, 60, 0), true, {1, 50, 60, 0}},
      {"a later version is kept", SettingsBytes(5, 50, 60, 1), true, {5, 50, 60, 1}},
      {"unknown flag bits are kept", SettingsBytes(1, 0, 100, 0xF0000001u), true, {1, 0, 100, 0xF0000001u}},
      {"volumes are clamped", SettingsBytes(1, 5000, -50, 3), true, {1, 100, 0, 3}},
  };
  for (const Case& c : cases) {
    SettingsRecord record;
    // The record starts with music 12, so a refused payload is shown to reset every field to the
    // defaults rather than leave old values.
    record.musicVolume = 12;
    EXPECT_EQ(record.FromPayload(c.payload), c.taken) << c.what;
    EXPECT_EQ(record.ToPayload(), c.expected.ToPayload()) << c.what;
  }
}

TEST(SettingsRecord, VolumesSurviveTheWayThroughGains) {
  for (int percent = 0; percent <= 100; ++percent)
    EXPECT_EQ(GainToPercent(PercentToGain(percent)), percent) << percent;
  EXPECT_EQ(GainToPercent(0.555f), 55);  // a slider between steps still truncates
}

TEST(ProgressRecord, EveryFieldLiesAtItsOffset) {
  ProgressRecord record;
  record.Clear();
  record.version = 0x01010101;
  record.lastStage = 0x02020202;
  record.reserved1 = 0x03030303;
  record.crystals = 0x04040404;
  record.score = 0x05050505;
  record.flags = 0x06060606;
  record.achievements = 0x07070707;
  record.reserved2 = 0x08080808;
  record.LevelRec(1, 1)->stars[2] = 0x09;
  record.LevelRec(1, 1)->spare = 0x0A;
  record.LevelRec(1, 1)->bestScore[1] = 0x0B0B0B0B;
  record.LevelRec(4, 11)->bestScore[2] = 0x0C0C0C0C;
  *record.MarketLevel(1, 2) = 0x0D0D0D0D;
  *record.MarketLevel(4, 8) = 0x0E0E0E0E;
  const Bytes bytes = record.ToPayload();
  // The 2208 bytes are a 32-byte header of eight 32-bit words, 16-byte level records from offset
  // 32, and 4-byte market levels from offset 2080.
  ASSERT_EQ(bytes.size(), 2208u);
  struct Field {
    size_t offset, size;
    uint8_t marker;
  };
  // A stage has 16 record slots, so LevelRec(4, 11) is index 16 * 3 + 10 = 58, and MarketLevel(4,
  // 8) is index 3 * 8 + 7 = 31. Within a level record, stars[2] is byte 2, spare is byte 3 and
  // bestScore[1] starts at byte 8.
  const Field fields[] = {
      {0, 4, 1},  {4, 4, 2},  {8, 4, 3},  {12, 4, 4},  {16, 4, 5},  {20, 4, 6},  {24, 4, 7},  {28, 4, 8},
      {32 + 2, 1, 9}, {32 + 3, 1, 0x0A}, {32 + 8, 4, 0x0B},
      {32 + 16 * (16 * 3 + 10) + 12, 4, 0x0C},
      {2080 + 4 * 1, 4, 0x0D}, {2080 + 4 * 31, 4, 0x0E},
  };
  size_t marked = 0;
  for (const Field& f : fields) {
    for (size_t i = 0; i < f.size; ++i) EXPECT_EQ(bytes[f.offset + i], f.marker) << "offset " << f.offset;
    marked += f.size;
  }
  // Every byte the markers did not set is zero, so Clear zeroes the whole record and no two fields
  // overlap.
  EXPECT_EQ(static_cast<size_t>(std::count(bytes.begin(), bytes.end(), 0)), bytes.size() - marked);
}

TEST(ProgressRecord, AcceptsOnlyOneRecordOfVersionZero) {
  ProgressRecord record;
  Bytes good = ProgressWithCrystals(77);
  EXPECT_TRUE(record.FromPayload(good));
  EXPECT_EQ(record.crystals, 77);

  Bytes versioned = good;
  versioned[0] = 1;
  Bytes longer = good;
  longer.push_back(0);
  // A refused payload, whether versioned, one byte too long or of the settings size, resets the
  // record to its defaults of 500 crystals and no score.
  for (const Bytes& bad : {versioned, longer, Bytes(16)}) {
    EXPECT_FALSE(record.FromPayload(bad));
    EXPECT_EQ(record.crystals, 500);
    EXPECT_EQ(record.score, 0);
  }
}

TEST(ProgressRecord, AccessorsRefuseIndexesOutsideTheRecord) {
  ProgressRecord record;
  record.Clear();
  // Stages and market categories count from 1. A stage has 16 record slots, but LevelRec accepts
  // only levels 1 to 11, and MarketLevel accepts only items 1 to 8.
  EXPECT_EQ(record.LevelRec(1, 1), &record.levels[0]);
  EXPECT_EQ(record.LevelRec(2, 11), &record.levels[26]);
  EXPECT_EQ(record.MarketLevel(2, 1), &record.marketLevels[8]);
  for (auto [stage, level] : {std::pair{0, 1}, {5, 1}, {1, 0}, {1, 12}, {-1, -1}})
    EXPECT_EQ(record.LevelRec(stage, level), nullptr) << stage << "," << level;
  for (auto [category, item] : {std::pair{0, 1}, {5, 1}, {1, 0}, {1, 9}})
    EXPECT_EQ(record.MarketLevel(category, item), nullptr) << category << "," << item;
  // Only bits 0 to 31 exist: 32 and -1 are ignored, and 31 sets the top bit.
  record.SetAchievement(31);
  record.SetAchievement(32);
  record.SetAchievement(-1);
  EXPECT_EQ(record.achievements, 0x80000000u);
  EXPECT_TRUE(record.HasAchievement(31));
  EXPECT_FALSE(record.HasAchievement(32));
}

TEST(ProfilesPayload, TheExampleHasItsBytesAndReadsBack) {
  // A little-endian 16-bit current slot, then for each slot a 16-bit length and that many UTF-16
  // units; the three empty slots are three zero lengths.
  const Bytes expected = {0, 0, 3, 0, 'A', 0, 'n', 0, 'n', 0, 0, 0, 0, 0, 0, 0};
  const Bytes bytes = ProfilesOf(0, {u"Ann"});
  EXPECT_EQ(bytes, expected);
  int current = -1;
  WString names[kProfileSlots];
  // Empty slots keep their place, so a name after a gap lands in the right slot.
  ASSERT_TRUE(DecodeProfiles(ProfilesOf(2, {u"Ann", u"", u"\u00C9mile", u"D"}), current, names));
  EXPECT_EQ(current, 2);
  EXPECT_EQ(names[0], u"Ann");
  EXPECT_EQ(names[1], u"");
  EXPECT_EQ(names[2], u"\u00C9mile");
  EXPECT_EQ(names[3], u"D");
}

TEST(ProfilesPayload, DamagedPayloadsKeepWhatIsThere) {
  struct Case {
    const char* what;
    Bytes payload;
    bool decoded;
    WString first, second;
  };
  const Bytes full = ProfilesOf(0, {u"Ann", u"Bob"});
  // Bytes 10 and 11 hold Bob's length, so 14 bytes leave just B.
  Bytes cut(full.begin(), full.begin() + 14);  // inside "Bob"
  Bytes odd(full.begin(), full.begin() + 13);  // half of Bob's first unit
  // A length of 0xFFFF with only two units behind it.
  Bytes huge = {0, 0, 0xFF, 0xFF, 'x', 0, 'y', 0};
  const Case cases[] = {
      {"cut inside a name", cut, true, u"Ann", u"B"},
      {"a lone trailing byte ends the reading", odd, true, u"Ann", u""},
      {"an absurd length reads what is there", huge, true, u"xy", u""},
      {"four bytes are too few", {0, 0, 1, 0}, false, u"", u""},
  };
  for (const Case& c : cases) {
    int current = 9;
    // Every slot starts as old, and any slot that is not decoded comes back empty, even when
    // decoding fails.
    WString names[kProfileSlots] = {u"old", u"old", u"old", u"old"};
    EXPECT_EQ(DecodeProfiles(c.payload, current, names), c.decoded) << c.what;
    EXPECT_EQ(names[0], c.first) << c.what;
    EXPECT_EQ(names[1], c.second) << c.what;
    EXPECT_EQ(names[3], u"") << c.what;
  }
  Bytes longName = {0, 0, 100, 0};
  for (int i = 0; i < 100; ++i) longName.insert(longName.end(), {'z', 0});
  longName.insert(longName.end(), {1, 0, 'q', 0});
  int current = 0;
  WString names[kProfileSlots];
  DecodeProfiles(longName, current, names);
  // A 100-unit name is cut to kMaxStoredNameUnits units.
  EXPECT_EQ(names[0].size(), kMaxStoredNameUnits);
  EXPECT_EQ(names[1], u"q");  // the reading stays in step after a cut name
}

TEST_F(Profiles, AFirstRunCreatesThePlayerAndItsFilesAndSettingsAtExit) {
  PlayerProfiles& p = Open();
  EXPECT_EQ(PlayerProfiles::instance, &p);
  // With no Profiles file, the first player takes the test's login name, tester.
  EXPECT_EQ(p.CurrentName(), u"tester");
  EXPECT_EQ(p.current, 0);
  EXPECT_EQ(p.progress.crystals, 500);
  EXPECT_EQ(p.settings.ToPayload(), SettingsRecord{}.ToPayload());
  // Profiles and player 1's Progress are written at once, but Settings only when the store is
  // destroyed.
  EXPECT_TRUE(Exists("Profiles.sav"));
  EXPECT_TRUE(Exists("1/Progress.sav"));
  EXPECT_FALSE(Exists("Settings.sav"));
  Close();
  EXPECT_EQ(PlayerProfiles::instance, nullptr);
  EXPECT_TRUE(Exists("Settings.sav"));
}

TEST_F(Profiles, TheFirstPlayerIsNamedPlayerWithoutAUsableLoginName) {
  // A missing, empty or 32-unit login name falls back to Player; 31 units is the longest name
  // taken.
  for (std::optional<WString> login : {std::optional<WString>(), std::optional<WString>(u""),
                                       std::optional<WString>(WString(32, u'x'))}) {
    // Removing Profiles makes each Open a first run again.
    DeleteSaveFile("Profiles");
    TempSaveFolder::SetLoginName(login);
    EXPECT_EQ(Open().CurrentName(), u"Player");
    Close();
  }
  DeleteSaveFile("Profiles");
  TempSaveFolder::SetLoginName(WString(31, u'x'));
  EXPECT_EQ(Open().CurrentName(), WString(31, u'x'));
}

// The login name the first player gets is fitted to the rule of a typed
// name by the menu, once the fonts are there: until then the Profiles file
// keeps a mark after the names, so that a first run ended before the menu
// (on the splash screen) leaves the fitting to the next start. The mark is
// written only while it holds; the file is then as it always was.
TEST_F(Profiles, TheFirstPlayerNamedFromTheLoginStaysMarkedUnfittedUntilTheMenuFitsIt) {
  PlayerProfiles& first = Open();
  EXPECT_TRUE(first.firstNameFromLogin);
  Close();  // ended before the menu
  Bytes payload;
  ASSERT_TRUE(GetSave("Profiles", payload));
  const Bytes plain = ProfilesOf(0, {u"tester"});
  // The payload is the plain profile bytes followed by a two-byte mark.
  ASSERT_EQ(payload.size(), plain.size() + 2);
  EXPECT_EQ(Bytes(payload.begin(), payload.end() - 2), plain) << "the names are stored as ever";
  EXPECT_EQ(ReadLE16(payload.data() + plain.size()), kProfilesFirstNameUnfitted);

  PlayerProfiles& next = Open();
  EXPECT_EQ(next.CurrentName(), u"tester");
  EXPECT_TRUE(next.firstNameFromLogin) << "the next start still fits it";
  next.firstNameFromLogin = false;  // as the menu does once it has fitted it
  // Writing with the flag cleared drops the mark and leaves the plain payload.
  next.WriteProfiles();
  Close();
  ASSERT_TRUE(GetSave("Profiles", payload));
  EXPECT_EQ(payload, plain);
  EXPECT_FALSE(Open().firstNameFromLogin);
  Close();

  // A name that was typed carries no mark, and a freed slot 0 none either.
  PutSave("Profiles", ProfilesOf(0, {u"Ann"}));
  EXPECT_FALSE(Open().firstNameFromLogin);
  Close();
  WString names[kProfileSlots] = {u"", u"Bob"};
  PutSave("Profiles", EncodeProfiles(1, names, true));
  EXPECT_FALSE(Open().firstNameFromLogin);
}

TEST_F(Profiles, TheStoredCurrentSlotIsMendedWhenItNamesNoPlayer) {
  struct Case {
    int current;
    std::initializer_list<WString> names;
    int expected;
  };
  // A current slot out of range falls back to 0, one that names an empty slot falls back to the
  // first used slot (3 here), and a valid one is kept.
  const Case cases[] = {{7, {u"A", u"B"}, 0}, {2, {u"", u"", u"", u"D"}, 3}, {1, {u"A", u"B"}, 1}};
  for (const Case& c : cases) {
    PutSave("Profiles", ProfilesOf(c.current, c.names));
    EXPECT_EQ(Open().current, c.expected) << c.current;
    Close();
  }
}

TEST_F(Profiles, PlayersAreCreatedSelectedAndDeleted) {
  PlayerProfiles& p = Open();
  p.progress.crystals = 1001;
  // Creating a player saves the current one's progress, makes the new one current, and gives it
  // fresh progress of 500 crystals.
  p.CreateProfile(u"Bea");
  EXPECT_EQ(p.current, 1);
  EXPECT_EQ(p.progress.crystals, 500);
  p.progress.crystals = 1002;
  p.CreateProfile(u"Cid");
  p.progress.crystals = 1003;
  p.CreateProfile(u"Dan");
  p.CreateProfile(u"Eve");  // a fifth player: nothing
  EXPECT_EQ(p.UsedCount(), 4);
  EXPECT_EQ(p.current, 3);
  EXPECT_EQ(p.UsedName(3), u"Dan");
  // UsedName and SlotOfUsed count only used players, so index 4 is past the end.
  EXPECT_EQ(p.UsedName(4), u"");
  EXPECT_EQ(p.SlotOfUsed(4), -1);

  // Selecting saves the old player's progress and loads the new one's.
  p.progress.crystals = 1004;
  p.settings.musicVolume = 33;
  // Profile indexes here count used players: 1 is Bea and 3 is Dan.
  p.SelectProfile(1);
  EXPECT_EQ(p.CurrentName(), u"Bea");
  EXPECT_EQ(p.progress.crystals, 1002);
  EXPECT_EQ(p.settings.musicVolume, 33);  // shared by all players
  p.SelectProfile(3);
  EXPECT_EQ(p.progress.crystals, 1004);

  // Out-of-range indexes change nothing: no player switch, no deletion, and no save of the 7
  // crystals.
  for (int bad : {-1, 4, 99}) {
    p.progress.crystals = 7;
    p.SelectProfile(bad);
    p.DeleteProfile(bad);
    EXPECT_EQ(p.current, 3) << bad;
    EXPECT_EQ(p.UsedCount(), 4) << bad;
  }
  Bytes saved;
  // Dan's progress lives under 4, one more than his slot, and crystals are the word at offset 12.
  ASSERT_TRUE(GetSave("4\\Progress", saved));
  EXPECT_EQ(ReadLE32(saved.data() + 12), 1004u);  // nothing was saved for the refused calls

  // Deleting another player keeps the current one.
  p.DeleteProfile(1);  // Bea
  EXPECT_EQ(p.CurrentName(), u"Dan");
  EXPECT_EQ(p.progress.crystals, 7);
  // Deleting the current player makes the first remaining one current, with their progress.
  p.DeleteProfile(2);  // Dan
  EXPECT_EQ(p.current, 0);
  EXPECT_EQ(p.progress.crystals, 1001);
  p.DeleteProfile(1);  // Cid
  p.progress.crystals = 55;
  // Deleting the last player leaves current at 0 with no used players, and the progress in memory
  // is not reloaded.
  p.DeleteProfile(0);  // the last one
  EXPECT_EQ(p.current, 0);
  EXPECT_EQ(p.UsedCount(), 0);
  EXPECT_EQ(p.progress.crystals, 55);
  ASSERT_TRUE(GetSave("Profiles", saved));
  // The Profiles file is rewritten with every slot empty.
  EXPECT_EQ(saved, ProfilesOf(0, {}));
  EXPECT_TRUE(Exists("2/Progress.sav"));  // a deleted player's files stay
}

// The settings are one record for every player: a change in memory that is
// not saved yet (Alt+Enter, "/fs") outlives selecting another player and
// deleting the current one, and reaches the file at the end.
TEST_F(Profiles, TheSettingsInMemoryOutliveEveryChangeOfPlayer) {
  PutSave("Settings", SettingsBytes(1, 70, 100, 3));
  PlayerProfiles& p = Open();
  p.CreateProfile(u"Bea");
  p.CreateProfile(u"Cid");
  struct Case {
    const char* what;
    void (*change)(PlayerProfiles&);
    const char16_t* current;
  };
  // The second case deletes Bea, who is current after the first case; the third then deletes Cid,
  // and tester stays current.
  const Case cases[] = {
      {"another player selected", [](PlayerProfiles& q) { q.SelectProfile(1); }, u"Bea"},
      {"the current player deleted", [](PlayerProfiles& q) { q.DeleteProfile(1); }, u"tester"},
      {"another player deleted", [](PlayerProfiles& q) { q.DeleteProfile(1); }, u"tester"},
  };
  uint32_t flags = 3;
  int32_t music = 70;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each step flips SettingFullScreen and lowers music by 10, so the values differ from the ones
    // before every change.
    flags ^= SettingFullScreen;
    music -= 10;
    p.settings.flags = flags;
    p.settings.musicVolume = music;
    c.change(p);
    EXPECT_EQ(p.CurrentName(), c.current);
    EXPECT_EQ(p.settings.flags, flags);
    EXPECT_EQ(p.settings.musicVolume, music);
  }
  Close();
  Bytes saved;
  ASSERT_TRUE(GetSave("Settings", saved));
  // The file holds the last values from memory and the sound of 100 read at start.
  EXPECT_EQ(saved, SettingsBytes(1, music, 100, flags));
}

TEST_F(Profiles, ADamagedProfilesFileKeepsPlayerOnesProgress) {
  // Player 1's progress and saved game are in place, but Profiles is junk.
  PutSave("1\\Progress", ProgressWithCrystals(4321));
  PutSave("1\\Game", {'l', 'v', 'l'});
  ASSERT_TRUE(WriteSaveFile("Profiles", "junk", 4));
  PlayerProfiles& p = Open();
  EXPECT_EQ(p.CurrentName(), u"tester");
  EXPECT_EQ(p.progress.crystals, 4321);
  EXPECT_TRUE(SavedGameExists());
  Close();
  // The damaged Profiles file is replaced on close.
  EXPECT_TRUE(Exists("Profiles.sav"));

  // A file that decoded but names nobody starts the first player afresh.
  PutSave("Profiles", ProfilesOf(0, {}));
  // This time the earlier Progress and Game are not taken up: the player starts with 500 crystals
  // and no saved game.
  PutSave("1\\Progress", ProgressWithCrystals(4321));
  EXPECT_EQ(Open().progress.crystals, 500);
  EXPECT_FALSE(SavedGameExists());
}

TEST_F(Profiles, DamagedSettingsAndProgressReadAsDefaultsAndAreNotRewrittenEarly) {
  PutSave("Profiles", ProfilesOf(0, {u"Ann"}));
  // A 15-byte settings payload, and a 2-byte progress file that is no blob.
  PutSave("Settings", Bytes(15, 0));
  ASSERT_TRUE(WriteSaveFile("1\\Progress", "\x01\x02", 2));
  PlayerProfiles& p = Open();
  EXPECT_EQ(p.settings.ToPayload(), SettingsRecord{}.ToPayload());
  EXPECT_EQ(p.progress.crystals, 500);
  Bytes raw;
  // Opening does not rewrite the damaged progress; it is still the raw 2 bytes.
  ASSERT_TRUE(ReadSaveFile("1\\Progress", raw));
  EXPECT_EQ(raw.size(), 2u);
}

TEST_F(Profiles, ASaveThatCannotBeReadIsKeptAsideOnceBeforeItIsReplaced) {
  struct Case {
    const char* name;
    const char* file;
    std::string bytes;
  };
  const Case cases[] = {
      {"Profiles", "Profiles.sav", "junk, no blob"},
      {"Settings", "Settings.sav", "junk, no blob"},
      {"1\\Progress", "1/Progress.sav", "junk, no blob"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from a good Profiles file, so only the named file is damaged.
    PutSave("Profiles", ProfilesOf(0, {u"Ann"}));
    ASSERT_TRUE(WriteSaveFile(c.name, c.bytes.data(), static_cast<uint32_t>(c.bytes.size())));
    Open();
    Close();  // writes every file
    // The unreadable bytes are copied once beside the file, with a .damaged suffix.
    EXPECT_EQ(ReadWholeFile(saves.path() + c.file + ".damaged"), c.bytes);
    Bytes payload;
    EXPECT_TRUE(GetSave(c.name, payload));  // a good file in its place
    // Only the damaged one is kept: a good file is simply replaced.
    ASSERT_TRUE(WriteSaveFile(c.name, "later", 5));
    EXPECT_EQ(ReadWholeFile(saves.path() + c.file + ".damaged"), c.bytes);
    // The copy is removed so the next case starts without one.
    ASSERT_EQ(std::remove((saves.path() + c.file + ".damaged").c_str()), 0);
  }
  // A blob of another record's size is not the right record either.
  PutSave("Settings", Bytes(15, 7));
  Open();
  Close();
  EXPECT_TRUE(Exists("Settings.sav.damaged"));
}

TEST_F(Profiles, TheSavedGameBelongsToTheCurrentPlayer) {
  PlayerProfiles& p = Open();
  // A per-player save name is the slot plus one, a backslash, then the file name.
  EXPECT_EQ(p.ProfileFileName("Progress"), "1\\Progress");
  EXPECT_FALSE(SavedGameExists());
  WriteSavedGame("level text", 10);
  EXPECT_TRUE(SavedGameExists());
  Bytes text;
  ASSERT_TRUE(ReadSavedGame(text));
  EXPECT_EQ(std::string(text.begin(), text.end()), "level text");
  p.CreateProfile(u"Bea");
  EXPECT_EQ(p.ProfileFileName("Game"), "2\\Game");
  // The new player has no saved game; selecting player 0 again finds the one written before.
  EXPECT_FALSE(SavedGameExists());
  p.SelectProfile(0);
  EXPECT_TRUE(SavedGameExists());
  // DeleteSavedGame removes the current player's game, after which reading it fails.
  DeleteSavedGame();
  EXPECT_FALSE(SavedGameExists());
  EXPECT_FALSE(ReadSavedGame(text));
}
