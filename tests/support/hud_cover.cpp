/*
 * Reads the in-game screen's control list directly to list what the HUD shows over the world,
 * names those pieces, and finds which of them a rect overlaps. Tests use it to check the screen's
 * own cover rule against the controls themselves. ShowTheBonusBand makes the bonus band visible so
 * that it takes part in those checks, and BobbingReach widens a control's rect by how far its
 * endless movement carries it.
 */
#include "support/hud_cover.h"

#include <algorithm>
#include <cmath>

#include "game/level/mode_game.h"
#include "game/world/level.h"
#include "gui/endless_changers.h"
#include "gui/gui_button.h"
#include "gui/gui_control.h"
#include "gui/gui_hint.h"
#include "gui/gui_pic.h"
#include "gui/gui_progress_bar.h"
#include "gui/gui_text.h"
#include "engine/render/sprite_atlas.h"

std::vector<const GUIControl*> ShownOverTheWorld(const ModeGame& screen) {
  std::vector<const GUIControl*> shown;
  for (const GUIControl* c : screen.controls.controls) {
    // Dialogs, hidden controls and fully transparent ones are left out, since they do not cover
    // the world.
    if (!c->visible || c->GetAlpha() == 0 || c->type == GUIControlType::Dialog) continue;
    if (c == screen.hintPopup || c == screen.startOverlay || c == screen.messageDim) continue;
    shown.push_back(c);
  }
  return shown;
}

std::string ControlName(const GUIControl& c) {
  const std::string sprite = c.sprite ? " " + c.sprite->name : "";
  return std::string(c.type == GUIControlType::Button ? "button " : "control ") + std::to_string(c.id) + sprite;
}

std::string HudPiecesUnder(const ModeGame& screen, const Rect& r) {
  std::string names;
  for (const GUIControl* c : ShownOverTheWorld(screen)) {
    const Rect& o = c->rect;
    // Edges are sorted first because either rect may be upside down; strict comparisons mean rects
    // that only touch do not count as overlapping.
    const bool overlap = std::min(r.x0, r.x1) < std::max(o.x0, o.x1) && std::min(o.x0, o.x1) < std::max(r.x0, r.x1) &&
                         std::min(r.y0, r.y1) < std::max(o.y0, o.y1) && std::min(o.y0, o.y1) < std::max(r.y0, r.y1);
    if (overlap) names += (names.empty() ? "" : ", ") + ControlName(*c);
  }
  return names;
}

void ShowTheBonusBand(ModeGame& screen, bool running) {
  // Only objective levels show the band; in other modes nothing changes.
  if (LevelInstance.GameMode != ModeObjectives) return;
  for (int i = 0; i < kHudBonusCount; ++i) {
    screen.bonusButtons[i]->visible = true;
    screen.bonusTimers[i]->visible = running;
  }
  for (int board : {72, 73}) {
    // Controls 72 and 73 are shown only when the list has them.
    if (GUIControl* c = screen.controls.FindControl(board)) c->visible = true;
  }
}

Rect BobbingReach(const GUIControl& c) {
  float bob = 0;
  for (const GUIChanger* changer : c.changers) {
    // Each endless position changer adds the size of its vertical swing, whatever its sign.
    if (const auto* endless = dynamic_cast<const PosInfChanger*>(changer)) bob += std::fabs(endless->amplitude.y);
  }
  const Rect& r = c.rect;
  // A rect from y 10 to 30 with a swing of -5 reaches from 5 to 35.
  return Rect(std::min(r.x0, r.x1), std::min(r.y0, r.y1) - bob, std::max(r.x0, r.x1), std::max(r.y0, r.y1) + bob);
}
