// The formulas of a finished level: grade, won and lost, stars, crystals,
// score, and what goes into the progress.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/data/player_profiles.h"
#include "engine/data/value_table.h"
#include "game/level/level_result.h"
#include "game/world/level.h"

namespace {

// Fixture for the crystal tests: it fills the ValueTable singleton with the crystal counts
// JudgeLevel reads, and frees it after each test.
class LevelResultTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The last number of a key is the grade plus one. With 45 s left of 300 the grade is 1, so a
    // first win reads ct_crystals_ep1_level_2 = 5. A level that already has a star reads the
    // repeat key instead, so the same grade earns 2. The 6.9 for quest_3 is expected back as 6, so
    // the value is cut to a whole number.
    const std::string values =
        "ct_crystals_ep1_level_1 = 3\nct_crystals_ep1_level_2 = 5\nct_crystals_ep1_level_3 = 8\n"
        "ct_crystals_ep1_level_repeat_1 = 1\nct_crystals_ep1_level_repeat_2 = 2\nct_crystals_ep1_level_repeat_3 = 3\n"
        "ct_crystals_ep1_quest_1 = 2\nct_crystals_ep1_quest_2 = 4\nct_crystals_ep1_quest_3 = 6.9\n";
    // Parse takes the text with an explicit byte count, so the string needs no terminator.
    ValueTable::Create()->Parse(values.data(), static_cast<uint32_t>(values.size()));
  }
  // Deletes the instance that SetUp created through ValueTable::Create.
  void TearDown() override { delete ValueTable::instance; }
};

// Remaining milliseconds are cut to whole seconds before use. With 360 s, 241500 ms leaves 241 s,
// so 119 s are used and the grade is 2. Both lines are inclusive: 120 s used still gives 2, and
// 240 s used still gives 1.
TEST(MedalGradeTest, WholeSecondsUsedAgainstTheTwoLines) {
  struct Row {
    int32_t remainingMs;
    int32_t grade;
  } rows[] = {
      {241500, 2},  // 360 - 241 = 119 s used
      {240000, 2},  // exactly the Redline
      {239999, 1},  // 360 - 239 = 121
      {120000, 1},  // exactly the Deadline
      {119999, 0},
      {0, 0},
      {360000, 2},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(MedalGrade(360, 240, 120, row.remainingMs), row.grade) << row.remainingMs;
  }
}

// Every row shares a 300 s level with lines at 260 s and 120 s used. 45 s left means 255 s used,
// which is grade 1; 200 s left means 100 s used, which is grade 2. A lost row earns no stars and
// no crystals, whatever its grade or quest.
TEST_F(LevelResultTest, OutcomeByModeTimeQuestAndForcedResult) {
  struct Row {
    const char* name;
    int32_t mode;
    int32_t remainingMs;
    bool finished;
    bool walker;
    bool quest;
    int32_t forced;
    bool easy;
    int32_t done;
    uint8_t priorStar;  // stars[grade] before
    // expected
    int32_t grade;
    bool won, questOut, lost;
    int32_t starValue, base, questCrystals, score;
  } rows[] = {
      // Grade 1 (255 s used of 300) with 45 s left, quest done: 10 x ((450 + 3000) x 2 / 10).
      {"objectives with quest", ModeObjectives, 45000, false, false, true, LevelNone, false, 0, 0,
       1, true, true, false, 2, 5, 4, 6900},
      {"objectives without quest", ModeObjectives, 45000, false, false, false, LevelNone, false, 0, 0,
       1, true, false, false, 1, 5, 0, 4450},
      {"a repeat earns the repeat crystals", ModeObjectives, 45000, false, false, false, LevelNone, false, 0, 1,
       1, true, false, false, 1, 2, 0, 4450},
      {"gold the first time", ModeObjectives, 200000, false, false, true, LevelNone, false, 0, 0,
       2, true, true, false, 2, 8, 6, 10 * ((2000 + 3000) * 3 / 10)},
      // The quest still counts for its achievement, but a lost level earns nothing.
      {"lost by time", ModeObjectives, 0, true, false, true, LevelNone, false, 0, 0,
       0, false, true, true, 0, 0, 0, 10 * ((0 + 1000) * 1 / 10)},
      {"easy after the time ran out", ModeObjectives, 0, true, false, false, LevelNone, true, 0, 0,
       0, true, false, false, 1, 3, 0, 2000},
      {"forced loss with the quest done", ModeObjectives, 45000, false, false, true, LevelLost, false, 0, 0,
       1, false, false, true, 0, 0, 0, 10 * ((225 + 1000) * 2 / 10)},
      {"forced win", ModeObjectives, 0, true, false, true, LevelWon, false, 0, 0,
       0, true, false, false, 1, 3, 0, 2000},
      {"forced win with the quest", ModeObjectives, 0, true, false, false, LevelWonWithQuest, false, 0, 0,
       0, true, true, false, 2, 3, 2, 3000},
      {"a quest level never counts its quest", ModeQuest, 45000, false, false, true, LevelNone, false, 0, 0,
       1, true, false, false, 1, 5, 0, 4450},
      {"pop-up with 25 caught", ModePopUp, 45000, false, false, false, LevelNone, false, 25, 0,
       1, true, false, false, 1, 4, 0, 5000},
      {"pop-up ends by time, still won", ModePopUp, 0, true, false, false, LevelNone, false, 9, 0,
       0, true, false, false, 1, 0, 0, 900},
      {"walkers: one got through", ModeWalkers, 200000, false, true, false, LevelNone, false, 31, 0,
       0, true, false, false, 1, 3, 0, 3100},
  };
  for (const Row& row : rows) {
    LevelEndFacts facts;
    facts.gameMode = row.mode;
    facts.levelTime = 300;
    facts.deadline = 260;
    facts.redline = 120;
    facts.remainingMs = row.remainingMs;
    facts.timerFinished = row.finished;
    facts.walkerGotThrough = row.walker;
    facts.questDone = row.quest;
    facts.forcedResult = row.forced;
    facts.easy = row.easy;
    facts.questObjectsDone = row.done;
    // The same prior star goes into all three grades. A nonzero value makes JudgeLevel treat the
    // level as a repeat and read the repeat crystal keys.
    LevelRecord record{};
    record.stars[0] = record.stars[1] = record.stars[2] = row.priorStar;
    const LevelOutcome out = JudgeLevel(facts, &record);
    EXPECT_EQ(out.grade, row.grade) << row.name;
    EXPECT_EQ(out.won, row.won) << row.name;
    EXPECT_EQ(out.quest, row.questOut) << row.name;
    EXPECT_EQ(out.lost, row.lost) << row.name;
    EXPECT_EQ(out.starValue, row.starValue) << row.name;
    EXPECT_EQ(out.baseCrystals, row.base) << row.name;
    EXPECT_EQ(out.questCrystals, row.questCrystals) << row.name;
    EXPECT_EQ(out.score, row.score) << row.name;
  }
}

// The table has no keys for stage 4, so each crystal count falls back to 1 instead of 0. A null
// record is accepted here too.
TEST_F(LevelResultTest, MissingCrystalKeysCountOne) {
  LevelEndFacts facts;
  facts.stage = 4;
  facts.remainingMs = 300000;
  facts.questDone = true;
  const LevelOutcome out = JudgeLevel(facts, nullptr);
  EXPECT_EQ(out.baseCrystals, 1);
  EXPECT_EQ(out.questCrystals, 1);
}

// RecordOutcome writes the outcome's starValue into every grade from 0 up to the outcome's grade,
// and only raises a star that is lower. It keeps the best score per grade. The profile score grows
// only by the gain over the old best: 6900 over 4450 adds 2450. A tie still counts as a record but
// adds nothing.
TEST(RecordOutcomeTest, StarsBestScoreAndProgress) {
  struct Row {
    const char* name;
    uint8_t stars[3];
    int32_t best[3];
    LevelOutcome outcome;
    uint8_t starsAfter[3];
    int32_t bestAfter[3];
    int32_t scoreGain;
    bool newBest;
  } rows[] = {
      {"gold earns all three at once", {0, 0, 0}, {0, 0, 0}, {2, true, false, false, 1, 8, 0, 5000},
       {1, 1, 1}, {0, 0, 5000}, 5000, true},
      {"the quest raises earned stars", {1, 1, 0}, {4000, 4450, 0}, {1, true, true, false, 2, 2, 4, 6900},
       {2, 2, 0}, {4000, 6900, 0}, 2450, true},
      {"a lower score keeps the best", {1, 0, 0}, {3000, 0, 0}, {0, true, false, false, 1, 1, 0, 2000},
       {1, 0, 0}, {3000, 0, 0}, 0, false},
      {"the same score is a record again", {1, 0, 0}, {2000, 0, 0}, {0, true, false, false, 1, 1, 0, 2000},
       {1, 0, 0}, {2000, 0, 0}, 0, true},
      {"a lost level changes nothing", {1, 0, 0}, {3000, 0, 0}, {0, false, false, true, 0, 0, 0, 1000},
       {1, 0, 0}, {3000, 0, 0}, 0, false},
  };
  for (const Row& row : rows) {
    // The profile starts from 10 crystals and a score of 100, so the checks below see only what
    // this outcome added.
    ProgressRecord progress{};
    progress.crystals = 10;
    progress.score = 100;
    LevelRecord record{};
    // stars is one byte per grade, so 3 bytes copy all three; bestScore needs its full sizeof.
    std::memcpy(record.stars, row.stars, 3);
    std::memcpy(record.bestScore, row.best, sizeof(row.best));
    EXPECT_EQ(RecordOutcome(row.outcome, progress, &record), row.newBest) << row.name;
    for (int g = 0; g < 3; ++g) {
      EXPECT_EQ(record.stars[g], row.starsAfter[g]) << row.name << " grade " << g;
      EXPECT_EQ(record.bestScore[g], row.bestAfter[g]) << row.name << " grade " << g;
    }
    // Crystals are added even when the score is not a new best. A lost outcome carries zero
    // crystals, so it adds none.
    EXPECT_EQ(progress.crystals, 10 + row.outcome.baseCrystals + row.outcome.questCrystals) << row.name;
    EXPECT_EQ(progress.score, 100 + row.scoreGain) << row.name;
  }
}

}  // namespace
