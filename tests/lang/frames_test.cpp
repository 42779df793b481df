// LOCALs that code blocks keep: freed when nothing can reach them any more.
#include <gtest/gtest.h>

#include <fstream>

#include "lang_support.h"

// GCC says so in one macro, clang by a feature test.
#if defined(__SANITIZE_ADDRESS__)
#define UNDER_ADDRESS_SANITIZER
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define UNDER_ADDRESS_SANITIZER
#endif
#endif

namespace vk::test {
namespace {

// The process's resident memory in MiB.
long resident_mib() {
    long pages = 0, resident = 0;
    std::ifstream("/proc/self/statm") >> pages >> resident;
    return resident * 4096 / (1024 * 1024);
}

// Each call leaves a frame of 1 MB of text behind if its block, kept in the
// frame itself, keeps the frame: 300 calls would hold 300 MiB.
TEST(BlockFrames, AFrameKeptOnlyByItsOwnBlocksIsFreedWhenTheCallEnds) {
#ifdef UNDER_ADDRESS_SANITIZER
    GTEST_SKIP() << "the address sanitizer holds freed memory back; its leak check covers this";
#endif
    const char* shapes[] = {
        "LOCAL big := REPLICATE('x', 1000000)\nLOCAL b := {|| LEN(big)}\nRETURN EVAL(b)",
        "LOCAL big := REPLICATE('x', 1000000), b\nb := {|| b, LEN(big)}\nRETURN EVAL(b)",  // the block names itself
        ("PARAMETERS n\nLOCAL big := REPLICATE('x', 1000000)\nLOCAL b1 := {|| LEN(big)}, b2 := {|x| x + n}\n"
         "RETURN EVAL(b2, EVAL(b1))"),
    };
    for (const char* body : shapes) {
        long before = resident_mib();
        ProgramRun r = run_source(std::string("n := 0\nFOR i := 1 TO 300\n  n += keep(0)\nNEXT\n? n\n"
                                              "FUNCTION keep\n") + body);
        long grown = resident_mib() - before;
        EXPECT_EQ(r.result.status, 0) << r.result.message;
        EXPECT_EQ(r.out, " 300000000\n") << body;
        EXPECT_LT(grown, 100) << "MiB kept after the run of\n" << body;
    }
}

// A block that leaves its call keeps the LOCALs it sees, however it left.
TEST(BlockFrames, ABlockThatLeavesKeepsItsLocals) {
    ProgramRun r = run_source(R"(kept := {}
AADD(kept, make(1))
? EVAL(kept[1]), EVAL(make(2)), EVAL(in_array()[1])
PRIVATE held
hold()
? EVAL(held)
FUNCTION make(n)
  LOCAL text := "made " + LTRIM(STR(n)), b := {|| text}
  RETURN b
FUNCTION in_array
  LOCAL text := "in an array", b := {|| text}, a := {b}
  RETURN a
PROCEDURE hold
  LOCAL text := "held", b := {|| text}
  held := b
  RETURN)");
    EXPECT_EQ(r.result.status, 0) << r.result.message;
    EXPECT_EQ(r.out, "made 1 made 2 in an array\nheld\n");
}

}  // namespace
}  // namespace vk::test
