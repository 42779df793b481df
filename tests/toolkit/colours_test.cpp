/*
 * Checks how the colour variables get their values and how colour strings turn into attribute
 * numbers. INITSUP sets the variables once and empties the key queue on each call tested, while
 * INITCOL sets them anew and, on a colour display, takes them from COLORS.MEM when it can. COLOR,
 * S_STAT and the attribute functions work on the current settings. All of them share the run
 * time's public variables and its current colour, so a test must prepare display, file and
 * variables before its first call.
 */
#include "toolkit/colours.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "formats/memfile.h"
#include "core/errors.h"
#include "core/xbase.h"
#include "runtime/data/data_fixture.h"
#include "support/test_support.h"
#include "toolkit/vars.h"

namespace vk {
namespace {

TEST(Initsup, FirstCallOnAColourDisplaySetsTheColourDefaultsAndEmptiesTheQueue) {
    test::TestRuntime t(true);
    KEYBOARD("typed ahead");
    EXPECT_TRUE(INITSUP());
    EXPECT_EQ(var_text("C_POPCOL"), "N/BG,N/W,,,BG+/N");
    EXPECT_EQ(var_text("C_NORMCOL"), "W/B,GR+/R,,,W/N");
    EXPECT_EQ(var_text("C_FRAME"), "\xDA\xC4\xBF\xB3\xD9\xC4\xC0\xB3 ");
    EXPECT_EQ(var_value("C_SHADATT").num(), 7);
    EXPECT_EQ(var_value("C_SHADPOS").num(), 1);
    EXPECT_TRUE(var_true("C_XPLODE"));
    EXPECT_TRUE(t.rt().vars().is_public("C_POPMENU"));
    EXPECT_EQ(t.rt().keyboard().pending(), 0u);
    EXPECT_EQ(t.rt().keyboard().typeahead(), 100);
}

TEST(Initsup, MonochromeDisplayGetsTheMonochromeDefaults) {
    test::TestRuntime t(false);
    INITSUP();
    EXPECT_EQ(var_text("C_POPMENU"), "n/w,w/n");
    EXPECT_EQ(var_text("C_NORMMENU"), "w/n,n/w,,,n/w");
    EXPECT_EQ(var_value("C_SHADATT").num(), 0);
    EXPECT_TRUE(var_true("C_XPLODE"));
}

TEST(Initsup, SecondCallKeepsChangedVariablesButStillEmptiesTheQueue) {
    test::TestRuntime t;
    INITSUP();
    // The changed value is how the test tells a skipped set-up from a repeated one: the defaults
    // would overwrite W/R.
    t.rt().vars().assign("C_POPCOL", Value("W/R"));
    KEYBOARD("abc");
    INITSUP();
    EXPECT_EQ(var_text("C_POPCOL"), "W/R");
    EXPECT_EQ(t.rt().keyboard().pending(), 0u);
    INITCOL();  // INITCOL itself re-establishes them
    EXPECT_EQ(var_text("C_POPCOL"), "N/BG,N/W,,,BG+/N");
}

// A COLORS.MEM in the data directory.
class ColoursFile : public test::DataTest {
protected:
    // The file has to be in place before INITCOL or INITSUP runs, because it is read during that
    // call.
    void write_colours(const std::vector<SavedVar>& vars) { test::write_file(home + "/COLORS.MEM", format_mem(vars)); }
};

TEST_F(ColoursFile, HoldingOnlyThePopUpColour) {
    write_colours({{"C_POPCOL", Value("W+/R,GR+/B")}});
    INITCOL();
    EXPECT_EQ(var_text("C_POPCOL"), "W+/R,GR+/B");
    EXPECT_EQ(var_text("C_FRAME"), "\xDA\xC4\xBF\xB3\xD9\xC4\xC0\xB3 ");
    EXPECT_EQ(var_value("C_SHADATT").num(), 7);
    EXPECT_EQ(var_value("C_SHADPOS").num(), 1);
    // With a file present, these four do not get the usual defaults when the file lacks them: they
    // exist as public .F. values. Only the frame and the two shadow variables are filled in.
    for (const char* name : {"C_NORMCOL", "C_NORMMENU", "C_POPMENU", "C_XPLODE"}) {
        EXPECT_TRUE(var_value(name).is_logical()) << name;
        EXPECT_FALSE(var_value(name).logical()) << name;
    }
    // Later calls read the file again and leave the others as they were.
    t.rt().vars().assign("C_POPCOL", Value("N/W"));
    t.rt().vars().assign("C_NORMCOL", Value("W/N"));
    t.rt().vars().assign("C_SHADATT", Value(4));
    // The file wins for the name it holds, so N/W is lost. C_NORMCOL is not in the file and keeps
    // W/N.
    INITCOL();
    EXPECT_EQ(var_text("C_POPCOL"), "W+/R,GR+/B");
    EXPECT_EQ(var_text("C_NORMCOL"), "W/N");
    EXPECT_EQ(var_value("C_SHADATT").num(), 4);  // a number: no default in this branch
}

TEST_F(ColoursFile, WrongTypesTakeTheirDefaultsAndStrangersDoNotStay) {
    // Validity goes by type, not by content: the text "7" is no number, so C_SHADATT falls back to
    // its default, while the number 9 and the logical .F. are of the right type and stay.
    write_colours({{"C_FRAME", Value(12)}, {"C_SHADATT", Value("7")}, {"C_SHADPOS", Value(9)},
                   {"C_XPLODE", Value(false)}, {"STRANGER", Value("x")}});
    INITCOL();
    EXPECT_EQ(var_text("C_FRAME"), "\xDA\xC4\xBF\xB3\xD9\xC4\xC0\xB3 ");
    EXPECT_EQ(var_value("C_SHADATT").num(), 7);
    EXPECT_EQ(var_value("C_SHADPOS").num(), 9);
    EXPECT_TRUE(var_value("C_XPLODE").is_logical());
    EXPECT_FALSE(var_true("C_XPLODE"));
    EXPECT_FALSE(t.rt().vars().exists("STRANGER"));
}

TEST_F(ColoursFile, IsNeverReadOnAMonochromeDisplay) {
    write_colours({{"C_POPCOL", Value("W+/R")}});
    // The switch must come before INITSUP, which looks at the display to choose between the file
    // and the monochrome defaults.
    t.term().set_color(false);
    INITSUP();
    EXPECT_EQ(var_text("C_POPCOL"), "n/w,+w/n,,,w/n");
    EXPECT_EQ(var_value("C_SHADATT").num(), 0);
}

TEST_F(ColoursFile, AFileThatCannotBeReadLeavesTheDefaultsWithoutAMessage) {
    // Both handlers are replaced by recorders, so an error raised while reading would show up in
    // errors.
    for (const char* handler : {kMiscError, kOpenError}) record_errors(handler);
    struct Case { const char* what; std::string bytes; mode_t mode; } cases[] = {
        {"cut inside its header", "C_POPCOL", 0644},
        {"no right to read it", format_mem({{"C_POPCOL", Value("W/R")}}), 0},
    };
    for (const Case& c : cases) {
        if (c.mode == 0 && geteuid() == 0) continue;  // root reads it all the same
        errors.clear();
        test::write_file(home + "/COLORS.MEM", c.bytes);
        // The mode is set after writing, since the file must exist first; mode 0 then takes the
        // read right even from its owner.
        chmod((home + "/COLORS.MEM").c_str(), c.mode);
        INITCOL();
        EXPECT_TRUE(errors.empty()) << c.what;
        EXPECT_EQ(var_text("C_POPCOL"), "N/BG,N/W,,,BG+/N") << c.what;
        EXPECT_EQ(var_value("C_XPLODE").logical(), true) << c.what;
        EXPECT_EQ(var_value("C_SHADATT").num(), 7) << c.what;
        EXPECT_EQ(var_text("C_FRAME"), "\xDA\xC4\xBF\xB3\xD9\xC4\xC0\xB3 ") << c.what;
    }
}

TEST(Color, SetsTheColourAndKeepsWhatWasAskedFor) {
    test::TestRuntime t(true);
    COLOR("W+/RB,GR+/R");
    // SETCOLOR without an argument returns the colour in force, which shows that the request
    // reached the screen unchanged.
    EXPECT_EQ(SETCOLOR(), "W+/RB,GR+/R");
    EXPECT_EQ(var_text("COLOR_SAVE"), "W+/RB,GR+/R");
    EXPECT_TRUE(t.rt().vars().is_public("COLOR_SAVE"));
    EXPECT_FALSE(t.rt().vars().exists("COLOR_MON"));  // lived for the call only
}

TEST(Color, MonochromeDisplayGetsTheDefaultColoursYetColorSaveKeepsTheRequest) {
    test::TestRuntime t(false);
    SETCOLOR("W/B");
    COLOR("GR+/R");
    // An empty string stands for the default colours, whose standard pair is white on black,
    // attribute 7. COLOR_SAVE still holds the request, so the two differ here.
    EXPECT_EQ(SETCOLOR(), "");
    EXPECT_EQ(STANDARD(), 7);
    EXPECT_EQ(var_text("COLOR_SAVE"), "GR+/R");
}

TEST(Color, ColorMonFalseOrNotALogical) {
    test::TestRuntime t(true);
    t.rt().vars().declare_public("COLOR_MON");  // a new public holds .F.
    // A false COLOR_MON has the same effect as a monochrome display, even though this one has
    // colour.
    COLOR("W+/RB,GR+/R");
    EXPECT_EQ(SETCOLOR(), "");
    // A COLOR_MON of another type is made true, and stays so.
    t.rt().vars().assign("COLOR_MON", Value("yes"));
    COLOR("W+/RB");
    EXPECT_EQ(SETCOLOR(), "W+/RB");
    // COLOR_MON existed before the call, so it is not removed afterwards as one made by COLOR
    // itself is.
    EXPECT_TRUE(var_value("COLOR_MON").logical());
}

TEST(SStat, ReadsTheOnOffSettingsByNumber) {
    test::TestRuntime t;
    SET(Setting::Intensity, true);
    SET(Setting::Cursor, true);
    EXPECT_TRUE(S_STAT(13));
    EXPECT_EQ(S_STAT(13), S_STAT(14));
    EXPECT_TRUE(S_STAT(6));
    SET_CURSOR(false);
    // A fraction is dropped: 6.7 is read as setting 6, the cursor, turned off just above.
    EXPECT_FALSE(S_STAT(Args{6.7}).logical());
    SET(Setting::Wrap, true);
    EXPECT_TRUE(S_STAT(Args{19}).logical());
    // Numbers outside 1 to 19 and values that are not numbers give .F. instead of an error.
    // Intensity is still on, so the text "13" would give .T. if it were converted.
    for (const Value& n : {Value(0), Value(20), Value(-1), Value("13"), Value()})
        EXPECT_FALSE(S_STAT(Args{n}).logical()) << n.letter() << n.num();
}

// An attribute is background * 16 + foreground, with + adding 8 to the foreground: GR+/R is 4 * 16
// + 14 = 78. Enhanced is the second pair and unselected the fifth; without a fifth, unselected
// takes the enhanced value, as in N/BG,W+/RB where both are 5 * 16 + 15 = 95.
TEST(StandardEnhancedUnselected, TranslateThePairsOfTheCurrentColour) {
    test::TestRuntime t;
    struct Case {
        const char* colour;
        int standard, enhanced, unselected;
    } cases[] = {
        {"W/B,GR+/R,,,W/N", 23, 78, 7},
        {"n/w,+w/n", 112, 15, 15},
        {"N/BG,W+/RB", 48, 95, 95},
    };
    for (const Case& c : cases) {
        SETCOLOR(c.colour);
        EXPECT_EQ(STANDARD(), c.standard) << c.colour;
        EXPECT_EQ(ENHANCED(), c.enhanced) << c.colour;
        EXPECT_EQ(UNSELECTED(), c.unselected) << c.colour;
    }
    SETCOLOR("gr+/b");
    EXPECT_EQ(STANDARD(Args{}).num(), 0x1E);
}

}  // namespace
}  // namespace vk
