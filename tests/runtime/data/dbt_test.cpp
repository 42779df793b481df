#include "formats/dbt.h"

#include <gtest/gtest.h>

#include "data_fixture.h"
#include "formats/textfns.h"
#include "formats/textfile.h"
#include "expr/expr.h"

namespace vk {
namespace {

using test::DataTest;
using DbtTest = DataTest;

uint32_t u32_at(const std::string& b, std::size_t at) {
    return static_cast<uint32_t>(static_cast<unsigned char>(b[at])) | static_cast<uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
           static_cast<uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 | static_cast<uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}

std::string lines(int n, char c) {
    std::string s;
    for (int i = 0; i < n; ++i) s += std::string(40, c) + "\r\n";
    return s;
}

TEST_F(DbtTest, MemosOfAnyLengthAreReplacedByShorterAndLongerOnes) {
    ASSERT_TRUE(DBCREATE("P", prg_fields()));
    ASSERT_TRUE(USE("P"));
    APPEND_BLANK();
    // Up to the most the editor holds; two end where a read of the file ends.
    const std::string texts[] = {lines(40, 'a'), "short", lines(200, 'b'), "", lines(13, 'c'),
                                 std::string(2048, 'e'), std::string(2048 + 65536, 'f'),
                                 lines(static_cast<int>(kTextLimit / 42), 'd')};
    for (const std::string& text : texts) {
        ASSERT_TRUE(REPLACE("PRG", Value(text)));
        EXPECT_EQ(FIELD_GET("PRG").text(), text);
        USE();
        ASSERT_TRUE(USE("P"));
        EXPECT_EQ(FIELD_GET("PRG").text().size(), text.size());
        EXPECT_EQ(FIELD_GET("PRG").text(), text);
    }
}

TEST_F(DbtTest, LayoutIsBlocksOf512WithTheNextFreeBlockInFront) {
    ASSERT_TRUE(DBCREATE("P", prg_fields()));
    ASSERT_TRUE(USE("P"));
    APPEND_BLANK();
    std::string text(600, 'x');  // two blocks
    REPLACE("PRG", Value(text));
    REPLACE("HOLDVAR", Value("ABC"));
    USE();
    std::string b = test::read_file("P.DBT");
    ASSERT_EQ(b.size(), 4u * 512);
    EXPECT_EQ(u32_at(b, 0), 4u);
    EXPECT_EQ(b.substr(512, 600), text);
    EXPECT_EQ(b.substr(512 + 600, 2), "\x1a\x1a");
    EXPECT_EQ(b.substr(3 * 512, 5), "ABC\x1a\x1a");
    std::string d = test::read_file("P.DBF");
    EXPECT_EQ(d.substr(32 + 32 * 6 + 1 + 1 + 8 + 30 + 8, 20), "         1         3");
}

TEST_F(DbtTest, AShortLastBlockAndAMissingEndMarkAreRead) {
    ASSERT_TRUE(DBCREATE("P", prg_fields()));
    ASSERT_TRUE(USE("P"));
    APPEND_BLANK();
    REPLACE("PRG", Value("first"));
    USE();
    std::string b = test::read_file("P.DBT");
    test::write_file("P.DBT", b.substr(0, 512) + "cut off here");  // no 0x1A, block shorter than 512
    ASSERT_TRUE(USE("P"));
    EXPECT_EQ(FIELD_GET("PRG").text(), "cut off here");
    REPLACE("HOLDVAR", Value("next"));  // the free space starts behind what is there
    EXPECT_EQ(FIELD_GET("PRG").text(), "cut off here");
    EXPECT_EQ(FIELD_GET("HOLDVAR").text(), "next");
}

// A memo without its end mark in a file larger than any text: reported as
// damage, not read into memory up to the file's end.
TEST_F(DbtTest, AMemoReadStopsAtTheLongestText) {
    record_errors("DB_ERROR");
    ASSERT_TRUE(DBCREATE("P", prg_fields()));
    ASSERT_TRUE(USE("P"));
    APPEND_BLANK();
    REPLACE("PRG", Value("first"));
    USE();
    std::string b = test::read_file("P.DBT");
    test::write_file("P.DBT", b.substr(0, 512) + std::string(kMaxTextLength + 4096, 'x'));
    ASSERT_TRUE(USE("P"));
    EXPECT_EQ(FIELD_GET("PRG").text(), "");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].substr(0, errors[0].find('|')), "corrupted memo file (P.DBT)");
}

TEST_F(DbtTest, AMemoPointerOutsideTheFileIsReportedAndReadsEmpty) {
    record_errors("DB_ERROR");
    ASSERT_TRUE(DBCREATE("P", prg_fields()));
    ASSERT_TRUE(USE("P"));
    APPEND_BLANK();
    USE();
    std::string d = test::read_file("P.DBF");
    d.replace(32 + 32 * 6 + 1 + 1 + 8 + 30 + 8, 10, "      9999");
    test::write_file("P.DBF", d);
    ASSERT_TRUE(USE("P"));
    EXPECT_EQ(FIELD_GET("PRG").text(), "");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].substr(0, errors[0].find('|')), "corrupted memo file (P.DBT)");

    // Read from another area: the handler sees the failing table selected
    // (the error box's "Selected DBF"), and the selection is put back.
    std::string selected;
    t.rt().procs().define("DB_ERROR", [&](Args& a) {
        errors.push_back(arg(a, 2).text());
        selected = DBF();
        return Value(false);
    });
    errors.clear();
    SELECT(2);
    ASSERT_TRUE(DBCREATE("Q", {{"X", 'C', 1, 0}}));
    ASSERT_TRUE(USE("Q", "OTHER"));
    EXPECT_EQ(evaluate_text(t.rt(), "P->PRG").text(), "");
    EXPECT_EQ(errors, std::vector<std::string>{"corrupted memo file (P.DBT)"});
    EXPECT_EQ(selected, "P");
    EXPECT_EQ(DBF(), "OTHER");
}

TEST_F(DbtTest, ATableWithMemoFieldsNeedsItsMemoFile) {
    record_errors("OPEN_ERROR");
    ASSERT_TRUE(DBCREATE("P", prg_fields()));
    std::remove("P.DBT");
    EXPECT_FALSE(USE("P"));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("P.DBT"), std::string::npos);
    EXPECT_EQ(DOSERROR(), 2);
}

}  // namespace
}  // namespace vk

namespace vk {
namespace {

// Keeping a program's text again and again reuses the blocks its earlier
// texts held, so the memo file does not grow by a copy at every keep; the
// memos of other records are never written over.
TEST_F(DbtTest, RepeatedReplacesReuseTheBlocksOfReplacedTexts) {
    ASSERT_TRUE(DBCREATE("P", prg_fields()));
    ASSERT_TRUE(USE("P"));
    APPEND_BLANK();
    ASSERT_TRUE(REPLACE("PRG", Value(lines(30, 'o'))));  // another record's memo, written first
    APPEND_BLANK();
    for (int i = 0; i < 20; ++i) ASSERT_TRUE(REPLACE("PRG", Value(lines(40, static_cast<char>('a' + i)))));
    const std::string dbt = test::read_file("P.DBT");
    ASSERT_FALSE(dbt.empty());
    // 40 lines of 42 bytes fill 4 blocks: the text lies in at most two
    // places in turn, beside the header block and the other record's memo.
    EXPECT_LE(dbt.size(), (1 + 3 + 2 * 4) * std::size_t{512});
    EXPECT_EQ(FIELD_GET("PRG").text(), lines(40, 't'));
    USE();
    ASSERT_TRUE(USE("P"));
    GOTO(1);
    EXPECT_EQ(FIELD_GET("PRG").text(), lines(30, 'o'));
    GOTO(2);
    EXPECT_EQ(FIELD_GET("PRG").text(), lines(40, 't'));
}

// A text takes freed blocks only where they hold it whole; otherwise it
// goes to the end of the file.
TEST_F(DbtTest, FreedBlocksTakeOnlyTextsTheyHold) {
    ASSERT_TRUE(DBCREATE("P", prg_fields()));
    ASSERT_TRUE(USE("P"));
    APPEND_BLANK();
    ASSERT_TRUE(REPLACE("PRG", Value(std::string(600, 'y'))));  // blocks 1-2 (block 0 is the header)
    APPEND_BLANK();
    ASSERT_TRUE(REPLACE("PRG", Value(std::string("second"))));  // block 3
    GOTO(1);
    auto blocks = [&] { return test::read_file("P.DBT").size() / 512; };
    // Blocks come free once the record points elsewhere, so for the next text.
    ASSERT_TRUE(REPLACE("PRG", Value(std::string("tiny"))));  // block 4; frees 1-2
    EXPECT_EQ(blocks(), 5u);
    ASSERT_TRUE(REPLACE("PRG", Value(std::string(1000, 'z'))));  // into 1-2; frees 4
    EXPECT_EQ(blocks(), 5u);
    ASSERT_TRUE(REPLACE("PRG", Value(std::string(700, 'w'))));  // block 4 alone is too small
    EXPECT_EQ(blocks(), 7u);
    USE();
    ASSERT_TRUE(USE("P"));
    GOTO(1);
    EXPECT_EQ(FIELD_GET("PRG").text(), std::string(700, 'w'));
    GOTO(2);
    EXPECT_EQ(FIELD_GET("PRG").text(), "second");
}

}  // namespace
}  // namespace vk
