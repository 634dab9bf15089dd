#pragma once
// The arithmetic of the in-game screen as small pure functions: where the
// bonus buttons, their timers, the crowns on the level timer and the
// free-worker icons stand, how the score counts up, how a hint is placed
// next to an object, and which level and screen follow a won level. The
// screen applies them to its controls; tests check them as tables.
#include <cstdint>

#include "engine/render/geometry.h"

struct ObjectBox;

// ---- Bonus buttons (i = 0..5) ----
// The button's rect (x, y, x + bw, y + bh): three on each side of the wide
// screens, stacked up from 48 above the bottom edge (index 2 and 5 lowest);
// one row along the bottom edge of the 4:3 screen, two groups of three with
// a gap of 96.
Rect BonusButtonRect(int i, bool wide, float bw, float bh, float halfW, float halfH);
// The upper-left corner of the button's timer bar (pw x ph): beside the
// button, centred on its middle, on the wide screens; centred on its upper
// edge on the 4:3 screen.
Point BonusTimerCorner(int i, bool wide, const Rect& button, float bw, float bh, float ph);

// ---- Crowns on the level timer ----
// Where along the bar the medal limit lies, 0.01..0.99 of the way from the
// start; false when the level has no time to divide by (no crowns).
bool CrownFraction(float limitSeconds, float fullSeconds, float& f);
// The crown's centre: on a vertical bar (wide screens) offset across from
// its left edge and f of its height down from its top edge y0; on a
// horizontal one f of its width in from its right edge and offset below y0.
Point CrownCentre(bool wide, const Rect& bar, float f, float offset);

// ---- Quest entries ----
// Where entry j of the entries 0..n stands: its icon and its text. The 4:3
// screen's panel hangs from the top edge `top` and keeps its right edge
// `right`, its entries 73 apart with the newest at the right; the wide
// screens' stands on the right edge `right` from its upper edge `top` down,
// one entry 62 below the other. An entry with an icon (a collectible, a
// walker) shows its count alone, centred in the room beside the icon; one
// without (a resource, whose glyph leads its count) uses the whole entry.
struct QuestEntryRects {
  Rect icon;
  Rect text;
};
QuestEntryRects QuestEntryPlace(bool wide, bool withIcon, int j, int n, float right, float top);

// ---- Free workers ----
// Centre of icon i of a row of k (w x h icons) over the anchor: the row is
// centred on the anchor and squeezes as k grows.
Point FreeWorkerCentre(int i, int k, const Point& anchor, float w, float h);
// The anchor, lowered so that the row stays below the top edge: margin 10
// on the wide screens, 52 on the 4:3 one.
Point ClampWorkerRowAnchor(const Point& p, bool wide, float halfH, float iconH);

// ---- Score ----
// How far the shown score moves towards the target in one frame: never less
// than 1, faster the further it has to go and the shorter the frame.
int32_t ScoreStep(int32_t target, int32_t shown, float frameMs);

// ---- Hints ----
// The extent of the box a hint is anchored on, each side within 64..96, with
// the fallbacks for boxes that are thin along an axis or turned.
Point HintExtent(const ObjectBox& box);
// The hint pop-up's centre: to the upper right of the box, scaled by the
// camera's zoom factor z.
Point HintCentre(const ObjectBox& box, const Point& extent, float popupW, float popupH, float z);

// ---- The level after a win ----
// "Next level": 5 leads to the bonus level 11, 11 back to 6, 10 to the end
// of the stage (12); any other n to n + 1.
int32_t NextLevelNum(int32_t level);
constexpr int32_t kStageOver = 12;  // what NextLevelNum gives after the stage's last level

enum class AfterLevel {
  Map,    // back to the level map
  Comic,  // a story page first
  Level,  // the next level of the stage, on this screen
};
struct LevelFollower {
  AfterLevel screen = AfterLevel::Level;
  int32_t comic = 0;          // the story page, for AfterLevel::Comic
  bool comicThenGame = false;  // the page is followed by a level, else by the stage select
};
// Where the finished fade-out of the in-game screen leads, by the stage and
// the level number that commands 101 and 1010 left.
LevelFollower FollowerAfterFade(int32_t stage, int32_t levelNum);
