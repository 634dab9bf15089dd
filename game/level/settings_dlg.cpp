#include "game/level/settings_dlg.h"

#include "engine/data/player_profiles.h"
#include "engine/platform/sdl/sdl_window.h"
#include "engine/render/renderer.h"
#include "engine/sound/sound_manager.h"
#include "gui/gui_check_box.h"
#include "gui/gui_mode.h"
#include "gui/gui_slider.h"

namespace {

float SliderVolume(const GUISlider* slider) { return slider ? slider->value / 100.0f : 0.0f; }

}  // namespace

SettingsDlg::SettingsDlg() : GUIDialog(0, 0, 0, 0, 0, "settings_dlg.ini") {
  escapeResult = kClose;  // Escape and the close button store the settings too
  soundSlider = controls.FindControlAs<GUISlider>(kSoundSlider);
  musicSlider = controls.FindControlAs<GUISlider>(kMusicSlider);
  cursorCheck = controls.FindControlAs<GUICheckBox>(kCursorCheck);
  fullScreenCheck = controls.FindControlAs<GUICheckBox>(kFullScreenCheck);
  // The code fixes the volume range, whatever the layout says.
  for (GUISlider* slider : {soundSlider, musicSlider}) {
    if (!slider) continue;
    slider->min = 0;
    slider->max = 100;
  }
}

float SettingsDlg::GetSoundVolume() const { return SliderVolume(soundSlider); }

float SettingsDlg::GetMusicVolume() const { return SliderVolume(musicSlider); }

void SettingsDlg::Sync() {
  const SoundManager* sound = SoundManager::instance;
  if (soundSlider && sound) soundSlider->SetValue(static_cast<float>(GainToPercent(sound->GetSoundVolume())));
  if (musicSlider && sound) musicSlider->SetValue(static_cast<float>(GainToPercent(sound->GetMusicVolume())));
  const PlayerProfiles* profiles = PlayerProfiles::instance;
  const uint32_t flags = profiles ? profiles->settings.flags : 0;
  if (cursorCheck) cursorCheck->checked = (flags & SettingCustomCursor) != 0;
  if (fullScreenCheck) fullScreenCheck->checked = (flags & SettingFullScreen) != 0;
  fullScreenShown = (flags & SettingFullScreen) != 0;
}

void SettingsDlg::Update(float dtMs) {
  GUIDialog::Update(dtMs);
  FollowFullScreenMode();
}

// Only a change of the mode moves the box: a click on the box earlier in
// this frame is acted on after this update, and must still be there.
void SettingsDlg::FollowFullScreenMode() {
  const PlayerProfiles* profiles = PlayerProfiles::instance;
  if (!profiles) return;
  const bool fullScreen = (profiles->settings.flags & SettingFullScreen) != 0;
  if (fullScreen == fullScreenShown) return;
  fullScreenShown = fullScreen;
  if (fullScreenCheck) fullScreenCheck->checked = fullScreen;
}

// Each flag from its box: two clicks on one box in a frame toggle the box
// twice and report once, and a click on the second box in the same frame
// reports nothing, so a blind toggle per report would leave box and flag apart.
void SettingsDlg::ApplyCheckBoxes() {
  PlayerProfiles* profiles = PlayerProfiles::instance;
  if (!profiles) return;
  uint32_t& flags = profiles->settings.flags;
  if (cursorCheck && cursorCheck->checked != ((flags & SettingCustomCursor) != 0)) {
    flags ^= SettingCustomCursor;
    UseSystemCursor(!cursorCheck->checked);
  }
  if (fullScreenCheck && fullScreenCheck->checked != ((flags & SettingFullScreen) != 0)) {
    flags ^= SettingFullScreen;
    if (Renderer::instance) Renderer::instance->SetFullscreen(fullScreenCheck->checked);
  }
  fullScreenShown = (flags & SettingFullScreen) != 0;
}

bool SettingsDlg::Act(int id) {
  SoundManager* sound = SoundManager::instance;
  PlayerProfiles* profiles = PlayerProfiles::instance;
  // Whatever was reported, the boxes may have changed in the same frame.
  ApplyCheckBoxes();
  switch (id) {
    case kSoundSlider:
      if (sound) sound->SetSoundVolume(GetSoundVolume());
      break;
    case kMusicSlider:
      if (sound) sound->SetMusicVolume(GetMusicVolume());
      break;
    case kCursorCheck:
    case kFullScreenCheck:
      break;  // applied above
    case kClose:
      PlayClick();
      Show(false);
      if (profiles && sound) {
        profiles->settings.soundVolume = GainToPercent(sound->GetSoundVolume());
        profiles->settings.musicVolume = GainToPercent(sound->GetMusicVolume());
        profiles->settings.Save();
      }
      return true;
    default:
      return false;
  }
  result = 0;
  return true;
}
