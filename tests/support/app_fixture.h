#pragma once
// An App with a fake millisecond clock, and a screen that records what the App
// asks of it, for tests of the main loop, screens and input.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/app/app.h"
#include "support/save_folder.h"

using Log = std::vector<std::string>;

class RecordingMode : public Mode {
 public:
  RecordingMode(std::string name, std::vector<std::string>& log) : name_(std::move(name)), log_(log) {}

  bool Load() override;
  void Update() override {
    Note("Update");
    if (onUpdate) onUpdate();
  }
  void Draw() override { Note("Draw"); }
  void Release() override { Note("Release"); }
  void OnFadeDone(FadeKind kind) override;
  void Enter() override;
  void Leave() override { Note("Leave"); }
  bool OnAppActivate(bool wasActive) override;
  int OnInput(int event, int param) override;

  bool loadResult = true;
  bool wantsActivateTick = false;
  std::function<void()> onEnter;
  std::function<void()> onUpdate;
  std::function<void(FadeKind)> onFadeDone;
  std::vector<std::pair<int, int>> inputs;

 private:
  void Note(const std::string& what) { log_.push_back(name_ + "." + what); }
  std::string name_;
  std::vector<std::string>& log_;
};

// Every test gets its own save folder, so that App::Init never touches the
// user's saves, and a recording graphics device. Services made by Init are
// shut down when the test ends.
class AppTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Moves the fake clock on.
  static void Advance(uint32_t ms) { now += ms; }
  static uint32_t Now() { return now; }

  App& app() { return *App::instance; }
  static inline uint32_t now = 0;
  TempSaveFolder saves;
  std::vector<std::string> log;
};
