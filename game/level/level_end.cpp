// The level's end: when it is over, the wait for the workers and upgrades,
// the result computed once, and the result dialogs.
#include <cstdio>

#include "engine/data/format.h"
#include "game/level/controller_services.h"
#include "game/level/game_logic.h"
#include "game/level/level_result.h"
#include "game/world/level.h"

namespace {

// The waits between the moment everything is idle and the result dialog: half a second for a loss,
// three seconds for a win.
constexpr float kLostDialogDelayMs = 500;
constexpr float kWonDialogDelayMs = 3000;

// Levels 1..10 of the stage, all of which must have a record. With everyGrade each of the three
// star grades must be non-zero; otherwise only the first grade is checked.
bool AllLevelsWon(const ProgressRecord& progress, int stage, bool everyGrade) {
  for (int level = 1; level <= 10; ++level) {
    const LevelRecord* record = progress.LevelRec(stage, level);
    if (!record) return false;
    const int grades = everyGrade ? 3 : 1;
    for (int g = 0; g < grades; ++g) {
      if (record->stars[g] == 0) return false;
    }
  }
  return true;
}

}  // namespace

// A level with no collectibles, quest objects or quest resources counts as not done, because
// anyPart stays false.
bool GameLogic::IsLevelQuestDone() const {
  const Level& level = LevelInstance;
  bool anyPart = false;
  bool complete = true;
  if (Collectibles[1] > 0) {
    anyPart = true;
    complete = complete && Collectibles[2] >= Collectibles[1];
  }
  if (QuestObjects[0] > 0) {
    anyPart = true;
    complete = complete && QuestObjects[1] >= QuestObjects[0];
  }
  for (int r = 0; r < 4; ++r) {
    if (level.QuestRes[r] <= 0) continue;
    anyPart = true;
    complete = complete && QuestResCollect[r] >= level.QuestRes[r];
  }
  return anyPart && complete;
}

bool GameLogic::IsLevelGoalReached() const {
  const Level& level = LevelInstance;
  // Outside quest mode the goal is having no objectives left. A quest level that asks for no
  // resources is reached at once.
  if (level.GameMode != ModeQuest) return level.ObjectivesLeft < 1;
  for (int r = 0; r < 4; ++r) {
    if (level.QuestRes[r] > 0 && QuestResCollect[r] < level.QuestRes[r]) return false;
  }
  return true;
}

// Pop-up levels end when all quest objects are done or time runs out, walker levels when time is
// out and no worker remains, and all others on a forced result or a reached goal. Ending resets
// EndTimer to 0 and clears ResultComputed so that UpdateLevelEnd computes the result.
void GameLogic::CheckLevelEnd() {
  const Level& level = LevelInstance;
  bool over = false;
  switch (level.GameMode) {
    case ModePopUp:
      over = QuestObjects[1] >= QuestObjects[0] || Hud().IsLevelTimerFinished();
      break;
    case ModeWalkers:
      over = Hud().IsLevelTimerFinished() && level.Workers.empty();
      break;
    default:
      over = ResultForced || IsLevelGoalReached();
      break;
  }
  if (!over) return;
  LevelInstance.GameState = GameStateOver;
  EndTimer = 0;
  ResultComputed = false;
  ClearQueue();
}

// This only records the result. CheckLevelEnd's default branch acts on it at its next call, while
// pop-up and walker levels ignore it there.
int32_t GameLogic::SetResult(int32_t result) {
  ResultForced = true;
  ForcedResult = result;
  return result;
}

void GameLogic::UpdateLevelEnd() {
  // A negative EndTimer means no end is pending.
  if (EndTimer < 0) return;
  EndTimer += FrameMs();
  // Unless the level is lost, any busy worker or running upgrade restarts the count. The dialog
  // delay therefore counts from the frame everything went idle.
  if (!Lost && (!AllWorkersIdle() || !AllUpgradeTimersIdle())) {
    EndTimer = 0;
    return;
  }
  if (ResultComputed) {
    const float delay = Lost ? kLostDialogDelayMs : kWonDialogDelayMs;
    if (!ResultShown && EndTimer >= delay) {
      ResultShown = true;
      Hud().ShowResults();
    }
    return;
  }
  // Runs once, on the first idle frame; later frames only wait out the delay before the dialog.
  ComputeResult();
}

LevelEndFacts GameLogic::EndFacts() const {
  const Level& level = LevelInstance;
  LevelEndFacts facts;
  facts.gameMode = level.GameMode;
  facts.stage = StageNum;
  facts.levelTime = level.LevelTime;
  facts.deadline = level.Deadline;
  facts.redline = level.Redline;
  facts.remainingMs = Hud().GetLevelTimerValue();
  facts.timerFinished = Hud().IsLevelTimerFinished();
  facts.walkerGotThrough = Lost;
  facts.questDone = IsLevelQuestDone();
  facts.forcedResult = ForcedResult;
  facts.easy = IsEasyDifficulty();
  facts.questObjectsDone = QuestObjects[1];
  return facts;
}

void GameLogic::ComputeResult() {
  Level& level = LevelInstance;
  const LevelEndFacts facts = EndFacts();
  ProgressRecord* progress = PlayerProgress();

  // A forced loss with every quest part complete still earns the quest's
  // achievement, so it is awarded before the forced result applies.
  if (facts.questDone) AwardAchievement(8);
  // A missing record is passed to JudgeLevel as null; the warning appears only when progress
  // exists.
  LevelRecord* record = progress ? progress->LevelRec(StageNum, LevelNum) : nullptr;
  if (progress && !record) {
    fprintf(stderr, "olvani: stage %d level %d has no progress record; its result is not kept\n", StageNum, LevelNum);
  }
  const LevelOutcome outcome = JudgeLevel(facts, record);
  // Lost now takes the judged outcome, replacing the walker flag EndFacts reported.
  Lost = outcome.lost;
  level.Difficulty = outcome.grade;

  bool newBest = false;
  if (progress) {
    // Saved before AwardStageAchievements, so this level's stars already count there.
    newBest = RecordOutcome(outcome, *progress, record);
    progress->Save();
  }
  if (StageNum == 3 && LevelNum == 4 && outcome.starValue > 0) {
    const LevelObject* hidden = level.FindObject(66);
    if (hidden && hidden->Has(FlagHidden)) AwardAchievement(9);
  }
  AwardStageAchievements();
  if (TrophyCheat) {
    Hud().AddTrophy(0);
    TrophyCheat = false;
  }
  SoundManager* sound = SoundManager::instance;
  if (outcome.won && sound) sound->PlayMusic("win_theme");

  const bool miniGame = IsMiniGameMode(level.GameMode);
  WString crystalText, questText, scoreText;
  // Mini-games show their crystal line even when they earned none.
  if (outcome.baseCrystals != 0 || miniGame) crystalText = FormatW(GameText(u"you_got_crystal"), outcome.baseCrystals);
  if (outcome.questCrystals != 0) questText = FormatW(GameText(u"you_got_quest"), outcome.questCrystals);
  if (outcome.won) scoreText = FormatW(u"%s:\\^1", GameText(newBest ? u"new_record" : u"score"));
  Hud().ShowWinTexts(outcome.starValue, crystalText, questText, scoreText, outcome.score);

  ResultComputed = true;
  // Dropping the save keeps a finished level from being resumed.
  DeleteSavedGame();
  Hud().ClearWorldControls();
  Hud().HideMessage();
  LastFireworkTime = 0;
  if (outcome.won && sound) sound->PlaySound("firework");
}

// Stage s awards achievement s-1 for at least one star on all ten levels and s+3 for every grade;
// stage 2, for example, uses 1 and 5. Each is awarded only if not held yet, and stages outside
// 1..kStageCount get none.
void GameLogic::AwardStageAchievements() {
  ProgressRecord* progress = PlayerProgress();
  const int stage = StageNum;
  if (!progress || stage < 1 || stage > kStageCount) return;
  const int firstStars = stage - 1;
  const int allStars = stage + 3;
  if (!progress->HasAchievement(firstStars) && AllLevelsWon(*progress, stage, false)) AwardAchievement(firstStars);
  if (!progress->HasAchievement(allStars) && AllLevelsWon(*progress, stage, true)) AwardAchievement(allStars);
}
