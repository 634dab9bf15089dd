// Every screen fits every shape of the screen: at every stop of the screen
// tour (support/screen_tour.h: every screen, dialog and message box, the
// market's tabs at both ends, the castle with every item at every level, the
// achievements at both ends, every story page, and the HUD of every shipped
// level with its work bars, upgrade bars and arrows and quest entries) on
// each of the five shapes, every shown piece is measured where it draws
// (support/drawn_pieces.h), and
//   - it stays on the screen, but for what the stop names as off the screen
//     by design; a picture may reach up and down into the rows of the 768
//     units the art is drawn for that the lower screens crop, as they crop
//     the backgrounds;
//   - nothing drawn over a button (in the same layer: a dialog covers its
//     screen) covers the button's middle or a quarter of it, unless it
//     belongs to the button: it lies wholly on it, or stands centred on it
//     across, as a level's crown sits on the rim of its button; the treasury
//     may not stand on the market button, nor the dusk of the story pages
//     over their back button;
//   - nothing is drawn over a text;
//   - a text that is not wrapped, and a button's caption, stays inside its
//     box across, and clear of an icon that stands inside its box;
//   - in a level, no work bar, upgrade bar or upgrade arrow lies under a
//     piece of the HUD, as far as it bobs.
// The trouble found, a row each, is printed and left as screen_fit_<shape>.txt
// in the test artefacts. One more case checks the menu with a long login
// name on its name board (screen_fit_long_name_<shape>.txt).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "engine/render/renderer.h"
#include "game/level/mode_game.h"
#include "gui/gui_button.h"
#include "gui/gui_progress_bar.h"
#include "gui/gui_text.h"
#include "screens/screen_state.h"
#include "support/app_driver.h"
#include "support/drawn_pieces.h"
#include "support/hud_cover.h"
#include "support/save_folder.h"
#include "support/screen_shape.h"
#include "support/screen_tour.h"

namespace {

// Sizes and anchors round to a unit.
constexpr float kSlack = 1;
// The height the art is drawn for.
constexpr float kArtHalfHeight = 384;

Rect Ordered(const Rect& r) {
  return Rect(std::min(r.x0, r.x1), std::min(r.y0, r.y1), std::max(r.x0, r.x1), std::max(r.y0, r.y1));
}
float Width(const Rect& r) { return r.x1 - r.x0; }
float Height(const Rect& r) { return r.y1 - r.y0; }
// By more than the slack, either way.
bool Overlap(const Rect& a, const Rect& b) {
  return a.x0 + kSlack < b.x1 && b.x0 + kSlack < a.x1 && a.y0 + kSlack < b.y1 && b.y0 + kSlack < a.y1;
}
bool Inside(const Rect& inner, const Rect& outer) {
  return inner.x0 >= outer.x0 - kSlack && inner.x1 <= outer.x1 + kSlack && inner.y0 >= outer.y0 - kSlack &&
         inner.y1 <= outer.y1 + kSlack;
}
float Area(const Rect& r) { return std::max(0.0f, Width(r)) * std::max(0.0f, Height(r)); }
Rect Intersection(const Rect& a, const Rect& b) {
  return Rect(std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1));
}
std::string Describe(const Rect& r) {
  char text[80];
  std::snprintf(text, sizeof text, "(%.0f, %.0f)-(%.0f, %.0f)", r.x0, r.y0, r.x1, r.y1);
  return text;
}
std::string Describe(const DrawnPiece& p) { return PieceName(*p.control) + " " + Describe(p.drawn); }

bool IsText(const GUIControl& c) { return c.type == GUIControlType::Text || c.type == GUIControlType::Hint; }

// What a button shows of itself, or where it takes the pointer when it
// draws nothing.
Rect Face(const DrawnPiece& button) { return button.shows ? Intersection(button.drawn, button.hit) : button.hit; }

// A piece over a button hides it when it covers the button's middle or a
// quarter of it and does not belong to it: a lock on a stage's picture lies
// wholly on its button, a level's crown stands centred on its button.
bool Hides(const DrawnPiece& piece, const DrawnPiece& button) {
  const Rect made = Ordered(piece.control->rect);
  const bool centred = std::fabs(made.GetCenter().x - button.hit.GetCenter().x) <= kSlack;
  if (Inside(piece.drawn, button.hit) || centred) return false;
  const Rect face = Face(button);
  return RectContains(piece.drawn, face.GetCenter()) || Area(Intersection(piece.drawn, face)) * 4 > Area(face);
}

struct Trouble {
  std::string stop, rule, what;
};

class ScreenFitTourTest : public ::testing::TestWithParam<ScreenShape> {
 protected:
  void TearDown() override {
    UnlockAll = false;
    ReturnedFromComic = false;
  }

  void Note(const TourStop& stop, const char* rule, const std::string& what) {
    trouble.push_back({stop.name, rule, what});
  }

  void Check(const TourStop& stop, AppDriver& driver) {
    for (const DrawnLayer& layer : DrawnLayers(driver)) {
      for (size_t i = 0; i < layer.pieces.size(); ++i) {
        const DrawnPiece& p = layer.pieces[i];
        OnTheScreen(stop, p);
        InItsBox(stop, layer, p);
        for (size_t j = i + 1; j < layer.pieces.size(); ++j) NotDrawnOver(stop, layer, p, layer.pieces[j]);
      }
    }
    if (stop.screen == ModeGameInstance) ClearOfTheHud(stop);
  }

  void OnTheScreen(const TourStop& stop, const DrawnPiece& p) {
    if (!p.shows || (stop.offScreenByDesign && stop.offScreenByDesign(*p.control))) return;
    const Renderer& r = *Renderer::instance;
    const bool picture = !IsText(*p.control) && p.control->type != GUIControlType::Button;
    const float up = picture ? std::max(r.GetHalfHeight(), kArtHalfHeight) : r.GetHalfHeight();
    if (!Inside(p.drawn, Rect(-r.GetHalfWidth(), -up, r.GetHalfWidth(), up))) {
      Note(stop, "on the screen", Describe(p));
    }
  }

  void NotDrawnOver(const TourStop& stop, const DrawnLayer& layer, const DrawnPiece& under, const DrawnPiece& over) {
    if (!over.shows) return;
    const std::string in = " in " + layer.name;
    if (under.clickable) {
      const Rect face = Face(under);
      if (Overlap(over.drawn, face) && Hides(over, under)) {
        Note(stop, "nothing over a button", Describe(over) + " over " + PieceName(*under.control) + " " + Describe(face) + in);
      }
    }
    if (under.writes && Overlap(over.drawn, under.letters)) {
      Note(stop, "nothing over a text",
           Describe(over) + " over " + PieceName(*under.control) + " " + Describe(under.letters) + in);
    }
  }

  void InItsBox(const TourStop& stop, const DrawnLayer& layer, const DrawnPiece& p) {
    if (!p.writes) return;
    const auto* text = dynamic_cast<const GUIText*>(p.control);
    const bool caption = p.control->type == GUIControlType::Button;
    if (!caption && (!text || text->wrap)) return;
    const Rect box = Ordered(p.control->rect);
    const std::string writes = PieceName(*p.control) + " writes " + Describe(p.letters);
    if (p.letters.x0 < box.x0 - kSlack || p.letters.x1 > box.x1 + kSlack) {
      Note(stop, "a line inside its box", writes + " in " + Describe(box));
    }
    if (caption) return;
    // An icon beside the words stands in the box; the plate under them
    // spans it.
    for (const DrawnPiece& icon : layer.pieces) {
      const bool beside = icon.control->type == GUIControlType::Pic && icon.shows && Inside(icon.drawn, box) &&
                          Width(icon.drawn) * 2 < Width(box);
      if (beside && Overlap(p.letters, icon.drawn)) Note(stop, "a line clear of its icon", writes + " over " + Describe(icon));
    }
  }

  void ClearOfTheHud(const TourStop& stop) {
    const ModeGame& game = ModeGameScreen;
    std::vector<const GUIControl*> attached(game.workBars.begin(), game.workBars.end());
    attached.insert(attached.end(), game.upgradeTimers.begin(), game.upgradeTimers.end());
    attached.insert(attached.end(), game.upgradeArrows.begin(), game.upgradeArrows.end());
    for (const GUIControl* c : attached) {
      if (!c->visible || c->GetAlpha() == 0) continue;
      const Rect reach = BobbingReach(*c);
      const std::string under = HudPiecesUnder(game, reach);
      if (!under.empty()) Note(stop, "clear of the HUD", PieceName(*c) + " " + Describe(reach) + " under " + under);
    }
  }

  static std::string Row(const Trouble& t) { return t.stop + " | " + t.rule + " | " + t.what; }

  // The rows, printed and left as <file>_<shape>.txt.
  std::string Print(size_t stops, const std::string& file) const {
    std::string out;
    for (const Trouble& t : trouble) out += Row(t) + "\n";
    out += std::to_string(stops) + " stops on the " + GetParam().name + " screen, " + std::to_string(trouble.size()) +
           " rows of trouble\n";
    std::ofstream(std::string(OLVANI_ARTIFACT_DIR "/") + file + "_" + GetParam().name + ".txt") << out;
    return out;
  }

  std::vector<Trouble> trouble;
};

}  // namespace

INSTANTIATE_TEST_SUITE_P(Shapes, ScreenFitTourTest, ::testing::ValuesIn(kEveryShape), ShapeName);

TEST_P(ScreenFitTourTest, EveryStopFitsTheScreen) {
  AppDriver driver(OLVANI_RUN_DIR "/");
  driver.keepTextureAlpha = true;
  Tour tour(driver);
  ASSERT_TRUE(tour.Boot(GetParam().aspect));
  const std::vector<TourStop> stops = EveryStop();
  size_t reached = 0;
  for (const TourStop& stop : stops) {
    if (!tour.Reach(stop)) continue;
    ++reached;
    Check(stop, driver);
  }
  EXPECT_EQ(reached, stops.size());
  const std::string table = Print(reached, "screen_fit");
  std::cout << table;
  EXPECT_TRUE(trouble.empty()) << trouble.size() << " rows of trouble";
}

// The menu's name board with a long login name, as the first player takes
// it: the name shows inside the board, as a typed one does.
TEST_P(ScreenFitTourTest, TheMenuFitsALongLoginName) {
  AppDriver driver(OLVANI_RUN_DIR "/");
  driver.keepTextureAlpha = true;
  TempSaveFolder::SetLoginName(u"maximilian.wolfgang.oberhuber");
  Tour tour(driver);
  ASSERT_TRUE(tour.Boot(GetParam().aspect));
  const std::vector<TourStop> stops = EveryStop();
  const auto menu = std::find_if(stops.begin(), stops.end(), [](const TourStop& s) { return s.name == "menu"; });
  ASSERT_NE(menu, stops.end());
  ASSERT_TRUE(tour.Reach(*menu));
  Check(*menu, driver);
  std::cout << Print(1, "screen_fit_long_name");
  EXPECT_TRUE(trouble.empty()) << trouble.size() << " rows of trouble";
}
