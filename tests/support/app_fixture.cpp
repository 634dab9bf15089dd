#include "support/app_fixture.h"

#include "engine/platform/platform.h"

bool RecordingMode::Load() {
  Note("Load");
  if (!Mode::Load()) return false;
  return loadResult;
}

void RecordingMode::OnFadeDone(FadeKind kind) {
  Note("FadeDone" + std::to_string(kind));
  if (onFadeDone) onFadeDone(kind);
}

void RecordingMode::Enter() {
  Note("Enter");
  Mode::Enter();
  if (onEnter) onEnter();
}

bool RecordingMode::OnAppActivate(bool wasActive) {
  Note(std::string("Activate") + (wasActive ? "1" : "0"));
  return wantsActivateTick;
}

int RecordingMode::OnInput(int event, int param) {
  inputs.emplace_back(event, param);
  return 0;
}

void AppTest::SetUp() {
  now = 1000;
  SetTimeSource(&AppTest::Now);
  App::Create();
}

void AppTest::TearDown() {
  App::Destroy();
  SetTimeSource(nullptr);
}
