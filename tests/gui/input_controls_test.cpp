// The slider, the list box and the input line of the menus' dialogs.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/app/input.h"
#include "engine/render/bmf_file.h"
#include "engine/render/font_manager.h"
#include "gui/endless_changers.h"
#include "gui/gui_check_box.h"
#include "gui/gui_control_list.h"
#include "gui/gui_input_line.h"
#include "gui/gui_listbox.h"
#include "gui/gui_slider.h"
#include "support/harness.h"
#include "support/test_font.h"

namespace {

class InputControlsTest : public HarnessTest {
 protected:
  GUIControlList list;
};

void ExpectQuad(const DrawnQuad& q, const Rect& pos, const Rect& uv, const std::string& what) {
  EXPECT_NEAR(q.pos.x0, pos.x0, 1e-3) << what;
  EXPECT_NEAR(q.pos.y0, pos.y0, 1e-3) << what;
  EXPECT_NEAR(q.pos.x1, pos.x1, 1e-3) << what;
  EXPECT_NEAR(q.pos.y1, pos.y1, 1e-3) << what;
  EXPECT_NEAR(q.uv.x0, uv.x0, 1e-5) << what;
  EXPECT_NEAR(q.uv.y0, uv.y0, 1e-5) << what;
  EXPECT_NEAR(q.uv.x1, uv.x1, 1e-5) << what;
  EXPECT_NEAR(q.uv.y1, uv.y1, 1e-5) << what;
}

}  // namespace

TEST_F(InputControlsTest, SliderMapsThePointerBetweenItsEnds) {
  // 200 x 40 at x0 0: the knob's centre runs from 20 to 180.
  struct Case {
    float x, value;
  };
  for (const Case& c : {Case{-50, 0}, Case{20, 0}, Case{60, 25}, Case{100, 50}, Case{180, 100}, Case{400, 100}}) {
    GUISlider slider(5, 0, 0, 200, 40, nullptr, false);
    h.SetPointer(c.x, 20);
    EXPECT_TRUE(slider.HandleEvent(InputLButtonDown, 0));
    EXPECT_FLOAT_EQ(slider.value, c.value) << c.x;
  }
  // Vertical: the pointer's height over the slider's height.
  struct VCase {
    float y, value;
  };
  for (const VCase& c : {VCase{-10, 0}, VCase{50, 25}, VCase{200, 100}, VCase{300, 100}}) {
    GUISlider slider(5, 0, 0, 40, 200, nullptr, true);
    h.SetPointer(20, c.y);
    slider.HandleEvent(InputLButtonDown, 0);
    EXPECT_FLOAT_EQ(slider.value, c.value) << c.y;
  }
}

TEST_F(InputControlsTest, SliderReportsWhileDraggedAndIgnoresATrackWithoutLength) {
  auto* slider = new GUISlider(5, 0, 0, 200, 40, nullptr, false);
  list.Add(slider);
  EXPECT_EQ(h.Send(list, InputMouseMove, 100, 20), 0);  // not dragging yet
  EXPECT_EQ(h.Send(list, InputLButtonDown, 60, 20), 5);
  EXPECT_FLOAT_EQ(slider->value, 25);
  EXPECT_EQ(h.Send(list, InputMouseMove, 140, 300), 5);  // held: follows outside the rect too
  EXPECT_FLOAT_EQ(slider->value, 75);
  EXPECT_EQ(h.Send(list, InputLButtonUp, 140, 300), 5);
  EXPECT_FALSE(slider->dragging);
  EXPECT_EQ(h.Send(list, InputMouseMove, 20, 20), 0);
  EXPECT_FLOAT_EQ(slider->value, 75);

  for (const Rect& r : {Rect(0, 0, 40, 40), Rect(0, 0, 30, 40), Rect(0, 0, 200, 0)}) {
    GUISlider square(6, r.x0, r.y0, r.x1 - r.x0, r.y1 - r.y0, nullptr, r.y1 == 0);
    h.SetPointer(35, 10);
    square.HandleEvent(InputLButtonDown, 0);
    EXPECT_FALSE(square.HandleEvent(InputMouseMove, 0));
    EXPECT_FLOAT_EQ(square.value, 50);
  }
  GUISlider clamp(7, 0, 0, 200, 40, nullptr, false);
  clamp.SetValue(-5);
  EXPECT_FLOAT_EQ(clamp.value, 0);
  clamp.SetValue(250);
  EXPECT_FLOAT_EQ(clamp.value, 100);
}

TEST_F(InputControlsTest, SliderDrawsTrackPiecesAndKnob) {
  Sprite* art = h.MakeSprite("slider", 64, 64);
  GUISlider slider(5, 0, 0, 200, 30, art, false);
  slider.color = 0x00000000;  // plays no part
  const std::vector<DrawnQuad> q = h.DrawAlone(slider);
  ASSERT_EQ(q.size(), 4u);
  ExpectQuad(q[0], Rect(0, 30, 16, 0), Rect(0, 0, 0.25f, 0.46875f), "left cap");
  ExpectQuad(q[1], Rect(16, 30, 184, 0), Rect(0.25f, 0, 0.75f, 0.46875f), "middle");
  ExpectQuad(q[2], Rect(184, 30, 200, 0), Rect(0.75f, 0, 1, 0.46875f), "right cap");
  ExpectQuad(q[3], Rect(85, 32, 119, -2), Rect(0.234375f, 0.46875f, 0.765625f, 1), "knob at 50");
  EXPECT_EQ(q[3].colour, 0xFFFFFFFFu);
  slider.value = 100;
  ExpectQuad(h.DrawAlone(slider)[3], Rect(170, 32, 204, -2), Rect(0.234375f, 0.46875f, 0.765625f, 1), "knob at 100");
  GUISlider tiny(5, 0, 0, 200, 1, art, false);  // caps under one unit: nothing
  EXPECT_TRUE(h.DrawAlone(tiny).empty());
}

TEST_F(InputControlsTest, ListboxSelectsTheRowUnderAPress) {
  Sprite* bar = h.MakeSprite("list_bar", 300, 30);
  auto* box = new GUIListbox(23, 0, 0, 300, 200, 0, nullptr, bar);
  for (const char16_t* row : {u"A", u"B", u"H"}) box->AddItem(row);
  list.Add(box);
  struct Case {
    float below;  // units below the top edge
    int selected;
  };
  // Rows of 30 from the top: trunc(d / 30 - 0.5).
  for (const Case& c : {Case{10, 0}, Case{50, 1}, Case{80, 2}, Case{44, 0}, Case{150, 2}, Case{110, 2}}) {
    box->selected = 2;
    EXPECT_EQ(h.Send(list, InputLButtonDown, 150, 200 - c.below), 0) << c.below;  // reports nothing
    h.Send(list, InputLButtonUp, 150, 200 - c.below);
    EXPECT_EQ(box->selected, c.selected) << c.below;
  }
  box->inset = 20;  // the rows start 20 lower
  h.Send(list, InputLButtonDown, 150, 200 - 40);
  EXPECT_EQ(box->selected, 0);
  box->ClearItems();
  EXPECT_EQ(box->selected, 0);

  GUIListbox flat(24, 0, 0, 300, 200, 0, nullptr, nullptr);  // no bar and size 0: no rows to hit
  flat.fontSize = 0;
  flat.AddItem(u"A");
  flat.selected = -1;
  h.SetPointer(10, 190);
  EXPECT_FALSE(flat.HandleEvent(InputLButtonDown, 0));
  EXPECT_EQ(flat.selected, -1);
}

TEST_F(InputControlsTest, ListboxDrawsTheBarBehindTheSelectedRow) {
  h.UseTestFont();
  Sprite* bar = h.MakeSprite("list_bar", 300, 30);
  GUIListbox box(23, 0, 0, 300, 200, 0, nullptr, bar);
  box.font = 0;
  box.fontSize = 10;
  box.activeColor = 0xFF00AA00;
  box.inactiveColor = 0xFF0000AA;
  for (const char16_t* row : {u"A", u"AB"}) box.AddItem(row);
  box.selected = 1;
  std::vector<DrawnQuad> q = h.DrawAlone(box);
  ASSERT_EQ(q.size(), 4u);  // the bar, then three glyphs
  ExpectQuad(q[0], Rect(0, 129, 300, 159), Rect(0, 0, 1, 1), "bar");
  EXPECT_FLOAT_EQ(q[1].pos.x0, 110);  // "A" 80 wide, centred on 300
  EXPECT_FLOAT_EQ(q[1].pos.y0, 200 - 30 + 2 + 10);
  EXPECT_EQ(q[1].colour, 0xFF0000AAu);
  EXPECT_FLOAT_EQ(q[2].pos.x0, 90);
  EXPECT_EQ(q[2].colour, 0xFF00AA00u);

  box.selected = -1;
  q = h.DrawAlone(box);
  ASSERT_EQ(q.size(), 3u);
  for (const DrawnQuad& glyph : q) EXPECT_EQ(glyph.colour, 0xFF0000AAu);
  box.selected = 0;
  box.ClearItems();  // an emptied list shows no bar over nothing
  EXPECT_TRUE(h.DrawAlone(box).empty());
}

TEST_F(InputControlsTest, InputLineEditingTable) {
  h.UseTestFont();
  auto type = [](GUIInputLine& line, const std::u16string& keys) {
    int entered = 0;
    for (char16_t k : keys) entered += line.HandleEvent(InputChar, k) ? 1 : 0;
    return entered;
  };
  struct Case {
    const char* what;
    std::u16string start, keys;
    int maxLength;
    std::u16string end;
    int entered;
  };
  const Case cases[] = {
      {"typed", u"", u"AB", 20, u"AB", 0},
      {"the 21st character refused", std::u16string(20, u'B'), u"A", 20, std::u16string(20, u'B'), 0},
      {"backspace on empty", u"", u"\b", 20, u"", 0},
      {"backspace", u"AB", u"\b", 20, u"A", 0},
      {"delete (127) also takes the last", u"AB", u"\x7F", 20, u"A", 0},
      {"enter reports and keeps the text", u"AB", u"\r", 20, u"AB", 1},
      {"a leading space refused, a later one kept", u"", u" A B", 20, u"A B", 0},
      {"no glyph, no character", u"A", u"Z", 20, u"A", 0},
      {"control characters and icons refused", u"", u"\x01\t\x1B", 20, u"", 0},
      {"a backslash would break the name", u"A", u"\\B", 20, u"AB", 0},
      {"a full line still deletes", u"AB", u"\bA", 2, u"AA", 0},
      // A name shows as typed: nothing the rich text would read as markup.
      {"a digit after a caret refused", u"", u"^8A", 20, u"^A", 0},
      {"a digit elsewhere kept, a caret after a caret kept", u"A8", u"^^8B", 20, u"A8^^B", 0},
      {"a c after a caret opening the name refused", u"", u"^cA", 20, u"^A", 0},
      {"a c after a later caret kept", u"A", u"^cB", 20, u"A^cB", 0},
      {"icon characters refused", u"A", u"\x9C\x9D\x9E\x9F", 20, u"A", 0},
  };
  for (const Case& c : cases) {
    GUIInputLine line(25, 0, 0, 200, 40, 0, nullptr, c.maxLength);
    line.font = 0;
    line.fontSize = 1;  // room for every text of the table: only the count bounds it
    line.text = c.start;
    EXPECT_EQ(type(line, c.keys), c.entered) << c.what;
    EXPECT_EQ(line.text, c.end) << c.what;
  }
  GUIInputLine line(25, 0, 0, 200, 40, 0, nullptr, 20);
  EXPECT_FALSE(line.HandleEvent(InputKeyDown, 'A'));
  EXPECT_TRUE(line.wantsChars && line.enabled && !line.passive);
}

// Wide letters fill the line before their count does: the text and its
// caret stay clear of the frame's ends, as wide as the line is high.
TEST_F(InputControlsTest, InputLineTakesNoCharacterItsFrameCannotHold) {
  h.UseTestFont();
  GUIInputLine line(25, 0, 0, 200, 40, 0, nullptr, 20);
  line.font = 0;
  line.fontSize = 2;  // W 16 wide, the caret 8: room 200 - 2 x 40 = 120 for seven W and the caret
  for (int i = 0; i < 10; ++i) line.HandleEvent(InputChar, u'W');
  EXPECT_EQ(line.text, u"WWWWWWW");
  line.HandleEvent(InputChar, u'i');  // 4 wide: 7 x 16 + 4 + 8 = 124 is past the room
  EXPECT_EQ(line.text, u"WWWWWWW");
  line.HandleEvent(InputChar, u'\b');
  line.HandleEvent(InputChar, u'i');
  EXPECT_EQ(line.text, u"WWWWWWi");
}

TEST_F(InputControlsTest, InputLineMeasuresInItsOwnFont) {
  h.UseTestFont();
  BmfFile thin = MakeTestFont();  // a second font without 'A'
  thin.glyphs.erase(std::remove_if(thin.glyphs.begin(), thin.glyphs.end(),
                                   [](const BmfGlyphRecord& g) { return g.code == u'A'; }),
                    thin.glyphs.end());
  const std::vector<uint8_t> bytes = WriteBmfFile(thin);
  h.WriteContent("fonts/font2.bmf", std::string(bytes.begin(), bytes.end()));
  h.Mount();
  ASSERT_TRUE(FontManager::instance->LoadFont("font2"));
  GUIInputLine line(25, 0, 0, 400, 40, 0, nullptr, 20);  // room for an A at 12
  line.font = 0;
  FontManager::instance->SelectFont(1);  // whatever was drawn last
  line.HandleEvent(InputChar, u'A');
  EXPECT_EQ(line.text, u"A");
  line.font = 1;
  line.HandleEvent(InputChar, u'A');
  EXPECT_EQ(line.text, u"A");
}

TEST_F(InputControlsTest, InputLineCaretBlinksWithoutMovingTheText) {
  h.UseTestFont();
  GUIInputLine line(25, 0, 0, 200, 40, 0, nullptr, 20);
  line.font = 0;
  line.fontSize = 10;
  line.text = u"AB";
  line.Update(1);
  EXPECT_TRUE(line.caretOn);
  line.Update(499);
  EXPECT_TRUE(line.caretOn);
  line.Update(2);
  EXPECT_FALSE(line.caretOn);
  std::vector<DrawnQuad> hidden = h.DrawAlone(line);
  ASSERT_EQ(hidden.size(), 2u);
  EXPECT_FLOAT_EQ(hidden[0].pos.x0, 20);  // "AB_" is 160 wide, centred on 200
  EXPECT_FLOAT_EQ(hidden[0].pos.y0, 40 - 15.5f + 10);
  line.Update(501);
  std::vector<DrawnQuad> shown = h.DrawAlone(line);
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_FLOAT_EQ(shown[0].pos.x0, 20);
  EXPECT_EQ(shown[0].colour, 0xFFFFFFFFu);
}

// A second press within the double-click time arrives as a double click: to
// each of these controls it is a press, as the first one was.
TEST_F(InputControlsTest, ADoubleClickIsAPressToEveryControlThatAsksForNone) {
  Sprite* bar = h.MakeSprite("list_bar", 300, 30);
  auto* box = new GUICheckBox(1, 0, 0, 40, 40, nullptr);
  auto* slider = new GUISlider(2, 0, 100, 200, 40, nullptr, false);
  auto* rows = new GUIListbox(3, 0, 200, 300, 200, 0, nullptr, bar);
  for (const char16_t* row : {u"A", u"B", u"H"}) rows->AddItem(row);
  for (GUIControl* c : {static_cast<GUIControl*>(box), static_cast<GUIControl*>(slider),
                        static_cast<GUIControl*>(rows)})
    list.Add(c);

  for (int event : {InputLButtonDown, InputLButtonDblClk}) {
    EXPECT_EQ(h.Send(list, event, 20, 20), 0);
    EXPECT_EQ(h.Send(list, InputLButtonUp, 20, 20), 1);
  }
  EXPECT_FALSE(box->checked) << "toggled twice";

  h.Send(list, InputLButtonDown, 20, 120);
  h.Send(list, InputLButtonUp, 20, 120);
  EXPECT_EQ(h.Send(list, InputLButtonDblClk, 180, 120), 2);
  EXPECT_FLOAT_EQ(slider->value, 100) << "the second press sets the value";
  EXPECT_EQ(h.Send(list, InputMouseMove, 100, 120), 2) << "and drags";
  h.Send(list, InputLButtonUp, 100, 120);

  h.Send(list, InputLButtonDown, 150, 390);
  h.Send(list, InputLButtonUp, 150, 390);
  h.Send(list, InputLButtonDblClk, 150, 350);
  h.Send(list, InputLButtonUp, 150, 350);
  EXPECT_EQ(rows->selected, 1) << "the second press selects";

  box->wantsDoubleClicks = true;  // a control that asks for them gets them as such
  h.Send(list, InputLButtonDown, 20, 20);
  h.Send(list, InputLButtonUp, 20, 20);
  h.Send(list, InputLButtonDblClk, 20, 20);
  h.Send(list, InputLButtonUp, 20, 20);
  EXPECT_TRUE(box->checked) << "one toggle: the double click is none";
}

// A flicker from the layout (FLG c) runs on an input line as on any control:
// it starts at alpha 0 and the line shows as it runs.
TEST_F(InputControlsTest, AnInputLineRunsItsChangers) {
  GUIInputLine line(25, 0, 0, 200, 40, 0, nullptr, 20);
  auto* flicker = new AlphaInfChanger(ChangerTiming::BySpeed, 1.5f);
  flicker->amplitude = 0.3f;
  flicker->from = 0;
  flicker->target = 1;
  line.AddChanger(flicker);
  ASSERT_EQ(line.GetAlpha(), 0);
  for (int i = 0; i < 60; ++i) line.Update(16);
  EXPECT_GT(line.GetAlpha(), 100);
}
