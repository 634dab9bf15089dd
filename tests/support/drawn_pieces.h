#pragma once
// What the App's current screen shows, piece by piece, as it draws it: each
// shown control of its lists is drawn alone on the driver's recording device
// and measured where its pictures are at least half opaque and where its
// letters stand, clipped as the screen's scissors clip it. The driver must
// keep the textures' alpha (AppDriver::keepTextureAlpha, set before Boot);
// without it every picture counts as opaque over its whole rect.
//
// Pieces come in layers, bottom first, one per list drawn as one: in a level
// the world's controls, then the screen's controls, each shown dialog's and
// the messages' pieces (under the screen's controls while the world stands
// still, over them while it runs); elsewhere the screen's and each shown
// dialog's. A later layer covers an earlier one by design (a dialog over its
// screen). Left out, as they fill the screen by design: the backgrounds, the
// dims of the dialogs and of a character dialog; and the particle effects,
// whose sparks roam.
#include <string>
#include <vector>

#include "engine/render/geometry.h"

class AppDriver;
class GUIControl;
class RecordingDevice;
struct DrawnQuad;

struct DrawnPiece {
  const GUIControl* control = nullptr;
  bool shows = false;
  Rect drawn;  // the bounds of what it draws at least half opaque (x0 < x1, y0 < y1)
  bool writes = false;
  Rect letters;  // the bounds of its letters' ink, within drawn
  bool clickable = false;
  Rect hit;  // a shown, enabled button's rect, as far as it is not clipped
};

struct DrawnLayer {
  std::string name;  // "the screen", "dialog 0", "the world's controls", "the messages"
  std::vector<DrawnPiece> pieces;  // in drawing order
};

std::vector<DrawnLayer> DrawnLayers(AppDriver& driver);

// The part of the quad that its texture, at its colour's alpha, draws at
// least half opaque; false when there is none. A texture whose alpha the
// device has not kept counts as opaque.
bool OpaquePart(const RecordingDevice& device, const DrawnQuad& quad, Rect& part);

// "button 5 btn_round", "control 0 item0204_1", "control 0 \"Achievements\"".
std::string PieceName(const GUIControl& c);
