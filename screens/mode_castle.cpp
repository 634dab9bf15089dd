#include "screens/mode_castle.h"

#include "engine/app/app.h"
#include "engine/app/input.h"
#include "engine/data/ini_file.h"
#include "engine/data/player_profiles.h"
#include "engine/render/sprite_atlas.h"
#include "engine/render/texture_manager.h"
#include "engine/sound/sound_manager.h"
#include "gui/gui_particles.h"
#include "gui/gui_pic.h"
#include "screens/castle_layout.h"
#include "screens/screen_common.h"
#include "screens/screen_state.h"

namespace {

constexpr int kMarket = 5;

}  // namespace

// NewItemIndex starts at -1 with the program rather than at the first load,
// so that an item bought before the castle was ever entered still gets its
// firework on that first visit.
void ModeCastle::Enter() {
  GUIMode::Enter();
  if (TheApp().quit) return;
  ClearControls();
  ReturnMode = next;
  controls.LoadLayout("castle.ini", true);
  AddPieces();
  NewItemIndex = -1;
  ShowProgressLabels(controls);
}

void ModeCastle::AddPieces() {
  const ProgressRecord* progress = PlayerProgress();
  if (!progress) return;
  IniFile ini("castle_items.ini");
  for (const CastlePiece& piece : BuildCastlePieces(ini, *progress)) {
    Sprite* sprite = FindScreenSprite(piece.sprite);
    // A missing picture has no size: it stands as a point, where a firework
    // for it still starts.
    auto* picture = new GUIPic(0, piece.picture.x, piece.picture.y, 0, 0, sprite);
    controls.Add(picture);
    if (piece.hasEffect) controls.Add(new GUIParticles(0, piece.effectPoint.x, piece.effectPoint.y, piece.effect.c_str()));
    if (piece.index == NewItemIndex) {
      PlaySoundIfAny("firework");
      const Point centre = picture->GetCenter();
      controls.Add(new GUIParticles(0, centre.x, centre.y, "castle_new_item"));
    }
  }
}

void ModeCastle::Leave() {
  if (TextureManager::instance) TextureManager::instance->UnloadGroup();
}

void ModeCastle::OnFadeDone(FadeKind kind) {
  if (kind != FadeOut) return;
  TheApp().SetMode(next ? next : ModeMenuInstance, true);
  TheApp().StartFade(FadeIn);
  next = ReturnMode;
}

void ModeCastle::OnCommand(int id) {
  if (id == kBack) {
    PlayClick();
    TheApp().StartFade(FadeOut);
    next = ReturnMode;
  } else if (id == kMarket) {
    PlayClick();
    TheApp().StartFade(FadeOut);
    ModeMarketInstance->next = this;
    next = ModeMarketInstance;
  }
}

int ModeCastle::OnInput(int event, int param) {
  const int id = controls.HandleInput(event, param);
  if (id != 0) {
    OnCommand(id);
    return id;
  }
  if (event == InputKeyDown && (param == KeyEscape || param == KeyBack)) OnCommand(kBack);
  return 0;
}
