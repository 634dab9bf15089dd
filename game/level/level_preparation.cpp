// The end of a level start: the markers, the controller's state derived from
// the level's objects and the player's market purchases, the HUD's counters
// and quest panel, the birds, and then the briefing of a new level or the
// timers of a restored one.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>
#include <vector>

#include "engine/data/format.h"
#include "engine/render/geometry.h"
#include "engine/render/sprite_atlas.h"
#include "game/level/controller_services.h"
#include "game/level/game_logic.h"
#include "game/world/game_data.h"
#include "game/world/level.h"
#include "game/world/road_graph.h"
#include "gui/gui_progress_bar.h"

namespace {

void MakeMarkers() {
  if (!SelectionMarker) SelectionMarker = new LevelObject("selection");
  if (!QueueMarker) {
    QueueMarker = new LevelObject("queue");
    auto anim = std::make_unique<SpriteAnim>();
    anim->Columns = 2;
    anim->Rows = 2;
    anim->FrameMs = 100;
    anim->EndFrame = 4;
    QueueMarker->Anim = std::move(anim);
    QueueMarker->Set(FlagAnimated);
    QueueMarker->ApplySprite();
  }
}

// Starting help bought in the market: 4 of a resource, 8, or 8 and one more
// of its income, capped by the storage like every gain.
void AddMarketHelp(GameLogic& logic) {
  const ProgressRecord* progress = PlayerProgress();
  if (!progress) return;
  for (int r = 0; r < kResourceCount; ++r) {
    const int32_t* bought = progress->MarketLevel(2, r + 1);
    const int32_t level = bought ? *bought : 0;
    if (level < 1 || level > 3) continue;
    logic.AddStartingHelp(r, level == 1 ? 4 : 8);
    if (level == 3) LevelInstance.AddIncome(r, 1);
  }
}

// What play can show, looked up behind the briefing: looking a sprite up
// loads its texture, or reloads it when the last screen unloaded its group,
// which a frame of play would otherwise stop to do the first time it shows.
// That is every sheet the regular workers walk, carry and work in and the
// two of every special worker that can come, the markers' sheets, the
// speakers of the messages, the working sheet ("_a") of every animated
// object, and what the HUD can show: its dialogs (an achievement's, the
// result's), messages and pop-ups.
void LoadWhatPlayCanShow(GameHud& hud) {
  SpriteAtlas* atlas = SpriteAtlas::instance;
  if (!atlas) return;
  for (const AnimRecord& anim : WorkerAnims) atlas->GetSprite(anim.sprite);
  for (int t = 1; t < kWorkerTypeCount; ++t) {
    if (!LevelInstance.StartNodes[t]) continue;
    atlas->GetSprite(SpecialWorkerAnims[2 * t].sprite);
    atlas->GetSprite(SpecialWorkerAnims[2 * t + 1].sprite);
  }
  for (const char* marker : {"selection", "queue", "resp_timer"}) atlas->GetSprite(marker);
  for (const DialogPicRecord& speaker : DialogPicTable) {
    atlas->GetSprite(speaker.picture + "_head");
    atlas->GetSprite(speaker.picture + "_figure");
  }
  for (const LevelObject* o : LevelInstance.Objects) {
    if (o->Has(FlagAnimated) && !o->Tex.empty()) atlas->GetSprite(o->Tex + "_a");
  }
  hud.LoadPictures();
}

// Whether the stage's kind is in force. In an upgrade's last two seconds the
// next stage already shows, busy, and the stage before it is hidden; until
// the upgrade completes and adds the difference, the old stage still holds.
// A building raised by a worker shows as the work on its plot ends, and
// counts once that work completes.
bool IsStageInForce(const LevelObject& building) {
  if (!building.Has(FlagHidden)) {
    const LevelObject* plot = FindPlotOf(&building);
    return !building.Has(FlagBusy) && !(plot && plot->Has(FlagBusy));
  }
  const NextStage stage = FindNextStage(&building);
  return stage && !stage.next->Has(FlagHidden) && stage.next->Has(FlagBusy);
}

// The old stage of a running upgrade has made way for its construction: once
// the construction has risen over it (it is busy), the stage stands faded out
// until the upgrade's last two seconds.
bool StageMadeWay(const LevelObject& o) {
  const NextStage stage = FindNextStage(&o);
  return stage && stage.construction->Has(FlagBusy);
}

// How long a fade has run that play started when a bar's time first went
// below a line: the time lies `under` the line now and moves `pace` times
// the frame a frame, and the fade steps by the frame. The step that crossed
// the line came ceil(under / step) - 1 frames ago; the fade starts in that
// frame and steps from the next one on, or a frame later where play looks at
// the time before it moves it (looksFirst). Without a frame known, the time
// under the line at the fade's pace.
float FadeRunSinceCrossing(float under, float frame, float pace, bool looksFirst) {
  if (!(under > 0) || !(pace > 0)) return 0;
  if (!(frame > 0)) return under / pace;
  return std::max(0.0f, std::ceil(under / (frame * pace)) - (looksFirst ? 2.0f : 1.0f)) * frame;
}

}  // namespace

void GameLogic::AddStartingHelp(int kind, int32_t amount) { AddCapped(kind, amount, false); }

void GameLogic::ScanObjects(bool restored) {
  Level& level = LevelInstance;
  // Every worker building that stands brings its workers: one raised during
  // play added its own to the house's.
  int64_t workers = 0;
  for (LevelObject* object : level.Objects) {
    if (!restored && object->Class == ClassCollectible) {
      if (Collectibles[1] == 0) Collectibles[0] = object->ObjID;
      Collectibles[1] += 1;
    }
    if (object->Has(FlagQuestObject)) {
      if (!restored) QuestObjects[0] += 1;
      state.QuestObjectKind = object->ObjID;
    }
    if (object->Class != ClassBuilding) continue;
    const BuildingRecord* record = object->Record.Building();
    const bool visible = !object->Has(FlagHidden);
    if (record && !restored && visible) {
      for (int r = 0; r < kResourceCount; ++r) level.AddIncome(r, record->income[r]);
    }
    if (FindNextStage(object)) Hud().AddUpgradeControls(*object);
    if (!record || !IsStageInForce(*object)) continue;
    if (record->kind == BuildingRecord::KindWorkers) {
      workers += record->value;
      state.HouseBuilding = object;
    } else if (record->kind == BuildingRecord::KindWorkerType && record->value > 0 && record->value < kWorkerTypeCount) {
      level.WorkerTypes |= 1 << record->value;
    } else if (record->kind == BuildingRecord::KindStorage) {
      state.YieldBonus = StorageYieldBonus(object);
    }
  }
  if (!state.HouseBuilding) return;
  level.WorkersHired = 0;
  level.AddHiredWorkers(workers + level.WorkersFree);
}

void GameLogic::ResetBonusState() {
  state.WorkSpeedFactor = 1.0f;
  state.ExtraResources = 0;
  state.RunSpeedBonus = 0;
  state.ExtraWorkerAdded = false;
  state.ExtraWorkerEnded = false;
  state.TimerStopped = false;
  state.ActiveBonusCount = 0;
}

void GameLogic::FillQuestPanel() {
  const Level& level = LevelInstance;
  if (IsWorkerLevel()) {
    for (int r = 0; r < kResourceCount; ++r) {
      if (level.QuestRes[r] > 0) Hud().AddQuest(r, level.QuestRes[r], QuestResCollect[r]);
    }
  }
  if (Collectibles[1] != 0) Hud().AddQuest(-Collectibles[0], Collectibles[1], Collectibles[2]);
  if (QuestObjects[0] > 0) Hud().AddQuest(-state.QuestObjectKind, QuestObjects[0], QuestObjects[1]);
}

void GameLogic::PrepareLevel() {
  Level& level = LevelInstance;
  MakeMarkers();
  state.PendingSite = nullptr;
  state.QueueCapacity = MarketQueueCapacity();
  const bool restored = level.GameState == GameStateRestored;
  state.HouseBuilding = nullptr;
  state.YieldBonus = 0;
  if (!restored) {
    for (int32_t& n : Collectibles) n = 0;
    for (int32_t& n : QuestResCollect) n = 0;
    for (int32_t& n : QuestObjects) n = 0;
  }
  for (int32_t& lost : state.ResourcesLost) lost = 0;
  if (!restored) AddMarketHelp(*this);
  ScanObjects(restored);
  LoadWhatPlayCanShow(Hud());
  for (int r = 0; r < kResourceCount; ++r) {
    Hud().SetResourceCounter(r, level.Resources[r]);
    Hud().SetIncomeCounter(r, level.Income[r]);
    Hud().SetLostCounter(r, state.ResourcesLost[r]);
  }
  HoveredObject = nullptr;
  SelectedSite = nullptr;
  UpdateUpgradeArrows();
  SpawnBird(0);
  SpawnBird(1);
  Hud().SetWorkerRowAnchor(HomePoint());
  Hud().ShowFreeWorkers(IsWorkerLevel() ? CountFreeWorkers() : 0);
  Hud().SetLevelTitle(StageNum, LevelNum);
  Hud().SetScore(Score);
  ResetBonusState();
  if (level.GameMode == ModePopUp) QuestObjects[0] = TruncateToInt(level.WorkerSpeed);
  FillQuestPanel();
  if (!restored) Hud().CollectObjectives();
  Hud().SetBriefing(GameText(FormatW(u"briefing_%d_%d", StageNum, LevelNum)));
  if (!restored) {
    Hud().ShowBriefing();
    SaveGame();
    return;
  }
  RestoreTimers();
  if (level.RestoredMessage.text > 0) Hud().ShowMessage(level.RestoredMessage);
  UpdateUpgradeArrows();
  if (IsWorkerLevel()) RevealFrom(level.StartNodes[0]);
  ShowAsSaved();
  Hud().ShowStartOverlay();
}

bool GameLogic::GoalWorkEnded(const LevelObject& goal) const {
  // A stage is a goal until it stands, and carries its pennant until then.
  if (goal.Class == ClassBuilding) return false;
  if (goal.Has(FlagFinishing) || goal.Has(FlagDone)) return true;
  return goal.Has(FlagBusy) && Hud().GetWorkTimeLeft(goal.ID) == 0;
}

void GameLogic::ShowAsSaved() {
  Level& level = LevelInstance;
  for (LevelObject* o : level.Objects) {
    o->TakeSavedAlpha(StageMadeWay(*o));
    if (o->Has(FlagObjective) && GoalWorkEnded(*o)) o->DetachEffect(true);
  }
  for (LevelObject* worker : level.Workers) worker->TakeSavedAlpha(false);
}

void GameLogic::RestoreTimers() {
  Level& level = LevelInstance;
  state.RestoringTimers = true;
  std::vector<std::pair<GUIProgressBar*, const LevelTimer*>> restored;
  for (const LevelTimer& saved : level.Timers) {
    GUIProgressBar* bar = nullptr;
    LevelObject* object = level.FindObject(saved.Id);
    switch (saved.kind) {
      case LevelTimer::Upgrade:
        if (object && (bar = Hud().FindUpgradeTimer(saved.Id))) {
          bar->visible = true;
          bar->Start(saved.MaxTime, 0, 1);
        }
        break;
      case LevelTimer::Obstacle:
        if (object) {
          StartWorkSound(object);
          bar = Hud().ShowWorkProgress(saved.Id, saved.MaxTime / 1000, object->GetIndicatorPoint());
        }
        break;
      case LevelTimer::Bonus:
        if (saved.Id >= 0 && saved.Id < kBonusCount) {
          Hud().ActivateBonus(saved.Id);
          if ((bar = Hud().FindBonusTimer(saved.Id))) bar->Start(saved.MaxTime, 0, -1);
        }
        break;
      default:
        break;
    }
    if (bar) {
      bar->Advance(static_cast<float>(saved.CurTime));
      restored.emplace_back(bar, &saved);
    } else {
      fprintf(stderr, "olvani: saved level: timer of kind %d for %d has nothing to run on; dropped\n", saved.kind,
              saved.Id);
    }
  }
  state.RestoringTimers = false;
  // With every bonus back, the fades run at the speed play ran them.
  for (const auto& [bar, saved] : restored) ShowBarAsSaved(*bar, *saved);
  level.Timers.clear();
}

void GameLogic::ShowBarAsSaved(GUIProgressBar& bar, const LevelTimer& saved) {
  // Play gives a bar its fades inside the frame's logic, after the frame's
  // fades have stepped: a fade runs one frame less than the time that has
  // passed since. The length of play's last frame is not saved; this
  // frame's stands in for it (none known, no frame is taken off).
  const float frame = FrameMs();
  const float left = bar.direction > 0 ? bar.total - bar.current : bar.current;
  const float ran = static_cast<float>(saved.CurTime);
  const LevelObject* object = saved.kind == LevelTimer::Bonus ? nullptr : LevelInstance.FindObject(saved.Id);
  switch (saved.kind) {
    case LevelTimer::Obstacle: {
      // The bar's time runs at the timer speed, its fades at the frame's.
      const float speed = GetTimerSpeed();
      const float shown = std::max(0.0f, ran / speed - frame);
      if (!object || !object->Has(FlagFinishing)) {
        bar.Update(shown);
        break;
      }
      // The worker looks at the time left before the frame moves it on, and
      // starts the fade at the first look that finds a whole fade's time or
      // less.
      const float under = static_cast<float>(kWholeFadeMs + 1) - left;
      const float fading = std::min(FadeRunSinceCrossing(under, frame, speed, true), shown);
      bar.Update(shown - fading);
      Hud().FadeWorkTimer(saved.Id);
      bar.Update(fading);
      break;
    }
    case LevelTimer::Upgrade: {
      // The controller moves the time on before it looks, and swaps the
      // stages at the first look below two seconds.
      const NextStage stage = FindNextStage(object);
      if (!stage || !stage.next->Has(FlagBusy)) break;
      Hud().FadeUpgradeTimer(saved.Id);
      bar.Update(FadeRunSinceCrossing(static_cast<float>(kUpgradeSwapBeforeEndMs) - left, frame, 1, false));
      break;
    }
    case LevelTimer::Bonus: {
      // A bonus starts on a click, before the frame's fades step; the HUD
      // moves its time on after them and looks then for its end.
      const float under = static_cast<float>(kBonusEndFadeMs) - left;
      const float ending = FadeRunSinceCrossing(under, frame, 1, false);
      bar.Update(ran - ending);
      if (under > 0) {
        Hud().FadeBonusTimer(saved.Id);
        bar.Update(ending);
      }
      break;
    }
    default:
      break;
  }
}
