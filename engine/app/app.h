#pragma once
// The one application object: screen state, the frame timer, fades, the
// loading sign and drawn cursor, the statistics overlay, cheat mode and the
// typed-word buffer. It creates the engine services, runs one pass of the main
// loop per Tick and tears everything down in a fixed order.
#include <atomic>
#include <cstdint>
#include <vector>

#include "engine/app/mode.h"
#include "engine/platform/window_event.h"

struct Sprite;

class App {
 public:
  static App* instance;
  // Makes the App when there is none; Destroy deletes it and clears the pointer.
  static App* Create();
  static void Destroy();

  // Seeds the random generator, selects the character-type locale and creates
  // the services in their fixed order. Never fails.
  bool Init();
  // Once the window exists: the graphics device. False ends the program.
  bool InitGraphics();
  // The shared resources, on the splash screen's second frame: the cursor and
  // loading sprites, the game data, the string and value files, the window
  // title and the fonts, stopping at the first failed required load, and
  // (false too) between two files once an end of the program is asked for.
  bool LoadResources();
  // One pass of the main loop; false ends the loop.
  bool Tick();
  void ResetTimer();
  void UpdateTimer();
  void SetActive(bool active);
  // Deletes the services in their fixed order; the profile store goes last and
  // writes its files.
  void Shutdown();

  // A null mode does nothing. With a screen current the switch waits for the
  // start of the next tick; otherwise the mode is entered at once.
  void SetMode(Mode* mode, bool showLoadingSign = false);
  void StartFade(FadeKind kind);
  // Advances the running fade (frozen while a switch is pending) and draws it.
  void DrawFade();

  // Global keys and typed words, then the current screen (unless a fade runs
  // or a switch is pending).
  void OnInput(int event, int param);
  // A left press as it comes to be handed to the screen (handed) or dropped:
  // counted, and the event the screen gets, which for the second press of a
  // double click whose first began no pair is a first press.
  int NotePress(int event, bool handed);
  // One window message: input, activation, close.
  void OnWindowEvent(const WindowEvent& event);
  // The last typed characters spell word (its first 8 characters; "" is true).
  bool IsTyped(const char* word) const;

  // Frame rate and the renderer's counters along the top edge, in font 0.
  void DrawStats();
  // The game's own pointer, when the settings ask for it and its sprite exists.
  void DrawCursor();

  // The game's data tables live above the engine; the game installs their
  // loader here. Without one there is nothing to load.
  using GameDataLoader = bool (*)();
  GameDataLoader gameDataLoader = nullptr;

  // Read by the sound thread, hence atomic.
  std::atomic<bool> active{true};
  std::atomic<bool> quit{false};
  bool deactivating = false;  // only during SetActive(false); the game pauses on it
  // Left presses handed to the screens (the second press of a double click
  // is none of them); whether the last one began a pair that a double
  // click's second press ends (a press dropped, or eaten by a press lock,
  // begins none); the times what lies under the pointer changed everywhere
  // (a screen entered, a dialog or a bubble shown), and their count as the
  // pair began; and the times the window was activated again: what takes
  // presses tells by them whose a press is (gui/press_lock.h).
  uint32_t presses = 0;
  bool pairBegun = false;
  uint32_t sceneChanges = 0;
  uint32_t pairSceneChanges = 0;
  uint32_t activations = 0;
  Mode* current = nullptr;
  Mode* pending = nullptr;
  // Screen coordinates, refreshed once per tick and by each pointer message.
  float mouseX = 0, mouseY = 0;
  float timeScale = 1.0f;
  float frameMs = 0;  // within [1, 100] after the first UpdateTimer
  // Each tick gives the system this much time back; a test on a fake clock
  // that runs thousands of frames sets it to 0.
  uint32_t tickSleepMs = 1;
  uint32_t lastTime = 0;
  float framesPerSecond = 0;
  uint32_t countedFrames = 0;
  uint32_t countedMs = 0;
  bool showStats = false;
  float fadeAlpha = 0;  // 0..255
  FadeKind fadeKind = FadeNone;
  bool fadeDone = false;  // reported at the start of the next tick
  bool showLoadingSign = false;
  bool cheatMode = false;
  bool redrawDue = false;  // the inactive window was exposed and waits for its frame
  Sprite* cursorSprite = nullptr;   // "cursor", set by LoadResources
  Sprite* loadingSprite = nullptr;  // "loading_sign", set by LoadResources
  std::vector<Mode*> modes;  // every screen ever set, in order of first use; not owned
  char typed[8] = {};        // the last eight typed characters, newest first

 private:
  App() = default;
  void SwitchToPending();
  void ReportFadeDone();
  void DrawFrame();
  // While inactive, after the window lost its picture: the last frame again,
  // without updating anything.
  void RedrawLastFrame();
  void DrawLoadingSign();
  void AddTyped(int character);
  // The string-table text of "plovik_on" or "plovik_off" on the current screen.
  void ShowCheatModeText();
  void ToggleFullScreen();
  // The pointer position of a pointer message, before the screen hears it.
  void FollowPointer(const WindowEvent& event);
  bool IsSplashScreen(const Mode* mode) const;
};
