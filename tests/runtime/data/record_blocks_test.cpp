// Records read in blocks and kept: whatever order the area comes to them
// in, and whatever it wrote or added since, it reads what the table holds.
#include "tables/record_blocks.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "data_fixture.h"
#include "formats/textfns.h"

namespace vk {
namespace {

using test::DataTest;
using RecordBlocksTest = DataTest;

// Tables that the kept blocks can hold (30,000 records of 251 bytes) and
// that they cannot (40,000), gone through by random GOTOs, walks, REPLACEs
// and APPENDs, each read checked against what was written; then the file
// read anew agrees.
TEST_F(RecordBlocksTest, WhatIsReadIsWhatWasWrittenWhateverTheOrder) {
    for (std::size_t records : {30000, 40000}) {
        SCOPED_TRACE(records);
        ASSERT_TRUE(DBCREATE("BIG", {{"TEXT", 'C', 250, 0}}));
        ASSERT_TRUE(USE("BIG"));
        std::vector<std::string> want;
        auto text_for = [](std::size_t i, int round) {
            return padr(std::to_string(i) + "/" + std::to_string(round), 250);
        };
        for (std::size_t i = 1; i <= records; ++i) {
            APPEND_BLANK();
            REPLACE("TEXT", Value(text_for(i, 0)));
            want.push_back(text_for(i, 0));
        }
        std::mt19937 rng(3);
        for (int op = 1; op <= 4000; ++op) {
            uint32_t r = 1 + rng() % static_cast<uint32_t>(want.size());
            switch (rng() % 4) {
                case 0:  // a record come back to
                    GOTO(r);
                    break;
                case 1:  // a walk of a few records
                    GOTO(r);
                    for (int k = 0; k < 40 && !EOF_(); ++k) {
                        ASSERT_EQ(FIELD_GET("TEXT").text(), want[static_cast<std::size_t>(RECNO()) - 1]) << op;
                        SKIP();
                    }
                    if (EOF_()) GOTO(r);
                    break;
                case 2:  // a record changed
                    GOTO(r);
                    REPLACE("TEXT", Value(text_for(r, op)));
                    want[r - 1] = text_for(r, op);
                    break;
                default:  // a record added at the end
                    APPEND_BLANK();
                    REPLACE("TEXT", Value(text_for(want.size() + 1, op)));
                    want.push_back(text_for(want.size() + 1, op));
                    break;
            }
            ASSERT_EQ(FIELD_GET("TEXT").text(), want[static_cast<std::size_t>(RECNO()) - 1]) << op;
        }
        USE();
        ASSERT_TRUE(USE("BIG"));
        ASSERT_EQ(static_cast<std::size_t>(LASTREC()), want.size());
        for (uint32_t r = 1; r <= want.size(); r += 97) {
            GOTO(r);
            ASSERT_EQ(FIELD_GET("TEXT").text(), want[r - 1]) << r;
        }
        USE();
    }
}

// A change made to the file behind the area's back is seen once the area
// forgets what it read.
TEST_F(RecordBlocksTest, ForgottenBlocksAreReadAgain) {
    ASSERT_TRUE(DBCREATE("T", {{"A", 'C', 5, 0}}));
    ASSERT_TRUE(USE("T"));
    for (const char* v : {"one", "two", "three"}) {
        APPEND_BLANK();
        REPLACE("A", Value(v));
    }
    USE();
    DbfFile file = DbfFile::open(dir.file("T.DBF"));
    RecordBlocks blocks;
    EXPECT_EQ(blocks.get(file, 2, false), " two  ");
    file.write_record(2, " TWO  ", Date{});
    EXPECT_EQ(blocks.get(file, 2, false), " two  ");  // the copy read before
    blocks.forget();
    EXPECT_EQ(blocks.get(file, 2, false), " TWO  ");
    blocks.written(3, "*THREE");
    EXPECT_EQ(blocks.get(file, 3, true), "*THREE");
}

}  // namespace
}  // namespace vk
