/*
 * Thin wrappers that let the menu screens reach the app, value table, sprite atlas, profile store
 * and font manager, working on when the optional ones are absent. Progress reads fall back to a
 * blank record, and saving is skipped when there is no profile. The score and crystal labels are
 * formatted here and written into whichever controls a list holds. LeaveFor records the target
 * before it starts the fade-out.
 */
#include "screens/screen_common.h"

#include "engine/app/app.h"
#include "engine/data/format.h"
#include "engine/data/player_profiles.h"
#include "engine/data/string_table.h"
#include "engine/render/font_manager.h"
#include "engine/render/sprite_atlas.h"
#include "engine/sound/sound_manager.h"
#include "gui/gui_control_list.h"
#include "gui/gui_text.h"
#include "gui/layout_section.h"
#include "screens/screen_state.h"

// Both checks must pass, so outside cheat mode a typed word has no effect.
bool CheatWordTyped(const char* word) {
  const App& app = TheApp();
  return app.cheatMode && app.IsTyped(word);
}

float ScreenValue(const char* key, float fallback) { return ReadLayoutValue(key, fallback); }

Sprite* FindScreenSprite(const std::string& name) {
  return SpriteAtlas::instance ? SpriteAtlas::instance->GetSprite(name) : nullptr;
}

const ProgressRecord& ProgressToRead() {
  // One default-constructed record kept for the whole run, so the returned reference stays valid
  // after the call.
  static const ProgressRecord blank{};
  const ProgressRecord* progress = PlayerProgress();
  return progress ? *progress : blank;
}

void SaveProgress() {
  if (ProgressRecord* progress = PlayerProgress()) progress->Save();
}

char16_t CrystalIcon() {
  const FontManager* fonts = FontManager::instance;
  return static_cast<char16_t>(fonts ? fonts->GetIconChar(u"%CRYSTAL%") : u' ');
}

WString ScoreLabel(int32_t score) {
  // The word before the number is looked up by the key "score"; a score of 250 gives that text,
  // then ": 250".
  return FormatW(u"%s: %d", GameText(u"score"), score);
}

// For example, 12 crystals gives "12 " followed by the icon character.
WString CrystalLabel(int32_t crystals) { return FormatW(u"%d %c", crystals, CrystalIcon()); }

void ShowProgressLabels(GUIControlList& list) {
  const ProgressRecord* progress = PlayerProgress();
  // Without a profile, both labels keep whatever text they already had.
  if (!progress) return;
  if (GUIText* score = list.FindControlAs<GUIText>(kScoreLabel)) score->SetText(ScoreLabel(progress->score));
  if (GUIText* crystals = list.FindControlAs<GUIText>(kCrystalLabel)) crystals->SetText(CrystalLabel(progress->crystals));
}

void LeaveFor(Mode* from, Mode* target) {
  from->next = target;
  // App::instance is used unchecked, so this needs an app to exist.
  App::instance->StartFade(FadeOut);
}
