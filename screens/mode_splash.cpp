/*
 * Runs the splash screen one frame at a time. Update shows the window on frame 1, loads the shared
 * resources on frame 2, and from then on times each picture. OnFadeDone steps to the next present
 * picture, or to the menu after the last one. Draw takes one precache step per frame through
 * StepPrecache, which starts, waits for or finishes a single entry on the loader thread by way of
 * StartEntry and FinishEntry. The static atomics carry the hand-over between PrecacheWorker and
 * the main thread, and entryName is the string the thread reads.
 */
#include "screens/mode_splash.h"

#include <algorithm>
#include <cstdint>

#include "engine/app/app.h"
#include "engine/data/format.h"
#include "engine/data/player_profiles.h"
#include "engine/data/vfs.h"
#include "engine/platform/sdl/sdl_window.h"
#include "engine/render/matrix.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite_atlas.h"
#include "engine/render/texture_manager.h"
#include "engine/sound/sound_manager.h"
#include "screens/precache_list.h"
#include "screens/screen_state.h"

// These are static, so PrecacheWorker can reach them from the loader thread without an instance.
std::atomic<bool> ModeSplash::PrecacheBusy{false};
std::atomic<bool> ModeSplash::PrecacheDone{false};
std::atomic<bool> ModeSplash::PrecacheIsOgg{false};
void (*ModeSplash::workerHook)(const std::string& name) = nullptr;

namespace {

constexpr float kSpinnerMsPerRadian = 250.0f;  // 4 radians per second
constexpr float kSpinnerInset = 80.0f;          // from the right edge
constexpr float kSpinnerLift = 60.0f;           // above the bottom edge

// The thread's argument is &entryName, which stays alive until FinishEntry or the destructor joins
// the thread.
void RunWorker(void* name) { ModeSplash::PrecacheWorker(*static_cast<const std::string*>(name)); }

}  // namespace

ModeSplash::~ModeSplash() { loader.Join(); }

void ModeSplash::Enter() {
  LoadPictures();
  const PlayerProfiles* profiles = PlayerProfiles::instance;
  const bool drawnCursor = profiles && (profiles->settings.flags & SettingCustomCursor) != 0;
  // The system cursor is used unless the profile asks for the drawn cursor. With no profile
  // loaded, the system cursor is used.
  UseSystemCursor(!drawnCursor);
  pictureIndex = 0;
  frameCount = 0;
  pictureTime = 0;
  precacheOn = false;
  allLoaded = false;
  nextEntry = entryCount = 0;
  threadsStarted = 0;
}

// The present pictures go into the first slots, highest number first, so
// that no empty slot lies between two pictures.
void ModeSplash::LoadPictures() {
  // Every slot is cleared first, so a missing picture leaves its slot null.
  std::fill(std::begin(pictures), std::end(pictures), nullptr);
  TextureManager* textures = TextureManager::instance;
  if (!textures) return;
  int slot = 0;
  // For example, if only splash1 and splash3 exist, the slots become {splash3, splash1, null}.
  for (int n = kPictureSlots; n >= 1; --n) {
    Texture* t = textures->GetTexture(Format("splash%d", n).c_str(), false);
    if (t) pictures[slot++] = t;
  }
}

void ModeSplash::Update() {
  App* app = App::instance;
  frameCount += 1;
  if (frameCount == 1) {
    firstFrameTime = app->lastTime;
    ShowMainWindow();
  } else if (frameCount == 2) {
    app->LoadResources();  // a failure only leaves the later resources unloaded
    app->ResetTimer();
    // The time spent loading counts towards the first picture.
    const uint32_t loading = app->lastTime - firstFrameTime;
    pictureTime = static_cast<float>(std::min<uint32_t>(loading, static_cast<uint32_t>(kPictureMs)));
  } else if (!precacheOn) {
    // Once the precache is on, pictures are no longer timed; the end of the precache triggers the
    // fade in Draw.
    pictureTime += app->frameMs;
    // With one picture or none, the precache starts at once without a fade, and this frame skips
    // the base update.
    if (pictures[1] == nullptr) {  // a single picture: nothing to fade to
      StartPrecache();
      return;
    }
    // A fade already running is never restarted.
    if (app->fadeKind == FadeNone && pictureTime > kPictureMs) app->StartFade(FadeOut);
  }
  GUIMode::Update();
}

void ModeSplash::OnFadeDone(FadeKind kind) {
  App* app = App::instance;
  if (kind == FadeOut) {
    // The slots are packed, so the first null slot ends the search and the screen moves to the
    // menu.
    while (pictureIndex < kPictureSlots - 1) {
      pictureIndex += 1;
      if (pictures[pictureIndex]) {
        app->StartFade(FadeIn);
        pictureTime = 0;
        return;
      }
    }
    app->SetMode(ModeMenuInstance, true);
    app->StartFade(FadeIn);
    return;
  }
  if (kind != FadeIn) return;
  // The last picture is on screen; its 1200 ms run during the precache.
  const bool last = pictureIndex == kPictureSlots - 1 || pictures[pictureIndex + 1] == nullptr;
  if (last && !precacheOn) StartPrecache();
}

void ModeSplash::StartPrecache() {
  loader.Join();  // nothing runs here; a second call must not lose a thread
  spinnerSprite = SpriteAtlas::instance ? SpriteAtlas::instance->GetSprite("arrow_circle") : nullptr;
  spinnerTime = 0;
  // Sound files come first, followed by the lines of "precache.txt".
  PrecacheList.clear();
  if (SoundManager::instance) SoundManager::instance->ListSoundFiles(PrecacheList);
  if (Vfs* vfs = Vfs::instance) {
    uint32_t size = 0;
    if (const uint8_t* data = vfs->GetFile("precache.txt", &size)) {
      SplitPrecacheLines(data, size, PrecacheList);
      vfs->Release(data);
    }
  }
  // The count is capped at INT32_MAX, so it fits in the int32_t counters.
  entryCount = static_cast<int32_t>(std::min<size_t>(PrecacheList.size(), INT32_MAX));
  nextEntry = 0;
  allLoaded = false;
  precacheOn = true;
  if (SoundManager::instance) SoundManager::instance->PlayMusic("main_menu");
}

void ModeSplash::Draw() {
  Renderer* renderer = Renderer::instance;
  Texture* picture = pictures[pictureIndex];
  renderer->SetTexture(picture);
  // Without any picture the screen stays black, whatever an unbound texture shows.
  renderer->DrawBackground(picture ? 0xFFFFFFFF : 0xFF000000);
  if (precacheOn) {
    // The precache is stepped from Draw, so one step is taken per drawn frame.
    StepPrecache();
    DrawSpinner();
  }
  // The resulting FadeOut reaches OnFadeDone, which finds no further picture and switches to the
  // menu.
  if (allLoaded && App::instance->fadeKind == FadeNone) App::instance->StartFade(FadeOut);
  GUIMode::Draw();
}

void ModeSplash::StepPrecache() {
  // An empty list counts as fully loaded at once.
  if (entryCount == 0) {
    allLoaded = true;
  } else if (!PrecacheBusy.load()) {
    while (nextEntry < entryCount && PrecacheList[nextEntry].empty()) nextEntry += 1;
    // Empty names are skipped first. For example, with the list {"a", "", "b"}, the entry after
    // "a" starts at index 2.
    allLoaded = nextEntry >= entryCount;
    if (!allLoaded) StartEntry();
  } else if (PrecacheDone.load(std::memory_order_acquire)) {
    // Busy with Done set means the thread has finished. Busy without Done means nothing happens
    // this frame.
    FinishEntry();
    nextEntry += 1;
    allLoaded = nextEntry >= entryCount;
  }
}

void ModeSplash::StartEntry() {
  entryName = PrecacheList[nextEntry];
  // Done is cleared before Busy is set and before the thread starts, so an earlier entry's Done
  // can never finish this one.
  PrecacheDone.store(false);
  PrecacheBusy.store(true);
  // The texture manager's preload slot is marked as in use until FinishEntry clears the mark.
  if (TextureManager::instance) TextureManager::instance->preloadInFlight = true;
  threadsStarted += 1;
  // If the thread does not start, the worker runs here and stores Done, so FinishEntry runs on the
  // next frame.
  if (!loader.Start(RunWorker, &entryName)) {
    // No thread to be had: the entry loads here, and the next frame finishes it.
    PrecacheWorker(entryName);
  }
}

void ModeSplash::FinishEntry() {
  loader.Join();  // the thread has done its work; this returns at once
  if (TextureManager::instance) TextureManager::instance->preloadInFlight = false;
  // The worker's IsOgg decides whether the sound manager or the texture manager finishes the
  // entry.
  if (PrecacheIsOgg.load()) {
    if (SoundManager::instance) SoundManager::instance->UploadPendingSample();
  } else if (TextureManager::instance) {
    TextureManager::instance->FinishPreload();
  }
  PrecacheBusy.store(false);
}

void ModeSplash::PrecacheWorker(const std::string& name) {
  if (workerHook) workerHook(name);
  if (!name.empty()) {
    // A name with ".ogg" anywhere in it is treated as a sound. Any other name goes through the
    // atlas to its texture name.
    const bool sound = name.find(".ogg") != std::string::npos;
    PrecacheIsOgg.store(sound);
    if (sound) {
      if (SoundManager::instance) SoundManager::instance->PreloadSample(name.c_str());
    } else if (SpriteAtlas::instance && TextureManager::instance) {
      TextureManager::instance->Preload(SpriteAtlas::instance->GetTextureName(name).c_str());
    }
  }
  // This release store is the worker's last act and pairs with the acquire load in StepPrecache.
  PrecacheDone.store(true, std::memory_order_release);
}

void ModeSplash::DrawSpinner() {
  const float frameMs = App::instance->frameMs;
  // spinnerTime still advances without the sprite.
  if (spinnerSprite == nullptr) {  // no "arrow_circle": the precache runs without it
    spinnerTime += frameMs;
    return;
  }
  Renderer* renderer = Renderer::instance;
  const Sprite& s = *spinnerSprite;
  Matrix world;
  // The spinner is placed 80 units in from the right edge and 60 units above the bottom edge,
  // measured from the centre of the screen.
  world.Translate(renderer->GetHalfWidth() - kSpinnerInset, kSpinnerLift - renderer->GetHalfHeight(), 0);
  // For example, after 1000 ms the angle is -4 radians.
  world.RotateAxis(-spinnerTime / kSpinnerMsPerRadian, 0, 0, 1);
  renderer->SetWorldTransform(world);
  renderer->SetTexture(s.texture);
  const float uv[4] = {s.u0, s.v0, s.u1, s.v1};
  // The quad is centred on the spinner's origin.
  renderer->DrawQuad(Rect(-s.width / 2, s.height / 2, s.width / 2, -s.height / 2), uv, 0xFFFFFFFF);
  spinnerTime += frameMs;
  // The transforms are reset before GUIMode::Draw, so the controls are not drawn with the
  // spinner's rotation.
  renderer->SetupTransforms();
}

void ModeSplash::Leave() {
  if (PrecacheBusy.load()) FinishEntry();  // waits for the thread first
  TextureManager* textures = TextureManager::instance;
  if (textures) {
    for (Texture*& t : pictures) {
      // Each picture is removed from the texture manager and its slot is nulled.
      textures->Remove(t);
      t = nullptr;
    }
    textures->SetGroupMode();
  }
  PrecacheList.clear();
  precacheOn = false;
}
