// The programs of examples/ run and give what a user would see.
#include <gtest/gtest.h>

#include "lang_support.h"

namespace vk::test {
namespace {

std::string example(const char* name) { return std::string(VELKAN_SOURCE_DIR) + "/examples/" + name; }

TEST(Examples, LoanReadsItsFiguresAndShowsThePayment) {
    // The typed answers each end in a carriage return: 10000 at 6 percent a year over 2 years.
    // That is 24 payments at half a percent a month, 443.21 each; in the third, 46.06 is the
    // interest on about 9,211.62 still owed.
    ProgramRun run = run_path(example("LOAN.PRG"), {}, "10000\r6\r2\r");
    EXPECT_EQ(run.result.status, 0) << run.result.message;
    EXPECT_NE(run.out.find("Monthly payment:     443.21"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("    3      46.06     8,814.47"), std::string::npos) << run.out;
}

TEST(Examples, LoanAsksAgainUntilAFigureIsANumber) {
    // The empty line, abc and -5 are each turned down, which makes the three requests counted
    // below. The final 0 is accepted as a figure and leads to the closing message.
    ProgramRun run = run_path(example("LOAN.PRG"), {}, "\rabc\r-5\r10000\r6\r0\r");
    EXPECT_EQ(run.result.status, 0) << run.result.message;
    std::size_t asked = 0;
    for (std::size_t at = run.out.find("Please type a number"); at != std::string::npos; at = run.out.find("Please type a number", at + 1)) ++asked;
    EXPECT_EQ(asked, 3u) << run.out;
    EXPECT_NE(run.out.find("Nothing to pay back."), std::string::npos) << run.out;
}

TEST(Examples, NamesIsASortedCountedReport) {
    ProgramRun run = run_path(example("NAMES.PRG"));
    EXPECT_EQ(run.result.status, 0) << run.result.message;
    EXPECT_NE(run.out.find("  1. Abel"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("  7. Olsen"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("A: 2\nB: 2\nN: 1\nO: 2\nTotal: 7\n"), std::string::npos) << run.out;
}

TEST(Examples, HanoiMovesRecursively) {
    ProgramRun run = run_path(example("TOWERS.PRG"), {"3"});
    EXPECT_EQ(run.result.status, 0) << run.result.message;
    // The expected line is 14 characters with its line break. Three disks take 2^3 - 1 = 7 moves.
    EXPECT_EQ(run.out.substr(0, 14), "disk 1 A -> C\n");
    EXPECT_NE(run.out.find("Moves: 7\n"), std::string::npos) << run.out;
}

TEST(Examples, BlocksFilterSortAndSum) {
    ProgramRun run = run_path(example("STOCK.PRG"));
    // The values add up to the total: 180 + 36 + 6 + 6 = 228. Bolts and nuts tie at 6.00, and
    // comparing the whole output fixes their order too.
    EXPECT_EQ(run.out,
              "Stock value:   228.00\nLow stock:   2 items\nBy value:\n 1 chains   180.00\n 2 gears     36.00\n"
              " 3 bolts      6.00\n 4 nuts       6.00\n");
}

}  // namespace
}  // namespace vk::test
