#pragma once
// The rules of the level map that need no screen: where its buttons stand,
// which crown a level wears, which button pulses as the next level to play,
// which story page an icon opens, and the rubber band of its drag.
#include <string>

class IniFile;
struct LevelRecord;
struct ProgressRecord;

// Entries 0..10 are the levels 1..11, 11..13 the story-page icons; each is
// the lower-left corner of its button.
constexpr int kMapPositions = 14;
constexpr int kMapLevels = 11;
constexpr int kFirstLevelButton = 100;  // level n has the button id 99 + n
constexpr int kFirstComicIcon = 7;      // icons 7, 8 and on stage 4 also 9

struct MapButtonPositions {
  float x[kMapPositions] = {};
  float y[kMapPositions] = {};
};

// "ButtonsX" and "ButtonsY" of the ini's current section: at most 14 values
// each; missing ones stay 0 and one line on stderr names the file. Each is
// kept as every layout number is: within +-16384, 0 for no number.
MapButtonPositions ReadMapButtonPositions(const IniFile& ini, const char* fileName);

// The button file of a stage: "map_buttons_4.ini" on stage 4, else
// "map_buttons.ini".
const char* MapButtonFile(int stage);

// The crown over an open level: "crwn_<c><c>" for its best grade c (1..3),
// "crwn_01" without a star; its centre stands `lift` above the button's
// centre (46 for three stars, 50 otherwise).
struct MapCrown {
  std::string sprite;
  float lift = 0;
};
MapCrown CrownForLevel(const LevelRecord* record);

// The level whose button pulses because level n is locked: its opener when
// that is the next level to play (level 1, or a level whose predecessor is
// won); 0 for none. Level n is assumed locked.
int PulsingOpener(const ProgressRecord& progress, int stage, int level);

// The story page an icon (7..9) of a stage's map opens: the intro 2s - 2,
// the end 2s - 1; stage 4 has its page before level 10 in between.
int ComicForIcon(int icon, int stage);

// How far the level controls follow a drag of dx units: |dx| ^ 0.75 with
// the sign of dx, so that 100 units of pointer travel move them about 31.6.
float RubberBandOffset(float dx);
