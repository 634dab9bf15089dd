#pragma once
// What the in-game HUD shows over the world, read from the screen's own list
// without asking the screen's rule (ModeGame::HudCovers), for the tests that
// check that rule and what stands clear of it: every shown control but the
// hint pop-up, the start overlay and the dialogs with their dim.
#include <string>
#include <vector>

#include "engine/render/geometry.h"

class GUIControl;
class ModeGame;

std::vector<const GUIControl*> ShownOverTheWorld(const ModeGame& screen);
// "button 81 btn_bonus", "control 0 hud_crystals".
std::string ControlName(const GUIControl& c);
// The shown pieces the rect (either way up) overlaps, by name, or "".
std::string HudPiecesUnder(const ModeGame& screen, const Rect& r);
// Where a world-attached control reaches as its endless bob moves it up and
// down (an upgrade arrow), upright; its rect when it does not bob.
Rect BobbingReach(const GUIControl& c);
// The HUD as a level that can have bonuses shows it: the six buttons and
// the boards behind them, and with running the timers of bonuses that run.
// Nothing in the other levels.
void ShowTheBonusBand(ModeGame& screen, bool running);
