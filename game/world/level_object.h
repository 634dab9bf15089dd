#pragma once
// One placed thing of a level: decoration, resource, building, road node,
// collectible, fog piece, worker or bird. A texture, a class, letter flags, a
// transform box, a colour, and optional attachments (sprite animation,
// particle effects, a dialog, a class payload, a table record).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <variant>

#include "game/world/object_box.h"
#include "game/world/object_flags.h"
#include "game/world/particle_effect.h"
#include "game/world/world_records.h"

struct Sprite;
struct RoadNode;
struct BuildingRecord;
struct CollectibleRecord;
struct ObjectRecord;

// A whole fade of an object, alpha 255 at 0.2 a millisecond; the last stretch
// of work, in which the worked object dissolves, lasts one whole fade too.
constexpr int32_t kWholeFadeMs = 1275;
// The clock of a fade-out that holds full alpha for its first 500 ms.
constexpr int32_t kHeldFadeOutMs = kWholeFadeMs + 500;

// The class payload: a worker's task (owned), a road object's node (owned by
// Level::Nodes) or a bird's velocity (owned). A wrong-class read gives null.
class ObjectPayload {
 public:
  WorkerTask* Task() const;
  RoadNode* Node() const;
  BirdVelocity* Bird() const;
  // Each replaces whatever was held.
  WorkerTask& MakeTask();
  void SetNode(RoadNode* node);
  BirdVelocity& MakeBird();
  void Clear() { value = std::monostate(); }
  bool Empty() const { return std::holds_alternative<std::monostate>(value); }

 private:
  std::variant<std::monostate, std::unique_ptr<WorkerTask>, RoadNode*, std::unique_ptr<BirdVelocity>> value;
};

// The object's record of the game data tables, by its kind; a read of the
// wrong kind gives null.
class TableRecord {
 public:
  void Set(const ObjectRecord* record);
  void Set(const BuildingRecord* record);
  void Set(const CollectibleRecord* record);
  void Clear() { value = std::monostate(); }
  const ObjectRecord* Object() const;
  const BuildingRecord* Building() const;
  const CollectibleRecord* Collectible() const;
  bool Empty() const { return std::holds_alternative<std::monostate>(value); }

 private:
  std::variant<std::monostate, const ObjectRecord*, const BuildingRecord*, const CollectibleRecord*> value;
};

class LevelObject {
 public:
  LevelObject() : LevelObject(std::string()) {}
  explicit LevelObject(const std::string& tex);
  ~LevelObject() { ReleaseAttachments(); }
  LevelObject(const LevelObject&) = delete;
  LevelObject& operator=(const LevelObject&) = delete;

  // Resets the object for a texture: a packed 1280x768 picture makes it a
  // full-screen background, any other sprite gives it the sprite's size.
  // Attachments, links, times and the payload are dropped.
  void InitFromTexture(const std::string& tex);
  // Texture name and sprite only; box and UV stay.
  void SetTexture(const std::string& tex);
  // UV and size from the sprite (one cell of an animated sheet), around the
  // current centre; nothing without a loaded sprite.
  void ApplySprite();
  // A worker's animation record: regular workers WorkerAnims[a]; special
  // type t walks (a < 2) or works (a >= 2) with SpecialWorkerAnims[2t + 0/1].
  void SetWorkerAnim(int32_t a);
  // Copies flags through ObjLink and Tex, and fresh copies of the animation
  // (clock 0) and dialog. Effects are not copied, nor is the flag saying so.
  void CopyTo(LevelObject& dst) const;
  // Frees the task, bird velocity, animation, effects and dialog, and stops
  // the looping work sound. A road object's node belongs to the Level.
  void ReleaseAttachments();
  // After a level text is read: the table record, ObjLink to Linked (and the
  // target's Back), and a road object's Links to graph edges.
  void ResolveLinks();
  // Box, colour, UV and sprite of another object.
  void AssignBox(const LevelObject& src);

  // Level text (level_text.cpp): the object's keys, in the writer's order;
  // the box and scroll speeds rounded to two decimals before a save.
  void WriteText(std::string& out) const;
  void RoundForSave();

  // Attaches a named particle effect at the centre, releasing one already
  // there; an effect the effect system lacks attaches nothing.
  void AttachEffect(const std::string& name);
  // Opens the object for work (alpha 0, pulsing), then its reveal dialog.
  void Reveal();
  // Shows the dialog when its trigger is n, then forgets it.
  void TriggerDialog(int32_t n);
  // Where indicators sit: (0, -offset) of the object's record, or of the
  // record of the object whose ObjLink names it.
  Point GetIndicatorOffset() const;
  // The centre moved by the indicator offset: where the object's command
  // icons and work bar stand.
  Point GetIndicatorPoint() const;

  // ---- Behaviour, once per world tick (object_behaviour.cpp) ----
  // The behaviour of the level's GameMode, then the alpha animation.
  void Update();
  // Whether Update can change anything in a worker level or a click game,
  // from the classes and states its branches start from: most objects of a
  // level stand still, and every object is asked every frame, so the
  // question is put before the call.
  bool MayChangeInUpdate(bool workerMode) const {
    if (AlphaMode != 0 || Has(FlagPulsing)) return true;
    switch (Class) {
      case ClassWorker: return true;
      case ClassResource: return workerMode ? Has(FlagDone) : !Has(FlagFree);
      case ClassCollectible: return workerMode && (Has(FlagOrdered) || Respawn[1] > 0);
      case ClassPlain: return workerMode && Respawn[1] > 0;
      default: return false;
    }
  }
  // Worker levels: the walk-work cycle of a worker on its way, respawns,
  // fading worked objects, collectibles and replaying decorations.
  void UpdatePlay();
  // Click games: walkers, the walker spawner and the pop-up cycle.
  void UpdateMiniGame();
  // Starts a fade: mode +1/+2 in from alpha 0, -1/-2 out from clockMs (0
  // means kWholeFadeMs), 0 steady. Respawn (1, 1) never fades.
  void SetAlphaState(int32_t mode, int32_t clockMs);
  // As a fade-out that has run to its end leaves the object: alpha 0 (one
  // that never fades by its visibility).
  void ShowFadedOut();
  // A restored object takes the alpha its saved state means, as play drew
  // it when the level was saved: its pulse at the saved GameTime, its fade
  // at the saved clock (the alpha step with no time passing), the pale stand
  // of a resource waiting to respawn, and nothing of one whose fade-out has
  // run out and which goes now (a worked resource, a taken collectible, a
  // caught pop-up or walker), or that has made way for what replaces it
  // (madeWay: the controller's old stage under its construction). The alpha
  // itself is not saved. A fade-out begun takes the object's own particles,
  // as its start did in play.
  void TakeSavedAlpha(bool madeWay);
  // Schedules the next appearance on GameTime; a resource stands
  // semi-transparent with its respawn clock until then.
  void StartRespawn();
  // FlagHidden and the texture's particles.
  void SetVisible(bool shown);
  void ToggleVisible();
  // The dialog shown when the cost indicator first shows.
  void TriggerShowDialog() { TriggerDialog(1); }
  // Drops the attached effect: deleted now, or left to fade out.
  void DetachEffect(bool now);
  // The effect of a worked object: "build" towards a building, the gather
  // effect of its record, or "collect"; fire on a burning linked object.
  void AttachWorkEffect();
  // The particles of the texture's obj_par entry, on or off.
  void ShowObjParticles(bool on);
  // Per frame: texture scroll by TexSpeed.
  void UpdateTexScroll();
  // The per-object state a level starts with.
  void Start();

  // ---- Geometry (object_geometry.cpp) ----
  // Inside the ellipse of the half sizes, in the box's rotation.
  bool HitTest(const Point& p) const;
  // The building's picking ellipse, narrowed and lowered by its indicator.
  bool HitTestBuilding(const Point& p) const;
  // The corners' bounding box overlaps r (x0 left, y0 top, x1 right, y1
  // bottom). Inline: every object is culled with it every frame.
  bool IsInRect(const Rect& r) const {
    // Opposite corners mirror each other about the centre, so two give the
    // bounding box.
    const Point* c = Box.corners;
    const float ex = std::max(std::fabs(c[0].x), std::fabs(c[1].x));
    const float ey = std::max(std::fabs(c[0].y), std::fabs(c[1].y));
    // The four tests joined without a branch between them: one test per
    // object and frame, cheaper than four jumps.
    return (r.x1 >= Box.x - ex) & (r.x0 <= Box.x + ex) & (r.y0 >= Box.y - ey) & (r.y1 <= Box.y + ey);
  }

  // ---- Workers (worker_cycle.cpp) ----
  // Keeps the animation inside the frames of the worker's heading.
  void ApplyWorkAngle();

  // ---- Drawing (level_draw.cpp) ----
  // Pass 0 draws the object as it stands; pass 1 draws a hidden object as a
  // half-transparent preview. Nothing outside the view (the controller's,
  // in world coordinates) is drawn, unless it tiles the screen.
  void Draw(int32_t pass, const Rect& view);

  bool Has(uint32_t flag) const { return (Flags & flag) != 0; }
  void Set(uint32_t flag) { Flags |= flag; }
  void Unset(uint32_t flag) { Flags &= ~flag; }
  uint8_t GetAlpha() const { return static_cast<uint8_t>(Colour >> 24); }
  void SetAlpha(uint32_t alpha) { Colour = (Colour & 0x00FFFFFFu) | (alpha << 24); }
  Point Centre() const { return Box.Centre(); }

  // What every frame's update and drawing read comes first, so that a pass
  // over the objects touches few cache lines of each.
  uint32_t Flags = 0;
  uint16_t ID = 0;
  uint16_t Class = ClassPlain;
  uint16_t ObjID = 0;
  ObjectBox Box;
  uint32_t Colour = 0xFFFFFFFF;  // ARGB; fades change the alpha byte
  float UV[4] = {};               // u0, v0, u1, v1
  ::Sprite* Sprite = nullptr;     // the atlas sprite of Tex, or null
  int32_t Respawn[2] = {};  // seconds; (1, 1) reappears at once and never fades
  int32_t AlphaMode = 0;  // fade direction and speed: +1/+2 in, -1/-2 out
  float AlphaMs = 0;      // fade clock
  int32_t RespTime = 0;   // GameTime a respawn is due; -1 none, 0 not scheduled
  int32_t StartTime = 0;  // start of a respawn wait or a ride (GameTime)
  std::unique_ptr<SpriteAnim> Anim;
  std::unique_ptr<ParticleEffect> AttachedEffect;
  std::unique_ptr<ParticleEffect> ObjParEffect;
  TableRecord Record;
  ObjectPayload Payload;
  float TexSpeed[2] = {};
  float TexScroll[2] = {};  // within [-1, 1]
  int32_t Links[3] = {};      // IDs of neighbouring road objects
  int32_t BackLinks[3] = {};  // IDs of road objects whose Links name this one
  int32_t ObjLink = 0;        // ID of the object this one leads to
  std::unique_ptr<DialogRecord> Dialog;
  LevelObject* Linked = nullptr;  // the object ObjLink names
  LevelObject* Back = nullptr;    // the object whose ObjLink names this one
  uint32_t WorkSound = 0;  // source of the looping work sound, 0 none
  std::string Tex;
};
