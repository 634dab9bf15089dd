// What an object does on each world tick: the fades, respawns and
// appearances of the worker levels, the walkers and pop-ups of the click
// games, and the visibility and effect operations the world shares with the
// controller. The walk-work cycle of workers is in worker_cycle.cpp.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/data/format.h"
#include "engine/data/numbers.h"
#include "engine/data/player_profiles.h"
#include "engine/sound/sound_manager.h"
#include "game/world/game_data.h"
#include "game/world/game_random.h"
#include "game/world/level.h"
#include "game/world/level_object.h"
#include "game/world/road_graph.h"
#include "game/world/worker_cycle.h"
#include "game/world/world_host.h"

namespace {

// A worked resource stands this pale while it waits to come back.
constexpr uint32_t kRespawningAlpha = 90;

bool NeverFades(const LevelObject& o) { return o.Respawn[0] == 1 && o.Respawn[1] == 1; }

// A wait of base x unit ms plus a random part below range x unit ms; sums
// that would leave the 32-bit range are held at its limit.
int32_t RandomWait(int64_t base, int64_t range, int64_t unit) {
  const int64_t spread = std::clamp<int64_t>(range * unit, 0, std::numeric_limits<int32_t>::max());
  return SaturateToInt32(base * unit + GameRandom::Below(static_cast<int32_t>(spread)));
}

uint32_t AlphaByte(float value) { return static_cast<uint32_t>(std::clamp(value, 0.0f, 255.0f)); }

// The market item that announces hidden collectibles (category 1, item 2).
bool AnnouncesHiddenObjects() {
  if (!PlayerProfiles::instance) return false;
  const int32_t* level = PlayerProfiles::instance->progress.MarketLevel(1, 2);
  return level && *level != 0;
}

const CollectibleRecord* CollectibleOf(const LevelObject& o) {
  if (const CollectibleRecord* c = o.Record.Collectible()) return c;
  return FindCollectibleRecord(o.ObjID);
}

// Pulse, or the running fade moved on by ms.
void AdvanceAlpha(LevelObject& o, float ms) {
  if (o.Has(FlagRespawning)) return;
  if (o.Has(FlagPulsing)) {
    const double phase = o.ID + LevelInstance.GameTime * 0.005;
    o.SetAlpha(AlphaByte(static_cast<float>((1.0 - std::sin(phase)) * 100.0)));
    return;
  }
  if (o.AlphaMode == 0) return;
  o.AlphaMs += ms * static_cast<float>(o.AlphaMode);
  float alpha = std::fabs(o.AlphaMs * 0.2f);
  if (o.AlphaMode < 0 && o.AlphaMs < 0) {
    // Faded all the way: the step past the end leaves nothing showing.
    alpha = 0;
    o.AlphaMs = 0;
    o.AlphaMode = 0;
    if (IsMiniGameMode(LevelInstance.GameMode) && o.Class == ClassResource) o.Set(FlagHidden);
  } else if (o.AlphaMode > 0 && o.AlphaMs > kWholeFadeMs) {
    o.AlphaMs = 0;
    o.AlphaMode = 0;
  }
  o.SetAlpha(AlphaByte(alpha));
}

// A worked resource, a taken collectible or a caught pop-up or walker goes
// once its fade-out is over: the tick after the fade clock comes to 0 hides
// or removes it.
bool GoesWhenFaded(const LevelObject& o) {
  if (o.Has(FlagHidden)) return false;
  if (IsMiniGameMode(LevelInstance.GameMode)) {
    return o.Has(FlagDone) && (o.Class == ClassResource || o.Class == ClassWorker);
  }
  if (o.Class == ClassCollectible) return o.Has(FlagOrdered);
  return o.Class == ClassResource && o.ObjID == 0 && o.Has(FlagDone) && !o.Has(FlagBusy);
}

// ---- Worker levels ----

// A worked resource comes back when its wait is over.
void UpdateResourceRespawn(LevelObject& o) {
  WorldHost& host = GetWorldHost();
  if (o.RespTime == 0) o.StartRespawn();
  o.RespTime -= static_cast<int32_t>((host.GetRespawnScale() - 1.0f) * host.FrameMs());
  if (o.RespTime > LevelInstance.GameTime) return;
  o.RespTime = -1;
  o.SetAlphaState(1, 0);
  o.Unset(FlagOrdered | FlagDone | FlagRespawning);
  PlaySoundIfAny("object_respawn");
  LevelInstance.AddOverlayEffect("respawn", o.Centre());
}

void UpdateWorkedResourceFading(LevelObject& o) {
  if (o.Has(FlagHasEffect) && o.GetAlpha() < 100) {
    ParticleEffect::Release(o.AttachedEffect);
    o.Unset(FlagHasEffect);
  }
  if (o.AlphaMs != 0) return;
  o.Set(FlagHidden);
  ParticleEffect::Release(o.ObjParEffect);
  ParticleEffect::Release(o.AttachedEffect);
  o.Unset(FlagHasEffect);
}

void UpdateCollectedFading(LevelObject& o) {
  if (o.AlphaMs != 0) return;
  o.Set(FlagHidden);
  ParticleEffect::Release(o.ObjParEffect);
}

// Ms of play since a start time: the game's own clock stands while the world
// does (the menu, a dialog, a lost focus), so a ride does not jump on.
int32_t PlayMsSince(int32_t start) { return SaturateToInt32(int64_t{LevelInstance.GameTime} - start); }

// A collectible riding its chain; true once the ride is over. Without a
// chain it stands where it is for the ride time: the bob is added to the
// place on the chain, and added to its own last place it would drift away.
bool UpdateRide(LevelObject& o, const CollectibleRecord& c) {
  const int32_t elapsed = PlayMsSince(o.StartTime);
  const bool over = c.rideMs <= 0 || elapsed >= c.rideMs;
  if (!o.Linked) return over;
  const float fraction = over ? 1.0f : std::max(0.0f, static_cast<float>(elapsed) / static_cast<float>(c.rideMs));
  const Point p = LevelInstance.PositionAlongLinks(o.Linked, fraction);
  o.Box.x = p.x;
  o.Box.y = p.y;
  if (c.movement == CollectibleRecord::RidesAndBobs) {
    const float phase = static_cast<float>(LevelInstance.GameTime) * 0.005f;
    o.Box.x += std::sin(phase) * 30.0f;
    o.Box.y -= std::fabs(std::cos(phase) * 10.0f);
    o.Box.SetRotation(std::sin(phase) * 20.0f);
  }
  return over;
}

// A collectible standing in place: it plays to its last frame, holds it for
// the ride time, then plays backwards; true once it has played out. One
// without an animation stands for the ride time.
bool UpdateStill(LevelObject& o, const CollectibleRecord* c) {
  const int32_t standMs = c ? c->rideMs : 0;
  SpriteAnim* anim = o.Anim.get();
  if (!anim) return PlayMsSince(o.StartTime) >= standMs;
  if (anim->Step > 0 && anim->Frame == anim->End() - 1) anim->Step = 0;
  if (anim->Elapsed > static_cast<float>(standMs)) {
    anim->Elapsed = 0;
    anim->Step = -1;
  }
  return anim->Frame < anim->FirstFrame;
}

// A ride or stand begins: at the chain's start, the animation from its rest
// frame.
void BeginRide(LevelObject& o) {
  if (o.Linked) {
    o.Box.x = o.Linked->Box.x;
    o.Box.y = o.Linked->Box.y;
  }
  o.StartTime = LevelInstance.GameTime;
  if (o.Anim) {
    o.Anim->Elapsed = 0;
    o.Anim->Frame = o.Anim->RestFrame;
    o.Anim->Step = 1;
  }
}

void HideAndReschedule(LevelObject& o) {
  // One that never goes away rides again at once, keeping its effect.
  if (o.Class == ClassCollectible && NeverFades(o)) {
    BeginRide(o);
    return;
  }
  o.Set(FlagHidden);
  ParticleEffect::Release(o.ObjParEffect);
  o.StartRespawn();
}

// A decoration that plays its animation now and then.
void UpdateReplay(LevelObject& o) {
  SpriteAnim& anim = *o.Anim;
  if (o.RespTime == 0) o.StartRespawn();
  if (o.RespTime > 0 && o.RespTime <= LevelInstance.GameTime) {
    o.RespTime = -1;
    anim.Elapsed = 0;
    anim.Frame = anim.RestFrame;
    anim.Step = 1;
  }
  if (anim.Frame == anim.End() - 1) {
    anim.Frame = anim.RestFrame;
    anim.Step = 0;
    o.StartRespawn();
  }
}

void UpdateShown(LevelObject& o) {
  if (o.Class == ClassPlain && !o.Anim) return;
  bool done = false;
  if (o.Class == ClassCollectible) {
    const CollectibleRecord* c = CollectibleOf(o);
    if (c && c->movement != CollectibleRecord::InPlace) {
      done = UpdateRide(o, *c);
    } else {
      done = UpdateStill(o, c);
    }
  }
  if (done || (o.Class == ClassPlain && o.Anim->Frame == o.Anim->End() - 1)) HideAndReschedule(o);
}

// A hidden collectible or decoration appears when its time comes.
void UpdateHiddenAppearance(LevelObject& o) {
  if (o.RespTime == 0) o.StartRespawn();
  if (o.RespTime > LevelInstance.GameTime) return;
  o.RespTime = -1;
  o.SetVisible(true);
  // The chain starts at the linked object; the announcement shows there.
  BeginRide(o);
  if (o.Class == ClassCollectible) {
    const CollectibleRecord* c = CollectibleOf(o);
    if (AnnouncesHiddenObjects()) {
      PlaySoundIfAny("hidden_obj");
      if (c && c->movement == CollectibleRecord::RidesAndBobs) {
        o.AttachEffect("hidden_obj");
      } else {
        LevelInstance.AddOverlayEffect("hidden_obj", o.Centre());
      }
    }
  } else {
    o.Set(FlagDone);
  }
}

// Decorations and collectibles that come and go.
void UpdateComingAndGoing(LevelObject& o) {
  if (o.Anim && !o.Has(FlagHidden) && o.Has(FlagRespawning)) {
    UpdateReplay(o);
  } else if (!o.Has(FlagHidden)) {
    UpdateShown(o);
  } else {
    UpdateHiddenAppearance(o);
  }
}

// ---- Click games ----

void UpdateWalker(LevelObject& o) {
  if (o.Has(FlagDone) && o.AlphaMode == 0) {
    o.Set(FlagRemoved);
    return;
  }
  WorkerTask* task = o.Payload.Task();
  if (!task || task->WorkPath.empty()) return;
  if (!LevelInstance.IsNodeIndex(task->WorkPath.back())) {
    task->WorkPath.clear();
    return;
  }
  const LevelObject& road = *LevelInstance.Nodes[static_cast<size_t>(task->WorkPath.back())]->Object;
  const bool last = task->WorkPath.size() == 1;
  float step = GetWorldHost().GetWorkerSpeed() * GetWorldHost().FrameMs() * 0.01f;
  if (o.Has(FlagDone)) step *= 0.25f;  // a caught walker slows down as it fades
  const float margin = last ? 0.4f * std::sqrt(road.Box.hw * road.Box.hw + road.Box.hh * road.Box.hh) : 1.0f;
  const Point d{task->WorkDest.x - o.Box.x, task->WorkDest.y - o.Box.y};
  const float dist = VectorLength(d);
  const Point unit = NormalizeVector(d);
  if (margin + step <= dist) {
    o.Box.x += unit.x * step;
    o.Box.y += unit.y * step;
    o.ApplySprite();
    // Sheets face left; walking right mirrors them.
    if (unit.x > 0) o.Box.Set(o.Centre(), {-o.Box.hw, o.Box.hh}, o.Box.rotation);
    return;
  }
  if (last) {
    o.Box.x = task->WorkDest.x - unit.x * margin;
    o.Box.y = task->WorkDest.y - unit.y * margin;
    task->WorkDest = o.Centre();
    if (o.Has(FlagDone)) return;
    // It got through: the level is lost.
    GetWorldHost().SetEndTimer(0);
    GetWorldHost().SetLost(true);
    o.Class = ClassPlain;
    o.Payload.Clear();
    return;
  }
  o.Box.x = task->WorkDest.x;
  o.Box.y = task->WorkDest.y;
  task->WorkPath.pop_back();
  if (!task->WorkPath.empty()) task->WorkDest = LevelInstance.GetNodePosition(task->WorkPath.back());
}

// The first wait of a spawner, then the waits between its spawns.
int32_t SpawnWait(const LevelObject& o) {
  const int32_t* q = LevelInstance.QuestRes;
  return o.Has(FlagBusy) ? RandomWait(q[2], q[3], 100) : RandomWait(q[0], q[1], 100);
}

// Counts RespTime down by the frame time; true when it has reached 0.
bool CountDown(LevelObject& o) {
  o.RespTime = SaturateToInt32(int64_t{o.RespTime} - static_cast<int64_t>(GetWorldHost().FrameMs()));
  if (o.RespTime > 0) return false;
  o.RespTime = 0;
  return true;
}

void ShowFromHiding(LevelObject& o, int32_t fadeMode) {
  o.SetVisible(true);
  o.SetAlphaState(fadeMode, 0);
}

// A walker leaves the spawner's road node for start node 0.
void SpawnWalker(const LevelObject& spawner) {
  LevelObject* walker = Level::CloneObject(*spawner.Linked);
  ShowFromHiding(*walker, 1);
  walker->Class = ClassWorker;
  WorkerTask& task = walker->Payload.MakeTask();
  if (!FindPath(0, spawner.Back, task.WorkRevPath)) {
    delete walker;
    return;
  }
  task.WorkPath.assign(task.WorkRevPath.rbegin(), task.WorkRevPath.rend());
  task.WorkDest = LevelInstance.GetNodePosition(task.WorkPath.back());
  walker->Box.x = task.WorkDest.x;
  walker->Box.y = task.WorkDest.y;
  LevelInstance.Workers.Add(walker);
  LevelInstance.AddOverlayEffect("hh_spawn", spawner.Centre());
  PlaySoundIfAny("hh_spawn");
}

void UpdateWalkerSpawner(LevelObject& o) {
  if (o.RespTime == 0) {
    o.RespTime = SpawnWait(o);
    o.Set(FlagBusy);
    return;
  }
  if (!CountDown(o)) return;
  if (GetWorldHost().LevelTimerFinished() || !o.Linked) return;
  SpawnWalker(o);
}

void UpdatePopUp(LevelObject& o) {
  if (o.Has(FlagDone) && o.AlphaMode == 0) {
    // Caught and faded out: it waits hidden for its next appearance.
    o.Set(FlagHidden);
    o.Unset(FlagDone);
  } else if (o.Has(FlagDone)) {
    return;
  } else if (o.RespTime != 0) {
    if (!CountDown(o)) return;
    if (o.Has(FlagHidden)) {
      ShowFromHiding(o, 2);
      LevelInstance.AddOverlayEffect("hh_spawn", o.Centre());
      PlaySoundIfAny("hh_spawn");
    } else {
      o.SetAlphaState(-2, kWholeFadeMs);
      ParticleEffect::Release(o.ObjParEffect);
    }
    return;
  }
  if (o.AlphaMode > 0) {
    o.RespTime = SaturateToInt32(int64_t{LevelInstance.StorageSpace} * 100);
  } else {
    o.RespTime = SpawnWait(o);
    o.Set(FlagBusy);
  }
}

}  // namespace

void LevelObject::Update() {
  if (IsWorkerMode(LevelInstance.GameMode)) {
    UpdatePlay();
  } else {
    UpdateMiniGame();
  }
  AdvanceAlpha(*this, GetWorldHost().FrameMs());
}

void LevelObject::UpdatePlay() {
  if (Class == ClassWorker) {
    WorkerTask* task = Payload.Task();
    if (task && !task->WorkPath.empty()) UpdateWorkerCycle(*this, *task);
    return;
  }
  if (Class == ClassResource && Has(FlagDone) && RespTime >= 0 && GetWorldHost().EndTimer() < 0) {
    UpdateResourceRespawn(*this);
  } else if (Class == ClassResource && ObjID == 0 && Has(FlagDone) && !Has(FlagBusy) && !Has(FlagHidden)) {
    UpdateWorkedResourceFading(*this);
  } else if (Class == ClassCollectible && Has(FlagOrdered)) {
    UpdateCollectedFading(*this);
  } else if ((Class == ClassPlain || Class == ClassCollectible) && Respawn[1] > 0) {
    UpdateComingAndGoing(*this);
  }
}

void LevelObject::UpdateMiniGame() {
  if (Class == ClassWorker) {
    UpdateWalker(*this);
  } else if (Class == ClassResource && !Has(FlagFree)) {
    if (LevelInstance.GameMode == ModeWalkers) {
      UpdateWalkerSpawner(*this);
    } else if (LevelInstance.GameMode == ModePopUp) {
      UpdatePopUp(*this);
    }
  }
}

void LevelObject::TakeSavedAlpha(bool madeWay) {
  if (Has(FlagRespawning)) {
    if (Class == ClassResource && !NeverFades(*this)) SetAlpha(kRespawningAlpha);
    return;
  }
  const bool fadedOut = AlphaMode == 0 && !Has(FlagPulsing) && (madeWay || GoesWhenFaded(*this));
  // A fade-out took the object's own particles as it began.
  if ((fadedOut || AlphaMode < 0) && !NeverFades(*this)) ParticleEffect::Release(ObjParEffect);
  if (fadedOut) {
    ShowFadedOut();
    return;
  }
  AdvanceAlpha(*this, 0.0f);
}

void LevelObject::ShowFadedOut() {
  if (NeverFades(*this)) {
    SetAlphaState(0, 0);
  } else {
    SetAlpha(0);
  }
}

void LevelObject::SetAlphaState(int32_t mode, int32_t clockMs) {
  if (NeverFades(*this)) {
    SetAlpha(Has(FlagHidden) ? 0 : 255);
    return;
  }
  AlphaMode = mode;
  AlphaMs = static_cast<float>(clockMs);
  if (mode == 0) {
    SetAlpha(Has(FlagHidden) ? 0 : 255);
  } else if (mode > 0) {
    SetAlpha(0);
  } else {
    SetAlpha(255);
    if (clockMs == 0) AlphaMs = kWholeFadeMs;
    ParticleEffect::Release(ObjParEffect);
  }
}

void LevelObject::StartRespawn() {
  if (NeverFades(*this)) {
    RespTime = -1;
    SetAlpha(Has(FlagHidden) ? 0 : 255);
    SetVisible(true);
    Unset(FlagOrdered | FlagDone | FlagRespawning);
    const LevelObject* hovered = GetWorldHost().HoveredObject();
    if (hovered && hovered->Class == ClassRoad && hovered->Linked == this) GetWorldHost().ClearHover();
    return;
  }
  StartTime = LevelInstance.GameTime;
  const int64_t min = Respawn[0], max = Respawn[1];
  RespTime = SaturateToInt32(int64_t{LevelInstance.GameTime} + RandomWait(min, max > min ? max - min : 0, 1000));
  if (Class != ClassResource) return;
  SetVisible(true);
  Set(FlagRespawning);
  SetAlpha(kRespawningAlpha);
}

void LevelObject::SetVisible(bool shown) {
  if (shown) {
    Unset(FlagHidden);
  } else {
    Set(FlagHidden);
  }
  ShowObjParticles(shown);
}

void LevelObject::ToggleVisible() { SetVisible(Has(FlagHidden)); }

void LevelObject::DetachEffect(bool now) {
  Unset(FlagHasEffect);
  if (now) {
    AttachedEffect.reset();
  } else {
    ParticleEffect::Release(AttachedEffect);
  }
}

void LevelObject::AttachWorkEffect() {
  Unset(FlagHasEffect);
  ParticleEffect::Release(AttachedEffect);
  const ObjectRecord* record = Record.Object();
  if (Linked && Linked->Class == ClassBuilding) {
    AttachEffect("build");
  } else if (record && record->kind == ObjectRecord::KindGather && record->param >= 1) {
    AttachEffect(Format("collect%02d", record->param));
  } else if (!Linked || Linked->Class != ClassResource) {
    AttachEffect("collect");
  }
  if (Linked && Linked->Has(FlagBurning)) Linked->AttachEffect("fire");
}

void LevelObject::ShowObjParticles(bool on) {
  if (!on) {
    ParticleEffect::Release(ObjParEffect);
    return;
  }
  if (ObjParEffect) return;
  const ObjParRecord* record = FindObjParRecord(*this);
  if (!record) return;
  auto effect = std::make_unique<ParticleEffect>(record->effect, Centre());
  // An effect the effect system lacks shows nothing, and is not kept.
  if (!effect->Instance) return;
  effect->Offset = {record->offsetX, record->offsetY};
  ObjParEffect = std::move(effect);
}

void LevelObject::UpdateTexScroll() {
  if (!Has(FlagTexScroll)) return;
  const float ms = GetWorldHost().FrameMs();
  for (int k = 0; k < 2; ++k) {
    float& s = TexScroll[k];
    s += TexSpeed[k] * ms * 0.00001f;
    // One turn of the texture is 1; fmod keeps a fast scroll in range too.
    if (s > 1.0f || s < -1.0f) s = std::fmod(s, 1.0f);
  }
}

void LevelObject::Start() {
  if (Has(FlagObjective)) AttachEffect("objective");
  if (Class == ClassResource && Has(FlagHidden) && Respawn[1] > 0) {
    Set(FlagDone | FlagRespawning);
    StartRespawn();
  }
  if (Class == ClassPlain && !Has(FlagHidden) && Anim && !Has(FlagDone) && Respawn[1] > 0) {
    Anim->Step = 0;
    Anim->Frame = Anim->End() - 1;
    Set(FlagRespawning);
  }
  if (Class == ClassFog && AttachedEffect && AttachedEffect->Instance) {
    // The fog is already thick when the level shows.
    for (int k = 0; k < 2; ++k) AttachedEffect->Advance(1000.0f);
  }
  if (Class == ClassCollectible) Record.Set(FindCollectibleRecord(ObjID));
  if (!Has(FlagHidden)) ShowObjParticles(true);
}
