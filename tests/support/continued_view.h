#pragma once
// A continued level against the same level played straight on from the
// moment of its save, on the in-game screen of the App driver's program.
//
// The whole view, as the recording device takes it: every quad the screen
// draws (its texture by name, its four corners, texture coordinates and
// colours, the blend and texture modes), and every effect of the world that
// marks a state (a goal's pennant, a fire, fog, smoke: an effect that emits
// without end and still emits), by name and place.
//
// Left out, as no saved level holds them: the start overlay, the dims, the
// dialogs and the character's messages; the pop-ups that follow the pointer
// or a click and fade on their own clock (the hint, floating texts, score
// pop-ups, command icons); the birds, which fly in anew; and the sparks of
// the particle effects, which start afresh (their effects are compared
// instead). What runs on a clock of its own, which no saved level holds, is
// drawn at rest: the turning ring and flickering badge of the markers, the
// bob of an arrow, and the HUD's answers to a click or a gain (a counter's
// or icon's flash and a button's glow drawn as they end, the score at what
// it counts up to). The view is drawn with a frame time of 0, so that
// drawing it moves nothing on: the frame that follows is the program's own.
#include <functional>
#include <string>
#include <vector>

#include "engine/platform/null/recording_device.h"
#include "engine/render/geometry.h"

class AppDriver;

struct ViewQuad {
  std::string texture;  // the name it was asked for; "" for none
  int blend = 0;
  uint32_t textureMode = 0;
  Vertex corners[4];
};

struct ViewEffect {
  std::string name;
  Point at;  // where it is drawn: its place plus its offset
};

struct DrawnView {
  std::vector<ViewQuad> quads;  // in draw order
  std::vector<ViewEffect> effects;
};

DrawnView DrawView(AppDriver& driver);

// Runs draw (which draws the screen: the recording device's log, a window's
// frame) with the view's leave-outs and rests, and a frame time of 0. The
// effects that mark a state are added to effects when given; without sparks
// no particle effect draws (a window's frame, whose pixels cannot leave the
// sparks out).
void DrawAtRest(AppDriver& driver, const std::function<void()>& draw, std::vector<ViewEffect>* effects, bool sparks);

// What the two views do not share: one line per quad or effect that one of
// them has and the other lacks ("straight only: quad tree_meadow (12,40)-...
// colour 8BFFFFFF"), then, when they hold the same, the first place where
// their order differs. Empty when the views are equal. Places match within a
// unit (a saved level keeps whole units of a place, so what moves comes back
// within one), texture coordinates within 1e-4, colours exactly.
std::vector<std::string> ViewDifferences(const DrawnView& straight, const DrawnView& continued);

// ---- The moment and the continue ----

// The level can be saved and continued now: it runs, and no dialog is open.
bool CanContinueNow(AppDriver& driver);
// Nothing shows now that only the frame just gone could show: a site that
// the tick just gone revealed stands at alpha 0 for that one frame (its
// pulse starts with the next), which no saved level can tell from an older
// site.
bool NoFreshReveal();
// Right after the save: the straight game goes on from the whole units of
// every place that the saved level keeps, so that the frames after the save
// compare the continue and not that rounding.
void KeepSavedPlaces();
// The level of the save continued as the main menu continues it: the screen
// left and entered again with the saved game, and its first frame run with
// a frame time of 0 (the frame of the switch moves nothing on).
void ContinueAsTheMenuDoes(AppDriver& driver);
