/*
 * Each RecordingMode call is noted in the test's shared log as "name.Call" before any hook the
 * test set runs. AppTest installs the fake clock and the recording-device factory before
 * App::Create, and removes them after App::Destroy.
 */
#include "support/app_fixture.h"

#include "engine/data/player_profiles.h"

#include "engine/platform/null/recording_device.h"
#include "engine/platform/platform.h"

bool RecordingMode::Load() {
  Note("Load");
  // The base Load runs first, so loadResult can only turn a successful load into a failure.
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

namespace {
GraphicsDevice* MakeRecordingDevice() { return new RecordingDevice(1920, 1080); }
}  // namespace

void AppTest::SetUp() {
  now = 1000;
  SetTimeSource(&AppTest::Now);
  SetGraphicsDeviceFactory(&MakeRecordingDevice);
  App::Create();
}

void AppTest::TearDown() {
  // The screens of a test are gone by now; only the services remain to go.
  App::instance->current = App::instance->pending = nullptr;
  App::instance->modes.clear();
  if (PlayerProfiles::instance) App::instance->Shutdown();
  App::Destroy();
  SetGraphicsDeviceFactory(nullptr);
  SetTimeSource(nullptr);
}
