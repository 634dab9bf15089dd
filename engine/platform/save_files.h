#pragma once
// Where saves live and whole-file access to them. A save name is internal
// text without an extension: "Settings", or a folder part, a backslash and a
// name ("1\\Progress"). The backslash becomes "/" only here, where the path
// is built.
#include <cstdint>
#include <string>
#include <vector>

// The save folder is <data home>/<subFolder>/, where the data home is
// $XDG_DATA_HOME when it is absolute, else ~/.local/share. subFolder uses
// "\\" between its parts ("Kestrune\\Olvani"). When that folder cannot be
// made, saves go to "saves/" under the working folder and stderr says so.
// False when the fallback was needed.
bool InitSaveFolder(const char* subFolder);
// The save folder, ending in "/". Never empty: it is resolved with the
// game's own sub-folder on first use when InitSaveFolder was not called.
const std::string& GetSaveFolder();

// The file of a save name ("<save folder>/<name>.sav"); creates the name's
// folder part when it is missing. A save kept as a link (to another disk, a
// synced folder) is the file the link leads to: it is read through the link,
// replaced and deleted there, and the link stays a link. A link to anything
// but a regular file is refused as that thing would be.
std::string MakeSavePath(const std::string& name);
bool SaveFileExists(const std::string& name);
// Writes the whole file through a temporary file beside it, renamed over the
// old one: false (with the old file untouched and no temporary left) on any
// failure.
bool WriteSaveFile(const std::string& name, const void* data, uint32_t size);
// The whole file; false when it is missing, unreadable or implausibly large.
bool ReadSaveFile(const std::string& name, std::vector<uint8_t>& data);
// Removes the save; a missing one is no error.
void DeleteSaveFile(const std::string& name);
// The save of this name could not be read: the next WriteSaveFile of it first
// moves the file there aside to "<file>.damaged" (replacing an older one), so
// that what it held is not lost to the defaults written in its place.
void KeepDamagedSave(const std::string& name);

// Tests make one step of the next writes fail, as a full disk would.
enum class SaveWriteFault { None, Open, Write, Close, Rename };
void SetSaveWriteFault(SaveWriteFault fault);
