/*
 * Checks how Constants reads its tuning text: the token rules of Parse over inline strings, then
 * the defaults, the registered instance and the reading of the constants file through the Vfs.
 * Each token case builds a fresh Constants with no showStats pointer and passes its own flag to
 * Parse.
 */
#include "engine/data/constants.h"

#include <gtest/gtest.h>

#include "engine/data/vfs.h"
#include "support/temp_folder.h"

namespace {

// The cases fix these rules: shadowSize is given in percent, so 50 reads as 0.5; a later
// definition overrides an earlier one; a value that is not a number reads as 0; and keys are
// case-sensitive, so ShadowAlpha leaves the default.
TEST(Constants, TokenRules) {
  struct Case {
    const char* text;
    void (*check)(const Constants& c, bool showStats);
  } cases[] = {
      {"shadowSize = 50", [](const Constants& c, bool) { EXPECT_FLOAT_EQ(c.shadowSize, 0.5f); }},
      {"shadowOffset = (12, -3)\nfireOffset=(1,2)",
       [](const Constants& c, bool) {
         EXPECT_EQ(c.shadowOffsetX, 12);
         EXPECT_EQ(c.shadowOffsetY, -3);
         EXPECT_EQ(c.fireOffsetX, 1);
         EXPECT_EQ(c.fireOffsetY, 2);
       }},
      {"shadowOffset = 5",
       [](const Constants& c, bool) {
         // With only one token after it, the offset keeps its defaults of 60 and -8.
         EXPECT_EQ(c.shadowOffsetX, 60);
         EXPECT_EQ(c.shadowOffsetY, -8);
       }},
      // An offset key needs two tokens after it.
      {"shadowAlpha 7 fireOffset 3", [](const Constants& c, bool) {
         // No equals sign is needed: shadowAlpha still takes 7 from the next token.
         EXPECT_EQ(c.fireOffsetX, 4);
         EXPECT_EQ(c.shadowAlpha, 7);
       }},
      {"flySpeed = 40\nflySpeed", [](const Constants& c, bool) { EXPECT_EQ(c.flySpeed, 40); }},
      {"shadowAlpha = 10\nshadowAlpha = 20", [](const Constants& c, bool) { EXPECT_EQ(c.shadowAlpha, 20); }},
      {"showFPS = 1", [](const Constants&, bool show) { EXPECT_TRUE(show); }},
      {"flySpeed = abc", [](const Constants& c, bool) { EXPECT_EQ(c.flySpeed, 0); }},
      {"countBldIncome = 1 showResLost = 2", [](const Constants& c, bool) {
         EXPECT_TRUE(c.countBldIncome);
         EXPECT_TRUE(c.showResLost);
       }},
      {" = ( , )\n\r\t", [](const Constants& c, bool show) {
         // Text made only of separators leaves every default in place, 128 for shadowAlpha.
         EXPECT_EQ(c.shadowAlpha, 128);
         EXPECT_FALSE(show);
       }},
      {"ShadowAlpha = 5 prose with words", [](const Constants& c, bool) { EXPECT_EQ(c.shadowAlpha, 128); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Constants constants(nullptr);
    bool showStats = false;
    constants.Parse(c.text, &showStats);
    c.check(constants, showStats);
  }
}

TEST(Constants, ReadsTheFileOrKeepsDefaults) {
  TempFolder tmp;
  Vfs vfs;
  vfs.Init((tmp.path() + "content/").c_str(), nullptr);
  bool showStats = false;
  {
    Constants missing(&showStats);
    // Constructing a Constants registers it as Constants::instance, and leaving the block clears
    // it again, as the check after the block shows.
    EXPECT_EQ(Constants::instance, &missing);
    EXPECT_EQ(missing.shadowOffsetX, 60);
    EXPECT_EQ(missing.shadowOffsetY, -8);
    EXPECT_EQ(missing.shadowAlpha, 128);
    EXPECT_EQ(missing.shadowSize, 1.0f);
    EXPECT_EQ(missing.flySpeed, 25);
    EXPECT_EQ(missing.fireOffsetX, 4);
    EXPECT_EQ(missing.fireOffsetY, 10);
    EXPECT_FALSE(missing.countBldIncome);
    EXPECT_FALSE(missing.showResLost);
  }
  EXPECT_EQ(Constants::instance, nullptr);
  // The file is written before the second Vfs is initialised over the same folder.
  tmp.Write("content/data/constants.txt", "shadowAlpha = 64\r\nshowFPS = 1\r\n");
  Vfs mounted;
  mounted.Init((tmp.path() + "content/").c_str(), nullptr);
  Constants* constants = Constants::Create(&showStats);
  // Create hands back the existing instance on a second call instead of building another.
  EXPECT_EQ(Constants::Create(nullptr), constants);
  EXPECT_EQ(constants->shadowAlpha, 64);
  EXPECT_TRUE(showStats);
  delete constants;
  // No App yet: the key is read and ignored.
  Constants alone(nullptr);
  // A directly constructed Constants reads the file too, so it also sees 64.
  EXPECT_EQ(alone.shadowAlpha, 64);
}

}  // namespace
