/*
 * Gives a map object its picture, payload and links. The payload holds a worker task, a road node
 * or a bird velocity, and the table record holds a resource, building or collectible row; each
 * getter is null for any other alternative. ResolveLinks turns IDs read from data into pointers
 * and road graph edges through LevelInstance, so every object must already be in Level::Objects
 * when it runs. Reveal, dialogs, effects and indicator offsets then act on the resolved links.
 */
#include "game/world/level_object.h"

#include <cstdio>
#include <optional>

#include "engine/render/sprite_atlas.h"
#include "engine/render/texture_manager.h"
#include "engine/sound/sound_manager.h"
#include "game/world/game_data.h"
#include "game/world/level.h"
#include "game/world/road_graph.h"
#include "game/world/world_host.h"

// ---- ObjectPayload and TableRecord ----

WorkerTask* ObjectPayload::Task() const {
  // get_if gives null when another alternative is held, so Task() on a road object is null.
  auto* held = std::get_if<std::unique_ptr<WorkerTask>>(&value);
  return held ? held->get() : nullptr;
}

RoadNode* ObjectPayload::Node() const {
  auto* held = std::get_if<RoadNode*>(&value);
  return held ? *held : nullptr;
}

BirdVelocity* ObjectPayload::Bird() const {
  auto* held = std::get_if<std::unique_ptr<BirdVelocity>>(&value);
  return held ? held->get() : nullptr;
}

// Assigning destroys whatever the variant held, a previous task or bird; the returned reference
// points into the heap object and stays valid after the move.
WorkerTask& ObjectPayload::MakeTask() {
  auto task = std::make_unique<WorkerTask>();
  WorkerTask& made = *task;
  value = std::move(task);
  return made;
}

void ObjectPayload::SetNode(RoadNode* node) {
  // A null node is stored as empty, so Node() never hands back a held null pointer.
  if (node) {
    value = node;
  } else {
    Clear();
  }
}

BirdVelocity& ObjectPayload::MakeBird() {
  auto bird = std::make_unique<BirdVelocity>();
  BirdVelocity& made = *bird;
  value = std::move(bird);
  return made;
}

namespace {

template <class Variant, class Record>
void SetRecord(Variant& value, const Record* record) {
  // Null becomes monostate, so the getters answer null for an absent record of any kind.
  if (record) {
    value = record;
  } else {
    value = std::monostate();
  }
}

template <class Record, class Variant>
const Record* GetRecord(const Variant& value) {
  auto* held = std::get_if<const Record*>(&value);
  return held ? *held : nullptr;
}

}  // namespace

void TableRecord::Set(const ObjectRecord* record) { SetRecord(value, record); }
void TableRecord::Set(const BuildingRecord* record) { SetRecord(value, record); }
void TableRecord::Set(const CollectibleRecord* record) { SetRecord(value, record); }
const ObjectRecord* TableRecord::Object() const { return GetRecord<ObjectRecord>(value); }
const BuildingRecord* TableRecord::Building() const { return GetRecord<BuildingRecord>(value); }
const CollectibleRecord* TableRecord::Collectible() const { return GetRecord<CollectibleRecord>(value); }

// ---- Construction and texture ----

LevelObject::LevelObject(const std::string& tex) { InitFromTexture(tex); }

void LevelObject::InitFromTexture(const std::string& tex) {
  // Flags are cleared before the texture is set, so only a packed texture can make the object a
  // background.
  ObjID = 2;
  Class = ClassPlain;
  Flags = 0;
  SetTexture(tex);
  if (Sprite && Sprite->texture && Sprite->texture->Has(TextureFlag::Packed)) Set(FlagBackground);
  if (Has(FlagBackground)) {
    // A background covers a 1280 by 768 box around the origin instead of taking its sprite's size.
    Box.SetFromRect(-640, 384, 640, -384);
  } else {
    ApplySprite();
  }
  Colour = 0xFFFFFFFF;
  AlphaMs = 0;
  Anim.reset();
  AttachedEffect.reset();
  Dialog.reset();
  ObjParEffect.reset();
  WorkSound = 0;
  AlphaMode = 0;
  Respawn[0] = Respawn[1] = 0;
  RespTime = StartTime = 0;
  for (int k = 0; k < 3; ++k) Links[k] = BackLinks[k] = 0;
  ObjLink = 0;
  Back = Linked = nullptr;
  Payload.Clear();
}

void LevelObject::SetTexture(const std::string& tex) {
  Tex = tex;
  // An empty name or no atlas leaves Sprite null, and ApplySprite then keeps the old box.
  Sprite = !tex.empty() && SpriteAtlas::instance ? SpriteAtlas::instance->GetSprite(tex) : nullptr;
}

void LevelObject::ApplySprite() {
  if (!Sprite || !Sprite->texture) return;
  UV[0] = Sprite->u0;
  UV[1] = Sprite->v0;
  UV[2] = Sprite->u1;
  UV[3] = Sprite->v1;
  float w = Sprite->width, h = Sprite->height;
  // An animated sheet is sized by one cell, so a 300 by 200 sheet with 3 columns and 2 rows gives
  // 100 by 100.
  if (Has(FlagAnimated) && Anim && Anim->Columns > 0 && Anim->Rows > 0) {
    w /= static_cast<float>(Anim->Columns);
    h /= static_cast<float>(Anim->Rows);
  }
  const Point c = Centre();
  Box.SetFromRect(c.x - w / 2, c.y + h / 2, c.x + w / 2, c.y - h / 2);
}

void LevelObject::SetWorkerAnim(int32_t a) {
  WorkerTask* task = Payload.Task();
  if (!Anim || !task) return;
  const AnimRecord* record = nullptr;
  // A special worker has two animations per type: an a below 2 picks the first and any other the
  // second, so ObjID 3 with an a of 4 reads entry 7.
  if (ObjID > 0) {
    if (ObjID >= kWorkerTypeCount) return;
    a = a < 2 ? 0 : 1;
    record = &SpecialWorkerAnims[a + 2 * ObjID];
  } else {
    if (a < 0 || a >= kWorkerAnimCount) return;
    record = &WorkerAnims[a];
  }
  task->WorkAnim = a;
  SetTexture(record->sprite);
  Anim->Columns = record->columns;
  Anim->Rows = record->rows;
  Anim->FrameMs = record->frameMs;
  Anim->Elapsed = 0;
  Anim->Frame = 0;
  Anim->HoldToSheet();  // the range played on the last sheet may not fit this one
}

void LevelObject::CopyTo(LevelObject& dst) const {
  // Effects stay with their object, so the copy does not claim one.
  dst.Flags = Flags & ~FlagHasEffect;
  // Links are copied as IDs only; Linked, Back, the payload, the sound and the effects are left as
  // dst has them.
  dst.ID = ID;
  dst.Class = Class;
  dst.ObjID = ObjID;
  dst.AssignBox(*this);
  for (int k = 0; k < 2; ++k) {
    dst.TexSpeed[k] = TexSpeed[k];
    dst.TexScroll[k] = TexScroll[k];
    dst.Respawn[k] = Respawn[k];
  }
  for (int k = 0; k < 3; ++k) {
    dst.Links[k] = Links[k];
    dst.BackLinks[k] = BackLinks[k];
  }
  dst.ObjLink = ObjLink;
  dst.Tex = Tex;
  // The animation and dialog are copied deeply, so the two objects share neither, and the copy's
  // animation starts its frame timing afresh.
  dst.Anim = Anim ? std::make_unique<SpriteAnim>(*Anim) : nullptr;
  if (dst.Anim) dst.Anim->Elapsed = 0;
  dst.Dialog = Dialog ? std::make_unique<DialogRecord>(*Dialog) : nullptr;
}

void LevelObject::ReleaseAttachments() {
  // Only a task or a bird is destroyed here.
  if (!Payload.Node()) Payload.Clear();  // the node belongs to Level::Nodes
  Anim.reset();
  AttachedEffect.reset();
  Dialog.reset();
  ObjParEffect.reset();
  if (WorkSound != 0 && SoundManager::instance) SoundManager::instance->StopSound(WorkSound);
  WorkSound = 0;
}

void LevelObject::AssignBox(const LevelObject& src) {
  // Only geometry and look are copied; the texture name Tex is not.
  Box = src.Box;
  Colour = src.Colour;
  for (int k = 0; k < 4; ++k) UV[k] = src.UV[k];
  Sprite = src.Sprite;
}

// ---- Links ----

namespace {

// The road object's node gains an edge to the named road object.
void LinkRoad(LevelObject& from, RoadNode& node, int slot, int32_t id) {
  LevelObject* named = LevelInstance.FindObject(id);
  // Only an ID that names a road object with a node makes an edge; any other ID is skipped.
  RoadNode* neighbour = named ? named->Payload.Node() : nullptr;
  if (!neighbour) return;
  // The forward edge is kept even when no back slot is free below.
  node.Out[slot] = neighbour;
  // A slot is free when it names no object and holds no node, so that a
  // linking object without an ID still takes a slot of its own.
  for (int k = 0; k < 3; ++k) {
    if (named->BackLinks[k] == 0 && !neighbour->In[k]) {
      named->BackLinks[k] = from.ID;
      neighbour->In[k] = &node;
      return;
    }
  }
  // A road keeps three back links: the way from it to this one is lost.
  fprintf(stderr, "olvani: %s: road %d is named by a fourth road, %d: workers cannot go from %d to %d\n",
          LevelInstance.Source.c_str(), named->ID, from.ID, named->ID, from.ID);
}

}  // namespace

void LevelObject::ResolveLinks() {
  if (Class == ClassResource) {
    Record.Set(FindObjectRecord(ObjID));
  } else if (Class == ClassBuilding) {
    Record.Set(FindBuildingRecord(ObjID));
  } else {
    Record.Clear();
  }
  Linked = LevelInstance.FindObject(ObjLink);
  // When several objects link the same target, Back names the last one resolved.
  if (Linked) Linked->Back = this;
  if (RoadNode* node = Payload.Node()) {
    for (int k = 0; k < 3; ++k) LinkRoad(*this, *node, k, Links[k]);
  }
}

// ---- Reveal, dialogs, effects ----

void LevelObject::Reveal() {
  if (Class != ClassRoad) {
    // Roads are not faded in, but every revealed object fires its dialog for trigger 0.
    SetAlpha(0);
    Set(FlagAvailable | FlagPulsing);
  }
  TriggerDialog(0);
}

void LevelObject::TriggerDialog(int32_t n) {
  if (!Dialog || Dialog->trigger != n) return;
  // The record is copied before reset destroys it, so the dialog fires only once and its flag goes
  // with it.
  const DialogRecord record = *Dialog;
  Dialog.reset();
  Unset(FlagHasDialog);
  GetWorldHost().ShowMessage(record);
}

namespace {

// The "objective" marker stays below the HUD on a 4:3 screen.
void KeepObjectiveMarkerBelowHud(const Point& centre, Point& offset) {
  if (GetWorldHost().IsWideScreen()) return;
  const Point p{centre.x + offset.x, centre.y + offset.y};
  // Under the two x ranges of HUD items the limit is 275, and elsewhere it is 260.
  const bool underHudItems = (p.x > -440 && p.x < -180) || (p.x > 210 && p.x < 365);
  const float top = underHudItems ? 275.0f : 260.0f;
  // A marker at y 300 under an item is pulled down by 25 to 275.
  if (p.y > top) offset.y -= p.y - top;
}

}  // namespace

void LevelObject::AttachEffect(const std::string& name) {
  Set(FlagHasEffect);
  // The previous effect goes through ParticleEffect::Release before the new one replaces it.
  ParticleEffect::Release(AttachedEffect);
  AttachedEffect = std::make_unique<ParticleEffect>(name, Centre());
  if (!AttachedEffect->Instance) {
    AttachedEffect.reset();
    Unset(FlagHasEffect);
    return;
  }
  if (name == "objective") {
    AttachedEffect->Offset = GetIndicatorOffset();
    KeepObjectiveMarkerBelowHud(Centre(), AttachedEffect->Offset);
  }
}

namespace {

// The indicator offset of a resource's or building's record.
std::optional<int32_t> RecordOffset(const LevelObject& object) {
  if (const ObjectRecord* r = object.Record.Object()) return r->indicatorOffset;
  if (const BuildingRecord* r = object.Record.Building()) return r->indicatorOffset;
  return std::nullopt;
}

}  // namespace

Point LevelObject::GetIndicatorOffset() const {
  // Resources and buildings use their own record, and other objects use the record of the object
  // linking to them; an indicatorOffset of 40 gives (0, -40), and no record gives (0, 0).
  std::optional<int32_t> offset;
  if (Class == ClassResource || Class == ClassBuilding) {
    offset = RecordOffset(*this);
  } else if (Back) {
    offset = RecordOffset(*Back);
  }
  return {0.0f, -static_cast<float>(offset.value_or(0))};
}

Point LevelObject::GetIndicatorPoint() const {
  const Point centre = Centre();
  const Point offset = GetIndicatorOffset();
  return {centre.x + offset.x, centre.y + offset.y};
}
