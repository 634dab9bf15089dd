/*
 * Rebuilds the level map of one stage on every Enter. The stage number is clamped, the stage
 * layout is loaded, and the button positions are read, falling back to "map_buttons.ini". The
 * level buttons, story icons and crowns are built from the "btn_map" sprite, and each is recorded
 * in levelControls. A press outside any control starts tracking; held long enough or moved far
 * enough, it becomes a drag that shifts every level control from its original rect by a
 * rubber-band offset. The release springs them back and restores the next-level pulse. The
 * market-locked box is polled in Update.
 */
#include "screens/mode_map.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/app/app.h"
#include "engine/app/input.h"
#include "engine/data/format.h"
#include "engine/data/ini_file.h"
#include "engine/data/player_profiles.h"
#include "engine/data/string_table.h"
#include "engine/data/text_utils.h"
#include "engine/data/vfs.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite_atlas.h"
#include "engine/render/texture_manager.h"
#include "engine/sound/sound_manager.h"
#include "game/world/level.h"
#include "gui/changers.h"
#include "gui/gui_button.h"
#include "gui/gui_pic.h"
#include "gui/gui_text.h"
#include "gui/message_box.h"
#include "gui/overlay_alpha_inf_changer.h"
#include "screens/required_sprite.h"
#include "screens/screen_common.h"
#include "screens/screen_state.h"
#include "screens/unlock_rules.h"

namespace {

constexpr int kTitleText = 4;
constexpr int kPlayCommand = 1;
constexpr int kLabelFont = 2;
constexpr AspectMode kWideMode = 3;  // 1280 x 720: the map stands 8 units higher
constexpr float kWideLift = 8.0f;

// The overlay's alpha moves endlessly between half and full. A button that
// pulses already keeps its pulse (a closed message box stopped nothing), so
// that it never runs two at once or jumps.
void AddPulse(GUIControl* button) {
  // A pulse is recognised by its changer type, found with dynamic_cast.
  const auto pulsing = [](const GUIChanger* c) { return dynamic_cast<const OverlayAlphaInfChanger*>(c) != nullptr; };
  if (std::any_of(button->changers.begin(), button->changers.end(), pulsing)) return;
  auto* pulse = new OverlayAlphaInfChanger(ChangerTiming::BySpeed, 2.0f);
  pulse->amplitude = 0.5f;
  pulse->base = 0.5f;
  pulse->easing = EaseLinear;
  button->AddChanger(pulse);
}

// Level buttons and story icons share this setup.
GUIButton* MakeMapButton(int id, float x, float y, float w, float h, Sprite* sprite) {
  auto* button = new GUIButton(id, x, y, w, h, sprite);
  button->verticalStrip = false;  // frames in a 2 x 2 grid
  button->passive = true;         // a press on it also starts the drag tracking
  return button;
}

}  // namespace

bool ModeMap::Load() {
  if (!Mode::Load()) return true;
  Vfs* vfs = Vfs::instance;
  // Load succeeds only when the shared position file exists, because ReadPositions falls back to
  // it.
  if (vfs && vfs->FindEntry("map_buttons.ini")) return true;
  std::fprintf(stderr, "olvani: map_buttons.ini is missing; the level map cannot be shown\n");
  return false;
}

void ModeMap::Release() {
  GUIMode::Release();
  levelControls.clear();
  marketLockedDialog = nullptr;
}

void ModeMap::Enter() {
  GUIMode::Enter();
  if (App::instance->quit) return;
  if (SoundManager::instance) SoundManager::instance->PlayMusic("main_menu");
  // Old controls go first. levelControls only points into the control list, so it is cleared with
  // it to leave no stale pointers.
  ClearControls();
  levelControls.clear();
  marketLockedDialog = nullptr;

  // A stage from a saved file outside 1..4 would index past the level records.
  StageNum = std::clamp<int32_t>(StageNum, 1, kStageCount);
  // For example, stage 3 loads "stg_03.ini".
  controls.LoadLayout(Format("stg_%02d.ini", StageNum), true);
  const MapButtonPositions at = ReadPositions();
  Sprite* button = GetRequiredSprite("btn_map");
  // The level buttons, labels and icons are all sized with these halves.
  halfButtonW = SpriteWidth(button) / 2;
  halfButtonH = SpriteHeight(button) / 2;
  // Without the "btn_map" sprite, no level controls are built, levelControls stays empty, and
  // dragging moves nothing.
  if (button) {
    BuildLevels(at);
    BuildComicIcons(at);
    BuildCrowns(at);
  }

  // "map.ini" is loaded after the level controls are built, with false where the stage layout used
  // true.
  controls.LoadLayout("map.ini", false);
  if (GUIText* title = controls.FindControlAs<GUIText>(kTitleText)) {
    // The title key is the stage number in two digits; stage 2 looks up "stage02".
    title->SetText(GameText(Widen(Format("stage%02d", StageNum))));
  }
  dragging = pressed = false;
  pressTime = 0;
  ShowProgressLabels(controls);
}

MapButtonPositions ModeMap::ReadPositions() const {
  const char* file = MapButtonFile(StageNum);
  Vfs* vfs = Vfs::instance;
  // A missing per-stage file is logged, and the shared "map_buttons.ini" is used instead.
  if (file != std::string_view("map_buttons.ini") && !(vfs && vfs->FindEntry(file))) {
    std::fprintf(stderr, "olvani: %s is missing; stage %d uses map_buttons.ini\n", file, StageNum);
    file = "map_buttons.ini";
  }
  const IniFile ini(file);
  MapButtonPositions at = ReadMapButtonPositions(ini, file);
  if (Renderer::instance && Renderer::instance->GetAspectMode() == kWideMode) {
    // Only y moves on the wide aspect mode; x stays as read.
    for (float& y : at.y) y += kWideLift;
  }
  return at;
}

// Controls added here are the ones the drag, the spring-back and the pulse act on.
void ModeMap::AddLevelControl(GUIControl* c) {
  controls.Add(c);
  levelControls.push_back(c);
}

void ModeMap::BuildLevels(const MapButtonPositions& at) {
  const ProgressRecord& progress = ProgressToRead();
  Sprite* button = SpriteAtlas::instance->GetSprite("btn_map");
  Sprite* banner = GetRequiredSprite("btn_map_banner");
  Sprite* lock = GetRequiredSprite("btn_map_lock");
  const float fs = ScreenValue("fs_map_levnum", 20);
  const float w = halfButtonW, h = halfButtonH;
  for (int i = 0; i < kMapLevels; ++i) {
    const int level = i + 1;
    const int id = kFirstLevelButton + i;
    const float x = at.x[i], y = at.y[i];
    GUIButton* b = MakeMapButton(id, x, y, w, h, button);
    AddLevelControl(b);
    // A locked level is disabled and shows the lock instead of a number.
    if (!IsLevelOpen(progress, StageNum, level)) {
      b->enabled = false;
      b->SetOverlaySprite(lock);
      // PulsingOpener gives the level number whose button should pulse, or 0 for none. Level 3,
      // for instance, maps to id kFirstLevelButton + 2.
      const int opener = PulsingOpener(progress, StageNum, level);
      GUIButton* next = opener ? controls.FindControlAs<GUIButton>(kFirstLevelButton - 1 + opener) : nullptr;
      if (next) {
        next->SetOverlaySprite(GetRequiredSprite("btn_map_ovr"));
        AddPulse(next);
      }
      continue;
    }
    // Only open levels get the banner and the number label.
    if (banner) AddLevelControl(new GUIPic(id, x, y + h, w, -h, banner));
    auto* label = new GUIText(id, x, y, w, h - fs, kLabelFont, fs);
    label->color = kWhite;
    // Levels before the last show stage.level, such as "2.5" for level 5 of stage 2; the last
    // level shows the bonus text.
    label->SetText(level < kMapLevels ? FormatW(u"%d.%d", StageNum, level) : GameText(u"bonus_level"));
    AddLevelControl(label);
  }
}

void ModeMap::BuildComicIcons(const MapButtonPositions& at) {
  const ProgressRecord& progress = ProgressToRead();
  Sprite* button = SpriteAtlas::instance->GetSprite("btn_map");
  Sprite* book = GetRequiredSprite("icon_comics");
  // The last stage has a third story icon.
  const int icons = StageNum == kStageCount ? 3 : 2;
  for (int j = 0; j < icons; ++j) {
    const int icon = kFirstComicIcon + j;
    // Icon positions follow the level positions in the same arrays, at indices kMapLevels + j.
    GUIButton* b = MakeMapButton(icon, at.x[kMapLevels + j], at.y[kMapLevels + j], halfButtonW, halfButtonH, button);
    b->SetOverlaySprite(book);
    // A closed icon swaps the book for the lock and takes no clicks.
    if (!IsComicIconOpen(progress, StageNum, icon)) {
      b->enabled = false;
      b->SetOverlaySprite(GetRequiredSprite("btn_map_lock"));
    }
    AddLevelControl(b);
  }
}

void ModeMap::BuildCrowns(const MapButtonPositions& at) {
  const ProgressRecord& progress = ProgressToRead();
  for (int i = 0; i < kMapLevels; ++i) {
    const GUIControl* b = controls.FindControlAs<GUIButton>(kFirstLevelButton + i);
    // Only enabled level buttons get a crown, so locked levels show none.
    if (!b || !b->enabled) continue;
    const MapCrown crown = CrownForLevel(progress.LevelRec(StageNum, i + 1));
    Sprite* sprite = GetRequiredSprite(crown.sprite);
    if (!sprite) continue;
    const float cw = sprite->width, ch = sprite->height;
    // For example, with halfButtonW 64 and a crown 20 wide, x = at.x + 32 - 10.
    const float x = at.x[i] + halfButtonW / 2 - cw / 2;
    const float y = at.y[i] + halfButtonH / 2 + ch / 2 + crown.lift;
    AddLevelControl(new GUIPic(0, x, y, cw, -ch, sprite));
  }
}

void ModeMap::ShowNextLevelOverlay() {
  const Sprite* ring = SpriteAtlas::instance ? SpriteAtlas::instance->GetSprite("btn_map_ovr") : nullptr;
  if (!ring) return;
  for (GUIControl* c : levelControls) {
    // Buttons are matched by their overlay sprite pointer, and only level controls are checked, so
    // layout buttons never pulse.
    if (c->type == GUIControlType::Button && static_cast<GUIButton*>(c)->overlay == ring) AddPulse(c);
  }
}

void ModeMap::Update() {
  GUIMode::Update();
  // A nonzero result means the box was answered. It is hidden and the pulse that the press stopped
  // is restarted.
  if (marketLockedDialog && marketLockedDialog->visible && marketLockedDialog->result != 0) {
    marketLockedDialog->Show(false);
    PlayClick();
    ShowNextLevelOverlay();
  }
}

void ModeMap::OnFadeDone(FadeKind kind) {
  if (kind != FadeOut) return;
  if (TextureManager::instance) TextureManager::instance->UnloadGroup();
  // The mode stored in next is entered without a fade-in here.
  App::instance->SetMode(next, true);
}

void ModeMap::OnCommand(int id) {
  // Ids not handled below return before the click sound plays.
  const bool level = id >= kFirstLevelButton && id < kFirstLevelButton + kMapLevels;
  const bool comic = id >= kFirstComicIcon && id < kFirstComicIcon + 3;
  if (!level && !comic && id != kPlayCommand && id != kBack && id != kCastleCommand && id != kMarketCommand) {
    return;
  }
  PlayClick();
  if (level || id == kPlayCommand) {
    // Only a level the rules open: a stale number (0 after a level) would
    // make the level screen fail its load and drop the saved level.
    const int number = level ? id - (kFirstLevelButton - 1) : LevelNum;
    if (number < 1 || number > kMapLevels || !IsLevelOpen(ProgressToRead(), StageNum, number)) return;
    LevelNum = number;
    LeaveFor(this, ModeGameInstance);
  } else if (id == kBack) {
    LeaveFor(this, ModeStageInstance);
  } else if (comic) {
    ComicNumber = ComicForIcon(id, StageNum);
    // The comics screen's next is set to this map.
    ModeComicsInstance->next = this;
    LeaveFor(this, ModeComicsInstance);
  } else if (!IsMarketUnlocked()) {
    ShowMessageBox(controls, marketLockedDialog, GameText(u"market_locked"));
  } else {
    Mode* target = id == kCastleCommand ? ModeCastleInstance : ModeMarketInstance;
    target->next = this;
    LeaveFor(this, target);
  }
}

int ModeMap::OnInput(int event, int param) {
  // An escape consumed by the topmost dialog goes no further.
  if (EscapeTopmostDialog(controls, event, param)) return 0;
  // While dragging, the controls get no input, so no button is pressed or clicked mid-drag.
  if (!dragging) {
    const int id = GUIMode::OnInput(event, param);
    if (id != 0) {
      OnCommand(id);
      return id;
    }
    if (controls.focused) return 0;  // a pressed button of the layout
  }
  const bool boxOpen = marketLockedDialog && marketLockedDialog->visible;
  switch (event) {
    case InputChar:
      // The typed word toggles UnlockAll. Turning it on rebuilds the map with Enter; turning it
      // off goes back to stage select.
      if (CheatWordTyped(kUnlockWord)) {
        UnlockAll = !UnlockAll;
        if (UnlockAll) {
          Enter();
        } else {
          LeaveFor(this, ModeStageInstance);
        }
      }
      break;
    case InputKeyDown:
      if (param == KeyEscape || param == KeyBack) OnCommand(kBack);
      break;
    case InputLButtonDown:
    case InputLButtonDblClk:
      // Presses are ignored while the market-locked box is showing.
      if (!boxOpen && TakeOwnPress(event) != PressKind::None) OnPress();
      break;
    case InputMouseMove:
      OnDrag();
      break;
    case InputLButtonUp:
      OnRelease();
      break;
    default:
      break;
  }
  return 0;
}

void ModeMap::OnPress() {
  const App* app = App::instance;
  dragging = false;
  pressed = true;
  pressX = app->mouseX;
  pressTime = app->lastTime;
  // Both the spring-back and the pulse are changers, so clearing them stops both.
  for (GUIControl* c : levelControls) c->ClearChangers();  // stops a spring-back, and the pulse
}

void ModeMap::OnDrag() {
  if (!pressed) return;
  const App* app = App::instance;
  const float dx = pressX - app->mouseX;
  // A drag begins once the press is held longer than kDragDelayMs or the pointer moves more than
  // kDragSlop sideways.
  if (app->lastTime - pressTime > kDragDelayMs || std::fabs(dx) > kDragSlop) dragging = true;
  if (!dragging) return;
  controls.ResetAll();  // the pressed button forgets its press: the release starts nothing
  // Each move positions from origRect, so offsets do not accumulate across moves.
  const float offset = RubberBandOffset(dx);
  for (GUIControl* c : levelControls) {
    Rect r = c->origRect;
    r.Offset(Point{-offset, 0});
    c->SetRect(r);
  }
}

void ModeMap::OnRelease() {
  const bool wasPressed = pressed;
  pressed = false;
  if (!dragging) {
    // The press stopped the pulse; a plain click brings it back.
    if (wasPressed) ShowNextLevelOverlay();
    return;
  }
  dragging = false;
  for (GUIControl* c : levelControls) {
    c->ClearChangers();
    // The spring runs from wherever the control now stands back to its original rect, over
    // kSpringSeconds.
    auto* spring = new RectChanger(ChangerTiming::ByDuration, kSpringSeconds);
    spring->SetRects(c->rect, c->origRect);
    spring->easing = EaseSqrtSwingThird;
    c->AddChanger(spring);
  }
  ShowNextLevelOverlay();
}
