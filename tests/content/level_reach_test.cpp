// Everything a player clicks in a shipped level can be clicked on every
// shape of the screen: it lies on the screen, clear of its edges, and clear
// of everything the in-game HUD covers (its pictures, counters and buttons,
// the quest panel, and the bonus band in the levels that can have bonuses),
// which takes the pointer from the world: a site there could never be
// worked. Every work bar and upgrade bar shows whole, clear of the HUD, and
// the ring over every site's target whole on the screen, on every shape.
// And everything the HUD writes stays on the screen and in its own box: the
// counters, the quest lines (clear of their icons), the start overlay
// (clear of the message pieces drawn over it), the hint box, the briefing's
// title and texts, the plain messages and the speech bubbles (clear of the
// bubble's edge and tail). The HUD is the real screen's, built on the built
// content in each of the five aspect modes, and the texts are measured where
// their glyphs are drawn.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "engine/app/app.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite_atlas.h"
#include "game/level/controller_services.h"
#include "game/level/game_dialogs.h"
#include "game/level/game_logic.h"
#include "game/level/mode_game.h"
#include "game/world/game_data.h"
#include "game/world/level.h"
#include "gui/gui_button.h"
#include "gui/gui_hint.h"
#include "gui/gui_pic.h"
#include "gui/gui_progress_bar.h"
#include "gui/gui_text.h"
#include "gui/gui_tile_pic.h"
#include "screens/screen_state.h"
#include "support/app_driver.h"
#include "support/hud_cover.h"
#include "support/level_player.h"

namespace {

// How far inside the screen's edge and outside a control a click point must
// stay: a player aims at a thing, not at one pixel of it.
constexpr float kMargin = 8;

struct ClickSpot {
  std::string what;  // "3-1 site 30"
  Point at;
};

std::string Name(const char* kind, int32_t id) { return std::string(kind) + " " + std::to_string(id); }

// What the player clicks in the level now loaded: every site (hidden ones
// too, they open later), every building, every collectible that stays where
// it shows; the walkers' game only has walkers.
std::vector<ClickSpot> Spots() {
  std::vector<ClickSpot> spots;
  const Level& l = LevelInstance;
  if (l.GameMode == ModeWalkers) return spots;
  const std::string level = std::to_string(StageNum) + "-" + std::to_string(LevelNum) + " ";
  for (const LevelObject* o : l.Objects) {
    const char* kind = nullptr;
    if (o->Class == ClassRoad && o->ObjID == 0 && o->Linked) kind = "site";
    if (o->Class == ClassBuilding) kind = "building";
    if (o->Class == ClassCollectible) {
      const CollectibleRecord* r = FindCollectibleRecord(o->ObjID);
      if (r && r->movement == CollectibleRecord::InPlace) kind = "collectible";
    }
    if (kind) spots.push_back({level + Name(kind, o->ID), ClickPoint(*o)});
  }
  return spots;
}

// "" when the spot can be clicked, else why not.
std::string Trouble(const ClickSpot& spot, const ModeGame& screen) {
  char at[48];
  std::snprintf(at, sizeof at, " at (%.0f, %.0f)", spot.at.x, spot.at.y);
  const Renderer& r = *Renderer::instance;
  if (std::fabs(spot.at.x) > r.GetHalfWidth() - kMargin || std::fabs(spot.at.y) > r.GetHalfHeight() - kMargin) {
    return spot.what + at + " is off the screen";
  }
  const Rect aim(spot.at, 2 * kMargin, 2 * kMargin);
  if (screen.HudCovers(aim)) return spot.what + at + " lies under " + HudPiecesUnder(screen, aim);
  return "";
}

// Enters every shipped level in turn and visits it; names the first level
// that does not load, or "".
std::string VisitEveryLevel(const std::function<void()>& visit) {
  for (int32_t stage = 1; stage <= 4; ++stage) {
    for (int32_t level = 1; level <= 11; ++level) {
      StageNum = stage;
      LevelNum = level;
      GameLogicInstance.Enter();
      if (LevelInstance.Objects.empty()) return "level " + std::to_string(stage) + "-" + std::to_string(level) + " did not load";
      visit();
    }
  }
  return "";
}

// The trouble found, one line each.
std::string Listed(const std::vector<std::string>& trouble) {
  std::string all;
  for (const std::string& t : trouble) all += t + "\n";
  return all;
}

bool BootInLevel(AppDriver& driver, AspectMode aspect) {
  driver.loadResources = true;
  driver.gameDataLoader = &LoadGameData;
  StageNum = 1;
  LevelNum = 1;
  if (!driver.Boot(ModeGameInstance, aspect)) return false;
  return driver.RunUntilIdle() && driver.Current() == ModeGameInstance;
}

std::string ScreenName(AspectMode aspect) {
  float w = 0, h = 0;
  GetAspectSize(aspect, w, h);
  return "the " + std::to_string(int(w)) + " x " + std::to_string(int(h)) + " screen";
}

// Boots in a level on each of the five shapes and visits every shipped level
// there; a level that does not load fails the test.
void VisitEveryLevelOnEveryScreen(const std::function<void(AppDriver&, AspectMode)>& visit) {
  for (AspectMode aspect = 0; aspect < AspectModeCount; ++aspect) {
    AppDriver driver(OLVANI_RUN_DIR "/");
    ASSERT_TRUE(BootInLevel(driver, aspect)) << "aspect mode " << aspect;
    ASSERT_EQ(VisitEveryLevel([&] { visit(driver, aspect); }), "");
  }
}

}  // namespace

TEST(LevelReachTest, EverySiteBuildingAndStillCollectibleCanBeClickedOnEveryScreen) {
  size_t spots = 0;
  std::vector<std::string> trouble;
  VisitEveryLevelOnEveryScreen([&](AppDriver&, AspectMode aspect) {
    ModeGame& screen = ModeGameScreen;
    // A bonus runs for a few seconds: a spot under its timer waits for it,
    // and is not out of reach.
    ShowTheBonusBand(screen, false);
    for (const ClickSpot& spot : Spots()) {
      ++spots;
      const std::string why = Trouble(spot, screen);
      if (!why.empty()) trouble.push_back(why + " on " + ScreenName(aspect));
    }
  });
  EXPECT_GT(spots, 5 * 400u);
  EXPECT_TRUE(trouble.empty()) << trouble.size() << " spots cannot be clicked:\n" << Listed(trouble);
}

namespace {

// "" when the bar or arrow shows whole where it reaches: on the screen and
// clear of every piece of the HUD (with the timers of running bonuses), else
// where it stands.
std::string BarTrouble(const ModeGame& screen, const GUIControl& bar) {
  const Renderer& r = *Renderer::instance;
  const Rect b = BobbingReach(bar);
  std::string why;
  if (std::min(b.x0, b.x1) < -r.GetHalfWidth() || std::max(b.x0, b.x1) > r.GetHalfWidth() ||
      std::min(b.y0, b.y1) < -r.GetHalfHeight() || std::max(b.y0, b.y1) > r.GetHalfHeight()) {
    why = "off the screen";
  }
  const std::string under = HudPiecesUnder(screen, b);
  if (!under.empty()) why += (why.empty() ? "under " : ", under ") + under;
  if (why.empty()) return "";
  char at[64];
  std::snprintf(at, sizeof at, " at (%.0f, %.0f)-(%.0f, %.0f) ", b.x0, b.y0, b.x1, b.y1);
  return at + why;
}

}  // namespace

// A work bar or upgrade bar shows whole where the HUD would cover it, in
// every shipped level on every shape with the bonus band up: 69 work bars of
// 36 levels lay under the 4:3 screen's band (1-3's bush and stone, nothing of
// them showing), 3-6's and 4-7's house had its upgrade bar under the crystal
// counter and 1-5's shed under the briefing button; they stand over their
// object there. Each bar is made as the controller makes it.
TEST(LevelReachTest, EveryWorkAndUpgradeBarShowsWholeOnEveryScreen) {
  size_t bars = 0;
  std::vector<std::string> trouble;
  VisitEveryLevelOnEveryScreen([&](AppDriver&, AspectMode aspect) {
    ModeGame& screen = ModeGameScreen;
    ShowTheBonusBand(screen, false);
    for (GUIProgressBar* bar : std::vector<GUIProgressBar*>(screen.upgradeTimers)) screen.StartUpgradeTimer(-bar->id, 1);
    for (const LevelObject* o : LevelInstance.Objects) {
      const LevelObject* t = o->Class == ClassRoad && o->ObjID == 0 ? o->Linked : nullptr;
      const ObjectRecord* record = t ? t->Record.Object() : nullptr;
      if (record && record->workTime >= 1) screen.ShowWorkProgress(t->ID, 1, t->GetIndicatorPoint());
    }
    ShowTheBonusBand(screen, true);
    const std::string level = std::to_string(StageNum) + "-" + std::to_string(LevelNum) + " ";
    auto check = [&](const char* kind, const GUIProgressBar& bar, int32_t id) {
      ++bars;
      const std::string why = BarTrouble(screen, bar);
      if (!why.empty()) trouble.push_back(level + kind + std::to_string(id) + why + " on " + ScreenName(aspect));
    };
    for (const GUIProgressBar* bar : screen.upgradeTimers) check("upgrade bar of ", *bar, -bar->id);
    for (const GUIProgressBar* bar : screen.workBars) check("work bar of ", *bar, bar->id - kWorkBarIdBase);
  });
  EXPECT_GT(bars, 5 * 300u);
  EXPECT_TRUE(trouble.empty()) << trouble.size() << " bars do not show whole:\n" << Listed(trouble);
}

// An upgrade arrow shows whole, bobbing up and down, in every shipped level
// on every shape with the bonus band up: on 3:2 the arrows of 3-6's, 3-9's,
// 4-7's and 4-10's house by the left edge bobbed under the bonus board; they
// stand a little towards the middle there, still over their house.
TEST(LevelReachTest, EveryUpgradeArrowShowsWholeOnEveryScreen) {
  size_t arrows = 0;
  std::vector<std::string> trouble;
  VisitEveryLevelOnEveryScreen([&](AppDriver&, AspectMode aspect) {
    ModeGame& screen = ModeGameScreen;
    ShowTheBonusBand(screen, false);
    const std::string level = std::to_string(StageNum) + "-" + std::to_string(LevelNum) + " ";
    for (GUIButton* arrow : std::vector<GUIButton*>(screen.upgradeArrows)) {
      screen.SetUpgradeArrow(-arrow->id, false, false);
      screen.SetUpgradeArrow(-arrow->id, true, true);
      ++arrows;
      const std::string why = BarTrouble(screen, *arrow);
      if (!why.empty()) trouble.push_back(level + "upgrade arrow of " + std::to_string(-arrow->id) + why + " on " + ScreenName(aspect));
    }
  });
  EXPECT_GT(arrows, 5 * 50u);
  EXPECT_TRUE(trouble.empty()) << trouble.size() << " arrows do not show whole:\n" << Listed(trouble);
}

namespace {

// The ring a site's target shows while it is open, as the cost indicator
// draws it: the circle inside the marker's square, whatever its turn.
struct Ring {
  std::string what;  // "3-1 site 30"
  Point centre;
  float radius = 0;
};

// Every ring the worker level now loaded can show: one over the target of
// each site (hidden ones too, they open later). A target whose marker
// draws nothing on the largest screen is noted as trouble.
void CollectRings(AppDriver& driver, std::vector<Ring>& rings, std::vector<std::string>& trouble) {
  if (!IsWorkerLevel()) return;
  const std::string level = std::to_string(StageNum) + "-" + std::to_string(LevelNum) + " ";
  for (LevelObject* o : LevelInstance.Objects) {
    if (o->Class != ClassRoad || o->ObjID != 0 || !o->Linked || !o->Linked->Record.Object()) continue;
    const std::vector<DrawnQuad> quads = driver.QuadsOf([&] { GameLogicInstance.DrawCostIndicator(o->Linked); });
    if (quads.size() != 1) {
      trouble.push_back(level + Name("site", o->ID) + " draws " + std::to_string(quads.size()) + " ring quads");
      continue;
    }
    const Vertex* v = quads[0].corners;
    const Point centre{(v[0].x + v[2].x) / 2, (v[0].y + v[2].y) / 2};
    rings.push_back({level + Name("site", o->ID), centre, std::hypot(v[1].x - v[0].x, v[1].y - v[0].y) / 2});
  }
}

}  // namespace

// A site's ring shows whole on every screen: the player reads from its
// colour whether the stock covers the work, and a ring cut at an edge reads
// as something else.
TEST(LevelReachTest, EverySitesRingShowsWholeOnEveryScreen) {
  AppDriver driver(OLVANI_RUN_DIR "/");
  // The largest screen in both directions: a ring that draws nothing there
  // is off every screen.
  ASSERT_TRUE(BootInLevel(driver, 4));
  std::vector<Ring> rings;
  std::vector<std::string> trouble;
  ASSERT_EQ(VisitEveryLevel([&] { CollectRings(driver, rings, trouble); }), "");
  EXPECT_GT(rings.size(), 300u);
  for (AspectMode aspect = 0; aspect < AspectModeCount; ++aspect) {
    float w = 0, h = 0;
    GetAspectSize(aspect, w, h);
    for (const Ring& r : rings) {
      const float across = std::fabs(r.centre.x) + r.radius - w / 2, up = std::fabs(r.centre.y) + r.radius - h / 2;
      if (across <= 0 && up <= 0) continue;
      char cut[96];
      std::snprintf(cut, sizeof cut, " at (%.0f, %.0f) is cut by %.0f on the %d x %d screen", r.centre.x, r.centre.y,
                    std::max(across, up), int(w), int(h));
      trouble.push_back(r.what + cut);
    }
  }
  EXPECT_TRUE(trouble.empty()) << trouble.size() << " rings are cut:\n" << Listed(trouble);
}

namespace {

// How far a text keeps inside the screen's edges.
constexpr float kTextMargin = 4;

// A rect with x0 < x1 and y0 < y1, shrunk by (dx, dy) on each side.
Rect Inset(const Rect& r, float dx, float dy) {
  return Rect(std::min(r.x0, r.x1) + dx, std::min(r.y0, r.y1) + dy, std::max(r.x0, r.x1) - dx,
              std::max(r.y0, r.y1) - dy);
}

bool Overlap(const Rect& a, const Rect& b) { return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1; }

std::string Describe(const Rect& r) {
  char text[80];
  std::snprintf(text, sizeof text, "(%.0f, %.0f)-(%.0f, %.0f)", r.x0, r.y0, r.x1, r.y1);
  return text;
}

// Where a drawn text stands: across, its glyph cells from the first to the
// last; up and down, the middle half of its lines (a line is twice the size
// high and the fonts centre the capitals in it). False when nothing shows.
bool TextExtent(const std::vector<DrawnQuad>& quads, Rect& out) {
  bool any = false;
  for (const DrawnQuad& q : quads) {
    const Rect cell = Inset(q.pos, 0, 0);
    const float quarter = (cell.y1 - cell.y0) / 4;
    const Rect middle(cell.x0, cell.y0 + quarter, cell.x1, cell.y1 - quarter);
    out = any ? Rect(std::min(out.x0, middle.x0), std::min(out.y0, middle.y0), std::max(out.x1, middle.x1),
                     std::max(out.y1, middle.y1))
              : middle;
    any = true;
  }
  return any;
}

// Collects what leaves the screen or its box, one line each.
struct TextCheck {
  AppDriver& driver;
  std::string where;  // "the 1280 x 720 screen"
  std::vector<std::string> trouble;

  // The extent of what draw() writes, or false.
  bool Measure(const std::function<void()>& draw, Rect& extent) { return TextExtent(driver.QuadsOf(draw), extent); }
  bool Measure(GUIText* text, Rect& extent) {
    return text && text->visible && Measure([&] { text->GUIText::Draw(); }, extent);
  }

  void Note(const std::string& what, const Rect& extent, const std::string& why) {
    trouble.push_back(what + " " + Describe(extent) + " " + why + " on " + where);
  }
  // The text on the screen and inside the box.
  void Inside(const std::string& what, GUIText* text, const Rect& box) {
    Rect extent;
    if (Measure(text, extent)) Inside(what, extent, box);
  }
  void Inside(const std::string& what, const Rect& extent, const Rect& box) {
    const Renderer& r = *Renderer::instance;
    const Rect screen(-r.GetHalfWidth() + kTextMargin, -r.GetHalfHeight() + kTextMargin,
                      r.GetHalfWidth() - kTextMargin, r.GetHalfHeight() - kTextMargin);
    if (extent.x0 < screen.x0 || extent.x1 > screen.x1 || extent.y0 < screen.y0 || extent.y1 > screen.y1) {
      Note(what, extent, "leaves the screen");
    } else if (extent.x0 < box.x0 || extent.x1 > box.x1 || extent.y0 < box.y0 || extent.y1 > box.y1) {
      Note(what, extent, "leaves its box " + Describe(box));
    }
  }
  void Clear(const std::string& what, const Rect& extent, const std::string& other, const Rect& rect) {
    if (Overlap(extent, Inset(rect, 0, 0))) Note(what, extent, "runs into " + other + " " + Describe(rect));
  }
};

const Sprite* SpriteOf(const GUIControl* c) { return c ? c->sprite : nullptr; }

// The picture of the dialog's list with that sprite, or null.
GUIControl* FindBySprite(GUIDialog& dialog, const char* sprite) {
  for (GUIControl* c : dialog.controls.controls) {
    if (SpriteOf(c) && SpriteOf(c)->name == sprite) return c;
  }
  return nullptr;
}

std::string LevelName() { return std::to_string(StageNum) + "-" + std::to_string(LevelNum); }

// The counters with the widest values a level gives them.
void CheckCounters(ModeGame& screen, TextCheck& check) {
  for (int kind = 0; kind < 4; ++kind) {
    screen.SetResourceCounter(kind, 999);
    screen.SetIncomeCounter(kind, 99);
    screen.SetLostCounter(kind, 99);
    for (GUIText* counter : {screen.resourceCounters[kind], screen.incomeCounters[kind], screen.lostCounters[kind]}) {
      if (!counter) continue;
      counter->SetAlpha(255);
      check.Inside("counter " + std::to_string(counter->id), counter, Inset(counter->rect, 0, 0));
    }
  }
  if (auto* crystals = screen.controls.FindControlAs<GUIText>(70)) {
    crystals->SetText(u"9999");
    check.Inside("the crystal counter", crystals, Inset(crystals->rect, 0, 0));
  }
}

// Where a text writes past its leading blanks (each draws a cell of nothing),
// or false when nothing shows.
bool InkExtent(AppDriver& driver, GUIText* text, Rect& out) {
  std::vector<DrawnQuad> quads = driver.QuadsOf([&] { text->GUIText::Draw(); });
  size_t blanks = 0;
  while (blanks < text->text.size() && text->text[blanks] == u' ') ++blanks;
  quads.erase(quads.begin(), quads.begin() + static_cast<std::ptrdiff_t>(std::min(blanks, quads.size())));
  return TextExtent(quads, out);
}

// Every quest line of the level, at its widest (the target reached, a
// hundred walkers caught), on its panel, clear of the panel's frame and
// beside its icon.
void CheckQuests(ModeGame& screen, TextCheck& check) {
  for (int i = 0; i < 2; ++i) {
    GUIText* text = screen.questTexts[i];
    if (!text || !text->visible) continue;
    const bool walkers = LevelInstance.GameMode == ModeWalkers;
    screen.UpdateQuestProgress(screen.questIds[i], walkers ? 100 : screen.questTargets[i]);
    const Rect panel = screen.questPanel ? Inset(screen.questPanel->rect, 8, 8) : Inset(text->rect, 0, 0);
    const std::string what = LevelName() + " quest line " + std::to_string(i + 1);
    check.Inside(what, text, panel);
    const GUIPic* icon = screen.questIcons[i];
    Rect ink;
    if (icon && icon->visible && InkExtent(check.driver, text, ink)) check.Clear(what, ink, "its icon", icon->rect);
  }
}

// The briefing's title on its ribbon, the tasks on their board and the story
// on its panel.
void CheckBriefing(ModeGame& screen, TextCheck& check) {
  BriefingDlg& briefing = *screen.briefingDlg;
  const GUIControl* ribbon = FindBySprite(briefing, "dlg_ribbon");
  const GUIControl* board = briefing.controls.FindControl(1024);
  const GUIControl* panel = FindBySprite(briefing, "dlg_panel");
  auto* title = briefing.controls.FindControlAs<GUIText>(1018);
  if (ribbon) check.Inside(LevelName() + " briefing title", title, Inset(ribbon->rect, 8, 0));
  if (board && board->visible) check.Inside(LevelName() + " briefing tasks", briefing.tasksText, Inset(board->rect, 8, 8));
  if (panel) check.Inside(LevelName() + " briefing story", briefing.briefingText, Inset(panel->rect, 8, 8));
}

// The start overlay shows whole: nothing of the messages' pieces, which are
// drawn over it, stands on its line.
void CheckStartOverlay(ModeGame& screen, TextCheck& check, const std::string& with) {
  Rect overlay;
  if (!check.Measure(screen.startOverlay, overlay)) return;
  check.Inside("the start overlay", overlay, overlay);
  for (const GUIControl* c : screen.HudControls.controls) {
    if (c->visible && c != screen.dialogButton) check.Clear("the start overlay" + with, overlay, "a message piece", c->rect);
  }
}

// A plain message's text inside its frame, clear of the frame's wooden edge.
void CheckPlainMessage(ModeGame& screen, TextCheck& check, const std::string& what) {
  check.Inside(what, screen.messageFrame, Inset(screen.messageFrame->background->rect, 10, 10));
}

// A speech bubble's text clear of its round edge, of the tail and of the
// continue button.
void CheckBubble(ModeGame& screen, TextCheck& check, const std::string& what) {
  Rect text;
  if (!check.Measure(screen.dialogBubble, text)) return;
  check.Inside(what, text, Inset(screen.dialogBubble->background->rect, 16, 8));
  check.Clear(what, text, "the tail", screen.dialogTail->rect);
  check.Clear(what, text, "the continue button", screen.dialogButton->rect);
}

// Every message and character dialog the level holds, one at a time, with
// the start overlay showing as it does after the briefing.
void CheckMessages(ModeGame& screen, TextCheck& check) {
  std::vector<DialogRecord> records;
  for (const LevelObject* o : LevelInstance.Objects) {
    if (o->Dialog && o->Dialog->text > 0) records.push_back(*o->Dialog);
  }
  for (const DialogRecord& r : records) {
    screen.HideMessage();
    screen.ShowStartOverlay();
    screen.ShowMessage(r);
    const std::string what = LevelName() + " dialog_" + std::to_string(r.text);
    if (r.placement >= 4) {
      CheckBubble(screen, check, what);
    } else {
      CheckPlainMessage(screen, check, what);
    }
    CheckStartOverlay(screen, check, " with " + what);
  }
  screen.HideMessage();
}

// The hint box of each bonus button: the text inside its frame, the frame on
// the screen.
void CheckBonusHints(AppDriver& driver, ModeGame& screen, TextCheck& check) {
  for (GUIButton* button : screen.bonusButtons) {
    button->visible = button->enabled = true;
    const Point c = button->GetCenter();
    driver.MoveTo(c.x, c.y);
    driver.Tick(2);
    const std::string what = "the hint of bonus " + std::to_string(button->id);
    GUIHint* hint = screen.hintPopup;
    if (!hint->visible || hint->fadeTimer == 0) {
      check.trouble.push_back(what + " does not show on " + check.where);
      continue;
    }
    check.Inside(what, Inset(hint->background->rect, 0, 0), Inset(hint->background->rect, 0, 0));
    check.Inside(what, hint, Inset(hint->background->rect, 6, 6));
  }
}

}  // namespace

TEST(LevelReachTest, EveryTextOfTheHudStaysOnTheScreenAndInItsBoxOnEveryScreen) {
  std::vector<std::string> trouble;
  for (AspectMode aspect = 0; aspect < AspectModeCount; ++aspect) {
    AppDriver driver(OLVANI_RUN_DIR "/");
    ASSERT_TRUE(BootInLevel(driver, aspect)) << "aspect mode " << aspect;
    ModeGame& screen = ModeGameScreen;
    float w = 0, h = 0;
    GetAspectSize(aspect, w, h);
    TextCheck check{driver, "the " + std::to_string(int(w)) + " x " + std::to_string(int(h)) + " screen", {}};
    CheckCounters(screen, check);
    const std::string unloaded = VisitEveryLevel([&] {
      CheckQuests(screen, check);
      CheckBriefing(screen, check);
      CheckMessages(screen, check);
    });
    ASSERT_EQ(unloaded, "");
    // The bonus hints, in a level at play with its briefing closed.
    StageNum = 1;
    LevelNum = 1;
    GameLogicInstance.Enter();
    screen.OnCommand(CmdBriefingClosed);
    screen.HideMessage();
    screen.messageDim->visible = false;
    screen.DismissStartOverlay();
    CheckBonusHints(driver, screen, check);
    trouble.insert(trouble.end(), check.trouble.begin(), check.trouble.end());
  }
  EXPECT_TRUE(trouble.empty()) << trouble.size() << " texts leave their place:\n" << Listed(trouble);
}
