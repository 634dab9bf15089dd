// The story pages end to end: page turns by button and by drag, the pause
// between turns, the captions, and where each comic leads once it is left.
#include "screens/mode_comics.h"

#include <gtest/gtest.h>

#include "engine/app/input.h"
#include "gui/gui_text.h"
#include "progression_scenario.h"
#include "screens/screen_state.h"

namespace {

constexpr int kPrevious = 3;
constexpr int kNext = 4;

class ComicsScenario : public ProgressionScenario {
 protected:
  void SetUp() override {
    ProgressionScenario::SetUp();
    // Comic 1 has three pages, comic 2 one, comic 3 none.
    for (const char* page : {"comics_011", "comics_012", "comics_013", "comics_021"}) content.Picture(page, 64, 64);
    content.Picture("comix_border", 80, 80);
    content.Strings("comics.txt",
                    "comics_011 = One\ncomics_012 = Two\ncomics_013 = Three\ncomics_021 = Alone\n");
    Boot();
  }
  ModeComics& comics() { return *static_cast<ModeComics*>(ModeComicsInstance); }
  // Opens comic n, followed by the screen given.
  void Show(int n, Mode* then) {
    ComicNumber = n;
    Open(ModeComicsInstance);
    ModeComicsInstance->next = then;
  }
  const WString& Caption() { return comics().caption->text; }
  // Past the 500 ms between turns and the caption's fades.
  void Pause() { driver->Tick(40); }
};

}  // namespace

TEST_F(ComicsScenario, NextTurnsPagesThenLeavesAndPreviousStopsAtTheFirstPage) {
  Show(1, &map);
  EXPECT_EQ(comics().pageCount, 4);
  EXPECT_EQ(Heard("music comics_theme"), 1);
  EXPECT_EQ(Caption(), u"One");
  ASSERT_TRUE(driver->Click(kPrevious));
  EXPECT_EQ(comics().currentPage, 0);
  ASSERT_TRUE(driver->Click(kNext));
  EXPECT_EQ(comics().currentPage, 1);
  Pause();
  EXPECT_EQ(Caption(), u"Two");
  ASSERT_TRUE(driver->Click(kNext));
  Pause();
  EXPECT_EQ(comics().currentPage, 2);
  EXPECT_EQ(Caption(), u"Three");
  // The page in the middle is bright and full size, the others dark and small.
  GUIControl* third = driver->ScreenControls()->FindControl(13);
  GUIControl* first = driver->ScreenControls()->FindControl(11);
  EXPECT_EQ(third->color, 0xFFFFFFFFu);
  EXPECT_FLOAT_EQ(third->scale, 1.0f);
  EXPECT_FLOAT_EQ(third->GetCenter().x, 0);
  EXPECT_EQ(first->color, 0xFF404040u);
  EXPECT_FLOAT_EQ(first->GetCenter().x, -1200);
  ASSERT_TRUE(driver->Click(kNext));
  ASSERT_TRUE(driver->RunUntilIdle());
  EXPECT_EQ(driver->Current(), &map);
  EXPECT_FALSE(ReturnedFromComic);
  EXPECT_EQ(Heard("sound button_click"), 0);  // page turns make no click
}

TEST_F(ComicsScenario, ASecondTurnWithinHalfASecondIsIgnored) {
  Show(1, &map);
  ASSERT_TRUE(driver->Click(kNext));
  ASSERT_TRUE(driver->Click(kNext));
  EXPECT_EQ(comics().currentPage, 1);
  Pause();
  ASSERT_TRUE(driver->Click(kNext));
  EXPECT_EQ(comics().currentPage, 2);
}

// A double click on "next" at the second-last page: the first click turns
// to the last page, the second comes within the pause and leaves nothing.
TEST_F(ComicsScenario, ADoubleClickOnNextDoesNotSkipTheLastPage) {
  Show(1, &map);
  ASSERT_TRUE(driver->Click(kNext));
  Pause();
  ASSERT_EQ(comics().currentPage, 1);
  const Point next = driver->Find(kNext)->GetCenter();
  driver->ClickAt(next.x, next.y);
  driver->Send(InputLButtonDblClk);
  driver->Send(InputLButtonUp);
  EXPECT_EQ(comics().currentPage, 2);
  Pause();
  EXPECT_EQ(driver->Current(), ModeComicsInstance) << "the last page is shown, not skipped";
  ASSERT_TRUE(driver->Click(kNext));
  ASSERT_TRUE(driver->RunUntilIdle());
  EXPECT_EQ(driver->Current(), &map);
}

TEST_F(ComicsScenario, ADragBeyondAHundredUnitsTurnsOnePagePerPress) {
  Show(1, &map);
  driver->WaitForInput();
  driver->MoveTo(0, 0);
  driver->Send(InputLButtonDown);
  driver->MoveTo(-60, 0);
  EXPECT_EQ(comics().currentPage, 0);
  EXPECT_TRUE(comics().dragging);
  driver->MoveTo(-110, 0);
  EXPECT_EQ(comics().currentPage, 1);
  driver->Tick(40);
  driver->MoveTo(-400, 0);
  EXPECT_EQ(comics().currentPage, 1);
  driver->Send(InputLButtonUp);
  driver->Drag(0, 0, 150, 0, 3);  // to the right: back a page
  EXPECT_EQ(comics().currentPage, 0);
}

TEST_F(ComicsScenario, TheEndOfAStageLeadsToTheStageSelectWhichScrollsOn) {
  Show(2, &stage);
  EXPECT_EQ(comics().pageCount, 2);
  EXPECT_EQ(Caption(), u"Alone");
  ASSERT_TRUE(driver->Click(kNext));  // the last page: leave
  ASSERT_TRUE(driver->RunUntilIdle());
  EXPECT_EQ(driver->Current(), &stage);
  EXPECT_TRUE(ReturnedFromComic);
}

TEST_F(ComicsScenario, AComicWithoutPagesLeavesOnNextAndEscapeLeavesToo) {
  Show(3, &map);
  EXPECT_EQ(comics().pageCount, 1);
  ASSERT_TRUE(driver->Click(kNext));
  ASSERT_TRUE(driver->RunUntilIdle());
  EXPECT_EQ(driver->Current(), &map);
  Open(ModeComicsInstance);
  ModeComicsInstance->next = &map;
  driver->Key(KeyEscape);
  ASSERT_TRUE(driver->RunUntilIdle());
  EXPECT_EQ(driver->Current(), &map);
  EXPECT_EQ(Heard("sound button_click"), 1);
}

TEST_F(ComicsScenario, ATurnJustBeforeLeavingLeavesNoCaptionForTheNextComic) {
  Show(1, &map);
  Pause();
  ASSERT_TRUE(driver->Click(kNext));
  ModeComicsInstance->next = &map;
  driver->Key(KeyEscape);  // the caption's fade and text change are still pending
  ASSERT_TRUE(driver->RunUntilIdle());
  Show(2, &map);
  Pause();
  EXPECT_EQ(Caption(), u"Alone");
  EXPECT_EQ(comics().caption->GetAlpha(), 255);
  EXPECT_FALSE(driver->ScreenControls()->FindControl(12)->visible);  // comic 2 has one page
}
