// PUBLIC and PRIVATE variables as whole sets: SAVE TO, RESTORE FROM,
// RELEASE ALL, PRIVATE ALL and CLEAR, each with its skeletons.
#include <gtest/gtest.h>

#include "lang_support.h"

namespace vk::test {
namespace {

// Runs small programs that save, restore, release, hide or clear whole sets of memory variables,
// and compares their console output with a table. Both fixtures draw from kCases: MemoryFiles puts
// kSavers before a case's source, so that three saved files exist when it starts, while
// MemoryVariables runs the source alone. The cases look at the outcome mainly through TYPE(),
// which gives "U" for a name that is not in sight.
class MemoryVariables : public ::testing::TestWithParam<ProgramCase> {};

TEST_P(MemoryVariables, FollowTheVisibleSet) {
    const ProgramCase& c = GetParam();
    ProgramRun run = run_source(c.source);
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.result.status, 0) << run.result.message;
}

// MAIN makes one of each kind, INNER saves; SHOW looks from a procedure of
// its own, where no LOCAL or STATIC of theirs is in sight.
constexpr const char* kSavers = R"(PUBLIC pubA
pubA := "p"
PRIVATE privB := 5
LOCAL locC := 1
STATIC statD := 2
DO Inner
DO Check
PROCEDURE Inner
PRIVATE sName := "s", sArr := {1}
SAVE TO EVERY
SAVE TO SOME ALL LIKE s*
SAVE TO OTHERS ALL EXCEPT S*
)";

// Order matters here, as the suites below split the table by position: the first four entries read
// the files kSavers writes, EVERY, SOME and OTHERS, and the rest stand alone. In the first entry
// the array sArr comes back as "U" like the LOCAL and the STATIC, and privB prints 5 in ten
// columns.
const ProgramCase kCases[] = {
    {"save_to_writes_every_visible_public_and_private",
     R"(CLEAR MEMORY
RESTORE FROM EVERY
DO Show
PROCEDURE Show
? TYPE("pubA"), TYPE("privB"), TYPE("sName"), TYPE("sArr"), TYPE("locC"), TYPE("statD"), privB
)",
     "C N C U U U          5\n"},
    {"save_to_all_like_matches_without_regard_to_case",
     R"(CLEAR MEMORY
RESTORE FROM SOME
DO Show
PROCEDURE Show
? TYPE("pubA"), TYPE("privB"), TYPE("sName")
)",
     "U U C\n"},
    {"save_to_all_except_leaves_the_matches_out",
     R"(CLEAR MEMORY
RESTORE FROM OTHERS
DO Show
PROCEDURE Show
? TYPE("pubA"), TYPE("privB"), TYPE("sName")
)",
     "C N U\n"},
    {"restore_without_additive_releases_all_there_were",
     R"(PUBLIC keep := "k"
RESTORE FROM SOME
? TYPE("keep"), TYPE("sName")
keep := "again"
RESTORE FROM SOME ADDITIVE
? TYPE("keep"), TYPE("sName")
)",
     "U C\nC C\n"},
    {"release_all_like_and_except_match_without_regard_to_case",
     R"(DO Rel
PROCEDURE Rel
PRIVATE tOne := 1, tTwo := 2, other := 3
RELEASE ALL LIKE T*
? TYPE("tOne"), TYPE("tTwo"), TYPE("other")
PRIVATE tOne := 1
RELEASE ALL EXCEPT t?ne
? TYPE("tOne"), TYPE("other")
)",
     "U U N\nN U\n"},
    {"private_all_like_hides_the_outer_matches",
     R"(PRIVATE tAll := "outer", keep := "outer"
DO Hide
? tAll, keep
PROCEDURE Hide
PRIVATE ALL LIKE t*
? VALTYPE(tAll), keep
tAll := "inner"
keep := "changed"
)",
     "U outer\nouter changed\n"},
    {"private_all_except_and_a_variable_named_all",
     R"(PRIVATE tAll := "outer", keep := "outer"
DO Hide
? tAll, keep
PROCEDURE Hide
PRIVATE ALL EXCEPT t*
keep := "inner"
PRIVATE all := 3, b
? all
)",
     "         3\nouter outer\n"},
    {"clear_all_and_clear_memory_release_publics_and_privates",
     R"(PUBLIC pubA := 1
PRIVATE privB := 2
CLEAR ALL
? TYPE("pubA"), TYPE("privB")
PUBLIC pubA := 1
PRIVATE privB := 2
DO Clr
? TYPE("pubA"), TYPE("privB")
PROCEDURE Clr
CLEAR MEMORY
)",
     "U U\nU U\n"},
};

class MemoryFiles : public ::testing::TestWithParam<ProgramCase> {};

TEST_P(MemoryFiles, HoldTheVisibleSet) {
    const ProgramCase& c = GetParam();
    // The header goes in last, so a case's source begins as the body of Check and may add
    // procedures of its own after it. Check runs once Inner has returned, so sName can come only
    // from a file.
    ProgramRun run = run_files({{"MAIN.PRG", std::string(kSavers) + "PROCEDURE Check\n" + c.source}});
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.result.status, 0) << run.result.message;
}

// Entries 0 to 3 go here and 4 to the end to the next suite; a new case that needs the saved files
// must go before the split, and both 4s must move with it.
INSTANTIATE_TEST_SUITE_P(SavedThenRestored, MemoryFiles, ::testing::ValuesIn(kCases, kCases + 4), case_name);
INSTANTIATE_TEST_SUITE_P(InAProgram, MemoryVariables, ::testing::ValuesIn(kCases + 4, std::end(kCases)), case_name);

}  // namespace
}  // namespace vk::test
