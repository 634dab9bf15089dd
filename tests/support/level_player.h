#pragma once
// The test player: plays a level as a player would, by one rule per mode and
// with no cheat. It reads the world and the controller to decide, and acts
// only through clicks on the screen, one per decision:
//   - objectives and quest levels: take a collectible that shows; pay an
//     upgrade when it is affordable (one that is an objective or brings
//     workers at once, any other only while no objective waits for
//     resources); send a free worker to the cheapest open site that serves an
//     objective, then to one that opens the way or hires a worker, then to
//     the best site for the resources that the level's quest or the next
//     thing wanted still lack;
//   - the pop-up game: click a target while it shows;
//   - the walkers' game: click the walker nearest to the houses.
// Camera and logical screen coincide in play, so world points are screen
// points. As a player would, it leaves alone what it cannot reach (off the
// screen, or under a control of the HUD), and a click that was refused is
// not tried again until the stock, the free workers or the work done change.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/render/geometry.h"

class AppDriver;
class FakeHud;
class GameHud;
class LevelObject;

// Where a player clicks an object: its centre; a building lower, where its
// hit ellipse lies.
Point ClickPoint(const LevelObject& object);

// The roads of the open sites of a worker level, in the level's order; ready
// ones only: a worker of the needed type is free and the stock covers the
// target, so that a click sends the worker.
std::vector<LevelObject*> OpenSiteRoads(bool readyOnly);

class LevelPlayer {
 public:
  // Clicks the screen point: the pointer goes there, rests a frame for the
  // hover, then presses and releases.
  using Click = std::function<void(Point)>;
  // Whether a player can click the point; everywhere when not given.
  using Reachable = std::function<bool(Point)>;
  LevelPlayer(const GameHud& hud, Click click, Reachable reachable = nullptr)
      : hud_(hud), click_(std::move(click)), reachable_(std::move(reachable)) {}

  // One decision: at most one click. Returns what was clicked and why, for
  // the log, or "" when there was nothing to do.
  std::string Step();

  // Clicks that did not take, and what they were on ("site 27"), each once.
  int refusedClicks = 0;
  std::vector<std::string> refusedOn;
  // Objects that stayed out of reach when the player wanted them, each once.
  std::vector<std::string> outOfReach;

 private:
  std::string StepWorkerLevel();
  std::string StepPopUp();
  std::string StepWalkers();
  // Whether the player may click the object now: within reach, and not
  // refused since the world last changed.
  bool MayClick(const LevelObject& object);
  // Clicks the object; taken tells afterwards whether the click was taken.
  std::string Clicked(const LevelObject& object, const std::string& why, const std::function<bool()>& taken);

  const GameHud& hud_;
  Click click_;
  Reachable reachable_;
  // A refused object is left alone until the world changes, or for this many
  // decisions (a few seconds of play).
  static constexpr int kRetrySteps = 30;
  std::map<int32_t, int> refused_;  // object ID -> the decision it was refused at
  int steps_ = 0;
  std::string worldState_;
};

// Every shipped level: stage x 100 + level.
inline constexpr int kShippedLevels[] = {101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111,  //
                                         201, 202, 203, 204, 205, 206, 207, 208, 209, 210, 211,  //
                                         301, 302, 303, 304, 305, 306, 307, 308, 309, 310, 311,  //
                                         401, 402, 403, 404, 405, 406, 407, 408, 409, 410, 411};
// The name of a test of one level (stage x 100 + level): "Level1_2".
std::string ShippedLevelName(int level);

// How a played level went.
struct LevelRun {
  bool finished = false;  // the result dialogs opened
  bool lost = false;      // the controller counted the level as lost
  int32_t secondsUsed = 0;
  int clicks = 0;
  int refused = 0;  // clicks that did not take
  // What the player could not work: "refused site 27; out of reach site 30".
  std::string trouble;
  // The bonuses bought by their buttons, in order, and the crystals they took.
  std::vector<int> bonusesBought;
  int32_t bonusCrystals = 0;
  // "level 2-4 mode 0: won in 91 s, grade 2 (130 / 180 / 260 s), 17 clicks";
  // a click game says how many it caught.
  std::string Summary() const;
};

// Plays the level that the controller has entered on the fake HUD by the
// rule, in frames of 100 ms: closes the briefing, dismisses the start
// overlay, and decides once a frame until the result dialogs open, or the
// level timer runs out with the level still going, or two minutes after it.
// afterFrame, when given, runs after every frame (to draw it, to stop early:
// it returns false to stop). A log line per decision goes to stdout when
// OLVANI_PLAYER_LOG is set.
LevelRun PlayLevel(FakeHud& hud, const std::function<bool()>& afterFrame = nullptr);

// The same on the in-game screen of the program that the driver runs, from
// the screen's entry (StageNum and LevelNum set): the briefing is closed by
// its button, the start overlay dismissed by the first click on the world
// (on a free spot when the player has nothing to click yet), a character
// dialog closed by its continue button; each frame is one tick of the driver
// (its tickMs should be 100). The player clicks only what shows on the
// screen outside the HUD's controls. A frame limit above 0 stops the play
// after that many frames, whatever the level's state; until, when given,
// stops it as soon as it holds (checked before each decision). Of bonuses,
// the player buys each once by its button, as soon as play has begun and
// the button takes the click (as a player tries a bonus the level offers).
LevelRun PlayOnScreen(AppDriver& driver, int frameLimit = 0, const std::function<bool()>& until = nullptr,
                      const std::vector<int>& bonuses = {});

// What the player needs of whatever runs the in-game screen: a frame, a
// pointer move, a click at a point and a click on a control by its id
// (false when there is none). The App driver is one such host; a test of
// the screen over the harness is another.
struct ScreenHost {
  std::function<void()> tick;
  std::function<void(Point)> moveTo;
  std::function<void(Point)> clickAt;
  std::function<bool(int)> click;
};
LevelRun PlayOnScreen(const ScreenHost& host, int frameLimit = 0, const std::function<bool()>& until = nullptr,
                      const std::vector<int>& bonuses = {});
