/*
 * Reads the map's button positions from a layout ini, picks a stage's button file and derives
 * per-level display facts from the player's records: the crown, the pulsing opener, the comic an
 * icon opens and the drag's rubber band. Each function stands alone and keeps no state.
 */
#include "screens/map_rules.h"

#include <cmath>
#include <cstdio>

#include "engine/data/format.h"
#include "engine/data/ini_file.h"
#include "engine/data/player_profiles.h"
#include "gui/layout_section.h"
#include "screens/unlock_rules.h"

namespace {

constexpr float kCrownLift = 50.0f;
constexpr float kThreeStarCrownLift = 46.0f;  // the tallest crown sits a little lower

void ReadList(const IniFile& ini, const char* key, float (&out)[kMapPositions], const char* fileName) {
  const int read = ini.GetFloatList(key, out, kMapPositions);
  // A list longer than 14 also warns, though only its first 14 values are kept.
  if (read < kMapPositions || ini.GetListCount(key) > kMapPositions) {
    std::fprintf(stderr, "olvani: %s: %s holds %d values, not %d; the missing ones are 0\n", fileName, key,
                 ini.GetListCount(key), kMapPositions);
  }
  for (int i = read; i < kMapPositions; ++i) out[i] = 0;
  for (float& v : out) v = KeepLayoutNumber(v);
}

}  // namespace

MapButtonPositions ReadMapButtonPositions(const IniFile& ini, const char* fileName) {
  MapButtonPositions positions;
  ReadList(ini, "ButtonsX", positions.x, fileName);
  ReadList(ini, "ButtonsY", positions.y, fileName);
  return positions;
}

const char* MapButtonFile(int stage) { return stage == kStageCount ? "map_buttons_4.ini" : "map_buttons.ini"; }

MapCrown CrownForLevel(const LevelRecord* record) {
  int best = 0;  // grade + 1 of the highest star entry set
  // Scans grades 3, 2, 1 and stops at the first one set; a null record leaves best at 0. Example:
  // stars {5, 2, 0} give best 2, so "crwn_22" at lift 50.
  for (int k = 2; record && k >= 0 && best == 0; --k) {
    if (record->stars[k] != 0) best = k + 1;
  }
  MapCrown crown;
  crown.sprite = best == 0 ? "crwn_01" : Format("crwn_%d%d", best, best);
  crown.lift = best == 3 ? kThreeStarCrownLift : kCrownLift;
  return crown;
}

int PulsingOpener(const ProgressRecord& progress, int stage, int level) {
  const int opener = LevelOpener(level);
  if (opener == 0) return 0;
  // Level 1 needs no predecessor; any other opener pulses only once the level before it is won.
  return opener == 1 || IsLevelWon(progress, stage, opener - 1) ? opener : 0;
}

// Icon 7 on stage 1 gives 0 and icon 8 gives 1; on stage 4 icons 7, 8 and 9 give 6, 7 and 8.
int ComicForIcon(int icon, int stage) { return icon + 2 * stage - 9; }

float RubberBandOffset(float dx) {
  const int sign = Sign(dx);  // 0 for a drag that is no number
  return sign == 0 ? 0.0f : static_cast<float>(sign) * std::pow(std::fabs(dx), 0.75f);
}
