#include "engine/platform/program.h"

#include <cstdint>
#include <vector>

#include "engine/app/app.h"
#include "engine/data/player_profiles.h"
#include "engine/platform/command_line.h"
#include "engine/platform/platform.h"
#include "engine/platform/save_files.h"
#include "engine/platform/sdl/sdl_window.h"
#include "engine/render/renderer.h"

namespace {

// The aspect from the desktop, then the switches, which also change the
// full-screen flag kept in the settings.
bool ChooseDisplay(int argc, char** argv) {
  Renderer* renderer = Renderer::instance;
  int aspect = renderer->DetectAspectMode();
  uint32_t& flags = PlayerProfiles::instance->settings.flags;
  ApplyCommandLine(argc - 1, argv + 1, SettingFullScreen, flags, aspect);
  renderer->SetAspectMode(aspect);
  return (flags & SettingFullScreen) != 0;
}

// Window messages, never waiting for one, then one tick; until Tick says stop.
void RunLoop(App* app) {
  std::vector<WindowEvent> events;
  do {
    events.clear();
    PumpWindowEvents(events);
    for (const WindowEvent& event : events) app->OnWindowEvent(event);
  } while (app->Tick());
}

// Whatever the start-up made, in the reverse order of its making, then the
// exit status. The window (and with it the OpenGL context) goes after the
// App: the shut-down still releases textures through it.
int EndProgram(int status) {
  if (App::instance) {
    App::instance->Shutdown();
    App::Destroy();
  }
  DestroyMainWindow();
  QuitVideo();
  ReleaseInstanceLock();
  return status;
}

}  // namespace

int RunProgram(int argc, char** argv, Mode* firstScreen, App::GameDataLoader gameDataLoader) {
  EnterGameFolder();
  InitSaveFolder("Kestrune\\Olvani");
  if (!AcquireInstanceLock()) return 0;  // another instance runs on these saves
  if (!InitVideo()) return EndProgram(0);  // no graphics system at all: nothing to tell the player with
  InstallSystemMessageBoxes();

  App* app = App::Create();
  app->gameDataLoader = gameDataLoader;
  app->Init();
  const bool fullScreen = ChooseDisplay(argc, argv);
  Renderer* renderer = Renderer::instance;
  if (!CreateMainWindow(static_cast<int>(renderer->GetWidth()), static_cast<int>(renderer->GetHeight()),
                        fullScreen, false)) {
    return EndProgram(0);
  }
  if (!fullScreen) RaiseMainWindow();
  // On failure the device has shown its message; the program just ends.
  if (!app->InitGraphics()) return EndProgram(0);
  if (fullScreen) RaiseMainWindow();

  // Entered at once; a screen that cannot start ends the program. The
  // services still go in order, so the sound thread is joined and the
  // saves are written.
  app->SetMode(firstScreen);
  if (app->quit || !app->current) return EndProgram(-1);
  app->ResetTimer();
  RunLoop(app);
  return EndProgram(0);
}
