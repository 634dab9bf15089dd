#include "game/level/comic_numbers.h"

#include "engine/data/format.h"
#include "engine/data/player_profiles.h"

namespace {

constexpr int kStages = 4;
constexpr int kBeforeLastLevelComic = 7;
constexpr int kStageLastLevel = kLevelsPerStage - 1;  // ten levels, then the bonus level

bool IsStage(int stage) { return stage >= 1 && stage <= kStages; }

}  // namespace

int StageIntroComic(int stage) { return IsStage(stage) ? 2 * stage - 2 : kNoComic; }

int StageEndComic(int stage) {
  if (!IsStage(stage)) return kNoComic;
  // Stage 4 has one more page before its end, so its closing page is 8.
  return stage == kStages ? kComicCount - 1 : 2 * stage - 1;
}

int ComicBeforeLevel(int stage, int level) {
  return stage == kStages && level == kStageLastLevel ? kBeforeLastLevelComic : kNoComic;
}

std::string ComicPageSprite(int comic, int page) { return Format("comics_%02d%d", comic, page); }

WString ComicPageCaptionKey(int comic, int page) { return FormatW(u"comics_%02d%d", comic, page); }
