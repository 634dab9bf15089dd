// The in-game dialogs, and the screen's operations that fill and open them:
// the briefing's task list, the win texts and the announcements that come
// before the result dialog.
#include "game/level/game_dialogs.h"

#include <algorithm>
#include <cmath>

#include "engine/data/format.h"
#include "engine/render/sprite_atlas.h"
#include "game/level/controller_services.h"
#include "game/level/game_logic.h"
#include "game/level/hud_helpers.h"
#include "game/level/mode_game.h"
#include "game/world/game_data.h"
#include "game/world/level.h"
#include "game/world/world_records.h"
#include "gui/changers.h"
#include "gui/gui_pic.h"
#include "gui/gui_text.h"

namespace {

// The size of the default rect of a dialog whose layout gives none.
constexpr float kDefaultW = 480, kDefaultH = 360;
// The board the briefing's layout lays under its task list.
constexpr int kTaskBoardId = 1024;

// A control of the dialog's own list, checked for its class.
template <class T>
T* Find(GUIDialog& dialog, int id) {
  return dialog.controls.FindControlAs<T>(id);
}

// The medal picture of a grade (0 bronze, 1 silver, 2 gold).
Sprite* MedalPicture(int grade) {
  static const char* const kMedals[] = {"bronze", "silver", "gold"};
  return FindSprite(Format("%s_back", kMedals[grade]));
}

// The picture of achievement n (from 0).
Sprite* TrophyPicture(int32_t n) { return FindSprite(Format("ach_%02d", n + 1)); }

Point CentreOf(const GUIControl* c) { return c ? c->GetCenter() : Point{}; }

// Hidden now, visible once a blocking fade of the given length has run: the
// text appears after that time.
void AppearAfter(GUIText* text, float seconds) {
  if (!text) return;
  text->ClearChangers();
  text->visible = false;
  AddFade(text, seconds, 0, 1, true);
  text->AddChanger(new VisibleChanger());
}

}  // namespace

// The close button of every dialog does what Escape does there; the back
// key leaves the menu for the map.
MainMenu::MainMenu() : GUIDialog(0, -kDefaultW / 2, -kDefaultH / 2, kDefaultW, kDefaultH, "menu_dlg.ini") {
  escapeResult = CmdResume;
  backResult = CmdLeaveToMap;
}

// ---- Briefing ----

BriefingDlg::BriefingDlg()
    : GUIDialog(0, -kDefaultW / 2, -kDefaultH / 2, kDefaultW, kDefaultH, "briefing_dlg.ini") {
  escapeResult = CmdBriefingClosed;
  briefingText = Find<GUIText>(*this, 1022);
  tasksText = Find<GUIText>(*this, 1023);
}

BriefingDlg::~BriefingDlg() = default;

void BriefingDlg::SetLevelTitle(int32_t stage, int32_t level) {
  if (GUIText* title = Find<GUIText>(*this, 1018)) title->SetText(FormatW(u"%s %d.%d", GameText(u"level"), stage, level));
}

void BriefingDlg::ClearItems() {
  for (GUIPic* item : items) controls.Remove(item);
  items.clear();
}

void BriefingDlg::SetObjectives(const std::vector<const LevelObject*>& objects) {
  if (!briefingText) return;
  struct Size {
    float w, h;
  };
  std::vector<Size> sizes;
  float W = 0, H = 0;
  for (const LevelObject* object : objects) {
    // A mirrored object has a negative half width: the row is laid out by
    // the absolute width and the picture mirrored by its texture rectangle.
    Size s{2 * std::fabs(object->Box.hw), 2 * std::fabs(object->Box.hh)};
    if (s.h > 100) {
      s.w *= 100 / s.h;
      s.h = 100;
    }
    W += s.w;
    H = std::max(H, s.h);
    sizes.push_back(s);
  }
  const Rect& text = briefingText->rect;
  float x = text.x0 + (std::fabs(text.x1 - text.x0) - W) / 2;
  for (size_t i = 0; i < objects.size(); ++i) {
    const LevelObject& object = *objects[i];
    const Size s = sizes[i];
    auto* pic = new GUIPic(0, x, text.y1 + 200 + (s.h + H) / 2, s.w, -s.h, object.Sprite);
    Rect uv(object.UV[0], object.UV[1], object.UV[2], object.UV[3]);
    if (object.Anim && object.Has(FlagAnimated)) uv = object.Anim->GetFrameUV(object);
    if (object.Box.hw < 0) std::swap(uv.x0, uv.x1);
    pic->uv = uv;
    pic->color = 0xFFFFFFFF;
    controls.Add(pic);
    items.push_back(pic);
    x += s.w;
  }
}

WString BriefingTaskList(int32_t gameMode, const int32_t (&what)[2], const int32_t (&target)[2], int entries) {
  if (!IsWorkerMode(gameMode)) return WString();
  WString lines;
  for (int j = 0; j < entries && j < 2; ++j) {
    if (what[j] >= 0) {
      lines += FormatW(u"\\%s ^5%d %c", GameText(u"gather"), target[j], static_cast<int>(ResourceGlyph(what[j])));
      continue;
    }
    const CollectibleRecord* record = FindCollectibleRecord(-what[j]);
    if (!record) continue;
    const char16_t* word = record->rideMs != 0 ? u"catch" : u"gather";
    // A record without an icon shows its count alone.
    const int icon = record->iconCode != 0 ? record->iconCode : ' ';
    lines += FormatW(u"\\%s ^5%d %c", GameText(word), target[j], icon);
  }
  // A heading with no task under it says nothing: the list stays empty.
  return lines.empty() ? lines : FormatW(u"^3^s%s:", GameText(u"sec_task")) + lines;
}

void ModeGame::SetBriefing(const WString& text) {
  if (!briefingDlg) return;
  int entries = 0;
  while (entries < 2 && questTexts[entries] && questTexts[entries]->visible) ++entries;
  if (briefingDlg->briefingText) briefingDlg->briefingText->SetText(text);
  const WString tasks = BriefingTaskList(LevelInstance.GameMode, questIds, questTargets, entries);
  if (briefingDlg->tasksText) briefingDlg->tasksText->SetText(tasks);
  // The board under the list goes with it.
  if (GUIControl* board = briefingDlg->controls.FindControl(kTaskBoardId)) board->visible = !tasks.empty();
}

// ---- Win and loss ----

WinDlg::WinDlg() : GUIDialog(0, -kDefaultW / 2, -kDefaultH / 2, kDefaultW, kDefaultH, "win_dlg.ini") {
  escapeResult = CmdToMap;
  if (dimPic) dimPic->color = 0;  // the level stays in sight
  crystalText = Find<GUIText>(*this, 1022);
  questText = Find<GUIText>(*this, 1023);
  scoreText = Find<GUIText>(*this, 1026);
}

void WinDlg::SetMedal(int32_t /*starValue*/) {
  GUIPic* medal = Find<GUIPic>(*this, 1028);
  if (!medal) return;
  if (Sprite* s = MedalPicture(std::clamp(LevelInstance.Difficulty, 0, 2))) medal->SetSprite(s);
}

void WinDlg::LoadPictures() {
  GUIDialog::LoadPictures();
  for (int grade = 0; grade < 3; ++grade) MedalPicture(grade);
}

void WinDlg::Open(GUIControlList& screen) {
  GameLogic& logic = GameLogicInstance;
  shownScore = 0;
  if (scoreText) scoreText->SetText(targetScore != 0 ? scorePrefix + u"0" : WString());
  if (!logic.Lost) {
    const Point c = CentreOf(crystalText);
    logic.AddTopEffect("stars", Point{c.x, c.y + 50});
  }
  ShowOnTop(screen, this);
  AppearAfter(crystalText, 0.5f);
  AppearAfter(questText, 1.0f);
  logic.AddTopEffect("aftermath_dlg_sparkle", CentreOf(crystalText));
}

bool WinDlg::TakesPresses() const {
  return GUIDialog::TakesPresses() && (targetScore == 0 || shownScore >= static_cast<float>(targetScore));
}

void WinDlg::Update(float dtMs) {
  GUIDialog::Update(dtMs);
  if (!visible) return;
  if (targetScore != 0 && shownScore < static_cast<float>(targetScore)) {
    shownScore = std::min(shownScore + static_cast<float>(targetScore) * dtMs / 2000.0f, static_cast<float>(targetScore));
    if (scoreText) scoreText->SetText(scorePrefix + FormatW(u"%d", TruncateToInt(shownScore)));
  }
  // The crystal text has just appeared (its fade ended in this update).
  if (crystalText && crystalText->hasChangers && crystalText->changers.empty() && questText &&
      questText->GetTextWidth() > 0) {
    GameLogicInstance.AddTopEffect("aftermath_dlg_sparkle", questText->GetCenter());
  }
}

LooseDlg::LooseDlg() : GUIDialog(0, -kDefaultW / 2, -kDefaultH / 2, kDefaultW, kDefaultH, "loose_dlg.ini") {
  escapeResult = CmdToMap;
}

void ModeGame::ShowWinTexts(int32_t value, const WString& crystalText, const WString& questText,
                            const WString& scoreLabel, int32_t score) {
  starValue = value;
  if (!winDlg) return;
  winDlg->SetMedal(value);
  winDlg->shownScore = 0;
  winDlg->targetScore = score;
  if (winDlg->scoreText) {
    winDlg->scoreText->visible = !GameLogicInstance.Lost;
    winDlg->scoreText->SetText(scoreLabel);
  }
  if (winDlg->crystalText) winDlg->crystalText->SetText(crystalText);
  if (winDlg->questText) winDlg->questText->SetText(questText);
  winDlg->scorePrefix = scoreLabel;
}

// ---- Achievements ----

TrophyDlg::TrophyDlg() : GUIDialog(0, -kDefaultW / 2, -kDefaultH / 2, kDefaultW, kDefaultH, "ach_dlg.ini") {
  escapeResult = CmdNextTrophy;
  if (dimPic) dimPic->color = 0;
  descText = Find<GUIText>(*this, 1041);
  nameText = Find<GUIText>(*this, 1042);
  earnText = Find<GUIText>(*this, 1043);
}

void TrophyDlg::SetTrophy(int32_t n) {
  trophyId = n;
  if (descText) descText->SetText(GameText(FormatW(u"ach_%02d_desc", n + 1)));
  if (nameText) nameText->SetText(GameText(FormatW(u"ach_%02d_name", n + 1)));
  if (earnText) earnText->SetText(GameText(FormatW(u"ach_%02d_earn", n + 1)));
  GUIPic* picture = Find<GUIPic>(*this, 1044);
  Sprite* s = picture ? TrophyPicture(n) : nullptr;
  if (s) picture->SetSprite(s);
}

void TrophyDlg::LoadPictures() {
  GUIDialog::LoadPictures();
  for (int32_t n = 0; n < kAchievementCount; ++n) TrophyPicture(n);
}

void ModeGame::ShowNextTrophy() {
  GameLogic& logic = GameLogicInstance;
  if (!TrophyQueue.empty() && trophyDlg) {
    logic.AddTopEffect("trophy_dlg", Point{});
    ShowOnTop(controls, trophyDlg);
    trophyDlg->SetTrophy(TrophyQueue.front());
    TrophyQueue.pop_front();
    PlaySoundIfAny("trophy_got");
    return;
  }
  if (starValue != 0) PlaySoundIfAny(Format("star_%d", starValue).c_str());
  if (trophyDlg) trophyDlg->Show(false);
  if (!logic.Lost) {
    if (winDlg) winDlg->Open(controls);
  } else {
    // On top, like every dialog: the bonus buttons below must not take its clicks.
    ShowOnTop(controls, looseDlg);
  }
}
