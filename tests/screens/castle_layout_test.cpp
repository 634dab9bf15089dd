// The castle's pieces from a small "castle_items.ini" and the levels bought.
#include "screens/castle_layout.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/data/ini_file.h"
#include "engine/data/player_profiles.h"
#include "support/harness.h"

namespace {

const std::string kItems =
    "[keep]\ncat=3\nitem=2\n0 = 10, 20\n1 = -30.5, 40\n1_p = 5, 6\n2_p = 7, 8\n"
    "[granary]\ncat=2\nitem=1\n1 = 100, -50, 999, 999\n1_p = 1\n1_n = chimney_smoke\n"
    "[defaults]\n0 = 1, 2\n"  // category 3, item 1
    "[no category]\ncat=5\nitem=1\n0 = 0, 0\n"
    "[no item]\ncat=4\nitem=9\n0 = 0, 0\n"
    "[zero item]\ncat=4\nitem=0\n0 = 0, 0\n";

std::vector<CastlePiece> Build(int keep, int granary) {
  ProgressRecord progress{};
  progress.Clear();
  *progress.MarketLevel(3, 2) = keep;
  *progress.MarketLevel(2, 1) = granary;
  IniFile ini(kItems.data(), static_cast<uint32_t>(kItems.size()));
  return BuildCastlePieces(ini, progress);
}

const CastlePiece* Find(const std::vector<CastlePiece>& pieces, int category, int item) {
  for (const CastlePiece& p : pieces)
    if (p.category == category && p.item == item) return &p;
  return nullptr;
}

}  // namespace

TEST(CastleLayout, EachItemShowsThePictureOfItsBoughtLevelWhereTheFilePlacesIt) {
  struct Case {
    int keep, granary;
    const char* keepSprite;  // null: not shown
    float keepX, keepY;
    bool granaryShown;
  } cases[] = {
      {0, 0, "item0302_0", 10, 20, false},      // the empty spot has a picture
      {1, 0, "item0302_1", -30.5f, 40, false},  // level 1 replaces it
      {2, 1, nullptr, 0, 0, true},              // no key "2": the keep is hidden
      {3, 2, nullptr, 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "keep " << c.keep << " granary " << c.granary);
    const std::vector<CastlePiece> pieces = Build(c.keep, c.granary);
    const CastlePiece* keep = Find(pieces, 3, 2);
    ASSERT_EQ(keep != nullptr, c.keepSprite != nullptr);
    if (keep) {
      EXPECT_EQ(keep->sprite, c.keepSprite);
      EXPECT_FLOAT_EQ(keep->picture.x, c.keepX);
      EXPECT_FLOAT_EQ(keep->picture.y, c.keepY);
      EXPECT_EQ(keep->index, 17);
    }
    EXPECT_EQ(Find(pieces, 2, 1) != nullptr, c.granaryShown);
    // The section without cat and item is category 3, item 1 at level 0.
    const CastlePiece* defaults = Find(pieces, 3, 1);
    ASSERT_NE(defaults, nullptr);
    EXPECT_EQ(defaults->sprite, "item0301_0");
    // Sections outside the market's table are skipped.
    EXPECT_EQ(Find(pieces, 5, 1), nullptr);
    EXPECT_EQ(Find(pieces, 4, 9), nullptr);
    EXPECT_EQ(Find(pieces, 4, 0), nullptr);
  }
}

TEST(CastleLayout, EffectsTakeTheirNamedOrDefaultEffectAndPointsReadTwoNumbers) {
  const std::vector<CastlePiece> levelOne = Build(1, 1);
  const CastlePiece* keep = Find(levelOne, 3, 2);
  ASSERT_NE(keep, nullptr);
  EXPECT_TRUE(keep->hasEffect);
  EXPECT_EQ(keep->effect, "ipar0302_1");
  EXPECT_FLOAT_EQ(keep->effectPoint.x, 5);
  EXPECT_FLOAT_EQ(keep->effectPoint.y, 6);
  const CastlePiece* granary = Find(levelOne, 2, 1);
  ASSERT_NE(granary, nullptr);
  EXPECT_FLOAT_EQ(granary->picture.x, 100);  // the extra numbers are ignored
  EXPECT_FLOAT_EQ(granary->picture.y, -50);
  EXPECT_EQ(granary->effect, "chimney_smoke");
  EXPECT_FLOAT_EQ(granary->effectPoint.x, 1);
  EXPECT_FLOAT_EQ(granary->effectPoint.y, 0);  // a missing number is 0
  // Level 0 of the keep has a picture but no effect key.
  EXPECT_FALSE(Find(Build(0, 0), 3, 2)->hasEffect);
}

// A section with minw or maxw is for the screens of those widths only, so an
// item can stand elsewhere on the narrower ones.
TEST(CastleLayout, SectionsWithScreenWidthsAreTakenOnTheirScreensOnly) {
  const std::string items =
      "[pond narrow]\ncat=4\nitem=5\nmaxw=1080\n1 = 300, -130\n"
      "[pond wide]\ncat=4\nitem=5\nminw=1280\n1 = 440, -130\n";
  ProgressRecord progress{};
  progress.Clear();
  *progress.MarketLevel(4, 5) = 1;
  Harness h;
  const struct {
    AspectMode mode;
    float x;
  } cases[] = {{0, 300}, {1, 300}, {2, 440}, {3, 440}, {4, 440}};
  for (const auto& c : cases) {
    h.SetAspectMode(c.mode);
    IniFile ini(items.data(), static_cast<uint32_t>(items.size()));
    const std::vector<CastlePiece> pieces = BuildCastlePieces(ini, progress);
    ASSERT_EQ(pieces.size(), 1u) << "mode " << c.mode;
    EXPECT_FLOAT_EQ(pieces[0].picture.x, c.x) << "mode " << c.mode;
  }
}
