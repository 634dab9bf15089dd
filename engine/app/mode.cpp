#include "engine/app/mode.h"

#include "engine/app/app.h"

bool Mode::Load() {
  if (loaded) return false;
  loaded = true;
  return true;
}

void Mode::Enter() {
  if (!loaded && !Load()) {
    App::instance->quit = true;  // the next tick ends the program
    return;
  }
  App::instance->StartFade(FadeIn);
}
