// The picture of the world: the objects in list order with the workers and
// their dust at the worker layer, the controller's indicators after the
// file's objects, then the objects' effects, the overlay effects, the fog and
// the riding collectibles with their own effects over everything.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/data/constants.h"
#include "engine/render/effect_manager.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite_atlas.h"
#include "game/world/game_data.h"
#include "game/world/level.h"
#include "game/world/level_object.h"
#include "game/world/world_host.h"

namespace {

constexpr uint32_t kPreviewAlpha = 128;  // a hidden object drawn as a preview (pass 1)
constexpr float kWorkerLift = 8.0f;      // workers stand a little above their box centre

Renderer* R() { return Renderer::instance; }

uint32_t WithAlpha(uint32_t colour, uint32_t alpha) { return (colour & 0x00FFFFFFu) | (alpha << 24); }

// The highlight of a revealed object's record: 0 glow, 1 dimmed, 2 dimmed
// with the linked object shown; 0 without a record.
int32_t HighlightOf(const LevelObject& o) {
  const ObjectRecord* record = o.Record.Object();
  return record ? record->highlight : 0;
}

bool Rides(const LevelObject& o) {
  if (o.Class != ClassCollectible) return false;
  const CollectibleRecord* c = o.Record.Collectible();
  return c && c->movement != CollectibleRecord::InPlace;
}

// The respawn clock over a resource that waits to come back.
void DrawRespawnClock(const LevelObject& o, const Rect& view) {
  if (!RespawnTimerMarker) {
    RespawnTimerMarker = new LevelObject("resp_timer");
    RespawnTimerMarker->Set(FlagAnimated);
    RespawnTimerMarker->Anim = std::make_unique<SpriteAnim>();
    RespawnTimerMarker->Anim->Columns = 3;
    RespawnTimerMarker->Anim->Rows = 3;
    RespawnTimerMarker->Anim->Step = 0;
    RespawnTimerMarker->ApplySprite();
  }
  const double span = static_cast<double>(o.RespTime) - o.StartTime;
  const double done = span > 0 ? (static_cast<double>(LevelInstance.GameTime) - o.StartTime) / span : 1.0;
  RespawnTimerMarker->Anim->Frame = static_cast<int32_t>(std::clamp(std::floor(done * 8.5), 0.0, 8.0));
  RespawnTimerMarker->Box.x = o.Box.x;
  RespawnTimerMarker->Box.y = o.Box.y - 12;
  RespawnTimerMarker->Draw(0, view);
}

// The linked object as a half-transparent preview of what a site becomes.
void DrawPreview(LevelObject* linked, uint32_t alpha, const Rect& view) {
  if (!linked) return;
  const uint32_t own = linked->GetAlpha();
  linked->SetAlpha(alpha);
  linked->Draw(1, view);
  linked->SetAlpha(own);
}

void DrawAnimated(LevelObject& o, int32_t pass) {
  if ((o.Has(FlagHidden) ? 1 : 0) != pass) return;
  SpriteAnim& anim = *o.Anim;
  anim.Update();
  const Rect cell = anim.GetFrameUV(o);
  if (o.Has(FlagShadow) && o.Sprite && Constants::instance) {
    const Constants& c = *Constants::instance;
    // Scaled alike in both axes, the rotated corners scale with the sizes.
    ObjectBox shadow = o.Box;
    shadow.x -= c.shadowOffsetX;
    shadow.y -= c.shadowOffsetY;
    shadow.hw *= c.shadowSize;
    shadow.hh *= c.shadowSize;
    for (Point& corner : shadow.corners) corner = {corner.x * c.shadowSize, corner.y * c.shadowSize};
    const float uv[4] = {cell.x0, cell.y0, cell.x1, cell.y1};
    shadow.Draw(uv, static_cast<uint32_t>(c.shadowAlpha & 0xFF) << 24);
  }
  const uint32_t colour = o.Colour;
  const float y = o.Box.y;
  if (pass == 1) o.SetAlpha(kPreviewAlpha);
  if (o.Class == ClassWorker) o.Box.y += kWorkerLift;
  anim.Draw(o, cell, o.Has(FlagAvailable));
  o.Colour = colour;
  o.Box.y = y;
}

// A texture tiled over the whole view.
void DrawScreenTiled(const LevelObject& o) {
  if (!o.Sprite || o.Sprite->width <= 0 || o.Sprite->height <= 0) return;
  const Point cam = GetWorldHost().CameraOffset();
  const float hw = R()->GetHalfWidth(), hh = R()->GetHalfHeight();
  const float w = o.Sprite->width, h = o.Sprite->height;
  R()->EnableTextureMode(TextureWrapUV);
  const Rect pos(-hw - cam.x, hh - cam.y, hw - cam.x, -hh - cam.y);
  const Rect uv((-hw - cam.x) / w, hh / h, (hw - cam.x) / w, -hh / h);
  R()->DrawQuad(pos, uv, 0xFFFFFFFF);
  R()->DisableTextureMode(TextureWrapUV);
}

// A revealed object open for work glows, dims or previews what it becomes
// while its alpha pulses. Pass 1 draws no further preview, so that objects
// linking back to each other cannot recurse.
void DrawHighlighted(LevelObject& o, int32_t pass, const Rect& view) {
  const uint32_t a = o.GetAlpha();
  const uint32_t previewAlpha = a * 3 / 5;
  LevelObject* linked = o.Linked;
  const bool preview = pass == 0;
  const int32_t h = HighlightOf(o);
  if (linked && linked->Class != ClassResource && linked->Class != ClassRoad) {
    o.Box.Draw(o.UV, WithAlpha(o.Colour, 255));
    if (h == 0 && preview) DrawPreview(linked, previewAlpha, view);
    return;
  }
  switch (h) {
    case 0:
      o.Box.Draw(o.UV, WithAlpha(o.Colour, 255));
      R()->SetBlendMode(BlendAddAlpha);
      o.Box.Draw(o.UV, o.Colour);
      R()->SetBlendMode(BlendAlpha);
      break;
    case 1:
      o.Box.Draw(o.UV, WithAlpha(o.Colour, 255 - previewAlpha));
      break;
    case 2:
      o.Box.Draw(o.UV, WithAlpha(o.Colour, 255));
      if (preview) DrawPreview(linked, previewAlpha, view);
      break;
    default:
      break;
  }
}

void DrawStill(LevelObject& o, int32_t pass, const Rect& view) {
  if (o.Has(FlagScreenTiled)) {
    DrawScreenTiled(o);
    return;
  }
  // A respawning resource stands semi-transparent under its clock; other
  // respawning objects wait unseen.
  if (o.Has(FlagRespawning) && o.Class != ClassResource) return;
  const bool hidden = o.Has(FlagHidden);
  if ((hidden ? 1 : 0) != pass && !o.Has(FlagAvailable)) return;
  if (!o.Has(FlagAvailable) || hidden) {
    o.Box.Draw(o.UV, o.Colour);
  } else {
    DrawHighlighted(o, pass, view);
  }
}

// The object's effects follow it and are drawn after the objects.
void CollectEffects(LevelObject& o) {
  Level& level = LevelInstance;
  if (o.ObjParEffect) {
    o.ObjParEffect->Position = o.Centre();
    level.FrameEffects.push_back(o.ObjParEffect.get());
  }
  if (o.Class == ClassFog || !o.AttachedEffect) return;
  if (!o.AttachedEffect->Instance) {
    o.AttachedEffect.reset();
    o.Unset(FlagHasEffect);
    return;
  }
  o.AttachedEffect->Position = o.Centre();
  level.FrameEffects.push_back(o.AttachedEffect.get());
}

// Whether effects run this frame: not while the world is paused, except
// under the start overlay.
bool AdvanceEffects() {
  const WorldHost& host = GetWorldHost();
  return !(host.Paused() && !host.StartOverlayShown());
}

void DrawFrameEffects(bool advance) {
  std::vector<ParticleEffect*>& frame = LevelInstance.FrameEffects;
  frame.erase(std::unique(frame.begin(), frame.end()), frame.end());
  DrawParticleEffects(frame, advance);
  frame.clear();
}

void DrawIndicators(Level& level, std::vector<LevelObject*>& queued) {
  WorldHost& host = GetWorldHost();
  host.UpdateWorkerAvailability();
  if (host.EndTimer() >= 0 || host.MessageDimShown()) return;
  // One pass over the objects: the badges, drawn over every indicator, are
  // set aside as it goes.
  queued.clear();
  for (LevelObject* o : level.Objects) {
    if (o->Has(FlagAvailable) || o->Has(FlagPulsing)) host.DrawCostIndicator(*o);
    if (o->Has(FlagQueued)) queued.push_back(o);
  }
  for (LevelObject* o : queued) host.DrawQueueBadge(*o);
}

}  // namespace

void LevelObject::Draw(int32_t pass, const Rect& view) {
  Renderer* r = R();
  if (!r) return;
  if (!Has(FlagScreenTiled) && !IsInRect(view)) return;
  if (Class == ClassResource && Has(FlagRespawning) && Respawn[0] > 1 && Respawn[1] > 1) DrawRespawnClock(*this, view);
  r->SetTexture(Sprite ? Sprite->texture : nullptr);
  // Kept by element: a copy of the range became a call to memcpy for every
  // object drawn.
  const float uv[4] = {UV[0], UV[1], UV[2], UV[3]};
  if (Has(FlagTexScroll)) {
    UV[0] += TexScroll[0];
    UV[1] += TexScroll[1];
    UV[2] += TexScroll[0];
    UV[3] += TexScroll[1];
    r->EnableTextureMode(TextureWrapUV);
  } else {
    r->DisableTextureMode(TextureWrapUV);
  }
  if (Has(FlagBackground)) {
    r->DrawBackground(Colour);
  } else if (Anim) {
    DrawAnimated(*this, pass);
  } else {
    DrawStill(*this, pass, view);
  }
  // A preview (pass 1) draws an object that the level draws as itself too;
  // its effects are collected there, once a frame.
  if (pass == 0) CollectEffects(*this);
  if (Has(FlagTexScroll)) std::copy(std::begin(uv), std::end(uv), UV);
}

void Level::Draw() {
  Renderer* r = R();
  if (!r) return;
  std::vector<LevelObject*>& fog = setAsideFog_;
  std::vector<LevelObject*>& riders = setAsideRiders_;
  fog.clear();
  riders.clear();
  // Asked once per picture of the world rather than once per object.
  const Rect view = GetWorldHost().ViewRect();
  const bool advance = AdvanceEffects();
  const size_t n = Objects.size();
  // Where the indicators and the workers go, taken once: drawing changes
  // neither (a count of 0 or less puts them at no position).
  const size_t indicatorsAt = ObjectsFromFile > 0 ? static_cast<size_t>(ObjectsFromFile) : SIZE_MAX;
  const size_t workersAt = static_cast<size_t>(WorkerLayer);
  for (size_t i = 0; i <= n; ++i) {
    if (i == indicatorsAt) DrawIndicators(*this, setAsideQueued_);
    if (i == workersAt) {
      DrawParticleEffects(LayerEffects, advance, true);
      r->SetBlendMode(BlendAlpha);
      Workers.DrawAll(view);
    }
    if (i == n) break;
    LevelObject* o = Objects[i];
    if (Rides(*o)) {
      riders.push_back(o);
    } else if (o->Class == ClassFog) {
      fog.push_back(o);
    } else if (o->Class != ClassRoad) {
      o->Draw(0, view);
    }
  }
  // Without a worker layer in the list the dust is never drawn, but it must
  // not pile up either.
  if (WorkerLayer < 0 || static_cast<size_t>(WorkerLayer) > n) {
    ReapParticleEffects(LayerEffects, advance ? GetWorldHost().FrameMs() : 0.0f);
  }
  DrawFrameEffects(advance);
  DrawParticleEffects(OverlayEffects, advance, true);
  r->SetBlendMode(BlendAlpha);
  for (LevelObject* piece : fog) {
    if (!piece->AttachedEffect) {
      piece->Draw(0, view);
      continue;
    }
    // Fog lifts as it fades, or once a work without a work phase hid it at
    // once: its mist is no longer fed and drifts out.
    const bool lifting = piece->AlphaMode != 0 || piece->Has(FlagHidden);
    if (lifting && piece->AttachedEffect->Instance) piece->AttachedEffect->Instance->StopEmitting();
    FrameEffects.push_back(piece->AttachedEffect.get());
  }
  DrawFrameEffects(advance);
  r->SetBlendMode(BlendAlpha);
  // The riders' effects follow them in this frame: none may wait in the
  // frame list for the next, when a click may have released them.
  for (LevelObject* rider : riders) rider->Draw(0, view);
  DrawFrameEffects(advance);
  r->SetBlendMode(BlendAlpha);
}

void Level::DrawFog() {
  Renderer* r = R();
  if (!r || FogHeight == 0) return;
  r->SetTexture(nullptr);
  const float hw = r->GetHalfWidth(), hh = r->GetHalfHeight();
  const Rect band(-hw, hh, hw, hh - static_cast<float>(FogHeight));
  r->DrawGradientQuad(band, FogColor, FogColor & 0x00FFFFFFu);
}
