// The walk-work cycle of a worker the controller has sent: node by node to
// the site, work while the HUD's work bar runs, the last 1275 ms of fades and
// effects, completion (the visibility swaps, objectives, relinking, hiring),
// and the walk home with or without a load.
//
// Roles at a site: R the road site the worker stands at, S = R's linked
// object (the object worked), T = S's linked object (what S turns into or
// opens), U = T's linked object.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "engine/data/numbers.h"
#include "engine/render/sprite_atlas.h"
#include "engine/sound/sound_manager.h"
#include "game/world/game_data.h"
#include "game/world/game_random.h"
#include "game/world/level.h"
#include "game/world/level_object.h"
#include "game/world/road_graph.h"
#include "game/world/worker_cycle.h"
#include "game/world/world_host.h"

namespace {

constexpr float kAnticipationRange = 30.0f;  // units before a node where the facing turns early

LevelObject* NodeObject(int32_t index) {
  if (!LevelInstance.IsNodeIndex(index)) return nullptr;
  return LevelInstance.Nodes[static_cast<size_t>(index)]->Object;
}

// Heading 0..7 of a direction: 0 down the screen, 2 right, 4 up, 6 left. In
// float, as the heading boundaries were tuned.
int32_t HeadingOf(const Point& v) {
  const float degrees = (std::atan2(v.y, v.x) + std::numbers::pi_v<float>) * 57.2957763671875f;
  return static_cast<int32_t>(degrees / 45.0f + 6.5f) % 8;
}

// The way back becomes the way, without the site the worker stands at.
void TurnBack(WorkerTask& task) {
  task.WorkPath.clear();
  std::swap(task.WorkPath, task.WorkRevPath);
  if (!task.WorkPath.empty()) task.WorkPath.pop_back();
}

void ObjectiveDoneAt(LevelObject& o) {
  if (!o.AttachedEffect) return;
  const ParticleEffect& e = *o.AttachedEffect;
  LevelInstance.AddOverlayEffect("objective_done", {e.Position.x + e.Offset.x, e.Position.y + e.Offset.y});
}

// ---- Walking ----

void Walk(LevelObject& worker, WorkerTask& task, const LevelObject& road, Point d, float dist, float step,
          bool last) {
  Point v = NormalizeVector(d);
  worker.Box.x += v.x * step;
  worker.Box.y += v.y * step;
  if (!worker.Has(FlagAnimated)) return;
  if (dist < kAnticipationRange && !last) {
    const Point after = LevelInstance.GetNodePosition(task.WorkPath[task.WorkPath.size() - 2]);
    const Point next = NormalizeVector({after.x - road.Box.x, after.y - road.Box.y});
    const float t = 0.5f - dist / (2 * kAnticipationRange);
    v = NormalizeVector({v.x + (next.x - v.x) * t, v.y + (next.y - v.y) * t});
  }
  const int32_t heading = HeadingOf(v);
  if (heading == task.WorkAngle) return;
  task.WorkAngle = heading;
  worker.ApplyWorkAngle();
}

// Nothing respawns under a passing worker.
void PutOffRespawn(const LevelObject& road) {
  LevelObject* s = road.ObjLink != 0 ? road.Linked : nullptr;
  if (!s || s->Class != ClassResource) return;
  const int32_t now = LevelInstance.GameTime;
  if (s->RespTime >= 1 && s->RespTime <= now) s->RespTime = SaturateToInt32(int64_t{now} + 1500 + GameRandom::Below(1500));
}

// ---- At the site ----

void StartWorkAt(LevelObject& worker, LevelObject& s) {
  s.TriggerDialog(2);
  worker.Set(FlagWorking);
  s.Set(FlagBusy);
  if (!s.Has(FlagObjective)) {
    ParticleEffect::Release(s.AttachedEffect);
    s.Unset(FlagHasEffect);
  }
  // Only an object of the object table has a work phase.
  const int32_t anim = s.Record.Object() ? GetWorldHost().StartWork(s) : -1;
  if (anim < 0) {
    if (s.Has(FlagObjective) && s.AttachedEffect) {
      ObjectiveDoneAt(s);
      s.DetachEffect(true);
    }
    s.AttachWorkEffect();
    return;
  }
  worker.SetWorkerAnim(anim + 2);
  worker.ApplyWorkAngle();
  s.Set(FlagStarted);
  if (s.Has(FlagHidden)) {
    s.Set(FlagWasHidden);
  } else {
    s.Unset(FlagWasHidden);
  }
  if (s.Has(FlagAnimated) && SpriteAtlas::instance) {
    const std::string working = s.Tex + "_a";
    if (SpriteAtlas::instance->GetSprite(working)) s.SetTexture(working);
  }
}

void ShowFadingIn(LevelObject& o) {
  o.SetVisible(true);
  o.SetAlphaState(1, 0);
}

// The last 1275 ms of the work bar: the worked object dissolves into what it
// becomes, fog lifts or the old building stage goes.
void Finish(LevelObject& s) {
  s.Set(FlagFinishing);
  GetWorldHost().FadeWorkTimer(s.ID);
  if (s.Has(FlagObjective) && s.AttachedEffect) {
    ObjectiveDoneAt(s);
    s.DetachEffect(true);
  }
  s.AttachWorkEffect();
  LevelObject* t = s.Linked;
  LevelObject* u = t ? t->Linked : nullptr;
  if (s.Has(FlagHidden)) {
    ShowFadingIn(s);
    s.AttachEffect("complete");
    if (t) s.SetAlphaState(-1, kWholeFadeMs);
  } else if (t) {
    s.SetAlphaState(-1, kHeldFadeOutMs);
    ShowFadingIn(*t);
  } else {
    s.SetAlphaState(-1, kWholeFadeMs);
  }
  if (u && (u->Class == ClassFog || t->Class == ClassBuilding)) {
    u->Set(FlagFinishing);
    u->SetAlphaState(-1, kWholeFadeMs);
  }
}

void SwapVisibility(LevelObject& s, LevelObject* t) {
  if (!s.Has(FlagStarted)) {
    s.ToggleVisible();
    if (t) t->ToggleVisible();
  } else if (!s.Has(FlagWasHidden)) {
    s.SetVisible(false);
    if (t) t->SetVisible(true);
  } else if (t) {
    s.SetVisible(true);
    t->SetVisible(false);
  }
}

void CompleteObjective(LevelObject& t) {
  if (t.Class == ClassBuilding || !t.Has(FlagObjective)) return;
  ObjectiveDoneAt(t);
  t.Unset(FlagObjective);
  t.DetachEffect(true);
  --LevelInstance.ObjectivesLeft;
  PlaySoundIfAny("objective");
}

// The worker is one of the thirteen and free to walk home beside the hirer.
LevelObject* TakeHire(int32_t type) {
  Level& level = LevelInstance;
  if (type == 0) {
    if (level.WorkersHired >= kRegularWorkerCount) return nullptr;
    LevelObject* w = level.GetWorker(level.WorkersHired);
    level.AddHiredWorkers(1);
    ++level.WorkersFree;
    return w && !w->Has(FlagBusy) ? w : nullptr;
  }
  if (type >= kWorkerTypeCount) return nullptr;
  const bool present = level.HasWorkerType(type);
  level.WorkerTypes |= 1 << type;
  LevelObject* w = level.GetSpecialWorker(type);
  // A special worker that was already there keeps its task.
  return present || !w || w->Has(FlagBusy) ? nullptr : w;
}

void Hire(const LevelObject& hirer, const WorkerTask& task, const LevelObject& s) {
  const ObjectRecord* record = s.Record.Object();
  if (!record || record->kind != ObjectRecord::KindHire) return;
  LevelObject* w = TakeHire(record->param);
  WorkerTask* wTask = w ? w->Payload.Task() : nullptr;
  if (!wTask || !w->Anim || !hirer.Anim || task.WorkPath.empty()) return;
  w->Anim->Elapsed = 0;
  wTask->WorkPath = task.WorkPath;
  wTask->WorkRevPath.clear();
  w->ObjLink = 0;
  w->Box.x = s.Box.x;
  w->Box.y = s.Box.y;
  wTask->WorkDest = LevelInstance.GetNodePosition(wTask->WorkPath.back());
  w->SetVisible(true);
  w->Set(FlagBusy);
  w->SetWorkerAnim(0);
  wTask->WorkAngle = (task.WorkAngle + 4) % 8;  // facing the other way
  const SpriteAnim& a = *hirer.Anim;
  const int32_t range = a.End() - a.FirstFrame;
  if (range > 0) w->Anim->Frame = ((a.Frame + 6) % range + range) % range + a.FirstFrame;
  w->ApplyWorkAngle();
}

// The work bar has run out.
void Complete(LevelObject& worker, WorkerTask& task, LevelObject& road, LevelObject& s) {
  WorldHost& host = GetWorldHost();
  LevelObject* t = s.Linked;
  LevelObject* u = t ? t->Linked : nullptr;
  s.TriggerDialog(3);
  if (t) t->TriggerDialog(3);
  s.Unset(FlagBusy | FlagFinishing);
  s.Set(FlagDone);
  SwapVisibility(s, t);
  if (t) CompleteObjective(*t);
  if (u && t->Class != ClassRoad) {
    if (u->Class == ClassFog) {
      u->SetVisible(false);
    } else if (t->Class == ClassBuilding && !u->Has(FlagHidden)) {
      // The old stage goes; a hidden construction stage stays hidden.
      u->ToggleVisible();
    }
  }
  if (t && t->Class == ClassBuilding) {
    host.CompleteBuilding(*t);
    worker.ObjLink = 0;
  } else {
    worker.ObjLink = road.ObjLink;  // the load it brings home
  }
  if (u && u->Class == ClassFog && u->ObjID == 0) host.AwardAchievement(15);
  if (s.Respawn[1] != 0) {
    s.StartRespawn();
  } else {
    s.RespTime = -1;
  }
  if (t && t->Class == ClassResource) {
    // The site now leads to the next resource of the chain.
    road.ObjLink = t->ID;
    road.Linked = t;
    if (host.HoveredObject() == &road) host.ClearHover();
  }
  TurnBack(task);
  worker.Unset(FlagWorking);
  if (s.WorkSound != 0 && SoundManager::instance) SoundManager::instance->StopSound(s.WorkSound);
  s.WorkSound = 0;
  if (u && u->Class == ClassFog) {
    PlaySoundIfAny("fog_hide");
  } else {
    PlaySoundIfAny(s.Has(FlagObjective) ? "objective" : "work_end");
  }
  worker.SetWorkerAnim(host.ScoreWork(s) ? 1 : 0);
  worker.ApplyWorkAngle();
  Hire(worker, task, s);
}

// The well-digger turns as it works.
void SpinWhileWorking(LevelObject& worker, WorkerTask& task) {
  SpriteAnim* anim = worker.Anim.get();
  if (worker.ObjID == 2 && anim && anim->Frame == anim->FirstFrame) {
    ++anim->Frame;
    task.WorkAngle = (task.WorkAngle + 1) % 8;
    worker.ApplyWorkAngle();
  }
}

void ArriveAtSite(LevelObject& worker, WorkerTask& task, LevelObject& road) {
  WorldHost& host = GetWorldHost();
  LevelObject* s = road.Linked;
  if (!s) {
    // Nothing to work (a removed object): back home.
    TurnBack(task);
    worker.Unset(FlagWorking);
    worker.SetWorkerAnim(0);
    worker.ApplyWorkAngle();
    return;
  }
  if (s->Has(FlagBusy)) {
    SpinWhileWorking(worker, task);
    const int32_t left = host.GetWorkTimeLeft(s->ID);
    if (left <= 0) {
      Complete(worker, task, road, *s);
    } else if (left <= kWholeFadeMs && !s->Has(FlagFinishing)) {
      Finish(*s);
    }
  } else if (s->Has(FlagFree)) {
    s->Unset(FlagOrdered | FlagFree);
    TurnBack(task);
    worker.SetWorkerAnim(0);
    worker.ApplyWorkAngle();
    host.ClearHover();
  } else {
    StartWorkAt(worker, *s);
  }
}

void ArriveHome(LevelObject& worker, WorkerTask& task) {
  WorldHost& host = GetWorldHost();
  PlaySoundIfAny("worker_return");
  task.WorkPath.clear();
  if (worker.ObjLink != 0) {
    const int32_t id = worker.ObjLink;
    worker.ObjLink = 0;
    if (LevelObject* load = LevelInstance.FindObject(id)) host.DeliverResources(*load);
  }
  worker.Unset(FlagBusy);
  worker.SetVisible(false);
  worker.SetWorkerAnim(0);
  host.ProcessQueue();
}

}  // namespace

void UpdateWorkerCycle(LevelObject& worker, WorkerTask& task) {
  LevelObject* road = NodeObject(task.WorkPath.back());
  if (!road) {
    task.WorkPath.clear();
    return;
  }
  const WorldHost& host = GetWorldHost();
  const bool last = task.WorkPath.size() == 1;
  const bool atSite = last && road->ObjID == 0;
  const bool atHome = last && road->ObjID != 0;
  const Point d{task.WorkDest.x - worker.Box.x, task.WorkDest.y - worker.Box.y};
  const float dist = VectorLength(d);
  float step = host.GetWorkerSpeed() * host.FrameMs() * 0.01f;
  if (host.EndTimer() >= 0) step *= 2;  // everyone hurries home in the end phase
  // A worker stops short of a site by 60 % of the site's half diagonal.
  const float margin =
      atSite ? 0.6f * std::sqrt(road->Box.hw * road->Box.hw + road->Box.hh * road->Box.hh) : 1.0f;
  const bool working = worker.Has(FlagWorking);
  if (task.WorkAngle == -1 || (!working && margin + step <= dist)) {
    Walk(worker, task, *road, d, dist, step, last);
    return;
  }
  if (atSite && !working) {
    const Point unit = NormalizeVector(d);
    worker.Box.x = task.WorkDest.x - unit.x * margin;
    worker.Box.y = task.WorkDest.y - unit.y * margin;
    task.WorkDest = worker.Centre();
  } else if (!atSite) {
    worker.Box.x = task.WorkDest.x;
    worker.Box.y = task.WorkDest.y;
  }
  if (!last) {
    PutOffRespawn(*road);
    task.WorkPath.pop_back();
    LevelInstance.AddLayerEffect("dust", worker.Centre());
  } else if (atSite) {
    ArriveAtSite(worker, task, *road);
  } else if (atHome) {
    ArriveHome(worker, task);
  }
  if (!task.WorkPath.empty()) task.WorkDest = LevelInstance.GetNodePosition(task.WorkPath.back());
}

void LevelObject::ApplyWorkAngle() {
  const WorkerTask* task = Payload.Task();
  if (!task || !Anim) return;
  int32_t frames = 13;  // a negative animation index counts 13 frames
  if (task->WorkAnim >= 0) {
    const AnimRecord* record = nullptr;
    if (ObjID > 0) {
      const int32_t index = task->WorkAnim + 2 * ObjID;
      if (index < kSpecialWorkerAnimCount) record = &SpecialWorkerAnims[index];
    } else if (task->WorkAnim < kWorkerAnimCount) {
      record = &WorkerAnims[task->WorkAnim];
    }
    if (!record || record->frames <= 0) return;
    frames = record->frames;
  }
  // The heading's run stays on the sheet, also one too small for eight.
  const int32_t cells = std::max(Anim->Columns * Anim->Rows, 1);
  frames = std::clamp(frames, 1, cells);
  const int32_t heading = task->WorkAngle < 0 ? 0 : task->WorkAngle;
  Anim->FirstFrame = std::min(heading * frames, cells - frames);
  Anim->EndFrame = Anim->FirstFrame + frames;
  Anim->Frame = (Anim->Frame % frames + frames) % frames + Anim->FirstFrame;
}
