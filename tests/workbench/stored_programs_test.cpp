// The program table as the command line's runs find procedures in it.
#include "workbench/stored_programs.h"

#include <gtest/gtest.h>

#include "tables/xbase_data.h"
#include "workbench/session_fixture.h"

namespace velkan {
namespace {

using StoredPrograms = test::Session;

// A program stored with an empty text is found and gives "", which differs from nullopt for a name
// not in the table. "GREE" checks that the beginning of a name is not enough, and a missing
// directory gives nullopt too.
TEST_F(StoredPrograms, GiveTheTextStoredUnderTheName) {
    store_program("GREET", "? 'hello'\r\n");
    store_program("EMPTY", "");
    vk::lang::ProgramSource programs = stored_programs(data.path());
    EXPECT_EQ(programs("GREET"), "? 'hello'\r\n");
    EXPECT_EQ(programs("EMPTY"), "");
    EXPECT_EQ(programs("GREE"), std::nullopt);
    EXPECT_EQ(programs("NONE"), std::nullopt);
    EXPECT_EQ(stored_programs(data.file("no-such-dir"))("GREET"), std::nullopt);
}

TEST_F(StoredPrograms, AreFoundWhileTheWorkbenchHoldsTheTable) {
    store_program("GREET", "? 'hello'\r\n");
    store_program("GONE", "? 'deleted'\r\n");
    vk::SELECT(2);
    ASSERT_TRUE(vk::USE(data.file("PRG.DBF")));  // locked as the workbench locks it
    // Record 2 is GONE, the second one stored; the commit writes its deletion mark out before the
    // look-up opens the table for itself.
    vk::GOTO(2);
    vk::DELETE();
    vk::COMMIT();
    vk::lang::ProgramSource programs = stored_programs(data.path());
    EXPECT_EQ(programs("GREET"), "? 'hello'\r\n");
    EXPECT_EQ(programs("GONE"), std::nullopt);
    vk::USE();
}

// Overwrites the table made in SetUp; the look-up must answer as for an unknown name, without
// throwing.
TEST_F(StoredPrograms, ADamagedTableGivesNoText) {
    vk::test::write_file(data.file("PRG.DBF"), "not a table");
    EXPECT_EQ(stored_programs(data.path())("GREET"), std::nullopt);
}

}  // namespace
}  // namespace velkan
