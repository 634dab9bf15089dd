// What takes the pointer is what a control draws: for every kind of control
// that takes input, at alpha 0 and at full alpha, with and without what it
// draws beside its own colour, it is hit exactly when it draws something a
// player can see; the kinds that take no input are hit at no alpha.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "gui/gui_button.h"
#include "gui/gui_check_box.h"
#include "gui/gui_dialog.h"
#include "gui/gui_hint.h"
#include "gui/gui_input_line.h"
#include "gui/gui_listbox.h"
#include "gui/gui_particles.h"
#include "gui/gui_pic.h"
#include "gui/gui_progress_bar.h"
#include "gui/gui_round_progress.h"
#include "gui/gui_scissor.h"
#include "gui/gui_slider.h"
#include "gui/gui_text.h"
#include "gui/gui_tile_pic.h"
#include "support/harness.h"

namespace {

// Writes a layout whose tile picture uses the sprite named frame, selects the test font, and makes
// the sprites the controls below draw with.
class TakesPointerTest : public HarnessTest {
 protected:
  void SetUp() override {
    h.WriteContent("layouts/base_dlg.ini", "[tilepic]\nID=0\nSPR=frame\n");
    h.UseTestFont();
    frame = h.MakeSprite("frame", 30, 30);
    face = h.MakeSprite("face", 64, 64);
    bar = h.MakeSprite("bar", 100, 20);
    h.MakeSprite("black", 8, 8);
  }
  // Something a player can see: a quad whose corners are not all clear.
  bool DrawsSomething(GUIControl& c) {
    // A quad counts only if at least one of its corners has a non-zero alpha byte, so quads drawn
    // fully clear count as nothing.
    for (const DrawnQuad& q : h.DrawAlone(c))
      for (const Vertex& v : q.corners)
        if ((v.colour >> 24) != 0) return true;
    return false;
  }

  Sprite *frame = nullptr, *face = nullptr, *bar = nullptr;
};

}  // namespace

// Each row pairs a label with one control that takes input. The list boxes and input lines vary
// whether they have rows, text, a bar or clear row colours, so that some draw nothing visible even
// at full alpha.
TEST_F(TakesPointerTest, AControlTakesThePointerExactlyWhenItDrawsSomething) {
  struct Row {
    std::string what;
    std::unique_ptr<GUIControl> control;
  };
  std::vector<Row> rows;
  // Each control is wrapped in a unique_ptr so every one is deleted when the test ends.
  const auto add = [&rows](const std::string& what, GUIControl* c) {
    rows.push_back({what, std::unique_ptr<GUIControl>(c)});
  };
  add("button", new GUIButton(1, 0, 0, 64, 32, face));
  add("check box", new GUICheckBox(2, 0, 0, 32, 32, face));
  add("slider", new GUISlider(3, 0, 0, 200, 30, face, false));
  auto* rowsAndBar = new GUIListbox(4, 0, 0, 200, 100, 0, frame, bar);
  rowsAndBar->AddItem(u"AB");
  add("list box with rows and a bar", rowsAndBar);
  auto* rowsOnly = new GUIListbox(5, 0, 0, 200, 100, 0, frame, nullptr);
  rowsOnly->AddItem(u"AB");
  add("list box with rows", rowsOnly);
  auto* clearRows = new GUIListbox(6, 0, 0, 200, 100, 0, frame, nullptr);
  clearRows->AddItem(u"AB");
  // Both row colours have alpha 0, so the rows draw as clear while the box keeps an item.
  clearRows->inactiveColor = clearRows->activeColor = 0x00FFFFFF;
  add("list box with clear rows", clearRows);
  add("empty list box", new GUIListbox(7, 0, 0, 200, 100, 0, frame, bar));
  auto* line = new GUIInputLine(8, 0, 0, 200, 30, 0, frame, 20);
  line->text = u"AB";
  add("input line", line);
  add("empty input line", new GUIInputLine(9, 0, 0, 200, 30, 0, frame, 20));
  auto* dialog = new GUIDialog(0, -50, -50, 100, 100, nullptr);
  // The dialog is shown so that the visible and enabled check below holds for it too.
  dialog->Show(true);
  add("dialog", dialog);
  // Guards against a row being added or dropped without this count changing.
  ASSERT_EQ(rows.size(), 10u);
  for (Row& row : rows) {
    GUIControl& c = *row.control;
    ASSERT_TRUE(c.visible && c.enabled) << row.what;
    // Both alpha ends are checked for every control, and the message records whether anything was
    // drawn.
    for (uint8_t alpha : {uint8_t{0}, uint8_t{255}}) {
      c.SetAlpha(alpha);
      const bool drawn = DrawsSomething(c);
      EXPECT_EQ(c.TakesPointer(), drawn)
          << row.what << " at alpha " << int(alpha) << (drawn ? ": drawn" : ": not drawn");
    }
  }
}

// These kinds draw at full alpha yet must refuse the pointer at both alphas.
TEST_F(TakesPointerTest, KindsThatTakeNoInputAreHitAtNoAlpha) {
  std::vector<std::unique_ptr<GUIControl>> passive;
  passive.emplace_back(new GUIPic(1, 0, 0, 30, 30, face));
  passive.emplace_back(new GUITilePic(2, 0, 0, 60, 60, 0, frame));
  passive.emplace_back(new GUIText(3, 0, 0, 100, 20, 0, 10));
  passive.emplace_back(new GUIHint(4, 0, 0, 100, 40, 0, 10, 0xFFFFFFFF, frame));
  passive.emplace_back(new GUIProgressBar(5, 0, 0, 100, 10, bar, false, false));
  passive.emplace_back(new GUIRoundProgress(6, 0, 0, 40, 40, face, false));
  passive.emplace_back(new GUIScissor(7, 0, 0, 40, 40, true));
  passive.emplace_back(new GUIParticles(8, 0, 0, "none"));
  for (const auto& c : passive) {
    for (uint8_t alpha : {uint8_t{0}, uint8_t{255}}) {
      c->SetAlpha(alpha);
      EXPECT_FALSE(c->TakesPointer()) << "control " << c->id << " at alpha " << int(alpha);
    }
  }
}
