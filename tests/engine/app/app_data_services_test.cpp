/*
 * Checks that App::Init leaves the instance pointers of the VFS, constants, string table and value
 * table set, and that Shutdown sets each of them back to null.
 */
#include <gtest/gtest.h>

#include "engine/data/constants.h"
#include "engine/data/string_table.h"
#include "engine/data/value_table.h"
#include "engine/data/vfs.h"
#include "support/app_fixture.h"

namespace {

TEST_F(AppTest, InitCreatesTheDataServicesAndShutdownDeletesThem) {
  ASSERT_TRUE(app().Init());
  EXPECT_NE(Vfs::instance, nullptr);
  EXPECT_NE(Constants::instance, nullptr);
  EXPECT_NE(StringTable::instance, nullptr);
  EXPECT_NE(ValueTable::instance, nullptr);
  app().Shutdown();
  EXPECT_EQ(Vfs::instance, nullptr);
  EXPECT_EQ(Constants::instance, nullptr);
  EXPECT_EQ(StringTable::instance, nullptr);
  EXPECT_EQ(ValueTable::instance, nullptr);
}

}  // namespace
