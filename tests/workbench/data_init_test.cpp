// velkan --init over an existing data directory.
#include "workbench/data_init.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>

#include "formats/locks.h"
#include "tables/xbase_data.h"
#include "workbench/session_fixture.h"

namespace velkan {
namespace {

using DataInit = test::Session;

TEST_F(DataInit, ForceMakesTheReferenceTablesAnewAndKeepsThePrograms) {
    store_program("FOO", "* kept\r\n");
    vk::test::write_file(data.file("PRGM.NTX"), "stale");
    vk::test::write_file(data.file("COMAND.DBF"), "damaged");
    InitResult r = init_data_dir(data.path(), true);
    // The stale index must not stop the run: it is deleted, while PRG.DBF and its memo text are
    // kept.
    ASSERT_EQ(r.status, 0) << r.message;
    EXPECT_NE(r.message.find("kept the program table PRG"), std::string::npos) << r.message;
    EXPECT_FALSE(std::filesystem::exists(data.file("PRGM.NTX")));
    vk::SELECT(2);
    ASSERT_TRUE(vk::USE(data.file("PRG.DBF")));
    EXPECT_EQ(vk::LASTREC(), 1);
    EXPECT_EQ(vk::FIELD_GET("PRG").text(), "* kept\r\n");
    vk::SELECT(1);
    ASSERT_TRUE(vk::USE(data.file("COMAND.DBF")));
    // The file held only the word "damaged", so a count over 100 shows the table was written anew.
    EXPECT_GT(vk::LASTREC(), 100);
}

// The tables are made aside and moved in; a table named without a path is
// then found in the data directory, not in the directory they were made in.
TEST_F(DataInit, TheDataDirectoryIsTheDefaultOneAfterward) {
    InitResult r = init_data_dir(data.path(), true);
    ASSERT_EQ(r.status, 0) << r.message;
    EXPECT_EQ(vk::rt().settings().default_dir, std::filesystem::absolute(data.path()).string());
    vk::SELECT(3);
    EXPECT_TRUE(vk::USE("PRG"));
}

TEST_F(DataInit, RefusesWhileAnotherVelkanHoldsTheDirectory) {
    std::string before = vk::test::read_file(data.file("COMAND.DBF"));
    int held = open(data.file("PRG.DBF").c_str(), O_RDWR);  // shared, as a running velkan holds it
    ASSERT_GE(held, 0);
    ASSERT_TRUE(vk::lock::take_open(held, true));
    InitResult r = init_data_dir(data.path(), true);
    close(held);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.message.find("PRG.DBF"), std::string::npos) << r.message;
    EXPECT_NE(r.message.find("in use by another velkan"), std::string::npos) << r.message;
    EXPECT_EQ(vk::test::read_file(data.file("COMAND.DBF")), before);
}

}  // namespace
}  // namespace velkan
