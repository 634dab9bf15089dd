// The level's flow: enter, load, start, restart, save, reset and the frame
// update; picking and clicking, the time-scale keys and the cheat words; the
// camera and the world's drawing.
#include "game/level/game_logic.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "engine/app/app.h"
#include "engine/app/input.h"
#include "engine/data/format.h"
#include "engine/data/numbers.h"
#include "engine/render/matrix.h"
#include "engine/render/renderer.h"
#include "engine/render/texture_manager.h"
#include "game/level/ambience.h"
#include "game/level/controller_host.h"
#include "game/level/controller_services.h"
#include "game/world/level.h"
#include "game/world/road_graph.h"

GameLogic GameLogicInstance;

namespace {

ControllerHost host;

// One decimal, so that repeated steps of 0.1 land on 0.5 and 1.0 exactly.
float RoundScale(float scale) { return std::round(scale * 10.0f) / 10.0f; }

// What the pointer can pick in each kind of level, top-most first.
bool IsPickable(const LevelObject& object, int32_t mode) {
  if (object.Has(FlagHidden)) return false;
  // A plain road is never pickable, in any mode: its invisible box would
  // steal the pointer from what lies beneath.
  if (mode == ModePopUp) return object.Class == ClassRoad && object.Linked != nullptr;
  if (mode == ModeWalkers) return object.Class == ClassWorker && !object.Has(FlagDone);
  if (object.Has(FlagBusy)) return false;
  switch (object.Class) {
    case ClassRoad: {
      const LevelObject* target = object.Linked;
      return object.ObjID == 0 && target && (!target->Has(FlagDone) || target->Has(FlagRespawning));
    }
    case ClassBuilding:
      return true;
    case ClassCollectible:
      return !object.Has(FlagOrdered);
    case ClassFog:
      return !object.Has(FlagFinishing);
    default:
      return false;
  }
}

}  // namespace

GameLogic::~GameLogic() {
  // At exit the effect services are gone: the lists are forgotten, not deleted.
  for (ParticleEffectList* list : {&WeatherEffects, &EndEffects, &TopEffects}) {
    for (auto& effect : *list) static_cast<void>(effect.release());
    list->clear();
  }
  state.Birds.Abandon();
  if (&GetWorldHost() == &host) SetWorldHost(nullptr);
}

void GameLogic::Attach(GameHud* hud) {
  hud_ = hud;
  SetWorldHost(hud ? &host : nullptr);
}

float GameLogic::FrameMs() { return App::instance ? App::instance->frameMs : 0.0f; }

uint32_t GameLogic::AppTimeMs() { return App::instance ? App::instance->lastTime : 0; }

// ---- For the world ----

QuestCounters GameLogic::GetQuestCounters() const {
  QuestCounters counters;
  std::copy(std::begin(Collectibles), std::end(Collectibles), counters.Collectibles);
  std::copy(std::begin(QuestResCollect), std::end(QuestResCollect), counters.QuestResCollect);
  std::copy(std::begin(QuestObjects), std::end(QuestObjects), counters.QuestObjects);
  counters.Score = Score;
  return counters;
}

void GameLogic::SetQuestCounters(const QuestCounters& counters) {
  std::copy(std::begin(counters.Collectibles), std::end(counters.Collectibles), Collectibles);
  std::copy(std::begin(counters.QuestResCollect), std::end(counters.QuestResCollect), QuestResCollect);
  std::copy(std::begin(counters.QuestObjects), std::end(counters.QuestObjects), QuestObjects);
  Score = counters.Score;
}

void GameLogic::ForgetObject(const LevelObject* object) {
  auto forget = [object](LevelObject*& held) {
    if (held == object) held = nullptr;
  };
  forget(HoveredObject);
  forget(PressedObject);
  forget(SelectedSite);
  forget(state.PendingSite);
  forget(state.HouseBuilding);
  if (state.RefusedSite == object) {
    state.RefusedSite = nullptr;
    state.RefusedClickCount = 0;
  }
  auto& queue = state.CommandQueue;
  queue.erase(std::remove(queue.begin(), queue.end(), object), queue.end());
}

// ---- Level flow ----

void GameLogic::Enter() {
  if (!LoadLevel()) AbandonLevel();
}

void GameLogic::AbandonLevel() {
  Score = 0;
  DeleteSavedGame();
  Hud().LeaveToMainMenu();
}

bool GameLogic::LoadLevel() {
  Reset();
  if (!ResumeSavedGame) return LevelInstance.LoadLevelFile() && StartLevel();
  ResumeSavedGame = false;
  std::vector<uint8_t> text;
  if (!ReadSavedGame(text)) return false;
  const bool resumed =
      LevelInstance.Load(reinterpret_cast<const char*>(text.data()), static_cast<uint32_t>(text.size()),
                         SavedGameFile()) &&
      StartLevel();
  if (!resumed) fprintf(stderr, "olvani: the saved level cannot be continued; it is deleted\n");
  return resumed;
}

// What every level starts with: a running level, the camera at rest, no
// effects and no result.
void GameLogic::ResetPlayState() {
  CameraOffset = Point();
  CameraScale = 0;
  ClearParticleEffects(WeatherEffects);
  ClearParticleEffects(EndEffects);
  ClearParticleEffects(TopEffects);
  EndTimer = -1;
  ResultShown = ResultComputed = ResultForced = TrophyCheat = Lost = false;
  HoveredObject = PressedObject = nullptr;
  ForcedResult = LevelNone;
  Score = 0;
}

bool GameLogic::StartLevel() {
  Level& level = LevelInstance;
  // A continued level goes on from the score it was saved with.
  const int32_t score = level.GameState == GameStateRestored ? Score : 0;
  ResetPlayState();
  if (!level.Start()) return false;
  if (SoundManager* sound = SoundManager::instance) {
    sound->PlayMusic(level.Music != 0 ? Format("level_music_%02d", level.Music).c_str() : "main_menu");
  }
  Hud().PrepareHud();
  StartWeather();
  Score = score;
  Hud().ResetLevelHud();
  Hud().SetupLevelTimer(level.GetTimeLimit(0));
  PrepareLevel();
  return true;
}

bool GameLogic::RestartLevel() {
  if (App::instance) App::instance->StartFade(FadeIn);
  if (LoadLevel()) return true;
  AbandonLevel();
  return false;
}

void GameLogic::SaveGame() {
  // A level being left (the fade to the map or the next level) keeps the
  // save made before: LevelNum no longer names it.
  if (ResultComputed || ResultShown || LevelInstance.Objects.empty()) return;
  std::string text;
  LevelInstance.Save(text);
  WriteSavedGame(text.data(), static_cast<uint32_t>(text.size()));
}

void GameLogic::Reset() {
  for (int32_t& n : Collectibles) n = 0;
  for (int32_t& n : QuestResCollect) n = 0;
  for (int32_t& n : QuestObjects) n = 0;
  // Nothing of the level that goes is left behind, pointers to its objects
  // least of all.
  ResetPlayState();
  SelectedSite = nullptr;
  state.Reset();
  LevelInstance.Clear();
  if (TextureManager::instance) TextureManager::instance->UnloadGroup();
  Hud().ResetHud();
}

void GameLogic::Update() {
  const App* app = App::instance;
  if ((app && app->pending) || Hud().IsMessageDimVisible()) return;
  const Point pointer = app ? Point{app->mouseX, app->mouseY} : Point();
  if (Hud().IsStartOverlayVisible()) {
    PickObject(pointer);
    return;
  }
  if (EndTimer > 0) {
    UpdateLevelEnd();
    return;
  }
  if (Hud().IsPaused() || ResultShown) return;
  // A saved clock may stand at its end: it stays there.
  if (EndTimer < 0) LevelInstance.GameTime = SaturateToInt32(int64_t{LevelInstance.GameTime} + TruncateToInt(FrameMs()));
  LevelInstance.Update();
  if (EndTimer < 0) {
    PickObject(pointer);
    MaybeTick();
    CheckLevelEnd();
  } else {
    MaybeTick();
  }
  UpdateLevelEnd();
}

void GameLogic::MaybeTick() {
  if (IsWorkerLevel()) Tick();
}

// ---- Speeds ----

float GameLogic::GetTimerSpeed() const { return EndTimer >= 0 ? 10.0f : state.WorkSpeedFactor; }

float GameLogic::GetWorkerSpeed() const {
  return (LevelInstance.WorkerSpeed + state.RunSpeedBonus) * WorkerSpeedScale;
}

// ---- Pointer and keys ----

LevelObject* GameLogic::ObjectAt(Point screen) const {
  const Point world{screen.x * (1 + CameraScale) - CameraOffset.x, screen.y * (1 + CameraScale) - CameraOffset.y};
  const Level& level = LevelInstance;
  const int32_t mode = level.GameMode;
  const LevelObjectList& candidates = mode == ModeWalkers ? level.Workers : level.Objects;
  for (size_t i = candidates.size(); i-- > 0;) {
    LevelObject* object = candidates[i];
    if (!IsPickable(*object, mode)) continue;
    if (object->Class == ClassBuilding ? object->HitTestBuilding(world) : object->HitTest(world)) return object;
  }
  return nullptr;
}

bool GameLogic::PickObject(Point screen) {
  if (Hud().IsMessageDimVisible()) return false;
  // What the HUD shows takes the pointer: nothing of the world under it.
  LevelObject* object = Hud().TakesPointer(screen) ? nullptr : ObjectAt(screen);
  if (!object) {
    if (HoveredObject) {
      UpdateHint(nullptr);
      HoveredObject = nullptr;
    }
    return false;
  }
  if (object == HoveredObject) return false;
  UpdateHint(object);
  HoveredObject = object;
  return true;
}

void GameLogic::OnMouseDown() {
  if (!WorldTakesPress()) return;
  PressedObject = ObjectUnderPress();
  OnObjectClick(PressedObject);
}

void GameLogic::OnSecondPress() {
  if (!WorldTakesPress()) return;
  LevelObject* object = ObjectUnderPress();
  if (!object || object == PressedObject) return;
  PressedObject = object;
  OnObjectClick(object);
}

bool GameLogic::WorldTakesPress() {
  if (EndTimer > 0 && EndTimer < 3000) EndTimer = 2999;
  return !Hud().IsPaused() || Hud().IsStartOverlayVisible();
}

LevelObject* GameLogic::ObjectUnderPress() {
  const App* app = App::instance;
  PickObject(app ? Point{app->mouseX, app->mouseY} : Point());
  return HoveredObject;
}

void GameLogic::OnKey(int key) {
  App* app = App::instance;
  if (!app || !app->cheatMode) return;
  float& scale = app->timeScale;
  if (key == KeyMultiply) {
    scale = 1.0f;
  } else if (key == KeyAdd) {
    scale = RoundScale(scale + (scale < 1.0f ? 0.1f : 0.5f));
  } else if (key == KeySubtract && scale > 0.5f) {
    scale = RoundScale(scale - (scale > 1.0f ? 0.5f : 0.1f));
  }
}

void GameLogic::CheatWords(int /*character*/) {
  const App* app = App::instance;
  if (!app || !app->cheatMode) return;
  if (app->IsTyped("res")) {
    AddResources(20);
    Hud().ShowInfo(u"Resource added");
  } else if (app->IsTyped("win")) {
    SetResult(LevelWonWithQuest);
    Hud().ShowInfo(u"Cheat win");
  } else if (app->IsTyped("loose")) {
    SetResult(LevelLost);
    Hud().ShowInfo(u"Cheat loose");
  } else if (app->IsTyped("trophy")) {
    TrophyCheat = true;
    Hud().ShowInfo(u"Cheat trophy");
  }
}

void GameLogic::BeginPlay() {
  // A restored level's workers go on with the frame timers they were saved
  // with, so that they step as they stepped in play.
  const bool restored = LevelInstance.GameState == GameStateRestored;
  LevelInstance.GameState = GameStatePlaying;
  for (LevelObject* worker : LevelInstance.Workers) {
    if (!worker->Anim) continue;
    worker->Anim->Step = 1;
    if (!restored) worker->Anim->Elapsed = 0;
  }
}

void GameLogic::OnBriefingClosed() {
  // Reopened during play or the level's end, the briefing only closes: the
  // start overlay belongs to the time before the first click.
  const int32_t gameState = LevelInstance.GameState;
  if (gameState != GameStateNotStarted && gameState != GameStateRestored) return;
  if (IsWorkerLevel()) RevealFrom(LevelInstance.StartNodes[0]);
  Hud().ShowStartOverlay();
}

// ---- Camera and drawing ----

bool GameLogic::SetupCamera() {
  Renderer* renderer = Renderer::instance;
  if (!renderer) return false;
  const float width = renderer->GetWidth();
  const float height = renderer->GetHeight();
  if (CameraOffset.x == 0 && CameraOffset.y == 0 && CameraScale == 0) {
    ViewRect = Rect(-width * 0.5f, height * 0.5f, width * 0.5f, -height * 0.5f);
    renderer->SetupTransforms();
    return false;
  }
  const float s = CameraScale + 1;
  const float hw = width * s * 0.5f;
  const float hh = height * s * 0.5f;
  const Point c{-CameraOffset.x, -CameraOffset.y};
  ViewRect = Rect(c.x - hw, c.y + hh, c.x + hw, c.y - hh);
  float halfX = 0, halfY = 0;
  renderer->GetHalfPixelOffset(halfX, halfY);
  Matrix view;
  view.Translate(CameraOffset.x + halfX, CameraOffset.y + halfY, 150);
  Matrix projection;
  projection.SetOrtho(width * s, height * s, 1, 300);
  renderer->SetWorldTransform(Matrix::Identity());
  renderer->SetViewTransform(view);
  renderer->SetProjectionTransform(projection);
  return true;
}

void GameLogic::Draw() {
  const bool moved = SetupCamera();
  LevelInstance.Draw();
  DrawOverlay();
  Hud().DrawWorldControls();
  if (moved && Renderer::instance) Renderer::instance->SetupTransforms();
}

void GameLogic::DrawTopEffects() {
  // Without effects the camera would be set and restored around nothing:
  // the view stays as the world's picture left it.
  if (TopEffects.empty()) {
    if (Renderer* renderer = Renderer::instance) renderer->SetBlendMode(0);
    return;
  }
  const bool moved = SetupCamera();
  DrawParticleEffects(TopEffects, true, true);
  if (Renderer* renderer = Renderer::instance) {
    renderer->SetBlendMode(0);
    if (moved) renderer->SetupTransforms();
  }
}
