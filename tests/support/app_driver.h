#pragma once
// The App driver of the one headless harness: the program's own App with all
// its services, started as the entry point starts it and ticked one frame at
// a time, for scenarios that run the screens end to end. A driver gives, for
// its own lifetime:
//   - the working folder: a folder holding "content/" (the built content
//     tree, OLVANI_RUN_DIR, or a fixture of the test's making);
//   - a save folder of its own (support/save_folder.h) and the login name
//     "tester";
//   - the recording graphics device (or, for window tests, the real one in
//     the main window OpenWindow made);
//     its log holds the last frame only, and FrameQuads() decodes it
//     (support/quad_decoder.h);
//   - a fake millisecond clock that each tick moves on by tickMs;
//   - a scripted pointer, keys and typed characters, delivered through
//     App::OnInput as the window would deliver them; or SDL events in
//     batches, through the window's own translation and App::OnWindowEvent
//     as the program's loop takes them (OpenEventWindow, SendBatch);
//   - `names`: every sound, music and effect name asked for, in order, as
//     "sound button_click", "music main_menu", "effect fire";
//   - `messageBoxes`: every system message box, as "error: text" or
//     "question: text" (questions are answered no);
//   - a text dump of the control lists (DumpControls): a line per control,
//     with texts, captions and dialog results, a dialog's own controls
//     indented under it.
// Screens are process-wide objects: each scenario runs in its own process
// (ctest runs every test on its own), and Shutdown releases every screen
// used, so a later driver in the same process starts them afresh.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/app/app.h"
#include "engine/platform/null/recording_device.h"
#include "engine/platform/wstring.h"
#include "engine/render/renderer.h"
#include "support/quad_decoder.h"
#include "support/save_folder.h"

class GUIControl;
class GUIControlList;
class GUIDialog;
union SDL_Event;

class AppDriver {
 public:
  // contentRoot is the folder that holds "content/", ending in "/".
  explicit AppDriver(std::string contentRoot);
  ~AppDriver();
  AppDriver(const AppDriver&) = delete;
  AppDriver& operator=(const AppDriver&) = delete;

  // App::Create, Init and InitGraphics in the given aspect mode, windowed
  // (as "/wn" starts it), then the first screen is set and the timer reset,
  // as the entry point does. False when a step fails or the screen ends the
  // program.
  bool Boot(Mode* first, AspectMode aspect = 0);
  // Set before Boot: false draws through the default device of the main
  // window (window tests make the window first).
  bool recordingDevice = true;
  // Window tests, before Boot: starts SDL's video and makes the main window
  // of width x height, and draws through its device. Shutdown closes what
  // this opened and nothing else, so a test that skips before it leaves a
  // window another test holds alone. False when either step fails.
  bool OpenWindow(int width, int height);
  // Before Boot, for sweeps of the real input path: the main window on
  // SDL's offscreen video, which shows nothing (the App still draws on the
  // recording device), at the logical size of the aspect mode, so that the
  // points of SDL events are its pixels. It stays until the driver goes, for
  // an App booted again on it. False when it cannot be made.
  bool OpenEventWindow(AspectMode aspect);
  // Set before Boot, for scenarios that start on a later screen: the shared
  // resources (App::LoadResources, with this game-data loader) load before
  // the first screen, as the splash screen would have loaded them.
  bool loadResources = false;
  App::GameDataLoader gameDataLoader = nullptr;
  // Set before Boot: the recording device keeps each texture's alpha, for
  // tests that measure what the drawn pictures cover (support/drawn_pieces.h).
  bool keepTextureAlpha = false;
  // Boot on the main menu with what the splash screen leaves: the window
  // shown (when OpenWindow made one), the shared resources loaded (with the
  // game data, through gameDataLoader) and textures loaded in groups; for
  // tests that do not look at the splash screen, which spares its pictures
  // and its precache.
  bool BootOnMenu(AspectMode aspect = 0);
  // App::Shutdown (the current screen's Leave, every used screen's Release,
  // the services) and App::Destroy; the destructor does it when still due.
  void Shutdown();
  App& app() const { return *App::instance; }

  // ---- Time ----
  // The clock is fake, so the App does not sleep after a driver's tick.
  uint32_t tickMs = 16;
  // Each tick first waits for the splash screen's loader thread to finish
  // the entry in work, so that a precache takes the same ticks on any
  // machine; a test that holds an entry in work on purpose turns it off.
  bool waitForLoader = true;
  static uint32_t Now() { return now; }
  // Moves the clock on without a tick (a long load, a stall).
  static void Advance(uint32_t ms) { now += ms; }
  // Moves the clock on by tickMs and runs App::Tick, count times; stops
  // early when the App ends. False when it has ended.
  bool Tick(int count = 1);
  // The main thread's CPU time of the last tick's frame, in ms: the tick and
  // the input sent since the tick before, as the window's loop would run
  // them; and the most that any frame took since the figure was set to 0.
  double lastFrameCpuMs = 0;
  double worstFrameCpuMs = 0;
  // Run after each tick, when set: a test's watch over the frames of a way
  // it does not drive itself, which may send input there, as a player does
  // between two frames (and tick, which runs no watch meanwhile).
  std::function<void()> afterTick;
  // Ticks until done() holds (checked before each tick); false when it
  // still does not after maxTicks or the App ended.
  bool TickUntil(const std::function<bool()>& done, int maxTicks = 5000);
  // Ticks until no fade runs and no switch is pending.
  bool RunUntilIdle(int maxTicks = 5000);
  Mode* Current() const { return App::instance ? App::instance->current : nullptr; }
  // The switch from the current screen to screen as the screens make it
  // (next, a fade-out, the screen's own OnFadeDone), run until idle; true
  // when screen is then current. A screen whose OnFadeDone chooses its own
  // follower (the in-game screen, the main menu) goes there instead.
  bool SwitchTo(Mode* screen);

  // ---- Input ----
  // Any event and parameter, at once (KeyBack, the parallax event 12).
  void Send(int event, int param = 0);
  // Moves the pointer (screen coordinates) and sends a move.
  void MoveTo(float x, float y);
  // Waits for input to reach the screen and for the topmost dialog to take
  // presses (as a player reads a dialog before clicking it), then moves,
  // presses, ticks, releases and ticks.
  void ClickAt(float x, float y);
  // Clicks the centre of the control Find gives; false when there is none.
  bool Click(int id);
  // Waits for input to reach the screen, then a key down and up and a tick.
  void Key(int keyCode);
  // Every code unit as a character event, then a tick; "\r" and "\b" are the
  // Return and Backspace characters.
  void Type(const std::u16string& text);
  void Wheel(int delta);
  // Waits for presses, then presses at from, moves in steps to to (a tick
  // each) and releases.
  void Drag(float fromX, float fromY, float toX, float toY, int steps);
  // SDL events as one pump of the window takes them (OpenEventWindow first):
  // translated in order with the main window's input state, then each
  // message handed to the App, as the program's loop does; no tick.
  void SendBatch(const std::vector<SDL_Event>& batch);
  // SDL events of the event window; points in screen coordinates. clicks
  // counts the presses in a row, as SDL does: 2 is a double click's second.
  SDL_Event SdlMotion(float x, float y) const;
  SDL_Event SdlButton(bool down, float x, float y, int clicks = 1) const;
  static SDL_Event SdlKey(bool down, int scancode);
  static SDL_Event SdlWindow(int windowEvent);
  // Ticks while a fade runs or a switch is pending, when input is dropped.
  void WaitForInput();
  // WaitForInput, then ticks until the topmost shown dialog, or a level's
  // character dialog, takes presses (a dialog takes none in its first half
  // second, a result dialog none before its score has counted up).
  void WaitForPresses();

  // ---- What the screen holds ----
  // The screen's own control list, or null when the screen has none.
  GUIControlList* ScreenControls() const;
  // The visible dialog nearest the top of the screen's list, or null.
  GUIDialog* TopDialog() const;
  // The control with this id: in the topmost visible dialog's list first,
  // then in the screen's own list. Null when neither has it.
  GUIControl* Find(int id) const;
  // One line per control, bottom first, indented by dialog:
  // "button 1 visible enabled rect (-100,20)-(100,60) alpha 255 sprite btn_play caption \"Play\"".
  std::string DumpControls() const;
  // The quads of the last frame.
  std::vector<DrawnQuad> FrameQuads() const;
  // The quads that draw() alone draws (a control's Draw, a marker), on the
  // recording device; none on a real one.
  std::vector<DrawnQuad> QuadsOf(const std::function<void()>& draw);
  // Draws the current screen and the cursor once more, as a tick draws them
  // (without a fade), and leaves the frame in the back buffer unpresented
  // for window tests to read.
  void DrawFrameInPlace();
  // Window tests: draws the frame in place, reads back its width x height
  // pixels (top row first, R, G, B, A) and leaves them as <name>.png in the
  // test artefacts. A device that cannot read pixels fails the test and
  // gives a black frame.
  std::vector<uint8_t> SaveFrame(const std::string& name, int width, int height);
  // The same pixels without the PNG, for checks over many frames of which
  // one is left to look at.
  std::vector<uint8_t> ReadFrame(int width, int height);

  std::vector<std::string> names;
  std::vector<std::string> messageBoxes;
  TempSaveFolder saves;
  RecordingDevice* device = nullptr;

 private:
  void CloseWindow();
  void WaitForLoader() const;
  static void NoteName(const char* kind, const char* name);
  static void NoteSound(const char* name, bool music);
  static void NoteEffect(const std::string& name);
  static bool LogMessageBox(const WString& text, bool question);

  double inputCpuMs_ = 0;  // spent on input since the last tick
  static inline uint32_t now = 0;
  static inline AppDriver* current = nullptr;
  std::string contentRoot_;
  std::string savedWorkingFolder_;
  bool booted_ = false;
  bool videoStarted_ = false;
  bool windowMade_ = false;
  bool textureGroups_ = false;
  bool offscreenVideo_ = false;  // SDL_VIDEODRIVER set by OpenEventWindow
  bool eventWindow_ = false;
};
