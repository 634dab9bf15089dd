/*
 * Serialises the HUD's running timers and announced IDs into a saved level's text, and restarts
 * the level timer from a saved level. Write filters each timer list by its bar's state, then
 * appends the trophies and objectives in list order.
 */
#include "game/level/hud_state.h"

#include "engine/data/format.h"
#include "engine/render/geometry.h"
#include "game/world/level.h"
#include "gui/gui_progress_bar.h"

namespace {

void WriteTimer(std::string& out, const char* section, const HudTimer& timer) {
  const GUIProgressBar& bar = *timer.bar;
  // A bar counting down holds the time left, so the time run is total - current. For example,
  // total 30000 and current 12000 give CurTime 18000.
  const float elapsed = bar.direction > 0 ? bar.current : bar.total - bar.current;
  out += Format("\n[%s]\n", section);
  out += Format("Id=%d\n", timer.id);
  out += Format("CurTime=%d\n", TruncateToInt(elapsed));
  out += Format("MaxTime=%d\n", TruncateToInt(bar.total));
}

void WriteIds(std::string& out, const char* section, const std::vector<int32_t>& ids) {
  for (int32_t id : ids) out += Format("\n[%s]\nId=%d\n", section, id);
}

}  // namespace

void SavedHudState::Write(std::string& out) const {
  for (const HudTimer& timer : upgrades) {
    // Entries without a bar are skipped.
    if (timer.bar && !timer.bar->finished) WriteTimer(out, "Upgrade", timer);
  }
  for (const HudTimer& timer : workBars) {
    if (timer.bar && !timer.bar->finished) WriteTimer(out, "Obstacle", timer);
  }
  for (const HudTimer& timer : bonuses) {
    if (timer.bar && timer.bar->visible) WriteTimer(out, "Bonus", timer);
  }
  WriteIds(out, "Trophy", trophies);
  WriteIds(out, "Objective", objectives);
}

void StartLevelTimer(GUIProgressBar& timer, int32_t seconds) {
  const Level& level = LevelInstance;
  const int32_t total = seconds * 1000;
  // Direction -1: the bar starts at total and counts down.
  timer.Start(total, 0, -1);
  if (level.GameState == GameStateRestored && level.LevelTimeCur == 0) {
    // It resumes finished, never full.
    timer.Advance(static_cast<float>(total) + 1);
  } else if (level.LevelTimeCur != 0) {
    // LevelTimeCur is the time left. A 60 s timer with 45000 saved advances 15000 and shows 45000
    // left; a new level with 0 keeps the timer full.
    timer.Advance(static_cast<float>(total) - static_cast<float>(level.LevelTimeCur));
  }
}
