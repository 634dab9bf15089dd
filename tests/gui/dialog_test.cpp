// Dialogs and message boxes over test layouts of their own.
#include <gtest/gtest.h>

#include <string>

#include "engine/app/input.h"
#include "engine/data/value_table.h"
#include "gui/gui_button.h"
#include "gui/gui_check_box.h"
#include "gui/gui_control_list.h"
#include "gui/gui_dialog.h"
#include "gui/gui_input_line.h"
#include "gui/gui_pic.h"
#include "gui/gui_slider.h"
#include "gui/gui_text.h"
#include "gui/message_box.h"
#include "support/harness.h"

namespace {

constexpr char kBase[] =
    "[tilepic]\nID=0\nSPR=dlg_frame\n"
    "[button]\nID=3\nSPR=btn_close\nBND=rt\nX=8\nY=8\n";
constexpr char kOk[] =
    "[dialog]\nMW=408\nMH=204\nBW=100\nBH=174\nAW=12\nAH=12\n"
    "[text]\nID=10\nF=0\nFS=fs_msgbox_text\n"
    "[button]\nID=1\nSPR=btn_dlg\nBND=b\nX=-64\nY=24\n";
constexpr char kYesNo[] =
    "[dialog]\nMW=408\nMH=204\nBW=100\nBH=174\nAW=12\nAH=12\n"
    "[text]\nID=10\nF=0\nFS=fs_msgbox_text\n"
    "[button]\nID=1\nSPR=btn_dlg\nBND=b\nX=-150\nY=24\n"
    "[button]\nID=2\nSPR=btn_dlg\nBND=b\nX=22\nY=24\n";

class DialogTest : public HarnessTest {
 protected:
  void SetUp() override {
    h.WriteContent("layouts/base_dlg.ini", kBase);
    h.WriteContent("layouts/ok_dlg.ini", kOk);
    h.WriteContent("layouts/yesno_dlg.ini", kYesNo);
    h.UseTestFont();
    h.UseValues("fs_msgbox_text = 20\n");
    h.MakeSprite("dlg_frame", 96, 96);
    h.MakeSprite("btn_close", 32, 128);
    h.MakeSprite("btn_dlg", 128, 192);
    h.MakeSprite("black", 8, 8);
  }
  // Writes a dialog's own layout and mounts it.
  void Layout(const std::string& name, const std::string& text) {
    h.WriteContent("layouts/" + name, text);
    h.Mount();
  }
  GUIControlList screen;
};

}  // namespace

TEST_F(DialogTest, WithoutALayoutItHasTheDimAndTheBaseControls) {
  GUIDialog dlg(0, -100, -50, 200, 100, nullptr);
  EXPECT_EQ(dlg.type, GUIControlType::Dialog);
  EXPECT_TRUE(dlg.passive && !dlg.visible && !dlg.enabled && dlg.wantsChars);
  ASSERT_EQ(dlg.controls.controls.size(), 3u);
  EXPECT_EQ(dlg.controls.controls[0], dlg.dimPic);
  EXPECT_EQ(dlg.dimPic->color, 0x7F000000u);
  ExpectRect(dlg.dimPic->rect, Rect(-512, -384, 512, 384), "dim");
  EXPECT_EQ(dlg.body, dlg.controls.controls[1]);
  ExpectRect(dlg.body->rect, Rect(-100, -50, 100, 50), "body takes the box");
  ExpectRect(dlg.controls.FindControl(3)->rect, Rect(60, 10, 92, 42), "close, 8 in from the body's corner");
  ExpectRect(dlg.rect, Rect(-512, -384, 512, 384), "the dialog covers the screen");
}

TEST_F(DialogTest, DialogSectionFramePiecesAndTheBody) {
  struct Case {
    const char* what;
    const char* dialog;
    Rect box;
  };
  const Case cases[] = {
      {"W and H centre the box", "[dialog]\nW=600\nH=400\n", Rect(-300, -200, 300, 200)},
      {"X and Y shift it", "[dialog]\nW=600\nH=400\nX=50\nY=-10\n", Rect(-250, -210, 350, 190)},
      {"only what is given", "[dialog]\nX=5\n", Rect(-95, -50, 105, 50)},
  };
  for (const Case& c : cases) {
    Layout("own.ini", c.dialog);
    GUIDialog dlg(0, -100, -50, 200, 100, "own.ini");
    ExpectRect(dlg.body->rect, c.box, c.what);
  }
  // The body of the base layout comes first; a frame piece must come before
  // any body, so this dialog's own layout brings its own base.
  h.WriteContent("layouts/base_dlg.ini", "");
  Layout("framed.ini",
         "[dialog]\nW=600\nH=400\n[pic]\nID=-1\nSPR=piece\n[tilepic]\nID=7\nSPR=dlg_frame\n"
         "[button]\nID=1\nBND=lb\nX=10\nY=20\nW=50\nH=30\n[text]\nID=10\nW=100\nH=20\n");
  h.MakeSprite("piece", 32, 32);
  GUIDialog framed(0, 0, 0, 0, 0, "framed.ini");
  ExpectRect(framed.controls.FindControl(-1)->rect, Rect(-316, 216, 316, -216), "frame piece");
  EXPECT_EQ(framed.body, framed.controls.FindControl(7));
  ExpectRect(framed.body->rect, Rect(-300, -200, 300, 200), "body");
  ExpectRect(framed.controls.FindControl(1)->rect, Rect(-290, -180, -240, -150), "anchored to the body");
  ExpectRect(framed.controls.FindControl(10)->rect, Rect(-50, -10, 50, 10), "text centred on (X, Y)");
}

TEST_F(DialogTest, AShownDialogTakesThePointerAndKeepsTheFirstResult) {
  auto* below = new GUIButton(5, -50, -20, 100, 40, nullptr);
  screen.Add(below);
  Layout("two.ini",
         "[button]\nID=1\nBND=lb\nX=10\nY=10\nW=40\nH=40\n[button]\nID=2\nBND=rb\nX=10\nY=10\nW=40\nH=40\n");
  auto* dlg = new GUIDialog(0, -100, -100, 200, 200, "two.ini");
  screen.Add(dlg);

  EXPECT_EQ(h.Send(screen, InputLButtonDown, 0, 0), 0);  // hidden: the button below acts
  EXPECT_EQ(h.Send(screen, InputLButtonUp, 0, 0), 5);

  ShowOnTop(screen, dlg);
  EXPECT_TRUE(dlg->visible && dlg->enabled);
  EXPECT_EQ(screen.controls.back(), dlg);
  screen.UpdateAll(PressLock::kMs);  // it takes presses from now on
  EXPECT_EQ(h.Send(screen, InputLButtonDown, 0, 0), 0);  // over the button below: nothing for it
  EXPECT_EQ(h.Send(screen, InputLButtonUp, 0, 0), 0);
  EXPECT_FALSE(below->pressed);
  EXPECT_EQ(dlg->result, 0);

  h.Send(screen, InputLButtonDown, -70, -70);  // button 1
  h.Send(screen, InputLButtonUp, -70, -70);
  EXPECT_EQ(dlg->result, 1);
  h.Send(screen, InputLButtonDown, 70, -70);  // button 2 does not replace it
  h.Send(screen, InputLButtonUp, 70, -70);
  EXPECT_EQ(dlg->result, 1);
  dlg->Show(true);
  EXPECT_EQ(dlg->result, 0);

  dlg->Show(false);
  EXPECT_FALSE(dlg->HandleEvent(InputLButtonDown, 0));  // hidden: no pointer input
}

// A dialog opened while a control of the screen, or of a dialog below, is
// held takes the release: the held control does not act.
TEST_F(DialogTest, AControlHeldAsADialogOpensOverItDoesNotActOnTheRelease) {
  Layout("two.ini", "[button]\nID=1\nBND=lb\nX=10\nY=10\nW=40\nH=40\n");
  auto* below = new GUIButton(5, -50, -20, 100, 40, nullptr);
  screen.Add(below);
  auto* first = new GUIDialog(0, -100, -100, 200, 200, "two.ini");
  auto* second = new GUIDialog(0, -100, -100, 200, 200, "two.ini");
  screen.Add(first);
  screen.Add(second);

  EXPECT_EQ(h.Send(screen, InputLButtonDown, 0, 0), 0);
  ShowOnTop(screen, first);
  EXPECT_EQ(h.Send(screen, InputLButtonUp, 0, 0), 0) << "the screen's button is let go";
  EXPECT_FALSE(below->pressed);
  EXPECT_EQ(first->result, 0);
  EXPECT_TRUE(first->visible);

  h.Send(screen, InputLButtonDown, -70, -70);  // button 1 of the first dialog
  ShowOnTop(screen, second);
  h.Send(screen, InputLButtonUp, -70, -70);
  EXPECT_EQ(first->result, 0) << "the first dialog's button is let go";
  EXPECT_EQ(second->result, 0) << "its release was no click on the second";
  second->Show(false);
  h.Send(screen, InputLButtonDown, 0, 0);  // elsewhere on the first dialog
  h.Send(screen, InputLButtonUp, -70, -70);
  EXPECT_EQ(first->result, 0) << "no press of button 1 is left over";
}

// A dialog that opens amid the player's clicks takes none of them for half a
// second of being shown: a press in that time goes nowhere, its release
// with it, and the second press of a double click is a press too. The
// pointer still moves over it.
TEST_F(DialogTest, ADialogTakesNoPressForHalfASecondAfterItOpens) {
  Layout("two.ini", "[button]\nID=1\nBND=lb\nX=10\nY=10\nW=40\nH=40\n");
  auto* dlg = new GUIDialog(0, -100, -100, 200, 200, "two.ini");
  screen.Add(dlg);
  auto* button = dlg->controls.FindControlAs<GUIButton>(1);
  ASSERT_NE(button, nullptr);
  auto click = [&](int press) {
    h.Send(screen, press, -70, -70);
    h.Send(screen, InputLButtonUp, -70, -70);
  };
  ShowOnTop(screen, dlg);
  click(InputLButtonDown);
  screen.UpdateAll(250);
  click(InputLButtonDblClk);
  EXPECT_TRUE(button->hovered) << "the pointer is over it all the same";
  screen.UpdateAll(200);
  h.Send(screen, InputLButtonDown, -70, -70);
  screen.UpdateAll(100);
  h.Send(screen, InputLButtonUp, -70, -70);  // a press made too soon stays nothing
  EXPECT_EQ(dlg->result, 0);
  click(InputLButtonDown);
  EXPECT_EQ(dlg->result, 1) << "550 ms after it opened";

  // Each opening locks it again; the time it spends hidden does not count.
  dlg->Show(false);
  screen.UpdateAll(1000);
  ShowOnTop(screen, dlg);
  click(InputLButtonDown);
  EXPECT_EQ(dlg->result, 0);
  screen.UpdateAll(499);
  click(InputLButtonDown);
  EXPECT_EQ(dlg->result, 0);
  screen.UpdateAll(1);
  click(InputLButtonDown);
  EXPECT_EQ(dlg->result, 1);
}

// A quick second click on a dialog's button is a click on it when the first
// went beside it, on the dialog's frame, or was made too soon for the
// dialog to take it; it is none when the first click opened the dialog, or
// closed it and uncovered a button of the screen there.
TEST_F(DialogTest, ADoubleClickOnADialogsButtonIsAClickUnlessTheFirstOpenedOrClosedTheDialog) {
  Layout("two.ini", "[button]\nID=1\nBND=lb\nX=10\nY=10\nW=40\nH=40\n");
  auto* under = new GUIButton(6, -90, -90, 40, 40, nullptr);  // under the dialog's button 1
  screen.Add(under);
  auto* dlg = new GUIDialog(0, -100, -100, 200, 200, "two.ini");
  screen.Add(dlg);
  const auto doubleClick = [&](Point first, Point second) {
    h.Send(screen, InputLButtonDown, first.x, first.y);
    h.Send(screen, InputLButtonUp, first.x, first.y);
    h.Send(screen, InputLButtonDblClk, second.x, second.y);
    return h.Send(screen, InputLButtonUp, second.x, second.y);
  };
  const Point button{-70, -70}, frame{0, 0};

  ShowOnTop(screen, dlg);
  screen.UpdateAll(PressLock::kMs);
  doubleClick(frame, button);
  EXPECT_EQ(dlg->result, 1) << "the first press on its frame";

  ShowOnTop(screen, dlg);
  screen.UpdateAll(400);
  h.Send(screen, InputLButtonDown, button.x, button.y);  // too soon: it goes nowhere
  h.Send(screen, InputLButtonUp, button.x, button.y);
  screen.UpdateAll(210);
  h.Send(screen, InputLButtonDblClk, button.x, button.y);
  h.Send(screen, InputLButtonUp, button.x, button.y);
  EXPECT_EQ(dlg->result, 1) << "the first press made too soon, the second 610 ms after it opened";

  dlg->Show(false);
  h.Send(screen, InputLButtonDown, button.x, button.y);
  ASSERT_EQ(h.Send(screen, InputLButtonUp, button.x, button.y), 6);
  ShowOnTop(screen, dlg);  // the screen's button opens it
  screen.UpdateAll(PressLock::kMs);
  h.Send(screen, InputLButtonDblClk, button.x, button.y);
  h.Send(screen, InputLButtonUp, button.x, button.y);
  EXPECT_EQ(dlg->result, 0) << "the dialog the first click opened";

  dlg->Show(true);
  screen.UpdateAll(PressLock::kMs);
  h.Send(screen, InputLButtonDown, button.x, button.y);
  h.Send(screen, InputLButtonUp, button.x, button.y);
  ASSERT_EQ(dlg->result, 1);
  dlg->Show(false);  // its answer closes it
  h.Send(screen, InputLButtonDblClk, button.x, button.y);
  EXPECT_EQ(h.Send(screen, InputLButtonUp, button.x, button.y), 0) << "the button the closing dialog uncovered";
}

// A dialog's own colour is drawn nowhere (its look is its controls): a
// screen that fades every control of its list leaves its dialogs working.
TEST_F(DialogTest, ADialogWhoseOwnAlphaIsZeroStillTakesThePointer) {
  Layout("two.ini", "[button]\nID=1\nBND=lb\nX=10\nY=10\nW=40\nH=40\n");
  auto* below = new GUIButton(5, -50, -20, 100, 40, nullptr);
  screen.Add(below);
  auto* dlg = new GUIDialog(0, -100, -100, 200, 200, "two.ini");
  screen.Add(dlg);
  ShowOnTop(screen, dlg);
  screen.UpdateAll(500);
  screen.SetAlpha(0);
  h.Send(screen, InputLButtonDown, 0, 0);
  h.Send(screen, InputLButtonUp, 0, 0);
  EXPECT_FALSE(below->pressed);
  h.Send(screen, InputLButtonDown, -70, -70);
  h.Send(screen, InputLButtonUp, -70, -70);
  EXPECT_EQ(dlg->result, 1);
}

// Escape hides a dialog while the button is still held, and a hidden dialog
// takes no input: the release never reaches its slider or check box.
TEST_F(DialogTest, APressHeldAsItsDialogHidesIsForgottenWhenItShowsAgain) {
  Layout("settings.ini",
         "[slider]\nID=1030\nBND=lb\nX=10\nY=10\nW=100\nH=20\n"
         "[checkbox]\nID=1033\nBND=rb\nX=10\nY=10\nW=40\nH=40\n");
  auto* dlg = new GUIDialog(0, -100, -100, 200, 200, "settings.ini");
  screen.Add(dlg);
  auto* slider = dlg->controls.FindControlAs<GUISlider>(1030);
  auto* box = dlg->controls.FindControlAs<GUICheckBox>(1033);
  ASSERT_TRUE(slider && box);

  ShowOnTop(screen, dlg);
  h.Send(screen, InputLButtonDown, -40, -80);  // the slider's knob
  dlg->Show(false);
  h.Send(screen, InputLButtonUp, -40, -80);
  ShowOnTop(screen, dlg);
  const float value = slider->value;
  h.Send(screen, InputMouseMove, 0, -80);  // a plain move over the slider
  EXPECT_FALSE(slider->dragging);
  EXPECT_FLOAT_EQ(slider->value, value);
  EXPECT_EQ(dlg->result, 0);

  h.Send(screen, InputLButtonDown, 70, -70);  // the check box
  dlg->Show(false);
  h.Send(screen, InputLButtonUp, 70, -70);
  ShowOnTop(screen, dlg);
  h.Send(screen, InputLButtonDown, 0, 50);  // a click that begins elsewhere
  h.Send(screen, InputMouseMove, 70, -70);
  h.Send(screen, InputLButtonUp, 70, -70);  // and ends on the box
  EXPECT_FALSE(box->checked);
  EXPECT_EQ(dlg->result, 0);
}

TEST_F(DialogTest, TheCloseButtonDoesWhatEscapeDoes) {
  auto* dlg = new GUIDialog(0, -100, -100, 200, 200, nullptr);
  screen.Add(dlg);
  ShowOnTop(screen, dlg);
  screen.UpdateAll(PressLock::kMs);
  const Point close = dlg->controls.FindControl(3)->GetCenter();
  h.Send(screen, InputLButtonDown, close.x, close.y);
  h.Send(screen, InputLButtonUp, close.x, close.y);
  EXPECT_EQ(dlg->result, 3);

  dlg->escapeResult = 1035;  // a dialog whose Escape means "done"
  dlg->Show(true);
  screen.UpdateAll(PressLock::kMs);
  h.Send(screen, InputLButtonDown, close.x, close.y);
  h.Send(screen, InputLButtonUp, close.x, close.y);
  EXPECT_EQ(dlg->result, 1035);
  dlg->Show(true);
  dlg->Escape();
  EXPECT_EQ(dlg->result, 1035);
  // Like a click, Escape keeps the first result; the back key has its own
  // answer where the dialog gives one.
  dlg->result = 1;
  dlg->Escape();
  EXPECT_EQ(dlg->result, 1);
  dlg->Show(true);
  dlg->Escape(true);
  EXPECT_EQ(dlg->result, 1035) << "no answer of its own: as Escape";
  dlg->backResult = 1010;
  dlg->Show(true);
  dlg->Escape(true);
  EXPECT_EQ(dlg->result, 1010);
  dlg->escapeResult = 0;  // a choice that must be made
  dlg->Show(true);
  dlg->Escape();
  EXPECT_EQ(dlg->result, 0);

  dlg->ShowCloseButton(false);
  EXPECT_FALSE(dlg->controls.FindControl(3)->visible);
  dlg->ShowCloseButton(true);
  EXPECT_TRUE(dlg->controls.FindControl(3)->visible);
  h.WriteContent("layouts/base_dlg.ini", "[tilepic]\nID=0\n");
  h.Mount();
  GUIDialog bare(0, 0, 0, 10, 10, nullptr);
  bare.ShowCloseButton(false);  // no close button: nothing changes
  EXPECT_EQ(bare.controls.controls.size(), 2u);
}

// Escape and the back key go to the topmost shown dialog, whatever is shown
// below it, hidden above it or under the pointer; with none shown the screen
// keeps the key.
TEST_F(DialogTest, EscapeGoesToTheTopmostShownDialog) {
  auto* lower = new GUIDialog(0, -100, -100, 200, 200, nullptr);
  auto* upper = new GUIDialog(0, -100, -100, 200, 200, nullptr);
  auto* hidden = new GUIDialog(0, -100, -100, 200, 200, nullptr);
  for (GUIDialog* d : {lower, upper, hidden}) screen.Add(d);
  EXPECT_EQ(TopmostShownDialog(screen), nullptr);
  EXPECT_EQ(EscapeTopmostDialog(screen, InputKeyDown, KeyEscape), nullptr);
  ShowOnTop(screen, lower);
  ShowOnTop(screen, upper);
  screen.BringToTop(hidden);
  EXPECT_EQ(TopmostShownDialog(screen), upper);
  h.SetPointer(2000, 2000);  // off the screen
  EXPECT_EQ(EscapeTopmostDialog(screen, InputKeyUp, KeyEscape), nullptr) << "a key-down only";
  EXPECT_EQ(EscapeTopmostDialog(screen, InputKeyDown, KeyEnter), nullptr);
  EXPECT_EQ(EscapeTopmostDialog(screen, InputKeyDown, KeyEscape), upper);
  EXPECT_EQ(upper->result, kCloseButtonId);
  EXPECT_EQ(lower->result, 0);
  upper->Show(false);
  lower->backResult = 7;
  EXPECT_EQ(EscapeTopmostDialog(screen, InputKeyDown, KeyBack), lower);
  EXPECT_EQ(lower->result, 7);
  EXPECT_EQ(hidden->result, 0);
}

TEST_F(DialogTest, TypedCharactersSkipHiddenDialogs) {
  Layout("name.ini", "[input]\nID=25\nW=600\nH=40\nF=0\n");  // room for "AB" at size 20
  auto* nameDlg = new GUIDialog(0, -100, -100, 200, 200, "name.ini");
  screen.Add(nameDlg);
  auto* notice = GUIOkDialog::Create(u"AB");
  screen.Add(notice);
  ShowOnTop(screen, nameDlg);
  ShowOnTop(screen, notice);  // the notice over the name dialog...
  notice->Show(false);        // ...answered and hidden, but still on top

  auto* line = nameDlg->controls.FindControlAs<GUIInputLine>(25);
  ASSERT_NE(line, nullptr);
  screen.HandleInput(InputChar, 'A');
  screen.HandleInput(InputChar, 'B');
  EXPECT_EQ(line->text, u"AB");
  screen.HandleInput(InputChar, 13);  // Enter: the line's id becomes the result
  EXPECT_EQ(nameDlg->result, 25);

  notice->Show(true);  // shown, it takes the typing itself
  screen.HandleInput(InputChar, 'H');
  EXPECT_EQ(line->text, u"AB");
}

TEST_F(DialogTest, MessageBoxSizeTable) {
  // "AB" is 240 wide at size 20; a line is 20 high, three lines 88.
  struct Case {
    const char* what;
    WString text;
    Point ok, yesNo;
  };
  const Case cases[] = {
      {"one short line: the minimum", u"AB", Point{408, 204}, Point{408, 204}},
      {"very wide: at most 960", u"AAAAAAAAAA", Point{960, 204}, Point{960, 204}},
      {"past the minimum: rounded up to 12", u"ABBB", Point{504, 204}, Point{504, 204}},
      {"three lines", u"A\\A\\A", Point{408, 312}, Point{408, 264}},
  };
  for (const Case& c : cases) {
    const Point ok = MessageBoxSize("ok_dlg.ini", c.text, true);
    const Point yesNo = MessageBoxSize("yesno_dlg.ini", c.text, false);
    EXPECT_FLOAT_EQ(ok.x, c.ok.x) << c.what;
    EXPECT_FLOAT_EQ(ok.y, c.ok.y) << c.what;
    EXPECT_FLOAT_EQ(yesNo.x, c.yesNo.x) << c.what;
    EXPECT_FLOAT_EQ(yesNo.y, c.yesNo.y) << c.what;
  }
  // A text size that is no number reads as 0: the box has its least size,
  // where a NaN gave it a rectangle none of its buttons could be hit in.
  delete ValueTable::instance;  // a table of its own: a key read once keeps its value
  h.UseValues("fs_msgbox_text = nan\n");
  for (bool okBox : {true, false}) {
    const Point least = MessageBoxSize(okBox ? "ok_dlg.ini" : "yesno_dlg.ini", u"AB", okBox);
    EXPECT_FLOAT_EQ(least.x, 408);
    EXPECT_FLOAT_EQ(least.y, 204);
  }
  delete ValueTable::instance;
  h.UseValues("fs_msgbox_text = 20\n");
  Layout("ok_dlg.ini", "[dialog]\nAW=0\nAH=-1\n[text]\nID=10\n");  // no steps: no rounding
  const Point unrounded = MessageBoxSize("ok_dlg.ini", u"ABBB", true);
  EXPECT_FLOAT_EQ(unrounded.x, 500);
  EXPECT_FLOAT_EQ(unrounded.y, 204);
}

TEST_F(DialogTest, MessageBoxesPutTheirTextInControlTen) {
  GUIOkDialog* ok = GUIOkDialog::Create(u"AB");
  screen.Add(ok);
  ASSERT_NE(ok->textControl, nullptr);
  EXPECT_EQ(ok->textControl->text, u"AB");
  ExpectRect(ok->textControl->rect, Rect(-160, 4, 164, 28), "a band 44 in from the left, 40 from the right");
  ExpectRect(ok->body->rect, Rect(-204, -102, 204, 102), "body");
  ExpectRect(ok->controls.FindControl(1)->rect, Rect(-64, -78, 64, -30), "OK under the text");
  ok->SetText(u"BB");
  EXPECT_EQ(ok->textControl->text, u"BB");

  GUIYesNoDialog* ask = GUIYesNoDialog::Create(u"AB");
  screen.Add(ask);
  EXPECT_NE(ask->controls.FindControlAs<GUIButton>(1), nullptr);
  EXPECT_NE(ask->controls.FindControlAs<GUIButton>(2), nullptr);
  EXPECT_EQ(screen.FindControlAs<GUIDialog>(0), ok);

  Layout("ok_dlg.ini", "[button]\nID=10\nW=10\nH=10\n");  // 10 is no text here
  GUIOkDialog odd(300, 200, u"AB");
  EXPECT_EQ(odd.textControl, nullptr);
  odd.SetText(u"BB");
}

TEST_F(DialogTest, AScreensBoxIsMadeOnFirstUseAndThenOnlyShownAgainOnTop) {
  GUIOkDialog* notice = nullptr;
  EXPECT_EQ(MessageBoxOnce(screen, notice, u"AB"), notice);
  ASSERT_NE(notice, nullptr);
  EXPECT_FALSE(notice->visible) << "made, not shown";

  GUIYesNoDialog* question = nullptr;
  ShowMessageBox(screen, question, u"AB");
  ASSERT_NE(question, nullptr);
  EXPECT_TRUE(question->visible && question->enabled);
  EXPECT_EQ(screen.controls.back(), question);
  question->result = GUIYesNoDialog::kYes;
  question->Show(false);

  screen.Add(new GUIPic(7, 0, 0, 10, 10, nullptr));
  GUIYesNoDialog* const first = question;
  ShowMessageBox(screen, question, u"BB");
  EXPECT_EQ(question, first) << "the same box again";
  EXPECT_EQ(question->textControl->text, u"AB") << "kept as it was made";
  EXPECT_TRUE(question->visible);
  EXPECT_EQ(question->result, 0);
  EXPECT_EQ(screen.controls.back(), question) << "above the control added since";
  EXPECT_EQ(screen.controls.size(), 3u) << "two boxes and the picture";
}
