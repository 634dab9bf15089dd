// The HUD pieces that belong to places in the world, in world coordinates:
// upgrade timers and arrows of buildings, work bars, rising texts, score
// carriers, command icons, the free-worker row and the hint arrow. Their
// bars are the game's clocks, so they are made even without their art.
#include <algorithm>
#include <cmath>

#include "engine/data/format.h"
#include "engine/data/numbers.h"
#include "engine/render/renderer.h"
#include "game/level/controller_services.h"
#include "game/level/game_logic.h"
#include "game/level/hud_geometry.h"
#include "game/level/hud_helpers.h"
#include "game/level/mode_game.h"
#include "game/world/game_data.h"
#include "game/world/level.h"
#include "gui/changers.h"
#include "gui/endless_changers.h"
#include "gui/gui_button.h"
#include "gui/gui_pic.h"
#include "gui/gui_progress_bar.h"
#include "gui/gui_text.h"

namespace {

constexpr uint32_t kGreen = 0xFF00FF00;
// The pictures of the bars and of the command icons (refused, ok).
constexpr const char* kBarSprite = "progress";
constexpr const char* kCommandSprites[2] = {"cmd_no", "cmd_ok"};
// How far over its object a bar stands when it cannot stand below it, and
// by what steps, how many at least, it may move aside towards the middle.
constexpr float kBarGapAbove = 4;
constexpr float kBarStepAside = 8;
constexpr int kBarStepsAside = 8;
// How far an upgrade arrow bobs up and down.
constexpr float kArrowBob = 8;

template <class T>
T* FindById(const std::vector<T*>& list, int id) {
  for (T* c : list) {
    if (c->id == id) return c;
  }
  return nullptr;
}

// Every control of the list for which remove(control) holds leaves both the
// list and WorldControls, which deletes it and forgets it as hovered,
// captured or focused.
template <class T, class Pred>
void RemoveWhere(GUIControlList& owner, std::vector<T*>& list, Pred remove) {
  auto keep = list.begin();
  for (T* c : list) {
    if (remove(c)) {
      owner.Remove(c);
    } else {
      *keep++ = c;
    }
  }
  list.erase(keep, list.end());
}

}  // namespace

// ---- Where a bar stands ----

bool ModeGame::ShowsClear(const Rect& r) const {
  const float halfW = HalfScreenWidth(), halfH = HalfScreenHeight();
  const bool onScreen = std::min(r.x0, r.x1) >= -halfW && std::max(r.x0, r.x1) <= halfW &&
                        std::min(r.y0, r.y1) >= -halfH && std::max(r.y0, r.y1) <= halfH;
  return onScreen && !HudCovers(r, true);
}

Rect ModeGame::WhereBarShows(const Rect& below, const LevelObject& object) const {
  // The camera stands still in play: world points are screen points.
  const float height = std::fabs(below.y0 - below.y1);
  const float bottom = object.Centre().y + std::fabs(object.Box.hh) + kBarGapAbove;
  const Rect above(below.x0, bottom + height, below.x1, bottom);
  return WhereShowsClear({below, above}, 0, object);
}

Rect ModeGame::WhereShowsClear(std::initializer_list<Rect> places, float bob, const LevelObject& object) const {
  // Beside the wide screens' bonus boards no place may show: the piece moves
  // towards the middle, a step at a time, while it still stands by its object
  // (a few steps, or while some of it stands over the object's width).
  const float aside = object.Centre().x < 0 ? kBarStepAside : -kBarStepAside;
  const float left = object.Centre().x - std::fabs(object.Box.hw), right = object.Centre().x + std::fabs(object.Box.hw);
  const Rect& first = *places.begin();
  for (int step = 0;; ++step) {
    const float dx = aside * static_cast<float>(step);
    const bool over = std::max(first.x0, first.x1) + dx > left && std::min(first.x0, first.x1) + dx < right;
    if (step > kBarStepsAside && !over) break;
    for (Rect r : places) {
      r.Offset(Point{dx, 0});
      const Rect bobbing(r.x0, std::min(r.y0, r.y1) - bob, r.x1, std::max(r.y0, r.y1) + bob);
      if (ShowsClear(bobbing)) return r;
    }
  }
  return *places.begin();
}

void ModeGame::LoadPopUpPictures() {
  FindSprite(kBarSprite);
  for (const char* icon : kCommandSprites) FindSprite(icon);
}

// ---- Upgrade timers and arrows ----

namespace {

// Where an upgrade timer is made: under the building, by its record's
// indicator offset.
Rect UpgradeBarRect(const LevelObject& building) {
  const Point c = building.Centre();
  const BuildingRecord* record = building.Record.Building();
  const float o = record ? static_cast<float>(record->indicatorOffset) : 0.0f;
  const Point bs = SpriteSize(FindSprite(kBarSprite));
  return Rect(c.x - bs.x / 2, c.y - o - 18, c.x + bs.x / 2, c.y - o - 18 - bs.y / 2);
}

// Where an upgrade arrow is made: over the building, by the same offset.
Rect UpgradeArrowRect(const LevelObject& building) {
  const Point c = building.Centre();
  const BuildingRecord* record = building.Record.Building();
  const float o = record ? static_cast<float>(record->indicatorOffset) : 0.0f;
  const Point as = SpriteSize(FindSprite("upgrarrow"));
  const float y = c.y - o - as.y / 4 + 32;
  return Rect(c.x - as.x / 2, y, c.x + as.x / 2, y + as.y / 2);
}

}  // namespace

void ModeGame::AddUpgradeControls(const LevelObject& building) {
  const int id = -static_cast<int>(building.ID);
  Sprite* barSprite = FindSprite(kBarSprite);
  const Rect r = WhereBarShows(UpgradeBarRect(building), building);
  auto* bar = new GUIProgressBar(id, r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0, barSprite, false, true);
  bar->visible = false;
  bar->color = kGreen;
  WorldControls.Add(bar);
  upgradeTimers.push_back(bar);
  const Rect a = UpgradeArrowRect(building);
  auto* arrow = new GUIButton(id, a.x0, a.y0, a.x1 - a.x0, a.y1 - a.y0, FindSprite("upgrarrow"));
  arrow->frames = 2;
  arrow->visible = false;
  arrow->enabled = false;
  arrow->passive = true;
  WorldControls.Add(arrow);
  upgradeArrows.push_back(arrow);
  PlaceUpgradeArrow(arrow, building);
}

void ModeGame::PlaceUpgradeArrow(GUIButton* arrow, const LevelObject& building) {
  arrow->ClearChangers();
  arrow->SetRect(WhereShowsClear({UpgradeArrowRect(building)}, kArrowBob, building));
  arrow->AddChanger(new PosInfChanger(Point{0, kArrowBob}, 2.0f));
}

GUIProgressBar* ModeGame::FindUpgradeTimer(int32_t objectId) { return FindById(upgradeTimers, -objectId); }

GUIButton* ModeGame::FindUpgradeArrow(int32_t objectId) { return FindById(upgradeArrows, -objectId); }

void ModeGame::StartUpgradeTimer(int32_t objectId, int32_t seconds) {
  GUIProgressBar* timer = FindUpgradeTimer(objectId);
  if (!timer) return;
  // Where it shows now: the HUD may have gained a piece since the level began.
  if (const LevelObject* building = LevelInstance.FindObject(objectId)) {
    timer->SetRect(WhereBarShows(UpgradeBarRect(*building), *building));
  }
  timer->visible = true;
  timer->Start(TruncateToInt(GameLogicInstance.GetUpgradeTimeScale() * static_cast<float>(seconds) * 1000), 0, 1);
  AddFade(timer, 0.5f, 0, 1, false);
}

void ModeGame::FadeUpgradeTimer(int32_t objectId) {
  if (GUIProgressBar* timer = FindUpgradeTimer(objectId)) AddFade(timer, 2.0f, 1, 0, false, EaseLastQuarter);
}

bool ModeGame::IsUpgradeTimerDone(int32_t objectId) const {
  const GUIProgressBar* timer = FindById(upgradeTimers, -objectId);
  return !timer || timer->finished;
}

bool ModeGame::AllUpgradeTimersDone() const {
  return std::all_of(upgradeTimers.begin(), upgradeTimers.end(), [](const GUIProgressBar* t) { return t->finished; });
}

void ModeGame::SetUpgradeArrow(int32_t objectId, bool visible, bool enabled) {
  GUIButton* arrow = FindUpgradeArrow(objectId);
  if (!arrow) return;
  // Where it shows as it comes up: the HUD may have gained a piece since the
  // level began.
  const LevelObject* building = visible && !arrow->visible ? LevelInstance.FindObject(objectId) : nullptr;
  if (building) PlaceUpgradeArrow(arrow, *building);
  arrow->visible = visible;
  arrow->enabled = enabled;
}

// ---- Work bars ----

GUIProgressBar* ModeGame::ShowWorkProgress(int32_t objectId, int32_t seconds, Point at) {
  Sprite* sprite = FindSprite(kBarSprite);
  const Point size = SpriteSize(sprite);
  const float w = size.x * 0.8f, h = size.y * 0.5f * 0.8f;
  Rect r(at.x - w / 2, at.y - 20, at.x + w / 2, at.y - 20 - h);
  if (const LevelObject* object = LevelInstance.FindObject(objectId)) r = WhereBarShows(r, *object);
  auto* bar = new GUIProgressBar(objectId + kWorkBarIdBase, r.x0, r.y0, w, r.y1 - r.y0, sprite, false, true);
  bar->Start(TruncateToInt(GameLogicInstance.GetWorkTimeScale() * static_cast<float>(seconds) * 1000), 0, 1);
  bar->color = kGreen;
  WorldControls.Add(bar);
  AddFade(bar, 0.5f, 0, 1, false);
  workBars.push_back(bar);
  return bar;
}

void ModeGame::FadeWorkTimer(int32_t objectId) {
  if (GUIProgressBar* bar = FindById(workBars, objectId + kWorkBarIdBase)) AddFade(bar, 1.275f, 1, 0, false, EaseLastQuarter);
}

int32_t ModeGame::GetWorkTimeLeft(int32_t objectId) const {
  if (objectId == 0) return 0;
  const GUIProgressBar* bar = FindById(workBars, objectId + kWorkBarIdBase);
  return bar ? bar->GetTimeLeft() : 0;
}

// ---- Pop-ups ----

void ModeGame::ShowFloatingText(const WString& text, Point at) {
  const float size = HudFloat("fs_game_bldincome", 18);
  auto* label = new GUIText(0, at.x - 35, at.y + 40, 55, 10, 0, size);
  label->color = kGreen;
  label->SetText(text);
  // It rises 100 units over 5 s and is fully opaque for the first 0.2 s.
  auto* rise = new RectChanger(ChangerTiming::BySpeed, 0.1f);
  Rect to = label->rect;
  to.Offset(Point{0, 100});
  rise->SetRects(label->rect, to);
  label->AddChanger(rise);
  auto* fade = new AlphaChanger(ChangerTiming::BySpeed, 0.1f);
  fade->from = 1.2f;
  fade->to = 0;
  label->AddChanger(fade);
  WorldControls.Add(label);
  floatingTexts.push_back(label);
}

void ModeGame::ShowResourceGain(int32_t amount, int kind, Point at) {
  ShowFloatingText(FormatW(u"+%d%c", amount, static_cast<int>(ResourceGlyph(kind))), at);
}

void ModeGame::ShowScorePopup(int32_t points, Point at) {
  auto* carrier = new GUIText(-points, at.x - 20, at.y - 10, 40, 20, 0, 16);
  carrier->visible = false;
  // The points reach the score when the flight to the score text ends.
  auto* flight = new RectChanger(ChangerTiming::BySpeed, 1.8f);
  flight->SetRects(carrier->rect, scoreText ? scoreText->rect : carrier->rect);
  carrier->AddChanger(flight);
  WorldControls.Add(carrier);
  scorePopups.push_back(carrier);
}

void ModeGame::ShowCommandIcon(bool ok, Point at, int32_t objectId) {
  RemoveWhere(WorldControls, commandIcons, [objectId](GUIPic* icon) { return icon->id == objectId; });
  Sprite* sprite = FindSprite(kCommandSprites[ok]);
  if (!sprite) return;
  const Point size = SpriteSize(sprite);
  auto* icon = new GUIPic(objectId, at.x - size.x / 2, at.y + size.y / 2, size.x, -size.y, sprite);
  WorldControls.Add(icon);
  commandIcons.push_back(icon);
  AddFade(icon, 0.75f, 1, 0, false, EaseLastQuarter);
}

// ---- Free workers and the hint arrow ----

void ModeGame::ShowFreeWorkers(int32_t count) {
  const int k = IsWorkerLevel() ? std::clamp(count, 0, kWorkerIconCount) : 0;
  for (int i = 0; i < kWorkerIconCount; ++i) {
    GUIPic* icon = workerIcons[i];
    if (!icon) continue;
    icon->visible = i < k;
    if (i >= k) continue;
    const Point size = SpriteSize(icon->sprite);
    icon->SetRect(Rect(FreeWorkerCentre(i, k, workerRowAnchor, size.x, size.y), size.x, size.y));
  }
}

void ModeGame::SetWorkerRowAnchor(Point at) {
  const float iconH = workerIcons[0] ? SpriteSize(workerIcons[0]->sprite).y : 0;
  const float halfH = HalfScreenHeight();
  workerRowAnchor = ClampWorkerRowAnchor(at, wideLayout_, halfH, iconH);
}

void ModeGame::PointAt(const LevelObject* target) {
  if (!pointer || (!target && !pointer->visible)) return;
  pointer->ClearChangers();
  if (target) {
    pointer->visible = true;
    const Point c = target->Centre();
    Rect r = pointer->rect;
    r.CenterOn(Point{c.x - 50, c.y - (target->Class == ClassBuilding ? 60.0f : 50.0f)});
    pointer->SetRect(r);
    pointer->AddChanger(new PosInfChanger(Point{10, 10}, 3.5f));
    AddFade(pointer, 3.5f, 1, 1, true);
  }
  // Read after the hold: a target makes the fade start from full alpha.
  const float from = static_cast<float>(pointer->GetAlpha()) / 255.0f;
  AddFade(pointer, target ? 0.5f : 0.2f, from, 0, true);
  pointer->AddChanger(new VisibleChanger());
}

void ModeGame::ClearWorldControls() {
  auto all = [](const GUIControl*) { return true; };
  RemoveWhere(WorldControls, floatingTexts, all);
  RemoveWhere(WorldControls, workBars, all);
  RemoveWhere(WorldControls, scorePopups, all);
  RemoveWhere(WorldControls, commandIcons, all);
  RemoveWhere(WorldControls, upgradeTimers, all);
  RemoveWhere(WorldControls, upgradeArrows, all);
  for (GUIPic* icon : workerIcons) {
    if (!icon) continue;
    icon->ClearChangers();
    icon->visible = false;
  }
}

void ModeGame::DrawWorldControls() { WorldControls.DrawAll(); }

void ModeGame::AdvanceWorldControls(float dtMs) {
  // Work bars run in the end phase too, ten times faster.
  const float speed = GameLogicInstance.GetTimerSpeed();
  RemoveWhere(WorldControls, workBars, [dtMs, speed](GUIProgressBar* bar) {
    bar->Advance(dtMs * speed);
    return bar->finished;
  });
  auto done = [](const GUIControl* c) { return c->changers.empty(); };
  RemoveWhere(WorldControls, floatingTexts, done);
  RemoveWhere(WorldControls, scorePopups, [this](GUIText* carrier) {
    if (!carrier->changers.empty()) return false;
    targetScore = SaturateToInt32(int64_t{targetScore} - carrier->id);
    return true;
  });
  RemoveWhere(WorldControls, commandIcons, done);
}
