#include <gtest/gtest.h>

#include "gui/gui_button.h"
#include "gui/gui_control_list.h"
#include "gui/gui_hint.h"
#include "gui/gui_pic.h"
#include "gui/gui_text.h"
#include "gui/gui_tile_pic.h"
#include "support/harness.h"

// A control is handed out as a class only when its type is that class.
TEST(FindControlAs, ChecksTheTypeBeforeTheCast) {
  Harness h;
  GUIControlList list;
  auto* text = new GUIText(5, 0, 0, 10, 10, 0, 8);
  auto* hint = new GUIHint(6, 0, 0, 10, 10, 0, 8, 0xFF000000, nullptr);
  auto* frame = new GUITilePic(7, 0, 0, 10, 10, 0, nullptr);
  list.Add(text);
  list.Add(hint);
  list.Add(frame);
  EXPECT_EQ(list.FindControlAs<GUIText>(5), text);
  EXPECT_EQ(list.FindControlAs<GUIButton>(5), nullptr);
  EXPECT_EQ(list.FindControlAs<GUIHint>(5), nullptr);
  EXPECT_EQ(list.FindControlAs<GUIText>(6), nullptr);  // a hint is not a text here
  EXPECT_EQ(list.FindControlAs<GUIHint>(6), hint);
  EXPECT_EQ(list.FindControlAs<GUITilePic>(7), frame);
  EXPECT_EQ(list.FindControlAs<GUIPic>(7), nullptr);
  EXPECT_EQ(list.FindControlAs<GUIText>(8), nullptr);
}
