#pragma once
// The base class of every screen. A screen is one static object for the whole
// run: it is loaded on its first Enter, entered and left through App::SetMode,
// and released once at shut-down.
#include "engine/platform/wstring.h"

enum FadeKind {
  FadeNone = 0,
  FadeIn = 1,   // from black: alpha 255 down to 0
  FadeOut = 2,  // to black: alpha 0 up to 255
};

class Mode {
 public:
  Mode() = default;
  virtual ~Mode() = default;
  Mode(const Mode&) = delete;
  Mode& operator=(const Mode&) = delete;

  // True and sets loaded the first time, false afterwards. A subclass calls it
  // first and builds its controls only when it returned true; its own false
  // means a file it needs is missing. Enter calls Load only while not loaded,
  // so the two meanings of false never meet.
  virtual bool Load();
  virtual void Update() {}
  virtual void Draw() {}
  virtual void Release() {}
  virtual void OnFadeDone(FadeKind) {}
  // Loads on first entry (a failed load ends the program), then fades in.
  virtual void Enter();
  virtual void Leave() {}
  virtual void OnCommand(int) {}
  // True asks for one extra App::Tick at once when the window's activation changes.
  virtual bool OnAppActivate(bool) { return false; }
  // The id of the control that acted, or 0.
  virtual int OnInput(int, int) { return 0; }
  // A one-line message on the screen (the cheat-mode texts); screens with
  // controls show it, the bare base ignores it.
  virtual void ShowInfo(const WString&) {}

  bool loaded = false;
  // Where a subclass goes when its fade-out ends (the main menu uses null for quit).
  Mode* next = nullptr;
};
