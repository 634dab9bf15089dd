// The info line every screen shows on request, and the cheat-mode texts
// that App shows through it.
#include <gtest/gtest.h>

#include <string>

#include "engine/app/app.h"
#include "engine/app/input.h"
#include "gui/gui_mode.h"
#include "gui/gui_text.h"
#include "support/harness.h"

namespace {

class InfoLineTest : public HarnessTest {
 protected:
  GUIMode screen;
};

}  // namespace

TEST_F(InfoLineTest, GrowsForOnePointTwoSecondsThenHides) {
  h.UseValues("fs_common_info = 10\n");
  screen.ShowInfo(u"Saved");
  ASSERT_NE(screen.info, nullptr);
  GUIText* info = screen.info;
  EXPECT_EQ(screen.controls.controls.back(), info);
  EXPECT_FLOAT_EQ(info->rect.x0, -512);
  EXPECT_FLOAT_EQ(info->rect.y0, -270);
  EXPECT_FLOAT_EQ(info->rect.x1, 512);
  EXPECT_FLOAT_EQ(info->rect.y1, -250);
  EXPECT_EQ(info->font, 0);
  EXPECT_EQ(info->color, 0xFFFFFFFFu);
  EXPECT_EQ(info->text, u"Saved");
  EXPECT_TRUE(info->visible);
  EXPECT_FLOAT_EQ(info->fontSize, 10);

  info->Update(600);
  EXPECT_NEAR(info->fontSize, 12, 1e-4);
  info->Update(600);  // the growth ends; the text stays this frame
  EXPECT_FLOAT_EQ(info->fontSize, 14);
  EXPECT_TRUE(info->visible);
  info->Update(16);
  EXPECT_FALSE(info->visible);

  screen.ShowInfo(u"Again");  // the same control, restarted
  EXPECT_EQ(screen.info, info);
  EXPECT_TRUE(info->visible);
  EXPECT_FLOAT_EQ(info->fontSize, 10);
  EXPECT_EQ(info->text, u"Again");
  EXPECT_EQ(screen.controls.controls.size(), 1u);

  screen.ClearControls();
  EXPECT_EQ(screen.info, nullptr);
  screen.ShowInfo(u"New");
  EXPECT_NE(screen.info, nullptr);
  screen.RemoveControl(screen.info);
  EXPECT_EQ(screen.info, nullptr);
}

// A screen that deletes its controls through its list, or loads a layout
// over them, deletes the info line with them: the next message makes a new
// one rather than writing to the deleted one.
TEST_F(InfoLineTest, DeletedWithTheListWhicheverWayTheListDeletesIt) {
  h.WriteContent("layouts/one.ini", "[text]\nID=7\n");
  h.Mount();
  screen.ShowInfo(u"Saved");
  screen.controls.DeleteAll();
  EXPECT_EQ(screen.info, nullptr);
  screen.ShowInfo(u"Again");
  ASSERT_NE(screen.info, nullptr);
  EXPECT_EQ(screen.controls.controls.size(), 1u);

  screen.controls.LoadLayout("one.ini", true);
  EXPECT_EQ(screen.info, nullptr);
  screen.ShowInfo(u"Once more");
  ASSERT_EQ(screen.controls.controls.size(), 2u);
  EXPECT_EQ(screen.controls.controls[0]->id, 7);
  EXPECT_EQ(screen.controls.controls[1], screen.info);
  EXPECT_EQ(screen.info->text, u"Once more");
}

TEST_F(InfoLineTest, TypedCheatWordShowsItsTextOnTheCurrentScreen) {
  h.UseStrings("plovik_on = Cheat on\nplovik_off = Cheat off\n");
  App::instance->current = &screen;
  for (char c : std::string("plovik")) App::instance->OnInput(InputChar, c);
  ASSERT_NE(screen.info, nullptr);
  EXPECT_EQ(screen.info->text, u"Cheat on");
  for (char c : std::string("plovik")) App::instance->OnInput(InputChar, c);
  EXPECT_EQ(screen.info->text, u"Cheat off");
  App::instance->current = nullptr;
}
