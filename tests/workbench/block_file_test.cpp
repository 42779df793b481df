// Writing a marked block to a file that exists: only Y overwrites it.
#include <gtest/gtest.h>

#include "core/keyboard.h"
#include "workbench/session_fixture.h"

namespace velkan {
namespace {

namespace key = vk::key;
using vk::test::row_text;

struct Answer {
    const char* name;
    int key;
    const char* file_after;
};

class BlockFileQuestion : public test::Session, public ::testing::WithParamInterface<Answer> {};

TEST_P(BlockFileQuestion, OnlyYesOverwrites) {
    vk::test::write_file(work.file("B.TXT"), "old");
    keys().key(key::Enter).key(key::Enter).key(key::Enter).key(' ')  // FOO created
        .key(key::AltM).key(key::Right).key(key::AltM)                // "*" marked
        .key(key::alt_f(8)).keys("B.TXT").key(key::Enter)
        .then([&] {
            EXPECT_NE(row_text(t.screen(), 22).find("B.TXT already exists.  OVERWRITE? (Y/N) Y"), std::string::npos);
        })
        .key(GetParam().key)
        .then([&] { EXPECT_EQ(row_text(t.screen(), 17).find("WRITE MARKED TEXT"), std::string::npos); })
        .key(key::F10);
    VELKAN(std::string("foo"));
    EXPECT_EQ(work_file("B.TXT"), GetParam().file_after);
    EXPECT_EQ(work_file("FOO.PRG"), "* foo\r\n\x1a");  // the markers are gone all the same
    EXPECT_TRUE(keys().script_done());
}

INSTANTIATE_TEST_SUITE_P(Answers, BlockFileQuestion,
                         // The file replaced had no end-of-file byte: the block is written without one.
                         ::testing::Values(Answer{"Yes", 'Y', "*"}, Answer{"No", 'N', "old"},
                                           Answer{"Esc", key::Esc, "old"}),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace velkan
