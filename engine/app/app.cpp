#include "engine/app/app.h"

#include <algorithm>
#include <cstring>

#include "engine/app/input.h"
#include "engine/data/constants.h"
#include "engine/data/empty_strings.h"
#include "engine/data/format.h"
#include "engine/data/numbers.h"
#include "engine/data/player_profiles.h"
#include "engine/data/random.h"
#include "engine/data/string_table.h"
#include "engine/data/value_table.h"
#include "engine/data/vfs.h"
#include "engine/platform/platform.h"
#include "engine/platform/sdl/end_requests.h"
#include "engine/platform/sdl/sdl_window.h"
#include "engine/render/effect_manager.h"
#include "engine/render/font_manager.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite_atlas.h"
#include "engine/render/texture_manager.h"
#include "engine/sound/sound_manager.h"

App* App::instance = nullptr;

namespace {

constexpr float kMinFrameMs = 1.0f;
constexpr float kMaxFrameMs = 100.0f;
constexpr uint32_t kFpsPeriodMs = 500;
constexpr uint32_t kInactiveSleepMs = 50;
constexpr float kFadeInMsPerAlpha = 1.4f;   // about 357 ms from black
constexpr float kFadeOutMsPerAlpha = 1.2f;  // about 306 ms to black

}  // namespace

App* App::Create() {
  if (!instance) instance = new App();
  return instance;
}

void App::Destroy() {
  delete instance;
  instance = nullptr;
}

bool App::Init() {
  SeedRand(GetTimeMs());
  SetProgramLocale();
  PlayerProfiles::Create();
  Vfs::Create()->Init("content/");
  Constants::Create(&showStats);
  StringTable::Create();
  ValueTable::Create();
  Renderer::Create();  // reads the desktop size; the device comes with InitGraphics
  TextureManager::Create();
  EffectManager::Create();  // loads its files once the device exists
  SpriteAtlas::Create();
  FontManager::Create();
  SoundManager::Create();  // opens the audio device and starts the sound thread
  return true;
}

bool App::InitGraphics() {
  Renderer* renderer = Renderer::instance;
  if (renderer && PlayerProfiles::instance)
    renderer->fullScreen = (PlayerProfiles::instance->settings.flags & SettingFullScreen) != 0;
  if (!renderer || !renderer->Init(false)) return false;  // the program ends; Shutdown tears down
  SpriteAtlas::instance->LoadAtlases();
  // Effect files make their textures as they load, so they need the device.
  EffectManager::instance->LoadAll();
  return true;
}

// Between two files: the load takes seconds on a slow machine, and an end
// asked for meanwhile waits for the loop's next pump, which ends the program.
bool App::LoadResources() {
  SeedRand(GetTimeMs());
  cursorSprite = SpriteAtlas::instance->GetSprite("cursor");
  loadingSprite = SpriteAtlas::instance->GetSprite("loading_sign");
  if (gameDataLoader && !gameDataLoader()) return false;
  if (EndIsWaiting() || !StringTable::instance->Load("strings.txt")) return false;
  if (EndIsWaiting() || !ValueTable::instance->Load("fonts.txt")) return false;
  StringTable::instance->Load("achivements.txt");
  StringTable::instance->Load("freelite.txt");
  SetWindowTitle(StringTable::instance->GetString(u"title"));
  for (int n = 1; n <= 9; ++n) {
    if (EndIsWaiting()) return false;
    FontManager::instance->LoadFont(Format("font%d", n));
  }
  return true;
}

void App::Shutdown() {
  quit = true;
  if (current) current->Leave();
  for (Mode* mode : modes) mode->Release();
  delete FontManager::instance;
  delete SpriteAtlas::instance;
  delete EffectManager::instance;  // its textures go back to the texture manager
  delete TextureManager::instance;
  if (Renderer::instance) Renderer::instance->ReleaseDevice();
  delete Renderer::instance;
  delete SoundManager::instance;  // joins the sound thread
  delete ValueTable::instance;
  delete StringTable::instance;
  delete Constants::instance;
  delete Vfs::instance;  // closes the archives
  delete PlayerProfiles::instance;  // writes the profiles, settings and progress
}

bool App::Tick() {
  if (quit) return false;
  if (!active) {
    if (redrawDue) RedrawLastFrame();
    SleepMs(kInactiveSleepMs);
    return !quit;
  }
  if (SoundManager::instance) SoundManager::instance->Update();
  UpdateTimer();
  float pointer[2] = {mouseX, mouseY};
  MouseToVirtual(pointer);
  mouseX = pointer[0];
  mouseY = pointer[1];
  if (pending) SwitchToPending();
  if (fadeDone) ReportFadeDone();
  if (!current) return false;
  if (!pending) current->Update();
  DrawFrame();
  if (tickSleepMs) SleepMs(tickSleepMs);
  return !quit;
}

void App::SwitchToPending() {
  if (current) current->Leave();
  current = pending;
  pending = nullptr;
  sceneChanges += 1;
  current->Enter();  // may itself set a pending screen or start a fade
}

void App::ReportFadeDone() {
  const FadeKind kind = fadeKind;
  fadeKind = FadeNone;
  fadeDone = false;
  if (current) current->OnFadeDone(kind);
}

void App::DrawFrame() {
  Renderer* renderer = Renderer::instance;
  if (renderer) renderer->BeginScene();
  // A frame before a switch stays black; the screen draws itself otherwise.
  if (!quit && !pending) {
    current->Draw();
  } else if (renderer) {
    renderer->Clear(0);
  }
  if (showStats) DrawStats();
  if (fadeKind != FadeNone) DrawFade();
  // The sign shows on one frame, normally the black one before a switch, and
  // stays on screen while the next screen loads.
  const bool sign = showLoadingSign && loadingSprite;
  showLoadingSign = false;
  if (sign) {
    DrawLoadingSign();
  } else {
    DrawCursor();
  }
  if (renderer) {
    renderer->EndScene();
    renderer->Present();
  }
}

void App::RedrawLastFrame() {
  redrawDue = false;
  if (!current) return;
  // The frame as it stood: no update, and the fade and the sign stay as they
  // were for the frame that comes when the window is active again.
  const float alpha = fadeAlpha;
  const bool done = fadeDone;
  const bool sign = showLoadingSign;
  DrawFrame();
  fadeAlpha = alpha;
  fadeDone = done;
  showLoadingSign = sign;
}

void App::DrawLoadingSign() {
  Renderer* renderer = Renderer::instance;
  if (!renderer) return;
  const Sprite& s = *loadingSprite;
  const float uv[4] = {s.u0, s.v0, s.u1, s.v1};
  renderer->SetTexture(s.texture);
  renderer->DrawQuad(Rect(-s.width * 0.5f, s.height * 0.5f, s.width * 0.5f, -s.height * 0.5f), uv,
                     0xFFFFFFFF);
}

void App::DrawStats() {
  FontManager* fonts = FontManager::instance;
  const Renderer* renderer = Renderer::instance;
  if (!fonts || !renderer) return;
  fonts->SelectFont(0);
  const float y = renderer->GetHalfHeight() - 10;  // just below the top edge
  const WString fps = FormatW(u"%d fps", static_cast<int>(framesPerSecond));
  const WString counts = FormatW(u"%d tri %d dip", renderer->vertexCount, renderer->drawCallCount);
  fonts->DrawText(-100, y, 10, fps.c_str(), 0xFFFFFFFF, 0);
  fonts->DrawText(0, y, 10, counts.c_str(), 0xFFFFFFFF, 0);
}

void App::DrawCursor() {
  Renderer* renderer = Renderer::instance;
  const PlayerProfiles* profiles = PlayerProfiles::instance;
  if (!renderer || !cursorSprite || !profiles || !(profiles->settings.flags & SettingCustomCursor)) return;
  const Sprite& s = *cursorSprite;
  // Top-left origin, y down; the hot spot is the sprite's top-left corner.
  const float x = renderer->GetHalfWidth() + mouseX;
  const float y = renderer->GetHalfHeight() - mouseY;
  const float uv[4] = {s.u0, s.v0, s.u1, s.v1};
  renderer->SetTexture(s.texture);
  renderer->DrawQuadTopLeft(Rect(x - 1, y + 1, x + s.width, y + s.height), uv, 0xFFFFFFFF);
}

void App::ResetTimer() {
  frameMs = kMinFrameMs;
  lastTime = GetTimeMs();
}

void App::UpdateTimer() {
  const uint32_t now = GetTimeMs();
  const uint32_t delta = now - lastTime;  // unsigned: a timer wrap gives the true gap
  frameMs = std::clamp(timeScale * static_cast<float>(delta), kMinFrameMs, kMaxFrameMs);
  countedMs += delta;
  countedFrames += 1;
  lastTime = now;
  if (countedMs >= kFpsPeriodMs) {
    framesPerSecond = static_cast<float>(countedFrames) * 1000.0f / static_cast<float>(countedMs);
    countedFrames = 0;
    countedMs = 0;
  }
}

void App::SetActive(bool isActive) {
  if (quit) return;
  if (isActive && !active) activations += 1;
  if (!isActive) deactivating = true;
  // The screen may ask for one more frame so it can pause and draw before the
  // window goes inactive.
  if (current && current->OnAppActivate(active)) {
    active = true;
    Tick();
  }
  active = isActive;
  if (isActive) {
    frameMs = kMinFrameMs;
    lastTime = GetTimeMs();  // no jump in time after a pause
  }
  if (SoundManager::instance) {
    if (isActive) SoundManager::instance->Resume();
    else SoundManager::instance->Suspend();
  }
  deactivating = false;
}

void App::SetMode(Mode* mode, bool withLoadingSign) {
  if (!mode) return;
  if (std::find(modes.begin(), modes.end(), mode) == modes.end()) modes.push_back(mode);
  if (current) {
    pending = mode;
    showLoadingSign = withLoadingSign;
    return;
  }
  current = mode;
  sceneChanges += 1;
  current->Enter();
  showLoadingSign = withLoadingSign;
}

void App::StartFade(FadeKind kind) {
  fadeKind = kind;
  fadeAlpha = kind == FadeIn ? 255.0f : 0.0f;
}

void App::DrawFade() {
  if (!pending) {
    if (fadeKind == FadeIn) {
      fadeAlpha -= frameMs / kFadeInMsPerAlpha;
      if (fadeAlpha <= 0) {
        fadeAlpha = 0;
        fadeDone = true;
      }
    } else if (fadeKind == FadeOut) {
      fadeAlpha += frameMs / kFadeOutMsPerAlpha;
      if (fadeAlpha >= 255) {
        fadeAlpha = 255;
        fadeDone = true;
      }
    }
  }
  Renderer* renderer = Renderer::instance;
  if (!renderer) return;
  // Binding the sign's texture brings it back when a group unload took it.
  if (loadingSprite) renderer->SetTexture(loadingSprite->texture);
  renderer->SetTexture(nullptr);
  const float uv[4] = {0, 0, 1, 1};
  const uint32_t alpha = static_cast<uint32_t>(fadeAlpha);
  renderer->DrawQuadTopLeft(Rect(0, 0, renderer->GetWidth(), renderer->GetHeight()), uv, alpha << 24);
}

void App::AddTyped(int character) {
  std::memmove(typed + 1, typed, sizeof typed - 1);
  // Only ASCII is kept, lower-cased; anything else can spell no word.
  char stored = 0;
  if (character > 0 && character < 128) {
    stored = static_cast<char>(character);
    if (stored >= 'A' && stored <= 'Z') stored = static_cast<char>(stored - 'A' + 'a');
  }
  typed[0] = stored;
}

bool App::IsTyped(const char* word) const {
  const size_t n = std::min<size_t>(std::strlen(word), sizeof typed);
  for (size_t i = 0; i < n; ++i)
    if (word[i] != typed[n - 1 - i]) return false;
  return true;
}

void App::ToggleFullScreen() {
  if (!PlayerProfiles::instance) return;
  uint32_t& flags = PlayerProfiles::instance->settings.flags;
  flags ^= SettingFullScreen;
  if (Renderer::instance) Renderer::instance->SetFullscreen((flags & SettingFullScreen) != 0);
}

int App::NotePress(int event, bool handed) {
  if (event != InputLButtonDown && event != InputLButtonDblClk) return event;
  if (event == InputLButtonDblClk && !pairBegun) event = InputLButtonDown;
  if (!handed) {
    pairBegun = false;
  } else if (event == InputLButtonDown) {
    presses += 1;
    pairBegun = true;
    pairSceneChanges = sceneChanges;
  }
  return event;
}

void App::OnInput(int event, int param) {
  const bool handed = current && fadeKind == FadeNone && !pending;
  event = NotePress(event, handed);
  if (event == InputKeyDown && param == KeyEnter && IsKeyDown(KeyAlt)) ToggleFullScreen();
  if (event == InputChar) {
    AddTyped(param);
    if (IsTyped("plovik")) {
      cheatMode = !cheatMode;
      ShowCheatModeText();
    } else if (IsTyped("qzv")) {
      showStats = !showStats;
    }
  }
  if (current && fadeKind == FadeNone && !pending) current->OnInput(event, param);
}

void App::ShowCheatModeText() {
  if (!current) return;
  const char16_t* key = cheatMode ? u"plovik_on" : u"plovik_off";
  current->ShowInfo(GameText(key));
}

bool App::IsSplashScreen(const Mode* mode) const {
  // The entry point enters the splash screen first of all screens.
  return !modes.empty() && modes.front() == mode;
}

namespace {

bool IsPointerMessage(WindowMessage message) {
  switch (message) {
    case WindowMessage::LButtonDown:
    case WindowMessage::LButtonDblClk:
    case WindowMessage::LButtonUp:
    case WindowMessage::RButtonDown:
    case WindowMessage::RButtonUp:
    case WindowMessage::MButtonDown:
    case WindowMessage::MButtonUp:
    case WindowMessage::MouseMove:
    case WindowMessage::MouseWheel: return true;
    default: return false;
  }
}

}  // namespace

void App::FollowPointer(const WindowEvent& event) {
  float pointer[2] = {mouseX, mouseY};
  EventPointToVirtual(event, pointer);
  mouseX = pointer[0];
  mouseY = pointer[1];
}

void App::OnWindowEvent(const WindowEvent& event) {
  // A press acts where it happened, and hover follows each move at once,
  // though the tick reads the pointer only after the whole batch.
  if (IsPointerMessage(event.message)) FollowPointer(event);
  SetHandledMessage(&event);
  switch (event.message) {
    case WindowMessage::Char: OnInput(InputChar, event.param); break;
    case WindowMessage::KeyDown: OnInput(InputKeyDown, KeyCodeOfVk(event.param)); break;
    case WindowMessage::KeyUp: OnInput(InputKeyUp, KeyCodeOfVk(event.param)); break;
    case WindowMessage::LButtonDown: OnInput(InputLButtonDown, 0); break;
    case WindowMessage::LButtonDblClk: OnInput(InputLButtonDblClk, 0); break;
    case WindowMessage::LButtonUp: OnInput(InputLButtonUp, 0); break;
    case WindowMessage::RButtonDown: OnInput(InputRButtonDown, 0); break;
    case WindowMessage::RButtonUp: OnInput(InputRButtonUp, 0); break;
    case WindowMessage::MButtonDown: OnInput(InputMButtonDown, 0); break;
    case WindowMessage::MButtonUp: OnInput(InputMButtonUp, 0); break;
    case WindowMessage::MouseMove: OnInput(InputMouseMove, 0); break;
    case WindowMessage::MouseWheel: OnInput(InputMouseWheel, event.param); break;
    case WindowMessage::Activate:
      if (!active) SetActive(true);
      break;
    case WindowMessage::Deactivate:
      // Losing the focus during the splash screen changes nothing.
      if (current && !IsSplashScreen(current) && active) SetActive(false);
      break;
    case WindowMessage::Exposed:
      // Nothing keeps the window's picture for it, and an inactive window
      // draws no frames of its own.
      if (!active) redrawDue = true;
      break;
    case WindowMessage::Close: quit = true; break;
  }
  SetHandledMessage(nullptr);
}
