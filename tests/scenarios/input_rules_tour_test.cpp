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
//   - a fast second press on the screens that drag drags as a first one
//     does (on the stage select, whose strip takes no press while it snaps
//     back, after a click), two fast clicks on the market's arrow slide two
//     pages, two fast drags over a story page turn two, and a double click
//     leaves the credits;
//   - Alt+Enter typed in one batch toggles full screen, at every stop;
//   - a press as a dialog opens goes nowhere, and the click that activates
//     the window acts on a dialog that opened just before it went inactive
//     (or on the in-game menu that the pause opened over it);
//   - in the levels: a move and a press in one batch order the pressed site;
//     a double click on a site that cannot be served, on the queue toggle
//     and on the bonus that lasts no time acts once; a double click across
//     two moles (two walkers) catches both; the win dialog of the moles
//     level, which opens amid clicks every 70 ms, takes none of them before
//     its score has counted up; the click that activates the window resumes
//     a level that its going inactive paused.
// Every row of the tables is printed and left as input_rules_*.txt in the
// test artefacts; a row that breaks its rule fails the test.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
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
#include "gui/gui_dialog.h"
#include "gui/gui_progress_bar.h"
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
  return c.type == GUIControlType::CheckBox ? "box" : c.type == GUIControlType::Dialog ? "dialog" : "button";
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

// The press the list holds, through the dialogs that hold it.
bool Holds(const GUIControlList& list, const GUIControl* x) {
  const GUIControl* c = list.captured;
  if (c == x) return c != nullptr;
  return c && c->type == GUIControlType::Dialog && Holds(static_cast<const GUIDialog*>(c)->controls, x);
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

  // The stop's way there run again from where the App stands, which opens
  // its dialog anew: a quick click on its cancel (continue) button at once
  // goes nowhere; opened anew once more, the window then loses the focus
  // and a click activates it again: that click acts.
  void PressAsItOpens(const TourStop& stop) {
    const bool bubble = stop.kind == StopKind::CharacterDialog;
    const auto opened = [&](GUIDialog*& top) {
      if (!stop.reach(*tour)) return false;
      driver->WaitForInput();
      top = bubble ? nullptr : d().TopDialog();
      return bubble ? ModeGameScreen.IsMessageDimVisible() : top == stop.dialog();
    };
    const auto untouched = [&](GUIDialog* top, int text) {
      return bubble ? ModeGameScreen.IsMessageDimVisible() && ModeGameScreen.message.text == text
                    : stop.dialog() == top && Shows(top) && top->result == 0;
    };
    const auto lockOf = [&](GUIDialog* top) -> const PressLock& {
      return bubble ? ModeGameScreen.bubbleLock : top->pressLock;
    };
    const auto button = [&](GUIDialog* top) -> const GUIControl* {
      return bubble ? ModeGameScreen.dialogButton : CancelButton(*top);
    };
    GUIDialog* top = nullptr;
    if (!opened(top)) {
      Note(stop.name, "a press as it opens", false, "the way there did not open it");
      return;
    }
    const GUIControl* cancel = button(top);
    if (!cancel) {
      Note(stop.name, "a press as it opens", false, "no button to click");
      return;
    }
    if (lockOf(top).Passed()) {
      Note(stop.name, "a press as it opens", true, "n/a: the way there waits out the lock");
      return;
    }
    int text = ModeGameScreen.message.text;
    Point p = cancel->GetCenter();
    Batch({Move(p), Press(p), Release(p)});
    driver->Tick();
    const bool nowhere = untouched(top, text);
    Note(stop.name, "a press as it opens", nowhere, nowhere ? "it went nowhere" : "it acted");

    if (!opened(top) || lockOf(top).Passed()) return;
    Batch({AppDriver::SdlWindow(SDL_WINDOWEVENT_FOCUS_LOST)});
    const bool inactive = !d().app().active;
    driver->Tick(3);
    // On top now: the dialog, or the in-game menu that a level in play
    // opens as it pauses.
    GUIDialog* menu = d().TopDialog() != top ? d().TopDialog() : nullptr;
    if (!(cancel = menu ? CancelButton(*menu) : button(top))) return;
    text = ModeGameScreen.message.text;
    p = cancel->GetCenter();
    Batch({AppDriver::SdlWindow(SDL_WINDOWEVENT_FOCUS_GAINED), Move(p), Press(p), Release(p)});
    driver->Tick(2);
    const bool acted = menu ? !Shows(menu) || menu->result != 0 : !untouched(top, text);
    Note(stop.name, "the click that activates the window", acted || !inactive,
         !inactive ? "n/a: the window stays active on this screen"
         : acted   ? (menu ? "it acted on the menu the pause opened" : "it acted")
                   : "it went nowhere");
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
    for (int i = 0; i < 300 && !taken; ++i) {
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

  static inline const AppDriver* current_ = nullptr;  // for the checks that need no fixture
};

}  // namespace

TEST_P(InputRulesTable, EveryButtonAndBoxTakesADoubleClickAndAPressWhereItHappens) {
  for (const TourStop& stop : EveryStop()) {
    if (!SweptForButtons(stop) || !ReachAfresh(stop)) continue;
    const size_t count = Targets(d(), stop).size();
    for (size_t n = 0; n < count; ++n) DoubleClick(stop, n);
  }
  Print("input_rules_buttons");
}

TEST_P(InputRulesTable, AltEnterAndDialogsJustOpenedTakeTheirInputAsItCame) {
  for (const TourStop& stop : EveryStop()) {
    if (!tour->Reach(stop)) continue;
    AltEnter(stop);
    if (stop.kind != StopKind::Screen && SweptForButtons(stop)) PressAsItOpens(stop);
  }
  Print("input_rules_keys_and_dialogs");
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
}

TEST_P(InputRulesTable, TheWorldTakesEachPressWhereItHappens) {
  const std::vector<TourStop> stops = EveryStop();
  for (const TourStop& stop : stops) {
    const std::string& n = stop.name;
    const bool phase =
        n.size() > 6 && (n.compare(n.size() - 6, 6, "/start") == 0 || n.compare(n.size() - 5, 5, "/play") == 0);
    if (stop.screen != ModeGameInstance || stop.kind != StopKind::Screen || !phase || stop.level == 11) continue;
    PressPicksThePressedSite(stop);
  }
  DoubleClickOnARefusedSite(*StopNamed(stops, "level 1-1/play"));
  DoubleClickOnTheQueueToggle(*StopNamed(stops, "level 1-2/start"));
  DoubleClickOnTheInstantBonus(*StopNamed(stops, "level 1-10/play"));
  DoubleClickAcrossTwo(*StopNamed(stops, "level 1-11/play"));
  DoubleClickAcrossTwo(*StopNamed(stops, "level 2-11/play"));
  ClicksAsTheWinDialogOpens(*StopNamed(stops, "level 1-11/play"));
  ResumeByTheClickThatActivates(*StopNamed(stops, "level 1-10/play"));
  Print("input_rules_world");
}

INSTANTIATE_TEST_SUITE_P(Layouts, InputRulesTable, ::testing::Values(kShape16x9), ShapeName);
