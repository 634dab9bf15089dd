#pragma once
// Small services the menu screens share, beside the App and the click that
// every screen shares (gui_mode.h): sprites looked up without a crash when
// the atlas lacks them, the current player's progress, and the score and
// crystal labels (controls 88 and 89) that several screens show in their
// corners.
#include <cstdint>
#include <string>

#include "engine/platform/wstring.h"
#include "gui/gui_mode.h"

class GUIControlList;
class Mode;
struct ProgressRecord;
struct Sprite;

// Ids every menu screen's layout gives the same control: the back button,
// the castle and market gates of the stage select and the map, and the
// score and crystal labels in the corners.
constexpr int kBack = 2;
constexpr int kCastleCommand = 5;
constexpr int kMarketCommand = 6;
constexpr int kScoreLabel = 88;
constexpr int kCrystalLabel = 89;
// The tint that leaves a picture or text as it is.
constexpr uint32_t kWhite = 0xFFFFFFFF;
// The drag of a strip, a column or a map: a press held this long, or moved
// this far, becomes a drag.
constexpr uint32_t kDragDelayMs = 200;
constexpr float kDragSlop = 10.0f;

// The typed words of cheat mode: the unlock word switches UnlockAll on the
// map and the stage select, the crystals word adds crystals in the market.
constexpr const char* kUnlockWord = "unlock";
constexpr const char* kCrystalsWord = "glint";
// The word was just typed, in cheat mode.
bool CheatWordTyped(const char* word);

// The value table's number, or the fallback.
float ScreenValue(const char* key, float fallback);

// The sprite, or null (no atlas, no such picture).
Sprite* FindScreenSprite(const std::string& name);
// The current player's progress (PlayerProgress) to read from; a blank record without the profile store.
const ProgressRecord& ProgressToRead();
void SaveProgress();
// The icon character of "%CRYSTAL%" (a space without a font manager).
char16_t CrystalIcon();
// "<score>: <n>" and "<n> <crystal icon>".
WString ScoreLabel(int32_t score);
WString CrystalLabel(int32_t crystals);
// Controls 88 and 89 of the list, each when it exists and is a text.
void ShowProgressLabels(GUIControlList& list);
// from->next = target, then a fade-out.
void LeaveFor(Mode* from, Mode* target);
