// Damaged data files at start-up: an index is built again with a notice; a
// damaged table or memo file ends the run (status 1) and is left as it is.
#include "workbench/data_check.h"

#include <gtest/gtest.h>

#include <functional>

#include "formats/ntx.h"
#include "core/keyboard.h"
#include "tables/xbase_data.h"
#include "version/version.h"
#include "workbench/session_fixture.h"

namespace velkan {
namespace {

namespace key = vk::key;
using test::screen_has;

// Ways of damaging PRGM.NTX over a table holding FOO (record 1).
struct IndexDamage {
    const char* name;
    std::function<void(const std::string& path)> damage;
};

std::string foo_key() { return vk::padr("FOO", 8); }

class DamagedIndex : public test::Session, public ::testing::WithParamInterface<IndexDamage> {};

TEST_P(DamagedIndex, IsBuiltAgainWithANotice) {
    store_program("FOO", "* stored\r\n");
    GetParam().damage(data.file("PRGM.NTX"));
    EXPECT_NE(index_fault(data.file("PRG.DBF"), data.file("PRGM.NTX"), "prgname"), "");
    keys()
        .then([&] { EXPECT_TRUE(screen_has(t.screen(), "PRGM.NTX was damaged and was built again from PRG.DBF")); })
        .key(' ')
        .then([&] { EXPECT_TRUE(screen_has(t.screen(), "VERSION " VELKAN_VERSION_SHORT)); })  // FOO was found
        .key(' ').key(key::F10);
    Ending end = run(std::string("foo"));
    EXPECT_EQ(end.status, 0) << end.message;
    vk::SELECT("PRG");
    vk::USE();  // the check opens the files itself
    EXPECT_EQ(index_fault(data.file("PRG.DBF"), data.file("PRGM.NTX"), "prgname"), "");
    EXPECT_TRUE(keys().script_done());
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, DamagedIndex,
    ::testing::Values(
        IndexDamage{"Garbage", [](const std::string& p) { vk::test::write_file(p, std::string(2048, 'x')); }},
        IndexDamage{"EntryPastTheEnd",
                    [](const std::string& p) {
                        vk::NtxFile::build(p, "prgname", 8, 0, {{foo_key(), 1}, {vk::padr("ZED", 8), 7}});
                    }},
        IndexDamage{"KeyNotItsRecords",
                    [](const std::string& p) { vk::NtxFile::build(p, "prgname", 8, 0, {{vk::padr("BAR", 8), 1}}); }},
        IndexDamage{"MidChange",
                    [](const std::string& p) {
                        vk::NtxFile f = vk::NtxFile::build(p, "prgname", 8, 0, {{foo_key(), 1}});
                        f.begin_change();
                    }}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

using DamagedTable = test::Session;

TEST_F(DamagedTable, EndsTheRunNamingTheFileAndLeavesItAlone) {
    std::string dbf = vk::test::read_file(data.file("PRG.DBF"));
    dbf[8] = '\x01';  // a header length no table has
    dbf[9] = '\x00';
    vk::test::write_file(data.file("PRG.DBF"), dbf);
    keys().key(' ');  // the error box
    Ending end = run(std::string("foo"));
    EXPECT_EQ(end.status, 1);
    EXPECT_NE(end.message.find("PRG.DBF is damaged; it was left untouched"), std::string::npos) << end.message;
    EXPECT_EQ(end.message.find("--init"), std::string::npos) << end.message;
    EXPECT_EQ(vk::test::read_file(data.file("PRG.DBF")), dbf);
}

TEST_F(DamagedTable, ADamagedMemoEndsTheRunBeforeAnythingIsStored) {
    store_program("FOO", "* stored\r\n");
    std::string dbf = vk::test::read_file(data.file("PRG.DBF"));
    std::size_t memo = dbf.find("         1");  // PRG's block number, right-aligned in 10
    ASSERT_NE(memo, std::string::npos);
    dbf.replace(memo, 10, "      9999");  // far past the memo file's end
    vk::test::write_file(data.file("PRG.DBF"), dbf);
    std::string dbt = vk::test::read_file(data.file("PRG.DBT"));
    keys().key(' ');  // the error box
    Ending end = run(std::string("foo"));
    EXPECT_EQ(end.status, 1);
    EXPECT_NE(end.message.find("PRG.DBT is damaged; it was left untouched"), std::string::npos) << end.message;
    EXPECT_EQ(vk::test::read_file(data.file("PRG.DBT")), dbt);
    EXPECT_EQ(vk::test::read_file(data.file("PRG.DBF")), dbf);
}

}  // namespace
}  // namespace velkan

namespace velkan {
namespace {

// A crash after a record was written but before the header counted it: the
// record is kept, counted and said so.
using UncountedRecords = test::Session;
TEST_F(UncountedRecords, AreKeptWithANotice) {
    store_program("FOO", "* foo\r\n");
    store_program("BAR", "* bar\r\n");
    std::string dbf = vk::test::read_file(data.file("PRG.DBF"));
    dbf[4] = 1;  // the count says one record; two are there
    vk::test::write_file(data.file("PRG.DBF"), dbf);
    keys()
        .then([&] { EXPECT_TRUE(test::screen_has(t.screen(), "PRG.DBF held 1 record(s) its header did not count")); })
        .key(' ')
        .then([&] { EXPECT_TRUE(test::screen_has(t.screen(), "VERSION " VELKAN_VERSION_SHORT)); })  // BAR, the uncounted one, found
        .key(' ').key(vk::key::F10);
    Ending end = run(std::string("bar"));
    EXPECT_EQ(end.status, 0) << end.message;
    EXPECT_TRUE(keys().script_done());
    EXPECT_EQ(static_cast<unsigned char>(vk::test::read_file(data.file("PRG.DBF"))[4]), 2u);
}

}  // namespace
}  // namespace velkan
