/*
 * Checks which comic page numbers belong to stages and levels. Stages 1 to 4 each have an intro
 * page and an end page, stage 4 also shows page 7 before level 10, and any other stage or level
 * gets kNoComic. It also pins the sprite names and caption keys made from page numbers.
 */
#include "game/level/comic_numbers.h"

#include <gtest/gtest.h>

TEST(ComicNumbers, EachStageOpensAndClosesWithItsPagesAndStageFourHasOneBeforeItsLastLevel) {
  struct Case {
    int stage, intro, end;
  } stages[] = {{1, 0, 1}, {2, 2, 3}, {3, 4, 5}, {4, 6, 8}, {0, kNoComic, kNoComic}, {5, kNoComic, kNoComic}};
  for (const Case& c : stages) {
    EXPECT_EQ(StageIntroComic(c.stage), c.intro) << c.stage;
    EXPECT_EQ(StageEndComic(c.stage), c.end) << c.stage;
  }
  struct LevelCase {
    int stage, level, before;
  } levels[] = {
      {1, 10, kNoComic}, {3, 10, kNoComic}, {4, 10, 7},        {4, 9, kNoComic},
      {1, 9, kNoComic},  {2, 11, kNoComic}, {5, 10, kNoComic},
  };
  for (const LevelCase& c : levels)
    EXPECT_EQ(ComicBeforeLevel(c.stage, c.level), c.before) << c.stage << "." << c.level;
  EXPECT_EQ(ComicPageSprite(0, 1), "comics_001");
  EXPECT_EQ(ComicPageSprite(8, 9), "comics_089");
  EXPECT_EQ(ComicPageCaptionKey(7, 3), u"comics_073");
}
