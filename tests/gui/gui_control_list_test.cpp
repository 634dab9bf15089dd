#include "gui/gui_control_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/app/input.h"
#include "engine/render/effect_manager.h"
#include "gui/changers.h"
#include "gui/gui_button.h"
#include "gui/gui_dialog.h"
#include "gui/gui_hint.h"
#include "gui/gui_input_line.h"
#include "gui/gui_particles.h"
#include "gui/gui_pic.h"
#include "gui/gui_progress_bar.h"
#include "gui/gui_round_progress.h"
#include "probe_control.h"
#include "support/changer_giver.h"
#include "support/harness.h"

namespace {

// Two overlapping push buttons A (1) and B (2, on top), a hidden input line
// (7) and a hidden dialog (0) on top of everything, as screens have them.
class DispatchTest : public HarnessTest {
 protected:
  void SetUp() override {
    a = new ProbeControl(1, Rect(0, 0, 100, 100));
    b = new ProbeControl(2, Rect(50, 50, 150, 150));
    input = new ProbeControl(7, Rect(-100, -100, 100, -80));
    input->visible = false;
    input->wantsChars = true;
    dialog = new ProbeControl(0, Rect(-512, -384, 512, 384));
    dialog->visible = dialog->enabled = false;
    dialog->passive = true;
    dialog->wantsChars = true;
    dialog->acceptsChars = false;
    for (ProbeControl* c : {a, b, input, dialog}) list.Add(c);
  }

  // The letter of a list reference: A, B, or - for none.
  char Name(const GUIControl* c) const {
    if (!c) return '-';
    if (c == a) return 'A';
    if (c == b) return 'B';
    return '?';
  }
  int Send(int event, float x, float y) { return h.Send(list, event, x, y); }

  GUIControlList list;
  ProbeControl *a, *b, *input, *dialog;
};

}  // namespace

TEST_F(DispatchTest, ScriptOfPresses) {
  struct Step {
    const char* what;
    int event;
    float x, y;
    int result;
    char hovered, captured, focused;
  };
  const Step steps[] = {
      {"move onto A", InputMouseMove, 25, 25, 0, 'A', '-', '-'},
      {"press on A: captured and focused", InputLButtonDown, 25, 25, 0, 'A', 'A', 'A'},
      {"release on A: acts; the focus the press gave goes", InputLButtonUp, 25, 25, 1, 'A', '-', '-'},
      {"where both overlap, the upper one wins", InputMouseMove, 75, 75, 0, 'B', '-', '-'},
      {"press on B", InputLButtonDown, 75, 75, 0, 'B', 'B', 'B'},
      {"held: moving off B clears the hover", InputMouseMove, 300, 300, 0, '-', 'B', 'B'},
      {"held: over A, only the captured B may change hover", InputMouseMove, 25, 25, 0, '-', 'B', 'B'},
      {"held: back on B", InputMouseMove, 125, 125, 0, 'B', 'B', 'B'},
      {"release on B: acts", InputLButtonUp, 125, 125, 2, 'B', '-', '-'},
      {"press on empty space", InputLButtonDown, 300, 300, 0, '-', '-', '-'},
      {"release on empty space", InputLButtonUp, 300, 300, 0, '-', '-', '-'},
      {"press on A again", InputLButtonDown, 25, 25, 0, 'A', 'A', 'A'},
      {"held: off A", InputMouseMove, 300, 300, 0, '-', 'A', 'A'},
      {"release outside: nothing acts, the capture ends", InputLButtonUp, 300, 300, 0, '-', '-', '-'},
      {"a wheel turn goes to the control under the pointer", InputMouseWheel, 25, 25, 0, 'A', '-', '-'},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    EXPECT_EQ(Send(s.event, s.x, s.y), s.result);
    EXPECT_EQ(Name(list.hovered), s.hovered);
    EXPECT_EQ(Name(list.captured), s.captured);
    EXPECT_EQ(Name(list.focused), s.focused);
    EXPECT_EQ(list.GetFocusedId(), s.focused == 'A' ? 1 : s.focused == 'B' ? 2 : 0);
    // The controls were told the same.
    EXPECT_EQ(a->hover, s.hovered == 'A');
    EXPECT_EQ(b->hover, s.hovered == 'B');
    EXPECT_EQ(a->focus, s.focused == 'A');
    EXPECT_EQ(b->focus, s.focused == 'B');
    EXPECT_FLOAT_EQ(list.cursor.x, s.x);
  }
  EXPECT_EQ(a->events.back(), InputMouseWheel);
}

// A screen may disable or hide a control while it is held (a bonus spent
// meanwhile, a button hidden by a timer): its release then gives no command,
// and the capture still ends.
TEST_F(DispatchTest, AControlDisabledHiddenOrFadedOutWhileHeldGivesNoCommand) {
  struct Case {
    const char* what;
    bool visible, enabled;
    uint8_t alpha;
    int result;
  };
  const Case cases[] = {
      {"still shown and enabled", true, true, 255, 1},
      {"disabled while held", true, false, 255, 0},
      {"hidden while held", false, true, 255, 0},
      {"faded out while held", true, true, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    a->visible = a->enabled = true;
    a->SetAlpha(255);
    Send(InputLButtonDown, 25, 25);
    a->visible = c.visible;
    a->enabled = c.enabled;
    a->SetAlpha(c.alpha);
    EXPECT_EQ(Send(InputLButtonUp, 25, 25), c.result);
    EXPECT_EQ(a->events.back(), InputLButtonUp) << "the control still hears its release";
    EXPECT_FALSE(a->pressed);
    EXPECT_EQ(list.captured, nullptr);
  }
}

// What has faded to nothing is not there for the pointer: the control
// below it takes the press, the hover and the click; a glimmer of alpha is
// enough to be there again.
TEST_F(DispatchTest, AControlFadedToNothingTakesNoPointer) {
  b->SetAlpha(0);
  EXPECT_EQ(Send(InputMouseMove, 75, 75), 0);
  EXPECT_EQ(Name(list.hovered), 'A');
  EXPECT_EQ(Send(InputLButtonDown, 75, 75), 0);
  EXPECT_EQ(Name(list.captured), 'A');
  EXPECT_EQ(Send(InputLButtonUp, 75, 75), 1);
  EXPECT_TRUE(b->events.empty());
  EXPECT_EQ(Send(InputLButtonDown, 125, 125), 0) << "over nothing else";
  EXPECT_EQ(Send(InputLButtonUp, 125, 125), 0);
  EXPECT_EQ(Name(list.hovered), '-');
  EXPECT_TRUE(b->events.empty());
  b->SetAlpha(1);
  Send(InputLButtonDown, 75, 75);
  EXPECT_EQ(Send(InputLButtonUp, 75, 75), 2);
}

// The second press of a double click is a press for whatever control lies
// under its point, as a first press would be, unless what lies there changed
// since the first press: then it is a press only for the control that took
// the first, so that what the first click brought up over it or uncovered
// under it takes none of it. To the others it is only the pointer come there.
// (The rows "after a first press on nothing" and "on another control than
// the first" lost the second click before: a quick second click on what
// stood there all along is a click.)
TEST_F(DispatchTest, ADoubleClickIsASecondPressOnlyForTheFirstsTakerWhereWhatLiesUnderItChanged) {
  // How B stands at each press: shown, where, and its alpha.
  struct BAt {
    bool shown;
    Rect rect;
    uint8_t alpha;
  };
  struct Case {
    const char* what;
    Point first, second;
    BAt bFirst, bSecond;
    int result;  // of the release after the second press
    char hovered;
  };
  const BAt home{true, Rect(50, 50, 150, 150), 255}, hidden{false, home.rect, 255}, faded{true, home.rect, 0},
      overA{true, Rect(0, 0, 40, 40), 255};
  const Case cases[] = {
      {"on the control that took the first press", {25, 25}, {25, 25}, home, home, 1, 'A'},
      {"the control the first click brought up over it", {75, 75}, {75, 75}, hidden, home, 0, 'B'},
      {"the control the first click uncovered", {75, 75}, {75, 75}, home, hidden, 0, 'A'},
      {"after a first press on nothing", {300, 300}, {25, 25}, home, home, 1, 'A'},
      {"on another control than the first", {25, 25}, {125, 125}, home, home, 2, 'B'},
      {"beside the first, on what stood there", {140, 140}, {40, 40}, home, home, 1, 'A'},
      {"on a control moved there since", {300, 300}, {25, 25}, home, overA, 0, 'B'},
      {"on what the first press took, moved there since", {140, 140}, {25, 25}, home, overA, 2, 'B'},
      {"on a control faded in there since", {300, 300}, {125, 125}, faded, home, 0, 'B'},
      {"on what a control that faded out since uncovered", {125, 125}, {75, 75}, home, faded, 0, 'A'},
  };
  const auto place = [this](const BAt& at) {
    b->visible = at.shown;
    b->rect = at.rect;
    b->SetAlpha(at.alpha);
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    place(c.bFirst);
    Send(InputLButtonDown, c.first.x, c.first.y);
    Send(InputLButtonUp, c.first.x, c.first.y);
    place(c.bSecond);
    a->events.clear();
    b->events.clear();
    Send(InputLButtonDblClk, c.second.x, c.second.y);
    EXPECT_EQ(Name(list.hovered), c.hovered);
    EXPECT_EQ(Send(InputLButtonUp, c.second.x, c.second.y), c.result);
    for (const ProbeControl* probe : {a, b}) {
      const auto& events = probe->events;
      const bool pressed = std::find(events.begin(), events.end(), InputLButtonDown) != events.end();
      EXPECT_EQ(pressed, c.result == probe->id) << "control " << probe->id;
    }
  }
}

TEST_F(DispatchTest, CharactersGoTopDownToControlsThatWantThemEvenHidden) {
  EXPECT_EQ(list.HandleInput(InputChar, 'x'), 7);  // the dialog declined, the hidden line took it
  EXPECT_EQ(dialog->chars, "x");
  EXPECT_EQ(input->chars, "x");
  EXPECT_TRUE(a->events.empty());  // never offered to controls that do not want characters

  dialog->acceptsChars = true;  // as every dialog does: the walk ends there
  EXPECT_EQ(list.HandleInput(InputChar, 'y'), 0);
  EXPECT_EQ(input->chars, "x");

  h.SetPointer(25, 25);
  list.HandleInput(InputMouseMove, 0);
  list.HandleInput(InputLButtonDown, 0);
  list.HandleInput(InputChar, 'z');  // typing touches no hover, capture or focus
  EXPECT_EQ(list.hovered, a);
  EXPECT_EQ(list.captured, a);
  EXPECT_EQ(list.focused, a);
}

TEST_F(DispatchTest, AShownDialogOnTopTakesEveryPointerEvent) {
  dialog->visible = dialog->enabled = true;
  EXPECT_EQ(Send(InputLButtonDown, 25, 25), 0);
  EXPECT_EQ(Send(InputLButtonUp, 25, 25), 0);
  EXPECT_TRUE(a->events.empty());
  EXPECT_EQ(list.hovered, dialog);
  EXPECT_EQ(list.focused, nullptr);  // passive: never focused
  EXPECT_FALSE(list.HasInteractiveHover());
  Send(InputMouseMove, 25, 25);
  dialog->visible = false;
  Send(InputMouseMove, 25, 25);
  EXPECT_TRUE(list.HasInteractiveHover());
}

TEST_F(DispatchTest, APressFocusesThePressedControlNotTheFirstOfItsId) {
  b->id = 1;  // ids are shared: every dialog has 0
  Send(InputLButtonDown, 75, 75);
  EXPECT_EQ(list.focused, b);
  EXPECT_FALSE(a->focus);
  Send(InputLButtonUp, 75, 75);
  // SetFocus by id keeps its rule: the lowest control of that id.
  list.SetFocus(1);
  EXPECT_EQ(list.focused, a);
}

TEST_F(DispatchTest, SetFocusRules) {
  struct Case {
    const char* what;
    void (*make)(ProbeControl&);
  };
  const Case refused[] = {
      {"disabled", [](ProbeControl& c) { c.enabled = false; }},
      {"hidden", [](ProbeControl& c) { c.visible = false; }},
      {"passive", [](ProbeControl& c) { c.passive = true; }},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.what);
    a->enabled = a->visible = true;
    a->passive = false;
    list.SetFocus(2);
    c.make(*a);
    list.SetFocus(1);
    EXPECT_EQ(list.focused, b);  // the old focus stays
    EXPECT_FALSE(a->focus);
  }
  const int calls = b->focusCalls;
  list.SetFocus(2);
  EXPECT_EQ(b->focusCalls, calls) << "the focused one again: nothing happens";
  list.SetFocus(99);
  EXPECT_EQ(list.focused, nullptr) << "an unknown id clears the focus";
  EXPECT_FALSE(b->focus);
}

TEST_F(DispatchTest, RemovingOrResettingClearsTheReferences) {
  Send(InputLButtonDown, 25, 25);
  ASSERT_EQ(list.captured, a);
  bool deleted = false;
  a->deleted = &deleted;
  list.Remove(a);
  EXPECT_TRUE(deleted);
  EXPECT_EQ(list.hovered, nullptr);
  EXPECT_EQ(list.captured, nullptr);
  EXPECT_EQ(list.focused, nullptr);
  EXPECT_EQ(Send(InputMouseMove, 75, 75), 0);
  EXPECT_EQ(list.hovered, b);

  ProbeControl stranger(9, Rect());
  list.Remove(&stranger);  // not in the list: left alone, not deleted
  list.BringToTop(&stranger);
  EXPECT_EQ(list.controls.size(), 3u);

  Send(InputLButtonDown, 75, 75);
  list.ResetAll();
  EXPECT_EQ(list.hovered, nullptr);
  EXPECT_EQ(list.captured, nullptr);
  EXPECT_EQ(list.focused, nullptr);
  EXPECT_FALSE(b->hover);
  EXPECT_EQ(b->resets, 1);
  EXPECT_EQ(list.controls.size(), 3u);  // the controls stay
}

TEST_F(DispatchTest, OrderFindAndBringToTop) {
  ProbeControl* second = new ProbeControl(1, Rect(0, 0, 10, 10));
  ProbeControl* bottom = new ProbeControl(3, Rect(0, 0, 10, 10));
  list.Add(second);
  list.Add(bottom, true);
  EXPECT_EQ(list.controls.front(), bottom);
  EXPECT_EQ(list.FindControl(1), a);  // the lower of two with id 1
  EXPECT_EQ(list.FindControl(42), nullptr);

  // A moved picture keeps where it was added.
  second->rect = Rect(60, 60, 70, 70);
  EXPECT_FLOAT_EQ(second->origRect.x0, 0);

  EXPECT_EQ(Send(InputMouseMove, 75, 75), 0);
  EXPECT_EQ(list.hovered, b);
  list.BringToTop(a);
  Send(InputMouseMove, 75, 75);
  EXPECT_EQ(list.hovered, a);
  EXPECT_EQ(list.controls.back(), a);
}

TEST_F(DispatchTest, UpdateReachesEveryControlDrawOnlyTheVisible) {
  list.UpdateAll(16);
  list.DrawAll();
  for (ProbeControl* c : {a, b, input, dialog}) {
    EXPECT_EQ(c->updates, std::vector<float>{16}) << c->id;
    EXPECT_EQ(c->draws, c->visible ? 1 : 0) << c->id;
  }
  list.SetAlpha(0x20);
  for (GUIControl* c : list.controls) EXPECT_EQ(c->color, 0x20FFFFFFu);
  list.DeleteAll();
  EXPECT_TRUE(list.controls.empty());
}

// The list spares the update of a control with nothing to run, and misses
// none that has: a still picture given a changer later, a timer finished and
// started again, a hint's fade and an input line's caret.
TEST_F(DispatchTest, UpdateAllRunsEveryControlWithWorkToDo) {
  Sprite* frame = h.MakeSprite("list_frame", 30, 30);
  auto* pic = new GUIPic(3, 0, 0, 10, 10, nullptr);
  auto* bar = new GUIProgressBar(4, 0, 0, 100, 10, nullptr, false, false);
  auto* hint = new GUIHint(5, 0, 0, 100, 40, 0, 10, 0xFF112233, frame);
  auto* line = new GUIInputLine(6, 0, 0, 100, 20, 0, frame, 8);
  for (GUIControl* c : std::initializer_list<GUIControl*>{pic, bar, hint, line}) list.Add(c);
  bar->Start(100, 0, 1);
  list.UpdateAll(150);
  EXPECT_TRUE(bar->finished);
  list.UpdateAll(16);
  bar->Start(100, 0, 1);
  list.UpdateAll(50);
  EXPECT_FLOAT_EQ(bar->current, 50);

  auto* fade = new AlphaChanger(ChangerTiming::ByDuration, 0.2f);
  fade->from = 1, fade->to = 0;
  pic->AddChanger(fade);
  hint->ShowAt(0, 0, 100, 40, u"AB", 3000, 0);
  const bool caret = line->caretOn;
  list.UpdateAll(50);
  EXPECT_EQ(pic->GetAlpha(), 191);  // a quarter of the way
  EXPECT_FLOAT_EQ(bar->current, 100);
  EXPECT_FALSE(bar->finished);
  EXPECT_EQ(hint->GetAlpha(), 50);  // in by a unit a millisecond
  list.UpdateAll(1000);
  EXPECT_NE(line->caretOn, caret);
  EXPECT_TRUE(bar->finished);
}

// Work given during the pass to a control above is run in that same pass;
// a finished changer is reported for one frame (hasChangers) and then no
// more.
TEST_F(DispatchTest, WorkGivenDuringTheUpdateIsRunInIt) {
  auto* still = new GUIPic(3, 0, 0, 10, 10, nullptr);
  auto* pic = new GUIPic(4, 0, 0, 10, 10, nullptr);
  list.Add(new GUIPic(2, 0, 0, 10, 10, nullptr));
  list.Add(new ChangerGiver(pic, ChangerGiver::Gives::Fade));
  list.Add(still);
  list.Add(pic);
  list.UpdateAll(50);
  EXPECT_EQ(pic->GetAlpha(), 191);  // a quarter of the way, in this pass
  EXPECT_TRUE(pic->hasChangers);
  EXPECT_FALSE(still->hasChangers);
  list.UpdateAll(200);
  EXPECT_EQ(pic->GetAlpha(), 0);
  EXPECT_TRUE(pic->changers.empty());
  EXPECT_TRUE(pic->hasChangers);  // it finished in this frame
  list.UpdateAll(16);
  EXPECT_FALSE(pic->hasChangers);
  list.UpdateAll(16);
  EXPECT_FALSE(pic->hasChangers);
}

// Every class whose update has work of its own is in the pass each frame
// with no changer to run: a button's glow, a hint's fade, both timers, an
// input line's caret, particles and a dialog's own list (the win dialog's
// count-up has its own row with the in-game dialogs). Each stands directly
// above a control that gives it a changer in the pass, which it runs in
// that same pass.
TEST_F(DispatchTest, TheUpdatePassRunsEveryClassWithAnUpdateOfItsOwn) {
  h.AddEffect("spark", "[effect]\nversion = 1\n[emitter]\nname = e\n");
  h.Mount();
  Sprite* frame = h.MakeSprite("list_frame", 30, 30);
  auto* button = new GUIButton(11, 0, 0, 40, 20, nullptr);
  button->SetHover(true);
  auto* hint = new GUIHint(12, 0, 0, 100, 40, 0, 10, 0xFF112233, frame);
  auto* bar = new GUIProgressBar(13, 0, 0, 100, 10, nullptr, false, false);
  bar->Start(10000, 0, 1);
  auto* round = new GUIRoundProgress(14, 0, 0, 40, 40, nullptr, false);
  round->Start(10000, 1);
  auto* line = new GUIInputLine(15, 0, 0, 100, 20, 0, frame, 8);
  auto* particles = new GUIParticles(16, 100, 100, "spark");
  ASSERT_NE(particles->effect, nullptr);
  auto* dialog = new GUIDialog(17, 0, 0, 10, 10, nullptr);
  auto* inner = new GUIButton(18, 0, 0, 40, 20, nullptr);
  inner->SetHover(true);
  dialog->controls.Add(inner);
  struct Row {
    const char* what;
    GUIControl* control;
    std::function<float()> progress;  // what its own update moves on
  };
  const Row rows[] = {
      {"a button's glow", button, [button] { return button->glow; }},
      {"a hint's fade", hint, [hint] { return -hint->fadeTimer; }},
      {"a progress bar", bar, [bar] { return bar->current; }},
      {"a round timer", round, [round] { return round->current; }},
      {"an input line's caret", line, [line] { return -line->caretTimer; }},
      {"particles", particles, [particles] { return particles->effect->time; }},
      {"a dialog's own list", dialog, [inner] { return inner->glow; }},
  };
  list.DeleteAll();
  for (const Row& row : rows) {
    list.Add(new ChangerGiver(row.control, ChangerGiver::Gives::Growth));
    list.Add(row.control);
  }
  hint->ShowAt(0, 0, 100, 40, u"AB", 3000, 0);
  list.UpdateAll(50);
  for (const Row& row : rows) EXPECT_FLOAT_EQ(row.control->scale, 1.25f) << row.what << ": given work in the pass";
  list.UpdateAll(200);  // the growths end
  for (int frame = 0; frame < 3; ++frame) {
    std::vector<float> before;
    for (const Row& row : rows) before.push_back(row.progress());
    list.UpdateAll(16);
    for (size_t i = 0; i < std::size(rows); ++i) {
      EXPECT_TRUE(rows[i].control->changers.empty()) << rows[i].what;
      EXPECT_GT(rows[i].progress(), before[i]) << rows[i].what << ": its own update ran in frame " << frame;
    }
  }
}

// The pass follows the list through additions, removals and reordering.
TEST_F(DispatchTest, TheUpdatePassFollowsTheListAsItChanges) {
  list.UpdateAll(1);
  auto* still = new GUIPic(3, 0, 0, 10, 10, nullptr);  // without work
  list.Add(still, true);
  list.UpdateAll(2);
  auto* c = new ProbeControl(8, Rect(0, 0, 10, 10));
  list.Add(c);
  list.UpdateAll(3);
  list.BringToTop(still);
  list.UpdateAll(4);
  list.Remove(b);
  list.UpdateAll(5);
  for (ProbeControl* p : {a, input, dialog}) EXPECT_EQ(p->updates, (std::vector<float>{1, 2, 3, 4, 5})) << p->id;
  EXPECT_EQ(c->updates, (std::vector<float>{3, 4, 5}));
  list.DeleteAll();
  list.UpdateAll(16);  // nothing left to update
}

#ifndef NDEBUG
TEST(GUIControlListDeath, ChangingTheListDuringAWalkIsCaught) {
  struct SelfRemover : GUIControl {
    explicit SelfRemover(GUIControlList& l) : list(l) {}
    void Update(float) override { list.Remove(this); }
    GUIControlList& list;
  };
  EXPECT_DEATH(
      {
        GUIControlList list;
        list.Add(new SelfRemover(list));
        list.UpdateAll(16);
      },
      "walked");
}
#endif
