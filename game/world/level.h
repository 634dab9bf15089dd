#pragma once
// The world of one level: one static Level that owns the objects of the map,
// the workers, the road graph, the world's particle effects and the timers
// read from a saved level; and the current stage and level numbers.
#include <cstdint>
#include <string>
#include <vector>

#include "game/world/level_object.h"
#include "game/world/level_object_list.h"
#include "game/world/particle_effect.h"
#include "game/world/world_records.h"

struct RoadNode;

enum GameModeKind : int32_t { ModeObjectives = 0, ModeQuest = 1, ModePopUp = 2, ModeWalkers = 3 };
// The levels of workers, sites and resources (objectives or quest), and the
// click games, played without them.
constexpr bool IsWorkerMode(int32_t mode) { return mode == ModeObjectives || mode == ModeQuest; }
constexpr bool IsMiniGameMode(int32_t mode) { return mode == ModePopUp || mode == ModeWalkers; }
enum GameStateKind : int32_t {
  GameStateNotStarted = 0,
  GameStatePlaying = 1,
  GameStateRestored = 2,
  GameStateOver = 3,
};

constexpr int kRegularWorkerCount = 8;    // Level::Workers 0..7
constexpr int kStartSlotCount = 6;        // worker slot k starts at the road node of ObjID k + 1
constexpr int kSavedWorkerCount = 13;     // eight regular workers, then types 1..5
constexpr const char* kUnnamedLevelSource = "level text";  // a level made in memory

class Level {
 public:
  Level();
  // Deletes nothing the services would be needed for: at exit they are gone,
  // and the in-game screen's release has emptied the level already.
  ~Level();
  Level(const Level&) = delete;
  Level& operator=(const Level&) = delete;

  // The values of a level before anything is read; the start nodes are
  // forgotten and every list and effect is emptied.
  void Clear();

  // The object of the map that an ID names (workers are not searched); null
  // for an ID that no object carries, as one read from data may be (0,
  // negative or past 16 bits).
  LevelObject* FindObject(int32_t id) const;
  // Deletes an object of the map after clearing every link to it (by ID and
  // by pointer) and telling the host to forget it. Road objects carry the
  // graph and are refused (false), as is an object the map does not hold.
  bool RemoveObject(LevelObject* object);
  // The same for a worker or walker of Level::Workers.
  bool RemoveWorker(LevelObject* worker);
  // Regular worker n (0..7) and special worker of type t (1..5, at 8..12);
  // null when there is no such worker.
  LevelObject* GetWorker(int n) const;
  LevelObject* GetSpecialWorker(int t) const;
  // Raises (or lowers) the regular workers, within the eight that exist.
  void AddHiredWorkers(int64_t n);
  // Adds to the income of a resource, held to what 32 bits hold.
  void AddIncome(int kind, int64_t amount);
  // The worker type (0 regular, 1..5 special) is in WorkerTypes.
  bool HasWorkerType(int32_t type) const;
  // 0 LevelTime, 1 Deadline, any other value Redline.
  int32_t GetTimeLimit(int k) const;
  // A new object copied from src (CopyTo), in no list.
  static LevelObject* CloneObject(const LevelObject& src);
  // The point at fraction of the length of the chain first, first's linked
  // object, its linked object, ... (an object already in the chain ends it);
  // first's centre when the fraction is beyond the chain or it has no length.
  Point PositionAlongLinks(const LevelObject* first, float fraction);

  // Road graph (road_graph.cpp): the node of a road object, or null; the
  // centre of node index (the origin for an index out of range).
  RoadNode* FindNode(const LevelObject* object) const;
  Point GetNodePosition(int32_t index) const;
  bool IsNodeIndex(int32_t index) const { return index >= 0 && index < static_cast<int32_t>(Nodes.size()); }

  // Level text (level_text.cpp). The level file of StageNum and LevelNum;
  // false (and the level cleared) when it does not exist.
  bool LoadLevelFile();
  // Reads a level file or a saved level, which source names. False for a
  // malformed or invalid text, refused with an error box and a line on
  // stderr that names source and the fault.
  bool Load(const char* data, uint32_t size, const std::string& source = kUnnamedLevelSource);
  // Writes the running level (rounding its boxes first); always true.
  bool Save(std::string& out);

  // Level play (level_play.cpp). After a level is read: the start nodes, the
  // objects' start state and, for a new worker level, the thirteen hidden
  // workers; false without a start node for slot 0 or with a worker count
  // of neither a new nor a saved level, refused as Load refuses.
  bool Start();
  // One world tick: every object, then every worker; then the objects and
  // workers flagged removed are deleted.
  void Update();
  // Per frame, also while the world is frozen: texture scrolls and markers.
  void UpdateVisuals();
  void PauseWorkSounds(bool pause);
  // The world in its layer order (level_draw.cpp), culled against the
  // controller's view, and the fog band.
  void Draw();
  void DrawFog();
  void AddLayerEffect(const char* name, Point pos);
  void AddOverlayEffect(const char* name, Point pos);

  int32_t GameMode = ModeObjectives;
  int32_t Difficulty = 0;
  int32_t LevelTime = 360;
  int32_t Deadline = 240;
  int32_t Redline = 120;
  int32_t Music = 0;
  int32_t Effect = 0;
  int32_t PeriodTime = 10;
  int32_t WorkersHired = 1;
  int32_t WorkersFree = 0;
  float WorkerSpeed = 20.0f;
  int32_t StorageSpace = 20;
  int32_t ObjectsFromFile = 0;
  int32_t Resources[4] = {};
  int32_t Income[4] = {};
  int32_t QuestRes[4] = {};
  int32_t ObjectivesLeft = 0;
  int32_t WorkerTypes = 1;
  int32_t FogHeight = 0;
  uint32_t FogColor = 0xFF000000;
  int32_t NextId = 1;
  int32_t WorkerLayer = 0;
  int32_t LevelTimeCur = 0;
  int32_t PeriodTimeCur = 0;
  LevelObjectList Objects;
  LevelObjectList Workers;
  RoadNode* StartNodes[kStartSlotCount] = {};
  ParticleEffectList LayerEffects;
  std::vector<ParticleEffect*> FrameEffects;  // not owned
  ParticleEffectList OverlayEffects;
  std::vector<RoadNode*> Nodes;  // owned; a node's index is its position
  std::vector<LevelTimer> Timers;
  int32_t GameState = GameStateNotStarted;
  int32_t GameTime = 0;
  // The message that showed when the level was saved (text 0 for none): the
  // controller shows it once the HUD is prepared.
  DialogRecord RestoredMessage;
  // The "<background>_mask" picture appended after the file's objects, or
  // null; it is made again on every load and never saved.
  LevelObject* MaskCompanion = nullptr;
  // What the level was read from (its file), for the messages of a refusal.
  std::string Source = kUnnamedLevelSource;

 private:
  // Reused on every call, so that a frame allocates nothing: the fog pieces
  // and the riding collectibles Draw sets aside for their own layers, the
  // queued objects whose badges go over every indicator, and the chain
  // PositionAlongLinks walks.
  std::vector<LevelObject*> setAsideFog_;
  std::vector<LevelObject*> setAsideRiders_;
  std::vector<LevelObject*> setAsideQueued_;
  std::vector<const LevelObject*> linkChain_;
};

// A level text, file or saved level, that cannot be played: the player sees
// why in an error box, and stderr names the file too.
void RefuseLevel(const std::string& source, const std::string& why);

extern Level LevelInstance;
// The current stage (1..4) and level (1..10, 11 the bonus level; 12 the step
// after level 10 and 0 back to the map).
extern int32_t StageNum;
extern int32_t LevelNum;

// The three marker objects of the world, made by their first use;
// ReleaseMarkers deletes them when the in-game screen is released.
extern LevelObject* QueueMarker;
extern LevelObject* SelectionMarker;
extern LevelObject* RespawnTimerMarker;
void ReleaseMarkers();
