#include "screens/mode_menu.h"

#include <algorithm>

#include "engine/app/app.h"
#include "engine/app/input.h"
#include "engine/data/player_profiles.h"
#include "engine/render/texture_manager.h"
#include "engine/sound/sound_manager.h"
#include "game/world/level.h"
#include "gui/gui_text.h"
#include "screens/screen_state.h"

bool ModeMenu::Load() {
  if (!GUIMode::Load()) return true;
  controls.LoadLayout("menu.ini", false);
  RefreshPlayer();
  return true;
}

void ModeMenu::Enter() {
  GUIMode::Enter();
  if (App::instance->quit) return;
  if (SoundManager::instance) SoundManager::instance->PlayMusic("main_menu");
  RefreshPlayer();
}

void ModeMenu::RefreshPlayer() {
  const PlayerProfiles* profiles = PlayerProfiles::instance;
  if (!profiles) return;
  if (GUIText* label = controls.FindControlAs<GUIText>(kPlayerName)) label->SetText(profiles->CurrentName());
  // A stage from the file outside 1..4 would index past the level records.
  const int32_t last = profiles->progress.lastStage;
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
