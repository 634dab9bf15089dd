// What the player sees of the controller while pointing at the world: the
// hint of the hovered site or building, the spinning selection marker tinted
// by how much of a site's cost the stock covers, and the numbered badges of
// the queued sites.
#include <algorithm>
#include <cmath>

#include "engine/data/format.h"
#include "engine/render/font_manager.h"
#include "game/level/controller_services.h"
#include "game/level/game_logic.h"
#include "game/world/game_data.h"
#include "game/world/level.h"

namespace {

// Resource kinds map to consecutive characters starting here, so kind 2 gives character 158.
constexpr uint32_t kFirstResourceGlyph = 156;

// The character of an inline icon's markup ("%RES%"); a space without one.
char16_t IconChar(const char16_t* markup) {
  return FontManager::instance ? static_cast<char16_t>(FontManager::instance->GetIconChar(markup)) : u' ';
}

// The separator goes only between entries, so appending "a" and then "b" to an empty list gives
// "a, b".
void AppendEntry(WString& list, const WString& entry, const char16_t* separator) {
  if (!list.empty()) list += separator;
  list += entry;
}

// "%d%c" of every non-zero income, without separators.
WString IncomeList(const int32_t (&income)[4]) {
  WString list;
  for (int r = 0; r < kResourceCount; ++r) {
    // Zero incomes are skipped and negative ones stay signed: income {3, 0, -1, 0} gives "3",
    // glyph 0, "-1", glyph 2.
    if (income[r] != 0) list += FormatW(u"%d%c", income[r], ResourceGlyph(r));
  }
  return list;
}

}  // namespace

char16_t ResourceGlyph(int kind) { return static_cast<char16_t>(kFirstResourceGlyph + kind); }

WString GameLogic::SiteHintText(const LevelObject* target, const ObjectRecord& record) const {
  WString text = FormatW(u"^s^9%s", record.name);
  // A free target's hint drops the name and the cost and yield lines and shows only the blocker
  // text. The objective prefix below still applies to it.
  if (target->Has(FlagFree)) {
    text = GameText(u"unknown_blocker");
  } else {
    WString costs;
    WString yields;
    for (int r = 0; r < kResourceCount; ++r) {
      if (record.cost[r] != 0) {
        // Colour code 0 marks a cost the stock covers and 6 one it does not, judged for each
        // resource on its own.
        const int colour = StockCovers(r, record.cost[r]) ? 0 : 6;
        AppendEntry(costs, FormatW(u"^%d%d %c", colour, record.cost[r], ResourceGlyph(r)), u", ");
      }
      if (record.yield[r] != 0) {
        // The amount shown is what one delivery brings, with the bonus and storage extras, not the
        // record's raw yield. Only kinds whose record yield is non-zero are listed.
        AppendEntry(yields, FormatW(u"%d %c", DeliveryAmount(record, r), ResourceGlyph(r)), u", ");
      }
    }
    if (!costs.empty()) text += FormatW(u"\\%s: %s", GameText(u"you_need"), costs);
    if (!yields.empty()) text += FormatW(u"\\%s: ^7%s", GameText(u"income"), yields);
    const LevelObject* becomes = target->Linked;
    const BuildingRecord* building = becomes && becomes->Class == ClassBuilding ? becomes->Record.Building() : nullptr;
    if (building) {
      const WString income = IncomeList(building->income);
      if (!income.empty()) text += FormatW(u"\\%s: ^7%s", GameText(u"willbe"), income);
    }
  }
  const LevelObject* linked = target->Linked;
  // The objective mark is looked for up to two links away: the target, what it links to, and what
  // that links to.
  const bool objective = target->Has(FlagObjective) || (linked && linked->Has(FlagObjective)) ||
                         (linked && linked->Linked && linked->Linked->Has(FlagObjective));
  if (objective) text = FormatW(u"^s^8%s:\\", GameText(u"objective")) + text;
  return text;
}

WString GameLogic::BuildingHintText(const LevelObject* building) const {
  const BuildingRecord* record = building->Record.Building();
  // An ObjID ending in 0 labels the next stage's cost as "build", any other ending as "upgrade".
  const int32_t k = building->ObjID % 10;
  WString text = FormatW(u"^s^9%s", record ? record->name : WString());
  if (record) {
    const WString income = IncomeList(record->income);
    // A building with any income shows that income only. The storage or worker line appears only
    // when the income list is empty.
    if (!income.empty()) {
      text += FormatW(u"\\%s: ^7%s", GameText(u"willbe"), income);
    } else if (record->kind == BuildingRecord::KindStorage) {
      text += FormatW(u"\\^7+%d %c", StorageYieldBonus(building), IconChar(u"%RES%"));
    } else if (record->kind == BuildingRecord::KindWorkers) {
      text += FormatW(u"\\^7%d %c", record->value, IconChar(u"%WORKER%"));
    }
  }
  const NextStage stage = FindNextStage(building);
  // While the upgrade timer runs, everything built so far is replaced by the "now building" line.
  // Only the objective prefix is added afterwards.
  if (stage && !Hud().IsUpgradeTimerDone(building->ID)) {
    text = FormatW(u"%s\\", GameText(u"now_building")) + stage.record->name + u"...";
  } else if (stage) {
    const BuildingRecord& next = *stage.record;
    WString costs;
    for (int r = 0; r < kResourceCount; ++r) {
      if (next.cost[r] > 0) AppendEntry(costs, FormatW(u"%d ", next.cost[r]) + ResourceGlyph(r), u" ");
    }
    // One colour covers the whole cost list: code 6 as soon as any single kind falls short.
    const int colour = StockCovers(next.cost) ? 0 : 6;
    text += FormatW(u"\\%s: ^%d", GameText(k == 0 ? u"build" : u"upgrade"), colour) + costs;
    WString gains = IncomeList(next.income);
    if (next.kind == BuildingRecord::KindStorage) {
      // The storage bonus shown is the next stage object's own, not the current stage's.
      gains += FormatW(u" +%d %c", StorageYieldBonus(stage.next), IconChar(u"%RES%"));
    }
    if (next.kind == BuildingRecord::KindWorkers) gains += FormatW(u" %d %c", next.value, IconChar(u"%WORKER%"));
    if (!gains.empty()) text += FormatW(u"\\%s: ^7%s", GameText(u"income"), gains);
  }
  if (building->Has(FlagObjective)) text = FormatW(u"^s^4%s:\\", GameText(u"objective")) + text;
  return text;
}

void GameLogic::UpdateHint(LevelObject* object) {
  // Clearing first means every early return leaves no site selected.
  SelectedSite = nullptr;
  if (!IsWorkerLevel() || EndTimer >= 0 || !object) {
    Hud().HideHint();
    return;
  }
  if (object->Class == ClassRoad && object->Linked) {
    const LevelObject* target = object->Linked;
    SelectedSite = object;
    // The state is computed before the record check, so SelectedSiteState keeps that result even
    // when the selection is dropped again below.
    CheckSiteState();
    const ObjectRecord* record = WorkRecord(target);
    if (!record) {
      SelectedSite = nullptr;
      Hud().HideHint();
      return;
    }
    Hud().ShowHint(SiteHintText(target, *record), object->Box);
    // An ordered target that is not respawning still shows its hint but stays unselected.
    if (target->Has(FlagOrdered) && !target->Has(FlagRespawning)) SelectedSite = nullptr;
  } else if (object->Class == ClassBuilding) {
    SelectedSite = object;
    Hud().ShowHint(BuildingHintText(object), object->Box);
    // A building counts as selected only while no upgrade timer is running for it.
    if (Hud().IsUpgradeTimerDone(object->ID)) {
      CheckSiteState();
    } else {
      SelectedSite = nullptr;
    }
  } else if (object->Class == ClassCollectible) {
    SelectedSite = object;
    Hud().HideHint();
  }
}

void GameLogic::ClearHover() {
  Hud().HideHint();
  HoveredObject = nullptr;
}

// ---- Cost indicators ----

uint32_t IndicatorColour(bool free, float share, bool workerGoes) {
  // Alpha goes in the top byte: argb(0, 255, 0, 255) is 0xFF00FF00.
  auto argb = [](uint32_t r, uint32_t g, uint32_t b, uint32_t a) { return (a << 24) | (r << 16) | (g << 8) | b; };
  const uint32_t alpha = workerGoes ? 255 : 104;
  if (free) return argb(112, 56, 208, alpha);
  if (share >= 1.0f) return argb(0, 255, 0, alpha);
  // A partly covered cost goes from red towards yellow through green = share × 255 (0.5 gives
  // about 127). This colour always has alpha 128.
  return argb(255, TruncateToByte(share * 255.0f), 0, 128);
}

// No record counts as fully covered (1) and an absent worker type as nothing (0). Otherwise the
// result is the smallest stock/cost ratio: 3 of 6 and 1 of 4 give 0.25. Only positive costs reach
// the division, because StockCovers holds for costs of 0 or less.
float GameLogic::CostShare(const LevelObject& object) const {
  const ObjectRecord* record = WorkRecord(&object);
  if (!record) return 1.0f;
  const Level& level = LevelInstance;
  const int32_t type = record->workerSlot;
  if (!level.HasWorkerType(type)) return 0.0f;
  float share = 1.0f;
  for (int r = 0; r < kResourceCount; ++r) {
    if (!StockCovers(r, record->cost[r])) {
      share = std::min(share, static_cast<float>(level.Resources[r]) / static_cast<float>(record->cost[r]));
    }
  }
  return share;
}

void GameLogic::DrawCostIndicator(LevelObject* object) {
  const ObjectRecord* record = WorkRecord(object);
  if (!record || !SelectionMarker) return;
  float share = CostShare(*object);
  bool workerGoes = state.AnyWorkerFree;
  // Only a positive worker slot checks for a free worker of its own type. An unreachable target is
  // drawn at share 0 and at full alpha.
  if (record->workerSlot > 0) {
    if (object->Has(FlagReachable)) {
      workerGoes = FindFreeWorker(record->workerSlot) != nullptr;
    } else {
      share = 0.0f;
      workerGoes = true;
    }
  }
  const bool free = object->Has(FlagFree);
  SelectionMarker->Box.x = object->Box.x;
  SelectionMarker->Box.y = object->Box.y - static_cast<float>(record->indicatorOffset);
  SelectionMarker->Colour = IndicatorColour(free, share, workerGoes);
  // The dialog is triggered on every frame in which the cost is fully covered.
  if (!free && share >= 1.0f) object->TriggerDialog(1);
  SelectionMarker->Draw(0, ViewRect);
}

void GameLogic::DrawQueueBadge(LevelObject* site) {
  const auto& queue = state.CommandQueue;
  const auto found = std::find(queue.begin(), queue.end(), site);
  if (found == queue.end()) return;
  // Positions are 1-based: the queue's first site shows "1".
  const int32_t position = static_cast<int32_t>(found - queue.begin()) + 1;
  if (FontManager* fonts = FontManager::instance) {
    fonts->SelectFont(2);
    fonts->DrawText(site->Box.x, site->Box.y - 20, 20, FormatW(u"%d", position), 0xFFFFFFFF, 1);
  }
  LevelObject* marker = QueueMarker;
  if (!marker || !marker->Anim) return;
  SpriteAnim& anim = *marker->Anim;
  const int32_t frame = anim.Frame;
  const float elapsed = anim.Elapsed;
  // The frame count is held to at least 1, so the modulo never divides by zero.
  const int32_t frames = std::max(anim.EndFrame != 0 ? anim.EndFrame : anim.Columns * anim.Rows, 1);
  // Shifting by the position makes badges share one animation but show different frames: frame 3
  // of 8 at position 2 draws frame 5.
  anim.Frame = (anim.Frame + position) % frames;
  marker->Box.x = site->Box.x;
  marker->Box.y = site->Box.y;
  marker->Draw(0, ViewRect);
  // Restoring frame and elapsed time means the drawing of badges never advances the shared
  // animation. It moves only through UpdateMarkers.
  anim.Frame = frame;
  anim.Elapsed = elapsed;
}

void GameLogic::UpdateMarkers() {
  // Rotation scales with frame time, 0.1 per millisecond, so a 16 ms frame turns the marker by
  // 1.6.
  if (SelectionMarker) SelectionMarker->Box.Rotate(FrameMs() * 0.1f);
  if (QueueMarker && QueueMarker->Anim) QueueMarker->Anim->Update();
  MoveBirds();
}
