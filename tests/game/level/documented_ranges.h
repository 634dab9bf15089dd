#pragma once
// The ranges the content's documentation gives the numbers of the data files
// (content/levels.md, content/tables.md, the value files' own notes,
// content/layouts.md and the particle kit's FORMAT.md), written here as that
// documentation gives them, and checks of what the game holds once it has
// read them. The sweep of the numbers from data (number_sweep_test.cpp) sets
// every number a reader accepts to the ends of what it accepts and runs these
// checks on what the game then does: a check gives "" when what the game
// holds lies in the documented range, else what lies outside. A key whose
// documentation gives every value a meaning (a missing track plays nothing,
// an unknown kind is none) has no check, and its entry says so; every key a
// reader knows has an entry.
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class GUIControl;
struct LevelTextKey;

// "" when v is a number within low..high, else "<what> <v> is not <low>..<high>".
std::string Outside(std::string_view what, double v, double low, double high);

// The first of the faults that is not "".
std::string FirstFault(std::initializer_list<std::string> faults);

using HeldCheck = std::function<std::string()>;

// ---- The level text ----
struct DocumentedLevelKey {
  // The places of the key's value that the reader refuses outside
  // low..high (none: it holds or means every value).
  std::vector<int> refusedPlaces;
  double low = 0, high = 0;
  // Read (and so refused) only in a saved level.
  bool savedOnly = false;
  // What the game holds of the key on the level entered (the file's
  // objects, the workers, the controller's counters, the HUD's timers);
  // null: every value has a meaning.
  HeldCheck check;

  bool Refuses(int place, double value) const;
};
// The entry of the key; null when content/levels.md has none for it.
const DocumentedLevelKey* FindDocumentedLevelKey(const LevelTextKey& key);
// What holds in every frame of play whatever the data said: the workers'
// speed at least 1, a store of at least nothing holding its resources,
// every place a number within the world.
std::string WorldHolds();

// ---- The game data tables ----
struct DocumentedColumn {
  double low, high;
};
// The documented range of a numeric column (by its place in the record);
// false for one that content/tables.md does not describe.
bool FindDocumentedColumn(const std::string& file, size_t column, DocumentedColumn& range);
// The numbers the game holds of the table's records as read, in file order,
// one per column (text columns and records the game ignores as NaN); the
// written tokens tell records that are looked up by a text (obj_par.txt).
std::vector<std::vector<double>> HeldRecords(const std::string& file, const std::vector<std::string>& tokens);

// ---- The value files ----
// What the game takes from the keys of fonts.txt, interface.txt, costs.txt
// or constants.txt (the keys of the file), within the documented ranges:
// "" or what lies outside. False for a file of no documented kind.
bool FindValueFileCheck(const std::string& file, const std::vector<std::string>& keys, HeldCheck& check);

// ---- The layouts ----
// The number keys of content/layouts.md (of the controls, of a dialog's
// box and of the message boxes' sizes, and the map's button lists): how the
// reader takes each, and the flag or key it is read with.
struct DocumentedLayoutKey {
  enum Kind { Int, Float, Hex, FloatList };
  const char* key;
  Kind kind;
  const char* readWith = "";  // a line the section needs for the key to be read ("FLG=c")
};
const std::vector<DocumentedLayoutKey>& DocumentedLayoutKeys();
// The keys of content/layouts.md that name things, not numbers.
bool IsLayoutNameKey(const std::string& key);
// A built control within what the layout rules allow: its rect within the
// screen's reach of a layout's numbers, its text size a layout number (a
// changer may double it for a moment), a button of one frame at least.
std::string LayoutControlHolds(const GUIControl& c);

// ---- The effect files ----
// The keys of FORMAT.md's table that take numbers, with their defaults and
// ranges as the table writes them ("0..3600 s", "1..16, 1..16, 0..120").
struct DocumentedEffectKey {
  std::string key;
  int items = 1;  // numbers the default holds
  std::vector<std::pair<double, double>> ranges;  // one for every item, or one for all
  bool colours = false;  // hexadecimal colour words
};
std::vector<DocumentedEffectKey> DocumentedEffectKeys(const std::string& formatText);
