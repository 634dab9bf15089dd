#pragma once
// The HUD's part of a saved level: the timers that run (upgrades, work bars,
// bonuses), the achievements still to announce and the briefing's
// objectives, written as the level text's [Upgrade], [Obstacle], [Bonus],
// [Trophy] and [Objective] sections; and the level timer started from a
// saved level. Every HUD writes and resumes through these, so that what a
// saved level holds has one shape.
#include <cstdint>
#include <string>
#include <vector>

class GUIProgressBar;

// A HUD timer by what it counts for: a building's ID, an object's ID or a
// bonus number.
struct HudTimer {
  int32_t id = 0;
  const GUIProgressBar* bar = nullptr;
};

struct SavedHudState {
  std::vector<HudTimer> upgrades;  // finished ones are not saved
  std::vector<HudTimer> workBars;  // finished ones are not saved
  std::vector<HudTimer> bonuses;   // hidden ones (not running) are not saved
  std::vector<int32_t> trophies;    // in the order they are announced
  std::vector<int32_t> objectives;  // the IDs the briefing shows

  // Appends the sections, each timer with the ms it has run and its length.
  void Write(std::string& out) const;
};

// Starts the level timer full, counting down; a saved level's LevelTimeCur
// continues it, where a saved 0 is a timer that had run out.
void StartLevelTimer(GUIProgressBar& timer, int32_t seconds);
