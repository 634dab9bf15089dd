/*
 * Keeps the players' names, the shared settings and the current player's progress in save files,
 * each packed by SaveBlob and unpacked by LoadBlob. The constructor registers the store in
 * instance, and every free helper here goes through it. Per-player files ("Progress", "Game") get
 * the slot prefix from ProfileFileName. "Profiles" and "Settings" have no prefix. The constructor
 * reads the profiles before loading the settings and progress, so current is settled before any
 * per-player name is formed. The destructor writes everything back before clearing instance.
 */
#include "engine/data/player_profiles.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/data/empty_strings.h"
#include "engine/data/format.h"
#include "engine/data/save_blob.h"
#include "engine/platform/endian.h"
#include "engine/platform/platform.h"
#include "engine/platform/save_files.h"

// Set by the constructor and cleared by the destructor; null means every save helper below does
// nothing and reports false.
PlayerProfiles* PlayerProfiles::instance = nullptr;

ProgressRecord* PlayerProgress() { return PlayerProfiles::instance ? &PlayerProfiles::instance->progress : nullptr; }

namespace {

// "Profiles" and "Settings" are used as they are; "Progress" and "Game" always pass through
// CurrentFileName and so belong to one slot.
constexpr const char* kProfilesSave = "Profiles";
constexpr const char* kSettingsSave = "Settings";
constexpr const char* kProgressSave = "Progress";
constexpr const char* kGameSave = "Game";
// A login name of more than 31 units is not used, and the first player is called "Player" instead.
constexpr size_t kMaxLoginUnits = 31;

bool SaveBlobOf(const std::string& name, const void* data, uint32_t size) {
  return PlayerProfiles::instance && PlayerProfiles::instance->SaveBlob(name, data, size);
}

bool LoadBlobOf(const std::string& name, std::vector<uint8_t>& payload) {
  // Cleared even without a store, so FromPayload then sees an empty payload, fails its size check
  // and keeps the defaults.
  payload.clear();
  return PlayerProfiles::instance && PlayerProfiles::instance->LoadBlob(name, payload);
}

std::string CurrentFileName(const char* name) {
  // Without a store the bare name is used, with no slot prefix.
  return PlayerProfiles::instance ? PlayerProfiles::instance->ProfileFileName(name) : std::string(name);
}

// A save that is there but unusable is kept aside when it is next written.
void ReportIgnored(const std::string& name, const char* what) {
  fprintf(stderr, "olvani: %s: %s; ignored\n", MakeSavePath(name).c_str(), what);
  KeepDamagedSave(name);
}

}  // namespace

// ---- Settings ---------------------------------------------------------------

bool SettingsRecord::FromPayload(const std::vector<uint8_t>& payload) {
  *this = SettingsRecord{};
  // The size must match exactly: a 20-byte payload is refused, not cut, and the defaults just set
  // stay.
  if (payload.size() != sizeof(SettingsRecord)) return false;
  std::memcpy(this, payload.data(), sizeof(SettingsRecord));
  // Example: a stored {0, 70, 100, 1} becomes version 1 with flags 3. A negative version becomes 1
  // without the cursor flag.
  if (version < 1) {
    if (version == 0) flags |= SettingCustomCursor;
    version = 1;
  }
  // Example: a stored 150 becomes 100 and -5 becomes 0.
  musicVolume = std::clamp(musicVolume, 0, 100);
  soundVolume = std::clamp(soundVolume, 0, 100);
  return true;
}

std::vector<uint8_t> SettingsRecord::ToPayload() const {
  std::vector<uint8_t> payload(sizeof(SettingsRecord));
  std::memcpy(payload.data(), this, sizeof(SettingsRecord));
  return payload;
}

void SettingsRecord::Load() {
  std::vector<uint8_t> payload;
  const bool found = LoadBlobOf(kSettingsSave, payload);
  // FromPayload runs even when nothing was found, so the defaults are set. Only a file that was
  // there but unusable is reported.
  if (!FromPayload(payload) && found) ReportIgnored(kSettingsSave, "not a settings record");
}

void SettingsRecord::Save() const {
  const std::vector<uint8_t> payload = ToPayload();
  SaveBlobOf(kSettingsSave, payload.data(), static_cast<uint32_t>(payload.size()));
}

// Example: 70 gives 0.7f.
float PercentToGain(int percent) { return static_cast<float>(percent) * 0.01f; }

// The small addition lifts a product just under a whole number, such as 69.9999, to 70.0009, so
// truncation gives 70 and not 69.
int GainToPercent(float gain) { return static_cast<int>(std::trunc(gain * 100.0f + 0.001f)); }

// ---- Progress ---------------------------------------------------------------

void ProgressRecord::Clear() {
  // Zeroing the whole record with memset relies on it being trivially copyable.
  std::memset(this, 0, sizeof(ProgressRecord));
  crystals = kStartCrystals;
}

bool ProgressRecord::FromPayload(const std::vector<uint8_t>& payload) {
  Clear();
  // The first four bytes are the version and must read 0. Clear ran first, so a refusal leaves a
  // fresh record with 500 crystals.
  if (payload.size() != sizeof(ProgressRecord) || ReadLE32(payload.data()) != 0) return false;
  std::memcpy(this, payload.data(), sizeof(ProgressRecord));
  return true;
}

std::vector<uint8_t> ProgressRecord::ToPayload() const {
  std::vector<uint8_t> payload(sizeof(ProgressRecord));
  std::memcpy(payload.data(), this, sizeof(ProgressRecord));
  return payload;
}

bool ProgressRecord::Load() {
  const std::string name = CurrentFileName(kProgressSave);
  std::vector<uint8_t> payload;
  const bool found = LoadBlobOf(name, payload);
  // Runs even when the file is missing, so the record is always replaced, by the file or by a
  // fresh one.
  const bool taken = FromPayload(payload);
  if (found && !taken) ReportIgnored(name, "not a progress record of this version");
  // ReadProfiles relies on this result to decide whether player 1 keeps the stored progress.
  return taken;
}

void ProgressRecord::Save() const {
  const std::vector<uint8_t> payload = ToPayload();
  SaveBlobOf(CurrentFileName(kProgressSave), payload.data(), static_cast<uint32_t>(payload.size()));
}

void ProgressRecord::Reset() {
  Clear();
  // The saved level removed is the one of the slot that is current at this moment.
  DeleteSavedGame();
}

LevelRecord* ProgressRecord::LevelRec(int stage, int level) {
  if (stage < 1 || stage > kStageCount || level < 1 || level > kLevelsPerStage) return nullptr;
  // The stride is 16 per stage: stage 2, level 3 gives 16 + 2 = 18.
  return &levels[16 * (stage - 1) + (level - 1)];
}

const LevelRecord* ProgressRecord::LevelRec(int stage, int level) const {
  // Reuses the non-const lookup; nothing is written through it.
  return const_cast<ProgressRecord*>(this)->LevelRec(stage, level);
}

int32_t* ProgressRecord::MarketLevel(int category, int item) {
  if (category < 1 || category > kMarketCategories || item < 1 || item > kMarketItems) return nullptr;
  // Example: category 2, item 5 gives 8 + 4 = 12.
  return &marketLevels[kMarketItems * (category - 1) + (item - 1)];
}

const int32_t* ProgressRecord::MarketLevel(int category, int item) const {
  return const_cast<ProgressRecord*>(this)->MarketLevel(category, item);
}

bool ProgressRecord::HasAchievement(int index) const {
  // The range check comes first, because shifting 1u by 32 or more is undefined.
  return index >= 0 && index < 32 && (achievements & (1u << index)) != 0;
}

void ProgressRecord::SetAchievement(int index) {
  if (index >= 0 && index < 32) achievements |= 1u << index;
}

// ---- Profiles payload -------------------------------------------------------

std::vector<uint8_t> EncodeProfiles(int current, const WString (&names)[kProfileSlots], bool firstNameUnfitted) {
  std::vector<uint8_t> payload(2);
  WriteLE16(payload.data(), static_cast<uint16_t>(current));
  for (const WString& name : names) {
    // A name longer than 65535 units is cut so that its count fits the u16.
    const size_t units = std::min<size_t>(name.size(), 0xFFFF);
    const size_t at = payload.size();
    payload.resize(at + 2 + 2 * units);
    WriteLE16(payload.data() + at, static_cast<uint16_t>(units));
    // Example: u"Ann" appends 03 00 and then three little-endian units, 8 bytes in all.
    for (size_t i = 0; i < units; ++i) WriteLE16(payload.data() + at + 2 + 2 * i, name[i]);
  }
  // Written only while the flag is set, so a file without it decodes the flag as false.
  if (firstNameUnfitted) {
    payload.resize(payload.size() + 2);
    WriteLE16(payload.data() + payload.size() - 2, kProfilesFirstNameUnfitted);
  }
  return payload;
}

bool DecodeProfiles(const std::vector<uint8_t>& payload, int& current, WString (&names)[kProfileSlots],
                    bool* firstNameUnfitted) {
  // Everything is emptied first, so an early return leaves the slots that were not reached empty.
  for (WString& name : names) name.clear();
  if (firstNameUnfitted) *firstNameUnfitted = false;
  // On this refusal current is not written; callers must give it a starting value.
  if (payload.size() <= 4) return false;
  const uint8_t* data = payload.data();
  const size_t size = payload.size();
  // Taken as stored, with no range check; ReadProfiles checks it.
  current = ReadLE16(data);
  size_t at = 2;
  for (WString& name : names) {
    // Fewer than two bytes left ends the reading as a success; the remaining slots stay empty.
    if (size - at < 2) return true;
    const size_t units = ReadLE16(data + at);
    at += 2;
    // Whole code units only: a lone trailing byte ends the reading.
    const size_t present = std::min(units, (size - at) / 2);
    for (size_t i = 0; i < present; ++i)
      if (name.size() < kMaxStoredNameUnits) name.push_back(ReadLE16(data + at + 2 * i));
    at += 2 * present;
    if (present < units) return true;
  }
  // The mark is read only when all four slots were read whole.
  if (firstNameUnfitted && size - at >= 2) *firstNameUnfitted = (ReadLE16(data + at) & kProfilesFirstNameUnfitted) != 0;
  return true;
}

// ---- The store --------------------------------------------------------------

PlayerProfiles* PlayerProfiles::Create() {
  // The constructor stores itself in instance, so the result of new is not kept here.
  if (!instance) new PlayerProfiles();
  return instance;
}

PlayerProfiles::PlayerProfiles() {
  // Must come first, because the loads below reach the files through the free helpers, which need
  // instance.
  instance = this;
  progress.Clear();
  // ReadProfiles settles current before progress.Load uses it for the file name. It may already
  // load or reset the progress.
  ReadProfiles();
  settings.Load();
  progress.Load();
}

PlayerProfiles::~PlayerProfiles() {
  // Runs while instance is still set, since the saves go through it.
  WriteProfiles();
  SaveSettingsAndProgress();
  instance = nullptr;
}

bool PlayerProfiles::SaveBlob(const std::string& name, const void* data, uint32_t size) const {
  std::vector<uint8_t> blob;
  // The file is written only when packing succeeds. The callers here ignore the result.
  return PackSaveData(data, size, base64, blob) &&
         WriteSaveFile(name, blob.data(), static_cast<uint32_t>(blob.size()));
}

bool PlayerProfiles::LoadBlob(const std::string& name, std::vector<uint8_t>& payload) const {
  payload.clear();
  std::vector<uint8_t> blob;
  if (!ReadSaveFile(name, blob)) {
    // A file that exists but cannot be read is kept aside quietly, without a message.
    if (SaveFileExists(name)) KeepDamagedSave(name);  // there, but refused
    return false;
  }
  if (UnpackSaveData(blob, base64, payload)) return true;
  ReportIgnored(name, "damaged save");
  return false;
}

std::string PlayerProfiles::ProfileFileName(const char* name) const {
  // Slot 0 gives "1\Progress".
  return Format("%d%c%s", current + 1, '\\', name);
}

int PlayerProfiles::UsedCount() const {
  return static_cast<int>(std::count_if(std::begin(names), std::end(names),
                                        [](const WString& name) { return !name.empty(); }));
}

int PlayerProfiles::SlotOfUsed(int n) const {
  if (n < 0) return -1;
  for (int slot = 0; slot < kProfileSlots; ++slot)
    if (!names[slot].empty() && n-- == 0) return slot;
  return -1;
}

const WString& PlayerProfiles::UsedName(int n) const {
  const int slot = SlotOfUsed(n);
  // Out of range gives a reference to the shared empty string, never to a slot.
  return slot < 0 ? EmptyWString : names[slot];
}

int PlayerProfiles::FirstUsedSlot() const { return SlotOfUsed(0); }

void PlayerProfiles::SelectProfile(int n) {
  const int slot = SlotOfUsed(n);
  if (slot < 0) return;
  // Saving must happen before MakeCurrent; afterwards the progress name would point at the new
  // slot.
  SaveSettingsAndProgress();
  WriteProfiles();
  MakeCurrent(slot);
}

// The settings are every player's: the record in memory stays as it is, with
// any change not saved yet (Alt+Enter, "/fs"); only the progress is the
// player's own.
void PlayerProfiles::MakeCurrent(int slot) {
  current = slot;
  progress.Load();
}

void PlayerProfiles::CreateProfile(const WString& name) {
  if (name.empty()) return;  // an empty name would be a free slot
  const auto freeSlot = std::find_if(std::begin(names), std::end(names),
                                     [](const WString& used) { return used.empty(); });
  if (freeSlot == std::end(names)) return;
  *freeSlot = name.substr(0, kMaxStoredNameUnits);
  // Saved while current still names the old slot, so the old player's progress goes to their own
  // file.
  progress.Save();
  // Becomes current before Reset, because a freed slot's files stay on disk. Reset then deletes
  // that slot's saved level, and Save overwrites its old progress.
  current = static_cast<int32_t>(freeSlot - std::begin(names));
  WriteProfiles();
  progress.Reset();
  progress.Save();
}

void PlayerProfiles::DeleteProfile(int n) {
  const int slot = SlotOfUsed(n);
  if (slot < 0) return;
  names[slot].clear();
  // The login mark only ever describes slot 0.
  if (slot == 0) firstNameFromLogin = false;
  if (slot == current) {
    const int first = FirstUsedSlot();
    if (first >= 0) {
      MakeCurrent(first);
    } else {
      // No players remain: current points at an empty name until one is created.
      current = 0;  // the progress in memory stays
    }
  }
  WriteProfiles();
}

void PlayerProfiles::WriteProfiles() {
  // The mark is passed on each write, so it stays in the file until cleared.
  const std::vector<uint8_t> payload = EncodeProfiles(current, names, firstNameFromLogin);
  SaveBlob(kProfilesSave, payload.data(), static_cast<uint32_t>(payload.size()));
}

void PlayerProfiles::SaveSettingsAndProgress() {
  settings.Save();
  progress.Save();
}

void PlayerProfiles::ReadProfiles() {
  std::vector<uint8_t> payload;
  const bool found = LoadBlob(kProfilesSave, payload);
  // Starts at 0 because DecodeProfiles leaves it untouched when it refuses the payload.
  int stored = 0;
  const bool decoded = DecodeProfiles(payload, stored, names, &firstNameFromLogin);
  // The mark means nothing once slot 0 is empty.
  firstNameFromLogin = firstNameFromLogin && !names[0].empty();
  if (found && !decoded) ReportIgnored(kProfilesSave, "not a profiles record");
  current = stored;
  // Covers a missing file, a damaged one and one whose names are all empty.
  if (UsedCount() == 0) {
    current = 0;
    // Only a file that said "no players" starts the first one afresh; a
    // missing or damaged one must not cost player 1 their progress.
    if (decoded || !progress.Load()) {
      progress.Reset();
      progress.Save();
    }
    NameFirstPlayer();
    WriteProfiles();
  }
  // Example: a stored 7 or -1 becomes 0.
  if (current < 0 || current >= kProfileSlots) current = 0;
  // Never -1 here: either a name was stored, or NameFirstPlayer filled slot 0.
  if (names[current].empty()) current = FirstUsedSlot();
}

void PlayerProfiles::NameFirstPlayer() {
  WString login;
  // The login is used only when it is read, non-empty and at most 31 units; otherwise "Player".
  firstNameFromLogin = GetSystemUserName(login) && !login.empty() && login.size() <= kMaxLoginUnits;
  names[0] = firstNameFromLogin ? login : WString(u"Player");
}

// ---- The saved level --------------------------------------------------------

void WriteSavedGame(const void* text, uint32_t size) { SaveBlobOf(CurrentFileName(kGameSave), text, size); }

// The text is cleared first, even when the read fails.
bool ReadSavedGame(std::vector<uint8_t>& text) { return LoadBlobOf(CurrentFileName(kGameSave), text); }

// Only checks that the file exists, not that it can be read.
bool SavedGameExists() { return SaveFileExists(CurrentFileName(kGameSave)); }

void DeleteSavedGame() { DeleteSaveFile(CurrentFileName(kGameSave)); }

// The full path, used in messages.
std::string SavedGameFile() { return MakeSavePath(CurrentFileName(kGameSave)); }
