// The toolkit's second part drawn through the real OpenGL device with the
// built content: over the menu background, a panel of texts in several
// fonts, a wrapped hint, buttons (one pressed, one glowing, one disabled),
// check boxes, a filled slider, a list and an entry line, and beside it an
// OK box and a yes/no box made from the shipped dialog layouts. The frame is
// left as build/test-artifacts/dialogs.png.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/data/string_table.h"
#include "engine/data/value_table.h"
#include "engine/render/font_manager.h"
#include "gl_fixture.h"
#include "gui/gui_button.h"
#include "gui/gui_check_box.h"
#include "gui/gui_control_list.h"
#include "gui/gui_hint.h"
#include "gui/gui_input_line.h"
#include "gui/gui_listbox.h"
#include "gui/gui_pic.h"
#include "gui/gui_slider.h"
#include "gui/gui_text.h"
#include "gui/gui_tile_pic.h"
#include "gui/message_box.h"

namespace {

class DialogFrameTest : public ContentGlTest {
 protected:
  void SetUp() override {
    ContentGlTest::SetUp();
    if (IsSkipped()) return;
    ASSERT_TRUE(StringTable::Create()->Load("strings.txt"));
    ASSERT_TRUE(ValueTable::Create()->Load("fonts.txt"));
    FontManager::Create();
    for (int n = 1; n <= 9; ++n) ASSERT_TRUE(FontManager::instance->LoadFont("font" + std::to_string(n)));
  }
  void TearDown() override {
    list.DeleteAll();
    delete FontManager::instance;
    delete ValueTable::instance;
    delete StringTable::instance;
    ContentGlTest::TearDown();
  }

  float Size(const char* key) { return ValueTable::instance->GetFloat(key, 12); }
  // Controls with a positive height, given by their top-left pixel.
  GUIText* Text(int left, int top, int w, int h, int font, float size, const WString& text, uint32_t colour) {
    auto* t = new GUIText(0, X(left), Y(top + h), static_cast<float>(w), static_cast<float>(h), font, size);
    t->SetAlign(0);
    t->color = colour;
    t->SetText(text);
    list.Add(t);
    return t;
  }
  GUIButton* Button(int left, int top, const char16_t* caption) {
    auto* b = new GUIButton(0, X(left), Y(top + 48), 128, 48, Art("btn_dlg"));
    b->SetCaption(caption);
    b->font = 4;
    b->fontSize = Size("fs_dlg_button");
    b->inactiveColor = 0xFFFFFFFF;
    b->activeColor = 0xFFFFEFC2;
    list.Add(b);
    return b;
  }
  // Moves a message box's own controls (not its dim) by d.
  static void Shift(GUIDialog* box, const Point& d) {
    for (GUIControl* c : box->controls.controls) {
      if (c != box->dimPic) c->Move(d);
    }
  }

  GUIControlList list;
};

}  // namespace

TEST_F(DialogFrameTest, ControlsAndMessageBoxesWithTheBuiltContent) {
  list.Add(new GUIPic(0, X(0), Y(0), 0, 0, Art("menu_bg")));

  // The OK box first, so that its dim lies under the panel and the other box.
  GUIOkDialog* saved = GUIOkDialog::Create(u"Your progress was saved.");
  list.Add(saved);
  ShowOnTop(list, saved);
  Shift(saved, Point{320, 170});
  const float boxWidth = saved->body->rect.GetSize().x;  // the text's width plus 100, in steps of 12
  EXPECT_GE(boxWidth, 408);
  EXPECT_FLOAT_EQ(std::fmod(boxWidth, 12.0f), 0);

  // The panel: texts in several fonts, a wrapped hint.
  list.Add(new GUITilePic(0, X(30), Y(690), 580, 660, 0, Art("dlg_frame")));
  Text(70, 52, 500, 40, 3, Size("fs_title"), u"Settings", 0xFF4A2C17);
  Text(70, 104, 500, 26, 8, 18, u"^8Stage ^72: Forest Edge", 0xFF4A2C17);
  Text(70, 136, 500, 24, 7, 14, u"Once upon a time, in a quiet green valley...", 0xFF4A2C17);
  Text(70, 166, 500, 24, 1, 13, u"Gather ^250 wood^0 and build the mill \x9D", 0xFF323232);
  auto* hint = new GUIHint(0, 0, 0, 0, 0, 5, 12, 0xFF323232, Art("hint_frame"));
  hint->wrap = true;
  hint->ShowAt(X(70), Y(270), 500, 70,
               u"Hint: click a tree to send a worker. He walks the road, chops the tree and brings "
               u"the wood home before the day is over.",
               -1, 24);
  list.Add(hint);
  EXPECT_GE(hint->lines.size(), 2u) << "the hint wraps";

  // Buttons: pressed, glowing, disabled.
  GUIButton* pressed = Button(70, 290, u"Play");
  pressed->pressed = pressed->hovered = true;
  GUIButton* glowing = Button(226, 290, u"Market");
  glowing->glow = 200;
  GUIButton* disabled = Button(382, 290, u"Castle");
  disabled->enabled = false;

  // Check boxes with their labels, a filled slider.
  auto* sound = new GUICheckBox(0, X(70), Y(390), 40, 40, Art("checkbox"));
  sound->checked = true;
  list.Add(sound);
  Text(120, 356, 140, 30, 1, 13, u"Sound", 0xFF4A2C17);
  list.Add(new GUICheckBox(0, X(300), Y(390), 40, 40, Art("checkbox")));
  Text(350, 356, 160, 30, 1, 13, u"Full screen", 0xFF4A2C17);
  Text(70, 410, 100, 30, 1, 13, u"Music", 0xFF4A2C17);
  auto* music = new GUISlider(0, X(170), Y(440), 360, 30, Art("slider"), false);
  music->SetValue(70);
  list.Add(music);

  // A list of players and the name being typed.
  auto* players = new GUIListbox(0, X(70), Y(610), 300, 150, 0, Art("list_frame"), Art("list_select"));
  players->inset = 8;
  players->font = 1;
  players->fontSize = Size("fs_list");
  players->activeColor = 0xFF4A2C17;
  players->inactiveColor = 0xFF6B4A30;
  for (const char16_t* name : {u"Mira", u"Tomas", u"Ilse"}) players->AddItem(name);
  players->selected = 1;
  list.Add(players);
  auto* name = new GUIInputLine(0, X(70), Y(670), 300, 44, 0, Art("input_frame"), 20);
  name->font = 4;
  name->fontSize = Size("fs_input");
  name->text = u"Mira";
  name->caretOn = true;
  name->caretTimer = 500;
  list.Add(name);
  Text(390, 560, 200, 60, 5, 11, u"^0Three players;\\^0the second is chosen.", 0xFF323232);

  // The yes/no box, without a second dim.
  GUIYesNoDialog* ask = GUIYesNoDialog::Create(u"Do you really want to\\delete this player?");
  list.Add(ask);
  ShowOnTop(list, ask);
  ask->dimPic->visible = false;
  Shift(ask, Point{320, -150});

  list.UpdateAll(16);
  list.DrawAll();
  SaveFrame("dialogs");

  ExpectColour(PixelAt(800, 140), 0xFBECCB, 12, "the OK box's parchment");
  ExpectColour(PixelAt(84, 320), 0xC96F28, 16, "the pressed button's face");
  ExpectColour(PixelAt(240, 320), 0xF5A552, 40, "the glowing button's face");
  ExpectColour(PixelAt(396, 320), 0xB3ABA2, 16, "the disabled button's face");
  const float knobX = music->rect.x0 + (music->rect.x1 - 30 - music->rect.x0) * 0.7f + 17;
  ExpectColour(PixelAt(static_cast<int>(knobX + 640), 425), 0xF2C14E, 30, "the slider's knob at 70");
  const Rgb dimmed = PixelAt(1270, 700);
  EXPECT_LT(dimmed.r + dimmed.g + dimmed.b, 3 * 128) << "the screen beside the boxes is dimmed";
  renderer->Present();
}
