#pragma once
// The first screen of every run. It shows the window on its first frame and
// has the App load the shared resources on its second, shows up to three
// full-screen pictures for 1200 ms each with fades between them, then
// preloads every sound and every texture named in "precache.txt", one entry
// at a time on a short-lived loader thread, while a spinner turns and the
// menu music starts; then it fades out to the main menu. Leaving it turns
// the texture group mode on.
//
// The hand-over with the loader thread: the main thread clears Done, sets
// Busy and starts the thread with its entry's name (a copy); the thread
// decodes into the sound engine's pending sample or the texture manager's
// preload slot and stores Done with release as its last act; the main thread
// polls Done with acquire once per frame, joins, and makes the device texture
// or the sound buffer. While Busy is set the main thread touches no texture,
// sample or file entry the thread may read.
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/platform/platform.h"
#include "gui/gui_mode.h"

struct Sprite;
struct Texture;

class ModeSplash : public GUIMode {
 public:
  static constexpr float kPictureMs = 1200.0f;
  static constexpr int kPictureSlots = 3;

  ModeSplash() = default;
  // Joins a loader thread that still runs.
  ~ModeSplash() override;

  void Update() override;
  void Draw() override;
  void OnFadeDone(FadeKind kind) override;
  // Does not run the base Enter: no Load, no fade-in.
  void Enter() override;
  // Waits for a loader thread still at work and finishes its entry before
  // the pictures and the list go; then the texture group mode begins.
  void Leave() override;

  // The list (every sound file, then the lines of "precache.txt"), and the
  // first entry; called once the last picture is on screen.
  void StartPrecache();

  // The body of the loader thread: one entry, decoded into its pending slot.
  static void PrecacheWorker(const std::string& name);
  // Tests only: runs at the start of every loader thread's work, on that
  // thread, so that a test can hold an entry in work.
  static void (*workerHook)(const std::string& name);

  // The hand-over flags (see the top of this file).
  static std::atomic<bool> PrecacheBusy;
  static std::atomic<bool> PrecacheDone;
  static std::atomic<bool> PrecacheIsOgg;

  Texture* pictures[kPictureSlots] = {};  // present pictures first, in the order 3, 2, 1
  int32_t pictureIndex = 0;               // slot on screen
  float pictureTime = 0;                  // ms the picture has been shown
  uint32_t firstFrameTime = 0;            // the App's lastTime on frame 1
  int32_t frameCount = 0;                 // Update calls since Enter
  float spinnerTime = 0;                  // ms since the precache started
  Sprite* spinnerSprite = nullptr;        // "arrow_circle"; null: no spinner
  bool precacheOn = false;                // set once per visit
  bool allLoaded = false;
  int32_t nextEntry = 0;   // in work, or next to start
  int32_t entryCount = 0;
  std::vector<std::string> PrecacheList;  // empty entries stay and are skipped
  int32_t threadsStarted = 0;             // loader threads made this visit

 private:
  void LoadPictures();
  // One step of the precache per frame: start, finish or wait.
  void StepPrecache();
  void StartEntry();
  // Joins the loader and makes what it decoded usable on the main thread.
  void FinishEntry();
  void DrawSpinner();

  JoinableThread loader;
  std::string entryName;  // the entry in work, owned here while the thread reads it
};
