// The input rules over every screen and dialog of the game (the screen tour,
// support/screen_tour.h), on the built content, through the real input
// path: SDL events in batches, taken by the window layer's own translation
// and handed to the App as the program's loop hands them over
// (AppDriver::SendBatch):
//   - a double click on each button and box (the second press 100 ms after
//     the first, as SDL reports it) does what two quick clicks do while the
//     control stays under the pointer, two pages for two clicks on an arrow,
//     and what one click does when something else came up there (a question
//     the first click opened takes none of it, so nothing is bought without
//     a Yes; the dialog under one the first click closed takes none either);
//     a purchase (a bonus) is made once;
//   - a move and a press in one batch: the press is the control's under its
//     own point, wherever the pointer rested before;
//   - a quick second click whose first press went elsewhere, on every
//     button, box, slider, list row and close button of every screen and
//     dialog swept (the HUD's buttons in the levels too): the first press
//     beside it (on nothing, a label, a dialog's frame), on its nearest
//     neighbour, dropped by a fade (a screen) or eaten by a press lock (a
//     dialog, opened anew); the second acts as a first press there does,
//     unless what stood at its point changed since the first;
//   - every control that takes input, at alpha 0, takes the pointer and a
//     press exactly when it still draws something;
//   - a fast second press on the screens that drag drags as a first one
//     does (on the stage select, whose strip takes no press while it snaps
//     back, after a click), two fast clicks on the market's arrow slide two
//     pages, two fast drags over a story page turn two, and a double click
//     leaves the credits;
//   - Alt+Enter typed in one batch toggles full screen, at every stop;
//   - a press as a dialog opens goes nowhere, and the click that activates
//     the window acts on a dialog that opened just before it went inactive
//     (or on the in-game menu that the pause opened over it);
//   - in the levels: a move and a press in one batch order the pressed site,
//     and catch the pressed mole (walker) with the pointer resting on
//     another; a double click on a site that cannot be served, on the queue
//     toggle and on the bonus that lasts no time acts once; a click on the
//     HUD and a double click's second press on the world, or the other way
//     round, are two presses; a double click across two moles (two
//     walkers) catches both; once a level's result is computed, a press on
//     any collectible, site or HUD button changes nothing but the end's
//     wait; the win dialog of the moles level, which opens amid clicks
//     every 70 ms, takes none of them before its score has counted up; the
//     click that activates the window resumes a level that its going
//     inactive paused.
// Every row of the tables is printed and left as input_rules_*.txt in the
// test artefacts; a row that breaks its rule fails the test.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/app/app.h"
#include "engine/app/input.h"
#include "engine/data/player_profiles.h"
#include "game/level/game_dialogs.h"
#include "game/level/game_logic.h"
#include "game/level/hud_helpers.h"
#include "game/level/mode_game.h"
#include "game/world/game_data.h"
#include "game/world/level.h"
#include "gui/gui_button.h"
#include "gui/gui_check_box.h"
#include "gui/gui_dialog.h"
#include "gui/gui_listbox.h"
#include "gui/gui_progress_bar.h"
#include "gui/gui_slider.h"
#include "screens/mode_comics.h"
#include "screens/mode_map.h"
#include "screens/mode_market.h"
#include "screens/mode_stage.h"
#include "screens/mode_trophy.h"
#include "screens/screen_state.h"
#include "support/app_driver.h"
#include "support/level_player.h"
#include "support/rules_table.h"
#include "support/screen_shape.h"
#include "support/screen_tour.h"

namespace {

// The frames of the driver (16 ms each) between the two presses of a double
// click: about 100 ms, a quick player's.
constexpr int kDoubleClickTicks = 6;
// The market's arrow that slides the strip on to the later items.
constexpr int kMarketNextArrow = 4;

const char* KindName(const GUIControl& c) {
  switch (c.type) {
    case GUIControlType::CheckBox: return "box";
    case GUIControlType::Dialog: return "dialog";
    case GUIControlType::Slider: return "slider";
    case GUIControlType::Listbox: return "list box";
    case GUIControlType::InputLine: return "input line";
    default: return "button";
  }
}

std::string Describe(const GUIControl& c) { return std::string(KindName(c)) + " " + std::to_string(c.id); }

// The control a press at p goes to: the topmost that takes the pointer
// there, and within a dialog its own; in a level the character dialog's
// button when nothing of the screen's list is there.
const GUIControl* LeafAt(const GUIControlList& list, Point p) {
  for (size_t i = list.controls.size(); i-- > 0;) {
    const GUIControl* c = list.controls[i];
    if (!c->TakesPointer() || !RectContains(c->rect, p)) continue;
    if (c->type == GUIControlType::Dialog) return LeafAt(static_cast<const GUIDialog*>(c)->controls, p);
    return c;
  }
  return nullptr;
}

const GUIControl* TakerAt(const AppDriver& d, Point p) {
  const GUIControlList* list = d.ScreenControls();
  const GUIControl* c = list ? LeafAt(*list, p) : nullptr;
  if (!c && d.Current() == ModeGameInstance && !d.TopDialog()) c = LeafAt(ModeGameScreen.HudControls, p);
  return c;
}

// The press the list holds, through the dialogs that hold it; a dialog
// handed the second press of a double click holds it in its own list only.
bool Holds(const GUIControlList& list, const GUIControl* x) {
  const GUIControl* c = list.captured;
  if (c == x) return c != nullptr;
  if (c) return c->type == GUIControlType::Dialog && Holds(static_cast<const GUIDialog*>(c)->controls, x);
  const GUIDialog* top = TopmostShownDialog(list);
  return top && Holds(top->controls, x);
}

bool Held(const AppDriver& d, const GUIControl* x) {
  const GUIControlList* list = d.ScreenControls();
  return (list && Holds(*list, x)) || (d.Current() == ModeGameInstance && Holds(ModeGameScreen.HudControls, x));
}

// The bonus buttons buy what they show.
bool IsPurchase(const GUIControl& c) {
  const auto& bonuses = ModeGameScreen.bonusButtons;
  return std::find(std::begin(bonuses), std::end(bonuses), &c) != std::end(bonuses);
}

bool OnScreen(Point p) {
  const Renderer* r = Renderer::instance;
  return std::fabs(p.x) < r->GetHalfWidth() && std::fabs(p.y) < r->GetHalfHeight();
}

// The buttons and boxes a player can click at the stop: those of the dialog
// on top (a character dialog's continue button), else those of the screen,
// shown on the screen and on top at their centre.
std::vector<const GUIControl*> Targets(const AppDriver& d, const TourStop& stop) {
  std::vector<const GUIControl*> found;
  if (stop.kind == StopKind::CharacterDialog) {
    if (Shows(ModeGameScreen.dialogButton)) found.push_back(ModeGameScreen.dialogButton);
    return found;
  }
  const GUIDialog* top = stop.dialog ? stop.dialog() : nullptr;
  const GUIControlList* list = top ? &top->controls : d.ScreenControls();
  if (!list) return found;
  for (const GUIControl* c : list->controls) {
    if (c->type != GUIControlType::Button && c->type != GUIControlType::CheckBox) continue;
    if (!c->TakesPointer() || (stop.offScreenByDesign && stop.offScreenByDesign(*c))) continue;
    const Point at = c->GetCenter();
    if (OnScreen(at) && TakerAt(d, at) == c) found.push_back(c);
  }
  return found;
}

std::string ScreenName(const Mode* m) { return m ? typeid(*m).name() : "none"; }
// A place that takes a press: a button, a box, a slider (a close button
// among the buttons), or one row of a list box, with where it takes it.
struct PressTarget {
  const GUIControl* control = nullptr;
  Rect area;  // the control's rect, bottom edge first; a row's band across its list box
  std::string what;
};

Rect Upright(const Rect& r) {
  return Rect(std::min(r.x0, r.x1), std::min(r.y0, r.y1), std::max(r.x0, r.x1), std::max(r.y0, r.y1));
}

// The rows of a list box that lie within it, as a press selects them.
void AddRows(const GUIListbox& box, std::vector<PressTarget>& found) {
  const Rect r = Upright(box.rect);
  const float rowH = box.GetRowHeight(), top = box.rect.y1 - float(box.inset);
  for (size_t i = 0; i < box.items.size(); ++i) {
    const float y0 = top - (float(i) + 1.5f) * rowH, y1 = top - (float(i) + 0.5f) * rowH;
    if (y0 < r.y0 || y1 > r.y1) continue;
    found.push_back({&box, Rect(r.x0, y0, r.x1, y1), "row " + std::to_string(i) + " of " + Describe(box)});
  }
}

// Every place of the stop that takes a press: of the dialog on top (a
// character dialog's continue button), else of the screen, shown on the
// screen and on top there.
std::vector<PressTarget> PressTargets(const AppDriver& d, const TourStop& stop) {
  std::vector<PressTarget> found;
  if (stop.kind == StopKind::CharacterDialog) {
    const GUIControl* button = ModeGameScreen.dialogButton;
    if (Shows(button)) found.push_back({button, Upright(button->rect), Describe(*button)});
    return found;
  }
  const GUIDialog* top = stop.dialog ? stop.dialog() : nullptr;
  const GUIControlList* list = top ? &top->controls : d.ScreenControls();
  if (!list) return found;
  for (const GUIControl* c : list->controls) {
    if (!c->TakesPointer() || (stop.offScreenByDesign && stop.offScreenByDesign(*c))) continue;
    std::vector<PressTarget> places;
    if (c->type == GUIControlType::Listbox) {
      AddRows(*static_cast<const GUIListbox*>(c), places);
    } else if (c->type == GUIControlType::Button || c->type == GUIControlType::CheckBox ||
               c->type == GUIControlType::Slider) {
      places.push_back({c, Upright(c->rect), Describe(*c)});
    }
    for (const PressTarget& t : places) {
      const Point at = t.area.GetCenter();
      if (OnScreen(at) && TakerAt(d, at) == c) found.push_back(t);
    }
  }
  return found;
}

// The point of the area nearest p, at least 6 units in from its edges.
Point InsideNear(const Rect& area, Point p) {
  const auto clampIn = [](float v, float lo, float hi) {
    return lo + 12 > hi ? (lo + hi) / 2 : std::clamp(v, lo + 6, hi - 6);
  };
  return Point{clampIn(p.x, area.x0, area.x1), clampIn(p.y, area.y0, area.y1)};
}

// A first press beside a place and the second on it: 6 units out from an
// edge of its control (for a row, of its list box, beside it) and 6 in.
struct Beside {
  Point first, second;
  const char* side = "";
};

// Below, above, left or right of the place, the first side where the first
// press lands on nothing that takes it (nothing at all, a label, a
// dialog's frame) and the second on the place; none when every side has
// another control.
bool FindBeside(const AppDriver& d, const PressTarget& t, Beside& out) {
  const Rect c = Upright(t.control->rect), a = t.area;
  const Point m = a.GetCenter();
  const bool row = t.control->type == GUIControlType::Listbox;
  const Beside sides[] = {
      {{m.x, c.y0 - 6}, {m.x, a.y0 + 6}, "below"}, {{m.x, c.y1 + 6}, {m.x, a.y1 - 6}, "above"},
      {{c.x0 - 6, m.y}, {a.x0 + 6, m.y}, "left"},  {{c.x1 + 6, m.y}, {a.x1 - 6, m.y}, "right"}};
  for (const Beside& s : sides) {
    if (row && (s.side[0] == 'b' || s.side[0] == 'a')) continue;  // above and below lie other rows
    if (!OnScreen(s.first) || !OnScreen(s.second) || !RectContains(a, s.second)) continue;
    if (TakerAt(d, s.second) != t.control || TakerAt(d, s.first)) continue;
    out = s;
    return true;
  }
  return false;
}

// What lies over everything at this moment: the screen, a fade or a
// switch, the dialog on top, a level's character dialog.
std::string Scene(const AppDriver& d) {
  std::ostringstream out;
  out << d.Current() << " " << d.app().pending << " " << int(d.app().fadeKind) << " " << d.TopDialog();
  if (d.Current() == ModeGameInstance)
    out << " " << ModeGameScreen.IsMessageDimVisible() << ModeGameScreen.message.text;
  return out.str();
}


// How a row tells what its gesture left: the outcome when it is the one
// wanted, else both; and whether the place took the press.
std::string Against(const std::string& got, const std::string& wanted) {
  return got == wanted ? "; " + got : "; got " + got + " | wanted " + wanted;
}
std::string Took(bool held) { return held ? "it took the press" : "it took no press"; }

// Where a gesture starts from: what it may spend or add is told from there.
struct Start {
  int32_t crystals = 0;
  int players = 0;
  std::vector<uint8_t> progress;
};

std::vector<uint8_t> ProgressBytes() {
  ProgressRecord p = PlayerProfiles::instance->progress;
  p.crystals = 0;  // told as what was spent
  const auto* bytes = reinterpret_cast<const uint8_t*>(&p);
  return std::vector<uint8_t>(bytes, bytes + sizeof p);
}

Start StartHere() {
  const PlayerProfiles* profiles = PlayerProfiles::instance;
  return Start{profiles->progress.crystals, profiles->UsedCount(), ProgressBytes()};
}

// What the player's input can change, as a line: the screen, the dialogs
// shown with their answers, what was spent and what of the progress changed
// since start, the players and the settings, and where the screen's strip,
// page or column stands.
std::string Snapshot(const AppDriver& d, const Start& start) {
  std::ostringstream out;
  const App& app = d.app();
  if (app.quit) return "the program ended";
  out << "screen " << ScreenName(d.Current());
  if (app.pending) out << " -> " << ScreenName(app.pending);
  if (app.fadeKind != FadeNone) out << " fading " << int(app.fadeKind);
  if (const GUIControlList* list = d.ScreenControls()) {
    for (const GUIControl* c : list->controls) {
      if (c->type != GUIControlType::Dialog || !c->visible) continue;
      const auto* dialog = static_cast<const GUIDialog*>(c);
      out << "; dialog " << typeid(*dialog).name() << " answer " << dialog->result;
      for (const GUIControl* inner : dialog->controls.controls) {
        if (inner->type == GUIControlType::Slider)
          out << " slider " << std::lround(static_cast<const GUISlider*>(inner)->value);
        if (inner->type == GUIControlType::Listbox) out << " row " << static_cast<const GUIListbox*>(inner)->selected;
      }
    }
  }
  const PlayerProfiles* profiles = PlayerProfiles::instance;
  const std::vector<uint8_t> now = ProgressBytes();
  uint32_t change = 0;  // of the bytes' differences, so that it does not hang on where they stood
  for (size_t i = 0; i < now.size() && i < start.progress.size(); ++i)
    change = change * 31 + uint8_t(now[i] - start.progress[i]);
  out << "; spent " << start.crystals - profiles->progress.crystals << " progress change " << change << " players "
      << profiles->UsedCount() - start.players << " settings " << profiles->settings.flags;
  const Mode* m = d.Current();
  if (m == ModeComicsInstance) out << "; page " << static_cast<const ModeComics*>(m)->currentPage;
  if (m == ModeStageInstance) out << "; panel " << static_cast<const ModeStage*>(m)->centredStage;
  if (m == ModeMarketInstance) {
    const auto* market = static_cast<const ModeMarket*>(m);
    out << "; tab " << market->category;
    if (market->firstFrame) out << " strip " << std::lround(market->firstFrame->rect.x0);
  }
  if (m == ModeTrophyInstance) {
    const auto* trophy = static_cast<const ModeTrophy*>(m);
    if (!trophy->rowControls.empty()) out << "; column " << std::lround(trophy->rowControls.front()->rect.y0);
  }
  if (m == ModeGameInstance) {
    const ModeGame& game = ModeGameScreen;
    out << "; bonuses";
    for (const GUIProgressBar* timer : game.bonusTimers) out << " " << Shows(timer);
    out << "; bubble " << game.IsMessageDimVisible() << " text " << game.message.text << "; start line "
        << Shows(game.startOverlay);
  }
  return out.str();
}

// The stops a sweep of every button takes: every stop, but of the screens
// met again and again with other content only their first (the maps beyond
// the first, the story pages beyond the first story, the market's tabs
// beyond the first, the castle with its items); of the levels, whose
// briefing, character dialogs and HUD are the same in each, the first two
// and the two kinds of click game, one of each kind in play, the in-game
// dialogs and the continued ones.
bool SweptForButtons(const TourStop& stop) {
  const std::string& n = stop.name;
  const auto starts = [&n](const char* prefix) { return n.rfind(prefix, 0) == 0; };
  const auto has = [&n](const char* part) { return n.find(part) != std::string::npos; };
  if (starts("level ")) {
    if (has("continued") || has("in-game") || has("/end") || has("/win") || has("/lose") || has("/achievement"))
      return true;
    if (stop.kind == StopKind::Screen)
      return n == "level 1-2/start" || n == "level 1-10/play" || n == "level 1-11/play" || n == "level 2-11/play";
    return (stop.stage == 1 && (stop.level <= 2 || stop.level == 11)) || (stop.stage == 2 && stop.level == 11);
  }
  if (starts("map ")) return starts("map 1");
  if (starts("story ")) return starts("story 0/");
  if (starts("market/")) return !starts("market/storehouses") && !starts("market/castle") && !starts("market/gardens");
  if (starts("castle/item")) return false;
  return true;
}

class InputRulesTable : public TourRulesTest {
 protected:
  bool PrepareDriver() override {
    current_ = driver.get();
    return driver->OpenEventWindow(GetParam().aspect);
  }
  void SetUp() override {
    TourRulesTest::SetUp();
    if (!HasFatalFailure()) ShowWindow();
  }
  // The window shown and focused, as the splash screen leaves it.
  void ShowWindow() {
    driver->SendBatch(
        {AppDriver::SdlWindow(SDL_WINDOWEVENT_SHOWN), AppDriver::SdlWindow(SDL_WINDOWEVENT_FOCUS_GAINED)});
  }
  // A gesture that ended the program (the exit question's yes) is followed
  // by a start on the same save folder.
  void RestartWhenEnded() {
    if (!d().app().quit) return;
    if (tour->Reboot()) ShowWindow();
  }

  // ---- Gestures, as SDL events ----

  AppDriver& d() { return *driver; }
  void Batch(const std::vector<SDL_Event>& events) { driver->SendBatch(events); }
  SDL_Event Move(Point p) { return driver->SdlMotion(p.x, p.y); }
  SDL_Event Press(Point p, int clicks = 1) { return driver->SdlButton(true, p.x, p.y, clicks); }
  SDL_Event Release(Point p, int clicks = 1) { return driver->SdlButton(false, p.x, p.y, clicks); }
  // The pointer comes to rest at p: its move, and a frame.
  void Rest(Point p) {
    Batch({Move(p)});
    driver->Tick();
  }
  // A point in the screen's top left corner, away from what is clicked.
  static Point Corner() {
    const Renderer* r = Renderer::instance;
    return Point{-r->GetHalfWidth() + 3, r->GetHalfHeight() - 3};
  }
  // Ticks until the screen is settled (a fade and a switch run out), at
  // least two; in a level in play a few frames only, the world never rests.
  void Settle() {
    if (d().Current() == ModeGameInstance && ModeGameScreen.worldRunning) {
      driver->Tick(20);
      return;
    }
    driver->Tick(2);
    for (int i = 0; i < 150 && !tour->Settled(); ++i) driver->Tick();
  }

  // The stop reached as it is first met, ready for presses: a level (and
  // its dialogs) entered anew, since the tour goes on in the level where it
  // stands and a sweep's clicks have played it on.
  bool ReachAfresh(const TourStop& stop) {
    if (stop.screen == ModeGameInstance && !tour->Home(tour->Progress())) return false;
    if (!tour->Reach(stop)) return false;
    driver->WaitForPresses();
    return true;
  }

  // ---- The rules ----

  // The n-th button of the stop double clicked; the press of the first
  // click comes in one batch with the move to it. Checked against the same
  // two clicks made slowly, frame by frame, the second a click of its own:
  // made only while the control still takes a press there (and is no
  // purchase), since otherwise the second press must go nowhere.
  void DoubleClick(const TourStop& stop, size_t n) {
    if (!ReachAfresh(stop)) return;
    Start start = StartHere();
    std::vector<const GUIControl*> targets = Targets(d(), stop);
    if (n >= targets.size()) return;
    const GUIControl* x = targets[n];
    const std::string what = Describe(*x);
    const Point p = x->GetCenter();
    Rest(Corner());
    Batch({Move(p), Press(p)});
    const bool held = Held(d(), x);
    Batch({Release(p)});
    Note(stop.name, "a move and a press in one batch on " + what, held,
         held ? "the press went to it" : "the press went elsewhere");
    driver->Tick(kDoubleClickTicks);
    Batch({Press(p, 2), Release(p, 2)});
    Settle();
    const std::string doubled = Snapshot(d(), start);
    RestartWhenEnded();

    if (!ReachAfresh(stop)) return;
    start = StartHere();
    targets = Targets(d(), stop);
    if (n >= targets.size()) return;
    x = targets[n];
    Rest(Corner());
    Rest(p);
    Batch({Press(p)});
    driver->Tick();
    Batch({Release(p)});
    driver->Tick(kDoubleClickTicks - 1);
    const bool stays = TakerAt(d(), p) == x && !IsPurchase(*x);
    if (stays) Batch({Press(p), Release(p)});
    Settle();
    const std::string expected = Snapshot(d(), start);
    RestartWhenEnded();
    const std::string rule = "a double click on " + what +
                             (stays            ? ": as two clicks"
                              : IsPurchase(*x) ? ": one purchase"
                                               : ": as one click");
    Note(stop.name, rule, doubled == expected,
         doubled == expected ? expected : "got " + doubled + " | wanted " + expected);
  }

  // ---- A second click whose first went elsewhere ----

  // The settings as the rows of one place begin, and back to them: each row
  // compares its outcome with a plain click's, the settings' boxes and
  // sliders included.
  void KeepSettings() { settings_ = PlayerProfiles::instance->settings; }
  // The main menu with the settings kept: restored once there, since a
  // settings dialog closed on the way writes its own.
  bool HomeWithSettings() {
    if (!tour->Home(tour->Progress())) return false;
    PlayerProfiles::instance->settings = settings_;
    return true;
  }
  // The stop reached from the main menu with the settings kept, its dialogs
  // opened anew and ready for presses.
  bool FromHome(const TourStop& stop) {
    if (!HomeWithSettings() || !tour->Reach(stop)) return false;
    driver->WaitForPresses();
    return true;
  }

  // The stop reached afresh and its n-th place that takes a press; null
  // when it has fewer (which a row then says).
  const PressTarget* PlaceAfresh(const TourStop& stop, size_t n) {
    places_.clear();
    if (!FromHome(stop)) return nullptr;
    places_ = PressTargets(d(), stop);
    return n < places_.size() ? &places_[n] : nullptr;
  }
  // A click at p, its press and its release a frame apart.
  void ClickAt(Point p) {
    Batch({Move(p), Press(p)});
    driver->Tick();
    Batch({Release(p)});
  }
  // The second press of a double click at p, and its release: whether it
  // went to x, as a first press there does.
  bool SecondPressAt(Point p, const GUIControl* x) {
    Batch({Move(p), Press(p, 2)});
    const bool held = Held(d(), x);
    Batch({Release(p, 2)});
    return held;
  }
  // What is left once settled, and a start on the same saves when it ended
  // the program.
  std::string Outcome(const Start& start) {
    Settle();
    const std::string outcome = Snapshot(d(), start);
    RestartWhenEnded();
    return outcome;
  }

  // A click on the n-th place at p, made at rest: what a first press there
  // does, which every row of the sweep expects of the second click. A
  // dialog's stop (a character dialog's too) is reached by its way there,
  // on which the watch learns how long after it showed it first takes a
  // press, the way the harness clicks.
  std::string PlainClick(const TourStop& stop, size_t n, Point p, uint32_t* takesAfter) {
    if (takesAfter) {
      OpeningWatch watch(*tour, stop);
      if (!HomeWithSettings() || !watch.Reach()) return "the way there did not open it";
      watch.WaitForPresses();
      *takesAfter = watch.TakesPressesAfter();
    } else if (!PlaceAfresh(stop, n)) {
      return "no place " + std::to_string(n);
    }
    const Start start = StartHere();
    Rest(Corner());
    ClickAt(p);
    return Outcome(start);
  }

  // A first press beside the place (on nothing, a label, a dialog's frame),
  // the second 100 ms later on it: a click on it, as a first press is.
  void FirstPressBeside(const TourStop& stop, size_t n, const Beside& at, const std::string& plain) {
    const PressTarget* x = PlaceAfresh(stop, n);
    if (!x) return;
    const std::string rule = "a first press " + std::string(at.side) + " " + x->what + ", the second on it";
    const Start start = StartHere();
    Rest(Corner());
    const std::string before = Snapshot(d(), start), scene = Scene(d());
    Batch({Move(at.first), Press(at.first), Release(at.first)});
    driver->Tick(kDoubleClickTicks);
    const bool stays = TakerAt(d(), at.second) == x->control && Scene(d()) == scene;
    const bool nothing = stays && Snapshot(d(), start) == before;
    const bool held = SecondPressAt(at.second, x->control);
    const std::string got = Outcome(start);
    // The first press did something there (it reached the world): the
    // same first click, then a click of its own where it stays.
    std::string wanted = plain;
    if (!nothing && PlaceAfresh(stop, n)) {
      const Start again = StartHere();
      Rest(Corner());
      Batch({Move(at.first), Press(at.first), Release(at.first)});
      driver->Tick(kDoubleClickTicks);
      if (stays) ClickAt(at.second);
      wanted = Outcome(again);
    }
    const bool ok = held == stays && got == wanted;
    Note(stop.name, rule + (stays ? ": as a click on it" : ": nothing for it"), ok,
         Took(held) + Against(got, wanted));
  }

  // The first press dropped as a fade-in runs (the screen entered anew,
  // its fade about 100 ms from its end), the second 100 ms after it, with
  // the fade over, on the place: a click on it.
  void FirstPressDroppedByAFade(const TourStop& stop, size_t n, Point p, const std::string& plain) {
    const PressTarget* x = PlaceAfresh(stop, n);
    if (!x) return;
    const std::string rule = "a first press dropped by a fade, the second on " + x->what + ": as a click on it";
    const Start start = StartHere();
    Rest(Corner());
    App& app = d().app();
    app.StartFade(FadeIn);
    for (int i = 0; i < 40 && app.fadeAlpha * 1.4f > 100; ++i) driver->Tick();
    Batch({Move(p), Press(p), Release(p)});
    const uint32_t pressed = AppDriver::Now();
    driver->TickUntil([&app] { return app.fadeKind == FadeNone; }, 40);
    driver->Tick();
    const uint32_t apart = AppDriver::Now() - pressed;
    const bool held = SecondPressAt(p, x->control);
    const std::string got = Outcome(start);
    Note(stop.name, rule, held && got == plain && apart < 500,
         Took(held) + " " + std::to_string(apart) + " ms after the first" + Against(got, plain));
  }

  // The dialog opened anew by its way there: the first press on the place
  // 200 ms before the dialog takes presses (a press lock eats it), the
  // second as it takes them: a click on it.
  void FirstPressEatenByALock(const TourStop& stop, size_t n, Point p, uint32_t takesAfter, const std::string& plain) {
    const std::string rule = "a first press eaten by a press lock, the second on place " + std::to_string(n);
    if (takesAfter == 0) {
      Note(stop.name, rule, false, "the dialog took no press on its way there");
      return;
    }
    // At the stop first: the watch learns a character dialog's text there.
    if (!FromHome(stop)) {
      Note(stop.name, rule, false, "the stop not reached");
      return;
    }
    OpeningWatch watch(*tour, stop);
    Start start = StartHere();
    bool eaten = false, held = false;
    uint32_t firstAt = 0, secondAt = 0;
    // Eaten: the place took no press and the dialog stays on top (a
    // slider's release still reports it, with its value unchanged).
    watch.At(takesAfter > 200 ? takesAfter - 200 : 0, [&] {
      start = StartHere();
      firstAt = watch.SinceShown();
      const std::vector<PressTarget> places = PressTargets(d(), stop);
      const GUIDialog* top = d().TopDialog();
      Batch({Move(p), Press(p)});
      const bool took = n < places.size() && Held(d(), places[n].control);
      Batch({Release(p)});
      eaten = !took && d().TopDialog() == top && (stop.kind != StopKind::CharacterDialog || watch.Shows());
    });
    watch.At(takesAfter, [&] {
      secondAt = watch.SinceShown();
      const std::vector<PressTarget> places = PressTargets(d(), stop);
      held = n < places.size() && SecondPressAt(p, places[n].control);
    });
    if (!HomeWithSettings() || !watch.Reach()) {
      Note(stop.name, rule, false, "the way there did not open it anew");
      return;
    }
    const std::string got = Outcome(start);
    Note(stop.name, rule + ": as a click on it", eaten && held && got == plain,
         std::string(eaten ? "the first, " + std::to_string(firstAt) + " ms after it showed, went nowhere"
                           : "the first acted") +
             "; the second, at " + std::to_string(secondAt) + " ms, " + (held ? "took" : "took no press") +
             Against(got, plain));
  }

  // A first press on the nearest other place, the second 100 ms later on
  // this one, the two points facing each other: a press for it while it
  // stands there with nothing come over or gone from the screen since (a
  // dialog, a screen), none otherwise.
  void FirstPressOnANeighbour(const TourStop& stop, size_t n) {
    const PressTarget* x = PlaceAfresh(stop, n);
    if (!x) return;
    const std::string what = x->what;
    const PressTarget* y = nullptr;
    float gap = 0;
    for (const PressTarget& t : places_) {
      if (&t == x) continue;
      const Point a = InsideNear(x->area, t.area.GetCenter()), b = InsideNear(t.area, a);
      const float g = std::hypot(a.x - b.x, a.y - b.y);
      if (!y || g < gap) y = &t, gap = g;
    }
    if (!y) {
      Note(stop.name, "a first press on a neighbour, the second on " + what, true, "n/a: the only place to press");
      return;
    }
    const Point second = InsideNear(x->area, y->area.GetCenter()), first = InsideNear(y->area, second);
    const GUIControl* control = x->control;
    const std::string rule = "a first press on " + y->what + ", the second on " + what;
    const Start start = StartHere();
    Rest(Corner());
    const std::string scene = Scene(d());
    Batch({Move(first), Press(first), Release(first)});
    driver->Tick(kDoubleClickTicks);
    const bool stays = TakerAt(d(), second) == control && Scene(d()) == scene;
    const bool held = SecondPressAt(second, control);
    Outcome(start);
    Note(stop.name, rule + (stays ? ": a press for it" : ": nothing for it, what stood there changed"), held == stays,
         Took(held));
  }

  // A first press beside a place (on nothing that takes it), and the place
  // moved over that point before the second press there, as a control that
  // slides in: it takes none of the second press (it was not there at the
  // first), and a press after the pair is its own again.
  void MovedUnderThePointer(const TourStop& stop) {
    const std::string rule = "a control moved under the pointer between the presses takes none of the second";
    const PressTarget* x = PlaceAfresh(stop, 0);
    Beside at;
    if (!x || !FindBeside(d(), *x, at)) {
      Note(stop.name, rule, false, "no place with a free side");
      return;
    }
    auto* c = const_cast<GUIControl*>(x->control);
    const Point by{at.first.x - at.second.x, at.first.y - at.second.y};
    const Start start = StartHere();
    Rest(Corner());
    Batch({Move(at.first), Press(at.first), Release(at.first)});
    driver->Tick(kDoubleClickTicks);
    c->Move(by);
    const bool under = TakerAt(d(), at.first) == c;
    const bool second = SecondPressAt(at.first, c);
    Batch({Move(at.first), Press(at.first)});
    const bool third = Held(d(), c);
    Batch({Move(Corner()), Release(Corner())});
    c->Move(Point{-by.x, -by.y});
    Outcome(start);
    Note(stop.name, rule + ": " + x->what, under && !second && third,
         std::string(!under ? "it did not come under the pointer" : second ? "it took the second press" : "it took none") +
             (third ? "; the next press went to it" : "; the next press did not"));
  }

  // Every row of a second click whose first went elsewhere, for the n-th
  // place of the stop: beside it, dropped by a fade (a screen) or eaten by
  // a press lock (a dialog), and on its neighbour.
  void SecondClickAfterAFirstElsewhere(const TourStop& stop, size_t n) {
    KeepSettings();
    const PressTarget* x = PlaceAfresh(stop, n);
    if (!x) return;
    Beside beside;
    const bool hasBeside = FindBeside(d(), *x, beside);
    const std::string what = x->what;
    const Point p = hasBeside ? beside.second : x->area.GetCenter();
    const bool dialog = stop.kind != StopKind::Screen;
    uint32_t takesAfter = 0;
    const std::string plain = PlainClick(stop, n, p, dialog ? &takesAfter : nullptr);
    if (hasBeside) {
      FirstPressBeside(stop, n, beside, plain);
    } else {
      Note(stop.name, "a first press beside " + what + ", the second on it", true,
           "n/a: another control on every side, a neighbour's row");
    }
    if (dialog) {
      FirstPressEatenByALock(stop, n, p, takesAfter, plain);
    } else {
      FirstPressDroppedByAFade(stop, n, p, plain);
    }
    FirstPressOnANeighbour(stop, n);
  }

  // Alt+Enter typed in one batch, twice: full screen, then back.
  void AltEnter(const TourStop& stop) {
    const auto fullScreen = [] { return (PlayerProfiles::instance->settings.flags & SettingFullScreen) != 0; };
    const auto chord = [this] {
      Batch({AppDriver::SdlKey(true, SDL_SCANCODE_LALT), AppDriver::SdlKey(true, SDL_SCANCODE_RETURN),
             AppDriver::SdlKey(false, SDL_SCANCODE_RETURN), AppDriver::SdlKey(false, SDL_SCANCODE_LALT)});
      driver->Tick();
    };
    driver->WaitForInput();
    const bool before = fullScreen();
    chord();
    const bool toggled = fullScreen() != before;
    chord();
    const bool back = fullScreen() == before;
    if (!back) PlayerProfiles::instance->settings.flags ^= SettingFullScreen;
    Note(stop.name, "Alt+Enter in one batch toggles full screen", toggled && back,
         toggled ? (back ? "on and off again" : "on, not off") : "nothing toggled");
  }

  // The stop's way there run again, which opens its dialog anew: a quick
  // click on its cancel (continue) button on the first frame that shows it,
  // by the driver's own clock, goes nowhere; opened anew once more, the
  // window then loses the focus and a click activates it again within the
  // dialog's first half second: that click acts.
  void PressAsItOpens(const TourStop& stop) {
    const bool bubble = stop.kind == StopKind::CharacterDialog;
    const auto button = [&]() -> const GUIControl* {
      if (bubble) return ModeGameScreen.dialogButton;
      const GUIDialog* top = d().TopDialog();
      return top ? CancelButton(*top) : nullptr;
    };
    {
      OpeningWatch watch(*tour, stop);
      uint32_t clickedAt = 0;
      bool clicked = false;
      watch.At(0, [&] {
        const GUIControl* cancel = button();
        if (!cancel) return;
        clicked = true;
        clickedAt = watch.SinceShown();
        const Point p = cancel->GetCenter();
        Batch({Move(p), Press(p), Release(p)});
      });
      if (!watch.Reach()) {
        Note(stop.name, "a press as it opens", false, "the way there did not open it anew");
        return;
      }
      driver->Tick();
      const bool nowhere = clicked && clickedAt < PressLock::kMs && watch.Shows();
      Note(stop.name, "a press as it opens", nowhere,
           !clicked ? "no button to click"
                    : std::string(watch.Shows() ? "it went nowhere" : "it acted") + " (" +
                          std::to_string(clickedAt) + " ms after it showed)");
    }

    // Opened anew once more: the window loses the focus on the first frame
    // that shows it once the way there is done (which a pause's menu would
    // upset) with no fade running (the App drops presses while one runs),
    // three frames go by inactive, and it gets the focus back by a click,
    // all within the dialog's first half second.
    OpeningWatch watch(*tour, stop);
    GUIDialog *top = nullptr, *menu = nullptr;
    int text = 0;
    bool inactive = false, clicked = false, lost = false, done = false, counting = false;
    uint32_t lostAt = 0;
    const App& app = d().app();
    for (uint32_t ms = 0; ms < PressLock::kMs; ms += driver->tickMs) {
      watch.At(ms, [&] {
        if (done) return;
        if (!lost) {
          if (!watch.WayDone() || app.fadeKind != FadeNone || app.pending) return;
          if (watch.SinceShown() + 4 * driver->tickMs >= PressLock::kMs) return;
          top = bubble ? nullptr : d().TopDialog();
          text = ModeGameScreen.message.text;
          Batch({AppDriver::SdlWindow(SDL_WINDOWEVENT_FOCUS_LOST)});
          inactive = !app.active;
          lost = true;
          lostAt = watch.SinceShown();
          return;
        }
        if (watch.SinceShown() < lostAt + 3 * driver->tickMs) return;
        // On top now: the dialog, or the in-game menu that a level in play
        // opens as it pauses.
        menu = d().TopDialog() != top ? d().TopDialog() : nullptr;
        const GUIControl* cancel = menu ? CancelButton(*menu) : button();
        const Point p = cancel ? cancel->GetCenter() : Corner();
        clicked = cancel != nullptr;
        // The win dialog takes no press while its score counts up, whatever
        // the window did.
        const WinDlg* win = ModeGameScreen.winDlg;
        counting = !menu && top && top == win && win->targetScore != 0 && win->shownScore < float(win->targetScore);
        Batch({AppDriver::SdlWindow(SDL_WINDOWEVENT_FOCUS_GAINED), Move(p), Press(p), Release(p)});
        done = true;
      });
    }
    if (!watch.Reach()) {
      Note(stop.name, "the click that activates the window", false, "the way there did not open it anew");
      return;
    }
    if (!lost) {
      Note(stop.name, "the click that activates the window", true,
           "n/a: the way there or a fade (which drops every press) runs through its first half second");
      return;
    }
    driver->Tick(2);
    const bool untouched = bubble ? ModeGameScreen.IsMessageDimVisible() && ModeGameScreen.message.text == text
                                  : Shows(top) && top->result == 0 && stop.dialog() == top;
    const bool acted = menu ? !Shows(menu) || menu->result != 0 : !untouched;
    const std::string when = " (the focus lost " + std::to_string(lostAt) + " ms after it showed)";
    if (counting) {
      Note(stop.name, "the click that activates the window", untouched,
           untouched ? "n/a: it went nowhere, the score still counting up" : "it acted as the score counted up");
      return;
    }
    Note(stop.name, "the click that activates the window", done && clicked && (acted || !inactive),
         !done || !clicked ? "no button to click"
         : !inactive       ? "n/a: the window stays active on this screen"
         : acted           ? (menu ? "it acted on the menu the pause opened" : "it acted") + when
                           : "it went nowhere" + when);
  }

  // ---- Drags ----

  // A drag from `from` by `by` in steps of a frame each, its press the
  // clicks-th of a row as SDL counts them; how far what() moved from the
  // press to the last move (the press stops what still slides).
  float DragBy(Point from, Point by, int steps, int clicks, const std::function<float()>& what) {
    Batch({Move(from), Press(from, clicks)});
    const float before = what();
    Point at = from;
    for (int i = 1; i <= steps; ++i) {
      driver->Tick();
      at = Point{from.x + by.x * float(i) / float(steps), from.y + by.y * float(i) / float(steps)};
      Batch({Move(at)});
    }
    const float moved = what() - before;
    driver->Tick();
    Batch({Release(at)});
    return moved;
  }

  // The screen's content dragged twice, the second press 100 ms after the
  // first let go, where it began (a double click to SDL), and back the other
  // way, against what the first drag's fling still slides: the second drag
  // moves the content as the first did.
  void FastSecondDrag(const TourStop& stop, Point by, const std::function<float()>& what,
                      const std::function<Rect()>& area = nullptr) {
    if (!ReachAfresh(stop)) return;
    const Point from = FreePoint(area);
    Rest(from);
    const float first = DragBy(from, by, 5, 1, what);
    driver->Tick(kDoubleClickTicks);
    const float second = DragBy(from, Point{-by.x, -by.y}, 5, 2, what);
    Settle();
    const bool ok = std::fabs(first) > 20 && -second * first > first * first / 4;
    Note(stop.name, "a fast second drag drags as the first", ok,
         "moved " + std::to_string(std::lround(first)) + ", then " + std::to_string(std::lround(second)));
  }

  // A click on the content, and a fast second press that drags it: it
  // drags. (The stage select's strip takes no press while it snaps back
  // after a drag, a second or so: there two fast drags are one by design.)
  void ClickThenDrag(const TourStop& stop, Point by, const std::function<float()>& what) {
    if (!ReachAfresh(stop)) return;
    const Point from = FreePoint();
    Rest(from);
    Batch({Press(from), Release(from)});
    driver->Tick(kDoubleClickTicks);
    const float moved = DragBy(from, by, 5, 2, what);
    Settle();
    Note(stop.name, "a click, then a fast second press that drags: it drags", std::fabs(moved) > 20,
         "moved " + std::to_string(std::lround(moved)));
  }

  // A point of the screen where no control takes a press, within area (the
  // whole screen when none is given), nearest its centre.
  Point FreePoint(const std::function<Rect()>& area = nullptr) {
    const Renderer* r = Renderer::instance;
    const Rect screen{-r->GetHalfWidth() + 20, -r->GetHalfHeight() + 20, r->GetHalfWidth() - 20,
                      r->GetHalfHeight() - 20};
    const Rect in = area ? area() : screen;
    const Point centre{(in.x0 + in.x1) / 2, (in.y0 + in.y1) / 2};
    Point best = centre;
    float bestDistance = -1;
    for (float y = in.y0 + 8; y < in.y1 - 8; y += 10) {
      for (float x = in.x0 + 8; x < in.x1 - 8; x += 10) {
        const Point p{x, y};
        if (TakerAt(d(), p)) continue;
        const float distance = std::hypot(x - centre.x, y - centre.y);
        if (bestDistance < 0 || distance < bestDistance) best = p, bestDistance = distance;
      }
    }
    return best;
  }

  // Two fast drags over a story page, the second pressed 400 ms after the
  // first (still a double click to SDL) and slow enough to turn its page
  // after the half second that page turns keep apart: two pages.
  void TwoStoryDrags(const TourStop& stop) {
    if (!ReachAfresh(stop)) return;
    const auto& comics = *static_cast<const ModeComics*>(d().Current());
    const int page = comics.currentPage;
    const Point from = FreePoint();
    Rest(from);
    DragBy(from, Point{-150, 0}, 5, 1, [] { return 0.0f; });
    driver->Tick(20);
    DragBy(from, Point{-160, 0}, 20, 2, [] { return 0.0f; });
    Settle();
    const int turned = comics.currentPage - page;
    Note(stop.name, "two fast drags turn two pages", turned == 2, "turned " + std::to_string(turned));
  }

  // How far the arrow slides the strip: for one click, two clicks 100 ms
  // apart, and a double click, which slides it as the two clicks do. The
  // shipped tabs overflow their area by a hundred units at the most, which
  // one click slides all the way, so the item area is narrowed first: the
  // strip then has pages to slide.
  void ArrowTwice(const TourStop& stop, int arrow) {
    const auto market = [] { return static_cast<ModeMarket*>(ModeMarketInstance); };
    const auto slide = [&](int clicks) {
      if (!ReachAfresh(stop) || !market()->firstFrame) return 0.0f;
      market()->itemArea->rect.x1 = market()->itemArea->rect.x0 + 100;
      const GUIControl* button = d().Find(arrow);
      if (!button) return 0.0f;
      const Point p = button->GetCenter();
      const float before = market()->firstFrame->rect.x0;
      Rest(p);
      Batch({Press(p), Release(p)});
      driver->Tick(kDoubleClickTicks);
      if (clicks > 1) Batch({Press(p, clicks == 3 ? 2 : 1), Release(p, clicks == 3 ? 2 : 1)});
      Settle();
      return market()->firstFrame->rect.x0 - before;
    };
    const float once = slide(1), two = slide(2), doubled = slide(3);
    const bool ok = std::fabs(two) > std::fabs(once) + 20 && std::fabs(doubled - two) < 1;
    Note(stop.name, "two fast clicks on an arrow slide two pages", ok,
         "one click " + std::to_string(std::lround(once)) + ", two clicks " + std::to_string(std::lround(two)) +
             ", a double click " + std::to_string(std::lround(doubled)));
  }

  // A double click on the credits leaves them, once.
  void CreditsDoubleClick(const TourStop& stop) {
    if (!ReachAfresh(stop)) return;
    const Point p = FreePoint();
    Rest(p);
    Batch({Press(p), Release(p)});
    driver->Tick(kDoubleClickTicks);
    Batch({Press(p, 2), Release(p, 2)});
    Settle();
    const bool left = d().Current() != ModeCreditsInstance;
    Note(stop.name, "a double click leaves", left, left ? "left for " + ScreenName(d().Current()) : "stayed");
  }

  // ---- The world ----

  // Where a player clicks the object, when a click there picks it: on the
  // screen, under no control, and the object the world finds there.
  static bool Clickable(const LevelObject& o, Point& at) {
    at = ClickPoint(o);
    return OnScreen(at) && !ModeGameScreen.TakesPointer(at) && !TakerAt(*current_, at) &&
           GameLogicInstance.ObjectAt(at) == &o;
  }

  // The open sites a click reaches, ready ones first.
  std::vector<LevelObject*> ClickableSites() {
    std::vector<LevelObject*> sites;
    Point at;
    for (bool ready : {true, false})
      for (LevelObject* road : OpenSiteRoads(ready))
        if (Clickable(*road, at) && std::find(sites.begin(), sites.end(), road) == sites.end()) sites.push_back(road);
    return sites;
  }

  // What a click on a site may change: its target ordered, the site in the
  // queue or waiting for the worker on his way, the refusals counted on it.
  static std::string SiteMarks(const LevelObject* road) {
    if (!road) return "";
    const ControllerState& state = GameLogicInstance.state;
    std::ostringstream out;
    out << "ordered " << road->Linked->Has(FlagOrdered) << " queued " << road->Has(FlagQueued) << " pending "
        << (state.PendingSite == road) << " refused "
        << (state.RefusedSite == road->Linked ? state.RefusedClickCount : 0);
    return out.str();
  }

  // The pointer rests on one site (or on the HUD when there is one site
  // only), then moves to another and presses there in one batch: the
  // pressed site takes the click.
  void PressPicksThePressedSite(const TourStop& stop) {
    if (!ReachAfresh(stop)) return;
    const std::vector<LevelObject*> sites = ClickableSites();
    if (sites.empty()) {
      Note(stop.name, "a move and a press in one batch order the pressed site", true, "n/a: no open site in reach");
      return;
    }
    LevelObject* pressed = sites.front();
    LevelObject* rested = sites.size() > 1 ? sites[1] : nullptr;
    Rest(rested ? ClickPoint(*rested) : Corner());
    driver->Tick();
    const std::string pressedBefore = SiteMarks(pressed), restedBefore = SiteMarks(rested);
    const Point p = ClickPoint(*pressed);
    Batch({Move(p), Press(p), Release(p)});
    driver->Tick();
    const bool toPressed = SiteMarks(pressed) != pressedBefore, toRested = SiteMarks(rested) != restedBefore;
    Note(stop.name, "a move and a press in one batch order the pressed site", toPressed && !toRested,
         std::string(toPressed ? "the pressed site took it" : "the pressed site took nothing") +
             (toRested ? ", the site rested on took it" : ""));
  }

  // The site of this ID clicked once, or double clicked, on the level of
  // the stop entered afresh, with the queue's room set; before, prepare()
  // runs on it. What the click left on the site.
  std::string ClickSite(const TourStop& stop, int32_t id, int capacity, bool twice,
                        const std::function<void(LevelObject&)>& prepare = nullptr) {
    if (!ReachAfresh(stop)) return "the stop not reached";
    LevelObject* site = LevelInstance.FindObject(id);
    if (!site) return "no site " + std::to_string(id);
    if (prepare) prepare(*site);
    GameLogicInstance.state.QueueCapacity = capacity;
    const Point p = ClickPoint(*site);
    Rest(p);
    Batch({Press(p), Release(p)});
    driver->Tick(kDoubleClickTicks);
    if (twice) Batch({Press(p, 2), Release(p, 2)});
    driver->Tick();
    return SiteMarks(site);
  }

  // One click and a double click on the site, each on the level entered
  // afresh: the double click does what the click does.
  void CompareClicks(const TourStop& stop, const std::string& rule, int32_t id, int capacity,
                     const std::function<void(LevelObject&)>& prepare = nullptr) {
    const std::string once = ClickSite(stop, id, capacity, false, prepare);
    const std::string twice = ClickSite(stop, id, capacity, true, prepare);
    Note(stop.name, rule, once == twice, once == twice ? once : "got " + twice + " | wanted " + once);
  }

  // A double click on a site that cannot be served, with room in the queue
  // and without: as one click.
  void DoubleClickOnARefusedSite(const TourStop& stop) {
    if (!ReachAfresh(stop)) return;
    const std::vector<LevelObject*> ready = OpenSiteRoads(true);
    const LevelObject* refused = nullptr;
    for (const LevelObject* road : ClickableSites())
      if (!refused && std::find(ready.begin(), ready.end(), road) == ready.end() && !road->Linked->Has(FlagOrdered))
        refused = road;
    if (!refused) {
      Note(stop.name, "a double click on a site that cannot be served", false, "no such site at the stop");
      return;
    }
    const int32_t id = refused->ID;
    CompareClicks(stop, "a double click on a site that cannot be served, room in the queue: as one click", id, 3);
    CompareClicks(stop, "a double click on a site that cannot be served, no queue: as one click", id, 0);
  }

  // A double click on the queue toggle of a site being worked, one whose
  // target leads on to a resource: as one click. No shipped level has such
  // a chain at its start, so the ready site's target is linked on to
  // another resource of the level first, and the worker sent to it.
  void DoubleClickOnTheQueueToggle(const TourStop& stop) {
    if (!ReachAfresh(stop)) return;
    const std::vector<LevelObject*> sites = ClickableSites();
    const std::vector<LevelObject*> ready = OpenSiteRoads(true);
    const auto isReady = [&](const LevelObject* road) {
      return std::find(ready.begin(), ready.end(), road) != ready.end();
    };
    const auto toggle = std::find_if(sites.begin(), sites.end(), isReady);
    const auto other = std::find_if(sites.begin(), sites.end(), [&](const LevelObject* road) {
      return toggle != sites.end() && road->Linked != (*toggle)->Linked && road->Linked->Class == ClassResource;
    });
    if (toggle == sites.end() || other == sites.end()) {
      Note(stop.name, "a double click on the queue toggle", false, "no ready site and another to lead on to");
      return;
    }
    const int32_t next = (*other)->Linked->ID;
    const auto leadOnAndSend = [this, next](LevelObject& site) {
      site.Linked->ObjLink = next;
      site.Linked->Linked = LevelInstance.FindObject(next);
      const Point p = ClickPoint(site);
      Rest(p);
      Batch({Press(p), Release(p)});
      driver->Tick(40);
    };
    CompareClicks(stop, "a double click on the queue toggle of a site being worked: as one click", (*toggle)->ID, 3,
                  leadOnAndSend);
  }

  // The bonus that lasts no time, double clicked with crystals for two: one
  // purchase.
  void DoubleClickOnTheInstantBonus(const TourStop& stop) {
    if (!ReachAfresh(stop)) return;
    const int bonus = int(std::find(std::begin(BonusTimes), std::end(BonusTimes), 0) - std::begin(BonusTimes));
    GUIButton* button = bonus < kHudBonusCount ? ModeGameScreen.bonusButtons[bonus] : nullptr;
    if (!button) {
      Note(stop.name, "a double click on the bonus that lasts no time", false, "no such bonus");
      return;
    }
    PlayerProfiles::instance->progress.crystals = 1000;
    ModeGameScreen.UpdateBonusButtons(0);
    const int32_t price = int32_t(BonusCrystalPrice(bonus));
    const Point p = button->GetCenter();
    Rest(p);
    Batch({Press(p), Release(p)});
    driver->Tick(kDoubleClickTicks);
    Batch({Press(p, 2), Release(p, 2)});
    driver->Tick(2);
    const int32_t spent = 1000 - PlayerProfiles::instance->progress.crystals;
    Note(stop.name, "a double click on the bonus that lasts no time: one purchase", spent == price,
         "spent " + std::to_string(spent) + " at a price of " + std::to_string(price));
  }

  // What the click games can catch now, each at the point a click takes it:
  // the targets that show, the walkers.
  static std::vector<LevelObject*> Catchable() {
    std::vector<LevelObject*> found;
    Point at;
    if (LevelInstance.GameMode == ModeWalkers) {
      for (LevelObject* w : LevelInstance.Workers)
        if (w->Class == ClassWorker && !w->Has(FlagHidden) && !w->Has(FlagDone) && Clickable(*w, at))
          found.push_back(w);
      return found;
    }
    for (LevelObject* road : LevelInstance.Objects) {
      if (road->Class != ClassRoad || !road->Linked) continue;
      const LevelObject& t = *road->Linked;
      if (t.Class == ClassResource && !t.Has(FlagHidden) && !t.Has(FlagDone) && (t.Colour >> 24) > 60 &&
          Clickable(*road, at))
        found.push_back(road);
    }
    return found;
  }

  // A double click whose two presses land on two targets (walkers) catches
  // both.
  void DoubleClickAcrossTwo(const TourStop& stop) {
    if (!ReachAfresh(stop)) return;
    std::vector<LevelObject*> two;
    for (int i = 0; i < 300 && (two = Catchable()).size() < 2; ++i) driver->Tick();
    if (two.size() < 2) {
      Note(stop.name, "a double click across two catches both", false, "never two to catch");
      return;
    }
    const int32_t caught = GameLogicInstance.QuestObjects[1];
    Point p = ClickPoint(*two[0]);
    Rest(p);
    Batch({Press(p), Release(p)});
    driver->Tick(2);
    p = ClickPoint(*two[1]);
    Batch({Move(p), Press(p, 2), Release(p, 2)});
    driver->Tick();
    const int32_t now = GameLogicInstance.QuestObjects[1] - caught;
    Note(stop.name, "a double click across two catches both", now == 2, "caught " + std::to_string(now));
  }

  // Clicks every 70 ms, on what there is to catch, as the level is won: the
  // win dialog takes none before its score has counted up, and then one.
  void ClicksAsTheWinDialogOpens(const TourStop& stop) {
    if (!ReachAfresh(stop)) return;
    const uint32_t savedTick = driver->tickMs;
    driver->tickMs = 35;
    ModeGame& game = ModeGameScreen;
    Point last = Corner();
    uint32_t lastPress = 0;
    int clicks = 0;
    const auto click = [&](Point p) {
      // SDL counts a press near the last within half a second as the next of a row.
      clicks = AppDriver::Now() - lastPress < 500 && std::hypot(p.x - last.x, p.y - last.y) < 32 ? clicks + 1 : 1;
      lastPress = AppDriver::Now();
      last = p;
      Batch({Move(p), Press(p, clicks)});
      driver->Tick();
      Batch({Release(p, clicks)});
      driver->Tick();
    };
    for (int i = 0; i < 30; ++i) {
      const std::vector<LevelObject*> targets = Catchable();
      click(targets.empty() ? last : ClickPoint(*targets.front()));
    }
    game.OnCommand(CmdDebugWon);
    bool early = false, taken = false;
    uint32_t opened = 0;
    // The moles level ends with its timer, which the forced result does not
    // cut short: some 20 s of clicks before the dialog opens.
    for (int i = 0; i < 700 && !taken; ++i) {
      const bool shown = Shows(game.winDlg) && game.winDlg->result == 0;
      if (shown && !opened) opened = AppDriver::Now();
      const bool takes = shown && game.winDlg->TakesPresses();
      const GUIControl* button = shown ? CancelButton(*game.winDlg) : nullptr;
      click(button ? button->GetCenter() : last);
      const bool acted = opened && (!Shows(game.winDlg) || game.winDlg->result != 0);
      if (acted && !takes) early = true;
      taken = acted;
    }
    driver->tickMs = savedTick;
    Note(stop.name, "clicks every 70 ms as the win dialog opens: none taken before its count-up", !early && taken,
         early   ? "one was taken before"
         : taken ? "the first taken " + std::to_string(AppDriver::Now() - opened) + " ms after it opened"
                 : "none taken at all");
  }

  // The window loses the focus in play, which opens the in-game menu, and
  // gets it back with a click on the menu's resume: the click resumes.
  void ResumeByTheClickThatActivates(const TourStop& stop) {
    if (!ReachAfresh(stop)) return;
    ModeGame& game = ModeGameScreen;
    Batch({AppDriver::SdlWindow(SDL_WINDOWEVENT_FOCUS_LOST)});
    driver->Tick(3);
    const GUIControl* resume = Shows(game.mainMenu) ? game.mainMenu->controls.FindControl(CmdResume) : nullptr;
    if (!resume) {
      Note(stop.name, "the click that activates the window resumes", false, "no in-game menu opened");
      return;
    }
    const Point p = resume->GetCenter();
    Batch({AppDriver::SdlWindow(SDL_WINDOWEVENT_FOCUS_GAINED), Move(p), Press(p), Release(p)});
    driver->Tick(3);  // the menu closes, and play goes on a frame later
    const bool resumed = !Shows(game.mainMenu) && !game.IsPaused();
    Note(stop.name, "the click that activates the window resumes", resumed,
         resumed ? "play goes on" : "the menu stays");
  }

  // ---- The click games' press point ----

  static bool Caught(const LevelObject& o) { return (o.Class == ClassRoad ? *o.Linked : o).Has(FlagDone); }

  // The pointer comes to rest on one walker (mole) for a frame, so that the
  // world's hover is on it, then a move and a press in one batch on another
  // at least 40 units away: the pressed one is caught, the one rested on is
  // not.
  void PressCatchesThePressedOne(const TourStop& stop) {
    if (!ReachAfresh(stop)) return;
    const std::string kind = LevelInstance.GameMode == ModeWalkers ? "walker" : "mole";
    const std::string rule = "a move and a press in one batch on a " + kind + ", the pointer resting on another: "
                             "the pressed one caught";
    const auto apart = [](const LevelObject* a, const LevelObject* b) {
      const Point p = ClickPoint(*a), q = ClickPoint(*b);
      return std::hypot(p.x - q.x, p.y - q.y) >= 40;
    };
    LevelObject *rested = nullptr, *pressed = nullptr;
    for (int i = 0; i < 400 && !pressed; ++i) {
      driver->Tick();
      const std::vector<LevelObject*> now = Catchable();
      for (LevelObject* a : now) {
        for (LevelObject* b : now)
          if (a != b && apart(a, b)) rested = a, pressed = b;
        if (pressed) break;
      }
      if (!pressed) continue;
      // At rest on the one, a frame; the other still there to press.
      Rest(ClickPoint(*rested));
      const std::vector<LevelObject*> after = Catchable();
      const bool hovered = GameLogicInstance.HoveredObject == rested;
      if (!hovered || std::find(after.begin(), after.end(), pressed) == after.end() || !apart(rested, pressed))
        rested = pressed = nullptr;
    }
    if (!pressed) {
      Note(stop.name, rule, false, "never two to catch apart, one of them hovered");
      return;
    }
    const Point p = ClickPoint(*pressed);
    Batch({Move(p), Press(p), Release(p)});
    const bool took = Caught(*pressed), wrong = Caught(*rested);
    Note(stop.name, rule, took && !wrong,
         std::string(took ? "the pressed one caught" : "the pressed one not caught") +
             (wrong ? ", the one rested on caught" : ", the one rested on not"));
  }

  // ---- The HUD and the world ----

  // The bonus that lasts no time, bought with crystals enough, and the
  // level's first open site: a click on the one and then on the other, the
  // second click either reported as a double click 100 ms later or made a
  // second later. What the two left: crystals spent, the site's marks.
  std::string HudThenWorld(const TourStop& stop, bool hudFirst, bool quick) {
    if (!ReachAfresh(stop)) return "the stop not reached";
    const int bonus = int(std::find(std::begin(BonusTimes), std::end(BonusTimes), 0) - std::begin(BonusTimes));
    GUIButton* button = bonus < kHudBonusCount ? ModeGameScreen.bonusButtons[bonus] : nullptr;
    const std::vector<LevelObject*> sites = ClickableSites();
    if (!button || sites.empty()) return "no instant bonus or no open site";
    PlayerProgress()->crystals = 1000;
    ModeGameScreen.UpdateBonusButtons(0);
    LevelObject* site = sites.front();
    const Point hud = button->GetCenter(), world = ClickPoint(*site);
    const Point first = hudFirst ? hud : world, second = hudFirst ? world : hud;
    Rest(Corner());
    Batch({Move(first), Press(first), Release(first)});
    driver->Tick(quick ? kDoubleClickTicks : 60);
    const int clicks = quick ? 2 : 1;
    Batch({Move(second), Press(second, clicks), Release(second, clicks)});
    driver->Tick(2);
    return "spent " + std::to_string(1000 - PlayerProgress()->crystals) + "; site " + SiteMarks(site);
  }

  // A click on a bonus button and the second press of a double click on a
  // site, and the other way round: two presses, as the same two clicks a
  // second apart are. (The window system reports a double click within 32
  // pixels; the two lie further apart here, and the rule is the same.)
  void HudAndWorldTakeTwoPresses(const TourStop& stop) {
    for (bool hudFirst : {true, false}) {
      const std::string quick = HudThenWorld(stop, hudFirst, true), slow = HudThenWorld(stop, hudFirst, false);
      Note(stop.name,
           hudFirst ? "a click on a bonus button, a double click's second press on a site: two presses"
                    : "a click on a site, a double click's second press on a bonus button: two presses",
           quick == slow, quick == slow ? slow : "got " + quick + " | wanted " + slow);
    }
  }

  // ---- The end phase ----

  // What a press in the level's end may not change: the counts of the
  // quest and the collectibles, the crystals and the progress, the world's
  // objects (ordered, worked, hidden, queued), the stock, the bonuses.
  static std::string LevelState() {
    const GameLogic& g = GameLogicInstance;
    std::ostringstream out;
    out << "collected " << g.Collectibles[2] << " quest " << g.QuestObjects[1] << " crystals "
        << PlayerProgress()->crystals << " stock";
    for (int32_t r : LevelInstance.Resources) out << " " << r;
    uint32_t marks = 0;
    for (const LevelObject* o : LevelInstance.Objects)
      marks = marks * 31 + (o->Flags & (FlagOrdered | FlagDone | FlagHidden | FlagQueued)) + uint32_t(o->AlphaMode + 2);
    out << " objects " << marks << " bonuses";
    for (const GUIProgressBar* timer : ModeGameScreen.bonusTimers) out << " " << Shows(timer);
    const std::vector<uint8_t> progress = ProgressBytes();
    uint32_t hash = 0;
    for (uint8_t b : progress) hash = hash * 31 + b;
    return out.str() + " progress " + std::to_string(hash);
  }

  // A place of the level to press in its end: a collectible, a site, a HUD
  // button, with the point a click takes it at.
  struct EndPlace {
    std::string what;
    Point at;
  };

  // Every collectible that shows, every site and every HUD button a press
  // reaches at the moment.
  std::vector<EndPlace> EndPlaces(const TourStop& stop) {
    std::vector<EndPlace> places;
    Point at;
    for (LevelObject* o : LevelInstance.Objects) {
      if (o->Class == ClassCollectible && !o->Has(FlagHidden) && !o->Has(FlagOrdered) && Clickable(*o, at))
        places.push_back({"collectible " + std::to_string(o->ID), at});
      if (o->Class == ClassRoad && o->Linked && Clickable(*o, at))
        places.push_back({"site " + std::to_string(o->ID), at});
    }
    for (const GUIControl* c : Targets(d(), stop)) places.push_back({"HUD " + Describe(*c), c->GetCenter()});
    return places;
  }

  // One press on the place once the result is computed, the end's wait
  // standing at waitMs: nothing of the level changes, and the wait jumps on
  // to its last frame, unless a HUD button still showing took the press
  // (then it stays). A dialog the press opened (the menu, the briefing: the
  // HUD's buttons open them at any time) is closed again.
  void PressInTheEnd(const TourStop& stop, const EndPlace& place, float waitMs, const std::string& moment) {
    GameLogic& logic = GameLogicInstance;
    ModeGame& game = ModeGameScreen;
    logic.EndTimer = waitMs;
    const std::string before = LevelState();
    Batch({Move(place.at), Press(place.at)});
    const GUIControl* button = game.controls.captured;
    Batch({Release(place.at)});
    const float wait = logic.EndTimer;
    const std::string after = LevelState();
    std::string opened;
    GUIDialog* const menu = game.mainMenu;
    for (GUIDialog* dialog : {menu, static_cast<GUIDialog*>(game.briefingDlg)})
      if (Shows(dialog)) {
        opened = std::string(", it opened the ") + (dialog == menu ? "menu" : "briefing");
        dialog->Show(false);
      }
    Batch({Move(Corner())});
    const bool shortened = wait == 2999.0f, kept = wait == waitMs;
    Note(stop.name, moment + ", a press on " + place.what + ": nothing changes but the end's wait",
         after == before && (button ? kept : shortened),
         std::string(button ? "a HUD button took it; " : "") +
             (shortened ? "the wait cut short" : kept ? "the wait kept" : "the wait at " + std::to_string(wait)) +
             opened + (after == before ? "" : "; " + before + " became " + after));
  }

  // The level played on with its hidden collectibles made to show, then
  // won; once its result is computed, a press on every collectible, site
  // and HUD button, first as the HUD still fades and then with it faded
  // out. The rows' count: the places of both moments.
  size_t EndPhase(const TourStop& stop) {
    if (!ReachAfresh(stop)) return 0;
    GameLogic& logic = GameLogicInstance;
    for (LevelObject* o : LevelInstance.Objects)
      if (o->Class == ClassCollectible && o->Has(FlagHidden)) o->RespTime = 1;
    driver->Tick(10);
    ModeGameScreen.OnCommand(CmdDebugWon);
    driver->TickUntil([&logic] { return logic.ResultComputed; }, 600);
    if (!logic.ResultComputed || logic.ResultShown) {
      Note(stop.name, "the result computed, a press", false, "the result never computed before it showed");
      return 1;
    }
    // Just computed: the HUD still fades with the end's wait.
    const float justComputed = logic.EndTimer;
    const std::vector<EndPlace> early = EndPlaces(stop);
    for (const EndPlace& place : early) PressInTheEnd(stop, place, justComputed, "the result just computed");
    // The HUD faded out: every place again, its buttons' points too.
    logic.EndTimer = 400;
    driver->Tick();
    const float faded = logic.EndTimer;
    for (const EndPlace& place : early) PressInTheEnd(stop, place, faded, "the HUD faded out");
    size_t collectibles = 0;
    for (const EndPlace& place : early) collectibles += place.what.rfind("collectible", 0) == 0;
    EXPECT_GE(collectibles, 2u) << "the collectibles that show in the end";
    return 2 * early.size();
  }

  // ---- Alpha 0 ----

  // Something a player can see: a quad whose corners are not all clear.
  bool DrawsSomething(const GUIControl& c) {
    GUIControl& drawn = const_cast<GUIControl&>(c);
    for (const DrawnQuad& q : driver->QuadsOf([&drawn] { drawn.Draw(); }))
      for (const Vertex& v : q.corners)
        if ((v.colour >> 24) != 0) return true;
    return false;
  }

  // Every control of the stop that takes input (of its dialog on top, the
  // dialog too, else of the screen) that takes the pointer at its point,
  // set to alpha 0: it takes the pointer, and a press there in a batch
  // goes to it, exactly when it still draws something. The kinds met are
  // counted in kinds.
  size_t AlphaZero(const TourStop& stop, std::map<std::string, int>& kinds) {
    if (!ReachAfresh(stop)) return 0;
    std::vector<GUIControl*> found;
    GUIDialog* top = stop.dialog ? stop.dialog() : nullptr;
    GUIControlList* list = top ? &top->controls : d().ScreenControls();
    if (stop.kind == StopKind::CharacterDialog || !list) return 0;
    if (top) found.push_back(top);
    for (GUIControl* c : list->controls) {
      const GUIControlType t = c->type;
      const bool input = t == GUIControlType::Button || t == GUIControlType::CheckBox || t == GUIControlType::Slider ||
                         t == GUIControlType::Listbox || t == GUIControlType::InputLine;
      if (input && c->TakesPointer() && OnScreen(c->GetCenter()) && TakerAt(d(), c->GetCenter()) == c &&
          !(stop.offScreenByDesign && stop.offScreenByDesign(*c)))
        found.push_back(c);
    }
    for (GUIControl* c : found) {
      // A dialog is pressed on its frame, beside its controls.
      Point p = c->GetCenter();
      if (c == top) {
        bool free = false;
        for (float y = c->rect.y0 + 10; !free && y < c->rect.y1; y += 10)
          for (float x = c->rect.x0 + 10; !free && x < c->rect.x1; x += 10)
            if (OnScreen(Point{x, y}) && !LeafAt(top->controls, Point{x, y})) p = Point{x, y}, free = true;
        if (!free) continue;
      }
      // No frame between: a screen may set its controls' alpha each frame.
      Rest(Corner());
      const uint32_t colour = c->color;
      c->SetAlpha(0);
      const bool drawn = DrawsSomething(*c), takes = c->TakesPointer();
      Batch({Move(p), Press(p)});
      const bool held = Held(d(), c);
      Batch({Move(Corner()), Release(Corner())});
      c->color = colour;
      kinds[KindName(*c)] += 1;
      const std::string rule = std::string("at alpha 0, ") + Describe(*c) +
                               (drawn ? " still drawn: takes the pointer" : " drawn clear: takes none");
      Note(stop.name, rule, takes == drawn && held == drawn,
           std::string(takes ? "takes the pointer" : "takes none") +
               (held ? ", a press went to it" : ", a press went elsewhere"));
    }
    return found.size();
  }

  static inline const AppDriver* current_ = nullptr;  // for the checks that need no fixture
  std::vector<PressTarget> places_;  // of the stop reached last by PlaceAfresh
  SettingsRecord settings_;          // as the rows of one place began
};

}  // namespace

TEST_P(InputRulesTable, EveryButtonAndBoxTakesADoubleClickAndAPressWhereItHappens) {
  size_t buttons = 0;
  for (const TourStop& stop : EveryStop()) {
    if (!SweptForButtons(stop) || !ReachAfresh(stop)) continue;
    const size_t count = Targets(d(), stop).size();
    buttons += count;
    for (size_t n = 0; n < count; ++n) DoubleClick(stop, n);
  }
  Print("input_rules_buttons");
  EXPECT_EQ(table.rows.size(), 2 * buttons);
  EXPECT_GE(buttons, 200u) << "the buttons and boxes of the tour's screens and dialogs";
}

TEST_P(InputRulesTable, EveryPlaceTakesASecondClickWhoseFirstWentElsewhere) {
  size_t places = 0;
  for (const TourStop& stop : EveryStop()) {
    if (!SweptForButtons(stop) || !ReachAfresh(stop)) continue;
    const size_t count = PressTargets(d(), stop).size();
    places += count;
    for (size_t n = 0; n < count; ++n) SecondClickAfterAFirstElsewhere(stop, n);
  }
  const std::vector<TourStop> stops = EveryStop();
  for (const char* name : {"menu", "menu/settings", "level 1-10/play"}) MovedUnderThePointer(*StopNamed(stops, name));
  Print("input_rules_first_elsewhere");
  EXPECT_EQ(table.rows.size(), 3 * places + 3);
  EXPECT_GE(places, 200u) << "the places of the tour's screens and dialogs";
}

TEST_P(InputRulesTable, AltEnterAndDialogsJustOpenedTakeTheirInputAsItCame) {
  size_t stops = 0, reached = 0, rows = 0;
  for (const TourStop& stop : EveryStop()) {
    ++stops;
    if (!tour->Reach(stop)) continue;
    ++reached;
    AltEnter(stop);
    ++rows;
    if (stop.kind != StopKind::Screen && SweptForButtons(stop)) {
      PressAsItOpens(stop);
      rows += 2;
      // The in-game menu the pause opened saved the level where it stood:
      // the next stops begin it anew.
      if (stop.screen == ModeGameInstance) tour->Home(tour->Progress());
    }
  }
  Print("input_rules_keys_and_dialogs");
  EXPECT_EQ(reached, stops) << "every stop of the tour reached";
  EXPECT_EQ(table.rows.size(), rows);
}

TEST_P(InputRulesTable, AFastSecondPressDragsAndSlidesAsTheFirst) {
  const std::vector<TourStop> stops = EveryStop();
  const auto at = [&](const char* name) -> const TourStop& {
    const TourStop* stop = StopNamed(stops, name);
    EXPECT_NE(stop, nullptr) << name;
    return *stop;
  };
  const auto market = [] { return static_cast<ModeMarket*>(ModeMarketInstance); };
  FastSecondDrag(at("achievements"), Point{0, 150},
                 [] { return static_cast<ModeTrophy*>(ModeTrophyInstance)->rowControls.front()->rect.y0; });
  ClickThenDrag(at("stage select/stage 2"), Point{-100, 0},
                [] { return static_cast<ModeStage*>(ModeStageInstance)->movingControls.front()->rect.x0; });
  FastSecondDrag(at("map 1"), Point{-100, 0},
                 [] { return static_cast<ModeMap*>(ModeMapInstance)->levelControls.front()->rect.x0; });
  FastSecondDrag(
      at("market/workshop"), Point{-150, 0}, [&] { return market()->firstFrame->rect.x0; },
      [&] { return market()->itemArea->rect; });
  ArrowTwice(at("market/gardens"), kMarketNextArrow);
  TwoStoryDrags(at("story 0/page 1"));
  CreditsDoubleClick(at("credits"));
  Print("input_rules_drags");
  EXPECT_EQ(table.rows.size(), 7u);
}

TEST_P(InputRulesTable, TheWorldTakesEachPressWhereItHappens) {
  const std::vector<TourStop> stops = EveryStop();
  size_t sitePicks = 0;
  for (const TourStop& stop : stops) {
    const std::string& n = stop.name;
    const bool phase =
        n.size() > 6 && (n.compare(n.size() - 6, 6, "/start") == 0 || n.compare(n.size() - 5, 5, "/play") == 0);
    if (stop.screen != ModeGameInstance || stop.kind != StopKind::Screen || !phase || stop.level == 11) continue;
    PressPicksThePressedSite(stop);
    ++sitePicks;
  }
  DoubleClickOnARefusedSite(*StopNamed(stops, "level 1-1/play"));
  DoubleClickOnTheQueueToggle(*StopNamed(stops, "level 1-2/start"));
  DoubleClickOnTheInstantBonus(*StopNamed(stops, "level 1-10/play"));
  HudAndWorldTakeTwoPresses(*StopNamed(stops, "level 1-10/play"));
  DoubleClickAcrossTwo(*StopNamed(stops, "level 1-11/play"));
  DoubleClickAcrossTwo(*StopNamed(stops, "level 2-11/play"));
  PressCatchesThePressedOne(*StopNamed(stops, "level 1-11/play"));
  PressCatchesThePressedOne(*StopNamed(stops, "level 2-11/play"));
  ClicksAsTheWinDialogOpens(*StopNamed(stops, "level 1-11/play"));
  ResumeByTheClickThatActivates(*StopNamed(stops, "level 1-10/play"));
  Print("input_rules_world");
  EXPECT_EQ(table.rows.size(), sitePicks + 12) << "a row for each level's pressed site, and twelve more";
}

TEST_P(InputRulesTable, OnceALevelsResultIsComputedAPressOnlyShortensTheEnd) {
  const std::vector<TourStop> stops = EveryStop();
  const size_t places = EndPhase(*StopNamed(stops, "level 1-6/play"));
  Print("input_rules_end");
  EXPECT_EQ(table.rows.size(), places);
  EXPECT_GE(places, 16u) << "the collectibles, sites and HUD buttons of the level, twice";
}

TEST_P(InputRulesTable, EveryControlAtAlphaZeroTakesThePointerExactlyWhenItDrawsSomething) {
  std::map<std::string, int> kinds;
  size_t controls = 0;
  for (const TourStop& stop : EveryStop())
    if (SweptForButtons(stop)) controls += AlphaZero(stop, kinds);
  Print("input_rules_alpha0");
  EXPECT_EQ(table.rows.size(), controls);
  for (const char* kind : {"button", "box", "slider", "list box", "input line", "dialog"})
    EXPECT_GT(kinds[kind], 0) << "no " << kind << " met at alpha 0";
}

INSTANTIATE_TEST_SUITE_P(Layouts, InputRulesTable, ::testing::Values(kShape16x9), ShapeName);
