#include "screens/mode_menu.h"

#include <algorithm>

#include "engine/app/app.h"
#include "engine/app/input.h"
#include "engine/data/player_profiles.h"
#include "engine/render/texture_manager.h"
#include "engine/sound/sound_manager.h"
#include "game/world/level.h"
#include "screens/screen_state.h"

void ModeMenu::Enter() {
  GUIMode::Enter();
  if (SoundManager::instance) SoundManager::instance->PlayMusic("main_menu");
  RefreshPlayer();
}

void ModeMenu::RefreshPlayer() {
  const PlayerProfiles* profiles = PlayerProfiles::instance;
  const int32_t last = profiles ? profiles->progress.lastStage : 0;
  // A stage from the file outside 1..4 would index past the level records.
  StageNum = last >= 2 ? std::min(last, 4) : 1;
}

void ModeMenu::SwitchTo(Mode* target) {
  next = target;
  App::instance->StartFade(FadeOut);
}

void ModeMenu::OnFadeDone(FadeKind kind) {
  if (kind != FadeOut) return;
  App* app = App::instance;
  if (next == nullptr) {
    app->quit = true;
    return;
  }
  if (TextureManager::instance) TextureManager::instance->UnloadGroup();
  app->SetMode(next, next == ModeStageInstance || next == ModeGameInstance);
}

int ModeMenu::OnInput(int event, int param) {
  const int id = GUIMode::OnInput(event, param);
  if (event == InputKeyDown && (param == KeyEscape || param == KeyBack)) SwitchTo(nullptr);
  return id;
}
