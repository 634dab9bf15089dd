#pragma once
// The store of up to four players: their names, which one is current, the
// settings shared by all of them and the current player's progress. Created
// first and deleted last of all services; it reads its save files when made
// and writes them when it goes.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/platform/wstring.h"

static_assert(std::endian::native == std::endian::little,
              "the stored records are copied whole and are little-endian");

// Settings flags; other bits have no meaning and are kept.
constexpr uint32_t SettingFullScreen = 1u << 0;
constexpr uint32_t SettingCustomCursor = 1u << 1;  // hide the system pointer, draw "cursor"

// The save "Settings": 16 bytes, shared by all players.
struct SettingsRecord {
  int32_t version = 1;
  int32_t musicVolume = 70;   // percent
  int32_t soundVolume = 100;  // percent
  uint32_t flags = SettingFullScreen | SettingCustomCursor;

  // The defaults, then the file when it holds exactly one record; a version
  // below 1 is upgraded (0 also turns the drawn cursor on), volumes are
  // clamped to 0..100.
  void Load();
  void Save() const;
  // The same rules on a payload; false (defaults kept) when its size is wrong.
  bool FromPayload(const std::vector<uint8_t>& payload);
  std::vector<uint8_t> ToPayload() const;
};
static_assert(sizeof(SettingsRecord) == 16);
static_assert(offsetof(SettingsRecord, musicVolume) == 4 && offsetof(SettingsRecord, soundVolume) == 8 &&
              offsetof(SettingsRecord, flags) == 12);
static_assert(std::is_trivially_copyable_v<SettingsRecord>);

// Volumes are stored in percent and used as gains; the way back rounds away
// the float error so that opening and closing the settings never lowers them.
float PercentToGain(int percent);
int GainToPercent(float gain);

// One level: per medal grade, 0 not earned, 1 earned, 2 earned with the quest.
struct LevelRecord {
  uint8_t stars[3];
  uint8_t spare;
  int32_t bestScore[3];
};
static_assert(sizeof(LevelRecord) == 16);
static_assert(offsetof(LevelRecord, spare) == 3 && offsetof(LevelRecord, bestScore) == 4);

// Bits of ProgressRecord::flags. The stage bits are per stage: base << (stage - 1).
constexpr uint32_t ProgressStageStarted = 1u << 0;   // bits 0-3
constexpr uint32_t ProgressStageBought = 1u << 8;    // bits 8-11
constexpr uint32_t ProgressCompleteShown = 1u << 28;
constexpr uint32_t ProgressEasyDifficulty = 1u << 30;

constexpr int kStageCount = 4;
constexpr int kLevelsPerStage = 11;  // ten levels and the bonus level
constexpr int kMarketCategories = 4;
constexpr int kMarketItems = 8;
constexpr int32_t kStartCrystals = 500;

// The per-player save "Progress": 2,208 bytes.
struct ProgressRecord {
  uint32_t version;  // 0 is the only accepted value
  int32_t lastStage;
  uint32_t reserved1;
  int32_t crystals;
  int32_t score;
  uint32_t flags;
  uint32_t achievements;
  uint32_t reserved2;
  LevelRecord levels[128];   // 16 x (stage - 1) + (level - 1)
  int32_t marketLevels[32];  // 8 x (category - 1) + (item - 1)

  // The current player's file when it is exactly one record of version 0;
  // otherwise a fresh record. True when the file was taken.
  bool Load();
  void Save() const;
  // Zeroes, deletes the current player's saved level, 500 crystals. Does not save.
  void Reset();
  bool FromPayload(const std::vector<uint8_t>& payload);
  std::vector<uint8_t> ToPayload() const;
  void Clear();  // zeroes with 500 crystals

  // Checked access: null (or no effect) outside stage 1..4 and level 1..11,
  // category 1..4 and item 1..8, achievement 0..31.
  LevelRecord* LevelRec(int stage, int level);
  const LevelRecord* LevelRec(int stage, int level) const;
  int32_t* MarketLevel(int category, int item);
  const int32_t* MarketLevel(int category, int item) const;
  bool HasAchievement(int index) const;
  void SetAchievement(int index);
};
static_assert(sizeof(ProgressRecord) == 2208);
static_assert(offsetof(ProgressRecord, lastStage) == 4 && offsetof(ProgressRecord, reserved1) == 8 &&
              offsetof(ProgressRecord, crystals) == 12 && offsetof(ProgressRecord, score) == 16 &&
              offsetof(ProgressRecord, flags) == 20 && offsetof(ProgressRecord, achievements) == 24 &&
              offsetof(ProgressRecord, reserved2) == 28 && offsetof(ProgressRecord, levels) == 32 &&
              offsetof(ProgressRecord, marketLevels) == 2080);
static_assert(std::is_trivially_copyable_v<ProgressRecord>);

constexpr int kProfileSlots = 4;
constexpr size_t kMaxStoredNameUnits = 64;  // longer names in a file are cut

// The save "Profiles": u16 current slot, then per slot u16 n and n UTF-16
// units; then, only while slot 0 holds the login name not yet fitted to the
// rule of a typed name, a u16 of marks (bit 0), which readers that do not
// know it skip. The mark outlives a first run that ends before the menu
// fits the name.
constexpr uint16_t kProfilesFirstNameUnfitted = 1u << 0;
std::vector<uint8_t> EncodeProfiles(int current, const WString (&names)[kProfileSlots],
                                    bool firstNameUnfitted = false);
// Reads what is there: a name cut by the end of the data keeps its part, a
// lone trailing byte ends the reading. False (nothing read) for a payload of
// 4 bytes or fewer.
bool DecodeProfiles(const std::vector<uint8_t>& payload, int& current, WString (&names)[kProfileSlots],
                    bool* firstNameUnfitted = nullptr);

class PlayerProfiles {
 public:
  static PlayerProfiles* instance;
  static PlayerProfiles* Create();
  // Reads "Profiles", "Settings" and the current player's "Progress".
  PlayerProfiles();
  // Writes "Profiles", "Settings" and the current player's "Progress".
  ~PlayerProfiles();
  PlayerProfiles(const PlayerProfiles&) = delete;
  PlayerProfiles& operator=(const PlayerProfiles&) = delete;

  const WString& CurrentName() const { return names[current]; }
  int UsedCount() const;
  // The n-th used name in slot order; empty when there is none.
  const WString& UsedName(int n) const;
  // The slot of the n-th used name, or -1.
  int SlotOfUsed(int n) const;
  // Saves the settings and the old player, then makes the n-th used name
  // current and loads its progress (the settings are every player's, and
  // stay as they are in memory). An n with no used name behind it changes
  // nothing.
  void SelectProfile(int n);
  // The first free slot gets the name and a fresh progress, and becomes
  // current; nothing when all slots are used (or the name is empty).
  void CreateProfile(const WString& name);
  // Frees the n-th used name (its files stay on disk). Deleting the current
  // player makes the first remaining one current, with its progress; the
  // settings in memory stay.
  void DeleteProfile(int n);
  void WriteProfiles();
  void ReadProfiles();
  void SaveSettingsAndProgress();
  // The current player's save name of a file: "1\Progress" for slot 0.
  std::string ProfileFileName(const char* name) const;

  bool SaveBlob(const std::string& name, const void* data, uint32_t size) const;
  // False when the save is missing or damaged (a damaged one is reported).
  bool LoadBlob(const std::string& name, std::vector<uint8_t>& payload) const;

  bool base64 = false;  // the save blobs' text form; always off
  SettingsRecord settings;
  ProgressRecord progress{};
  WString names[kProfileSlots];
  int32_t current = 0;
  // Slot 0 holds the login name it was given at the first run, not yet held
  // to the rule a typed name obeys: the menu does it once the fonts are
  // there. Kept in the Profiles file until then, whichever way the first run
  // ends.
  bool firstNameFromLogin = false;

 private:
  int FirstUsedSlot() const;
  void NameFirstPlayer();
  // The slot becomes current with its progress.
  void MakeCurrent(int slot);
};

// The current player's progress; null without the profile store.
ProgressRecord* PlayerProgress();

// The current player's saved level (its level text, stored as it is).
void WriteSavedGame(const void* text, uint32_t size);
// False when there is none.
bool ReadSavedGame(std::vector<uint8_t>& text);
bool SavedGameExists();
void DeleteSavedGame();
// The file of the current player's saved level, for messages.
std::string SavedGameFile();
