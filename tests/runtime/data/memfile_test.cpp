/*
 * Exercises memory-variable files in both directions: bytes assembled by hand go through
 * RESTORE_FROM or straight into parse_mem, and variables stored by SAVE_TO are parsed back.
 * mem_var and le_double build the input, so reading is held to the byte layout itself and not to
 * whatever the writer produces. The fixture tests share the runtime's variables, settings and
 * error handlers through t.rt(), and a file must be in place before the restore that reads it,
 * except where a handler supplies it. Damage shows up as a DataError from parse_mem, but as a call
 * to a handler procedure when it happens under RESTORE_FROM.
 */
#include "formats/memfile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "data_fixture.h"
#include "formats/data_error.h"
#include "formats/dates.h"
#include "formats/numtext.h"
#include "expr/expr.h"
#include "tables/xbase_data.h"

namespace vk {
namespace {

using test::DataTest;
using MemFileTest = DataTest;

// One variable as the layout lays it out, built by hand.
std::string mem_var(const char* name, unsigned char type, unsigned len, unsigned dec, const std::string& body) {
    // The zero fill also ends the name, since the copy below leaves out its terminator; a name
    // must therefore stay within 10 characters, or byte 11, the type, overwrites part of it.
    std::string h(32, '\0');
    std::memcpy(h.data(), name, std::strlen(name));
    h[11] = static_cast<char>(type);
    h[16] = static_cast<char>(len);
    h[17] = static_cast<char>(dec);
    return h + body;
}

std::string le_double(double d) {
    std::string s(8, '\0');
    std::memcpy(s.data(), &d, 8);  // the test machines are little-endian
    return s;
}

std::string colors_mem() {
    // The explicit length 5 keeps the closing NUL in the text; without it the body would be one
    // byte short of its stated length and the next header would be read from the wrong place. For
    // the number, 10 is a width, not a body size: the body is 8 bytes all the same.
    return mem_var("C_POPCOL", 0xC3, 5, 0, std::string("W/RB\0", 5)) +
           mem_var("C_SHADPOS", 0xCE, 10, 0, le_double(3)) +
           mem_var("C_WHEN", 0xC4, 8, 0, le_double(date_from_civil(1990, 5, 17).jdn)) +
           mem_var("C_XPLODE", 0xCC, 1, 0, std::string(1, '\1')) + "\x1a";
}

TEST_F(MemFileTest, RestoreCreatesTextNumberDateAndLogicalFromTheDefaultDirectory) {
    t.rt().settings().default_dir = "\\VELKAN";
    test::write_file(home + "/colors.mem", colors_mem());
    RESTORE_FROM("COLORS");
    Value v;
    ASSERT_TRUE(t.rt().vars().get("C_POPCOL", v));
    EXPECT_EQ(v.text(), "W/RB");
    ASSERT_TRUE(t.rt().vars().get("c_shadpos", v));
    EXPECT_EQ(v.num(), 3);
    ASSERT_TRUE(t.rt().vars().get("C_WHEN", v));
    EXPECT_EQ(dtos(v.date()), "19900517");
    ASSERT_TRUE(t.rt().vars().get("C_XPLODE", v));
    EXPECT_TRUE(v.logical());
}

// A .MEM number may hold any bytes, NaN among them: every function that
// wants a whole number from it gets 0, as from no number.
TEST_F(MemFileTest, ARestoredNanCountsAsZeroWhereAWholeNumberIsWanted) {
    t.rt().settings().default_dir = "\\VELKAN";
    test::write_file(home + "/odd.mem", mem_var("N", 0xCE, 10, 0, le_double(std::nan(""))) + "\x1a");
    RESTORE_FROM("ODD");
    // CHR(N) must give one NUL character, which differs from the empty text, so its expected value
    // is built with a length. STR has no digits to show for NaN and fills its width with stars.
    struct Case { const char* expression; std::string text; } cases[] = {
        {"SUBSTR('abcdef', 2, N)", ""},
        {"LEFT('abc', N)", ""},
        {"SPACE(N)", ""},
        {"PADL('ab', N)", ""},
        {"REPLICATE('ab', N)", ""},
        {"CHR(N)", std::string(1, '\0')},
        {"STR(N, 4)", "****"},
    };
    for (const Case& c : cases) EXPECT_EQ(evaluate_text(t.rt(), c.expression).text(), c.text) << c.expression;
}

TEST_F(MemFileTest, RestoreAddsToVariablesAndAssignsThoseVisible) {
    t.rt().vars().declare_public("KEEP");
    t.rt().vars().assign("KEEP", Value("kept"));
    t.rt().vars().declare_public("C_POPCOL");
    test::write_file("c.mem", colors_mem());
    {
        // The inner frame must end before the checks: variables that RESTORE_FROM had to create
        // belong to it and go with it, while the publics outlive it.
        PrivateScope inner(t.rt().vars());
        RESTORE_FROM("C.MEM");
    }
    Value v;
    ASSERT_TRUE(t.rt().vars().get("KEEP", v));
    EXPECT_EQ(v.text(), "kept");
    ASSERT_TRUE(t.rt().vars().get("C_POPCOL", v));  // the public took the value
    EXPECT_EQ(v.text(), "W/RB");
    EXPECT_FALSE(t.rt().vars().exists("C_SHADPOS"));  // a private of the frame that ended
}

TEST_F(MemFileTest, SaveThenRestoreRoundTripsEveryKindAndSkipsArrays) {
    Memvars& m = t.rt().vars();
    m.assign("T", Value("text"));
    m.assign("N", Value::number(-12.25, 2));
    m.assign("D", Value(date_from_civil(2024, 2, 29)));
    m.assign("E", Value(Date{}));
    m.assign("L", Value(false));
    m.assign("A", Value::array(2));
    SAVE_TO("ALL");
    std::vector<SavedVar> back = parse_mem(test::read_file("ALL.MEM"), "ALL.MEM");
    // Six variables were assigned, and the array is left out. The others come back in name order,
    // D E L N T, not in the order of assignment.
    ASSERT_EQ(back.size(), 5u);
    EXPECT_EQ(back[0].name, "D");
    EXPECT_EQ(dtos(back[0].value.date()), "20240229");
    EXPECT_TRUE(back[1].value.date().empty());
    EXPECT_FALSE(back[2].value.logical());
    EXPECT_EQ(back[3].value.num(), -12.25);
    EXPECT_EQ(back[3].value.decimals(), 2);
    EXPECT_EQ(back[4].value.text(), "text");
    SAVE_TO("SOME", "?");  // ALL LIKE ?: one-letter names only, so all five again
    EXPECT_EQ(parse_mem(test::read_file("SOME.MEM"), "").size(), 5u);
}

// A number's width is its length in the file: 10 for a computed one, as
// before; a width read back shows the number as the field it came from.
TEST_F(MemFileTest, ANumbersWidthIsItsLength) {
    Memvars& m = t.rt().vars();
    m.assign("AGE", Value::sized_number(42, 0, 3));
    m.assign("SUM", Value::number(12.5, 1));
    SAVE_TO("W");
    std::string bytes = test::read_file("W.MEM");
    ASSERT_GE(bytes.size(), 32u + 8 + 32);
    EXPECT_EQ(bytes[16], 3) << "AGE";
    // AGE takes 32 header bytes and 8 of value, so SUM's header starts at 40 and its width is at
    // byte 56.
    EXPECT_EQ(bytes[40 + 16], 10) << "SUM";
    std::vector<SavedVar> back = parse_mem(bytes, "W.MEM");
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0].value.width(), 3);
    EXPECT_EQ(str_number(back[1].value), "      12.5");

    // 12345 needs five digits against a width of 3; a width of 2 has no room for a point and two
    // decimals.
    test::write_file("ODD.MEM", mem_var("N", 0xCE, 3, 0, le_double(12345)) + mem_var("F", 0xCE, 2, 2, le_double(1)) + "\x1a");
    back = parse_mem(test::read_file("ODD.MEM"), "ODD.MEM");
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(shown_number(back[0].value), "12345") << "too wide for its width: whole";
    EXPECT_EQ(back[1].value.width(), 0) << "a length that cannot hold the decimals is no width";
}

TEST(MemFileParse, DamagedFilesAreReportedNotGuessed) {
    std::string good = colors_mem();
    const char* cases[] = {"cut in a header", "cut in a value", "unknown type"};
    // The cuts leave 20 of the 32 header bytes, then a whole header with 2 of its 5 value bytes.
    // The third variable is complete, so its type alone can be the reason for refusal.
    std::string bad[] = {good.substr(0, 20), good.substr(0, 34),
                         mem_var("X", 0xC1, 1, 0, "a")};
    for (int i = 0; i < 3; ++i) {
        try {
            parse_mem(bad[i], "BAD.MEM");
            ADD_FAILURE() << cases[i];
        } catch (const DataError& e) {
            EXPECT_EQ(e.kind, DataError::Kind::CorruptMem) << cases[i];
        }
    }
    EXPECT_EQ(parse_mem(good.substr(0, good.size() - 1), "").size(), 4u);  // no final 0x1A
}

TEST_F(MemFileTest, MissingFileIsAnOpenErrorThatMayBeRetried) {
    int calls = 0;
    t.rt().procs().define("OPEN_ERROR", [&](Args& a) {
        ++calls;
        EXPECT_EQ(arg(a, 2).text(), "open error");
        EXPECT_NE(arg(a, 4).text().find("LATE.MEM"), std::string::npos);
        EXPECT_EQ(DOSERROR(), 2);
        // Returning true asks for another attempt, which now finds the file, so the handler runs
        // once.
        if (calls == 1) test::write_file("LATE.MEM", colors_mem());  // the user fixed it: try again
        return Value(true);
    });
    RESTORE_FROM("LATE");
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(t.rt().vars().exists("C_XPLODE"));
}

TEST_F(MemFileTest, CorruptFileGoesToItsHandlerAndRestoresNothing) {
    record_errors("MISC_ERROR");
    // 40 bytes hold all 37 of C_POPCOL and 3 of the next header. The first variable is readable,
    // yet it must not appear: nothing is assigned unless the whole file parses.
    test::write_file("BAD.MEM", colors_mem().substr(0, 40));
    RESTORE_FROM("BAD");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].substr(0, errors[0].find('|')), "corrupted memory file (BAD.MEM)");
    EXPECT_FALSE(t.rt().vars().exists("C_POPCOL"));
}

}  // namespace
}  // namespace vk
