// Numbers must not follow the user's locale: a German user's 12.5 is still
// " 12.50" in a table, in STR and TRANSFORM, and "12.50" still reads as 12.5.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <cstring>

#include "formats/numtext.h"
#include "runtime/data/data_fixture.h"
#include "expr/expr.h"
#include "terminal/terminal_curses.h"

namespace vk {
namespace {

// A locale whose decimal point is a comma, built once into a private
// directory (no system locale needs to be installed).
const std::string& comma_locale_dir() {
    static test::TempDir dir;
    static const bool built = [] {
        std::string cmd = "localedef -i de_DE -f UTF-8 '" + dir.path() + "/de_DE.UTF-8' >/dev/null 2>&1";
        return std::system(cmd.c_str()) == 0;
    }();
    static const std::string none;
    return built ? dir.path() : none;
}

class LocaleTest : public test::DataTest {
protected:
    void SetUp() override {
        if (comma_locale_dir().empty()) GTEST_SKIP() << "localedef cannot build de_DE.UTF-8 (Debian package locales)";
        setenv("LOCPATH", comma_locale_dir().c_str(), 1);
        setenv("LC_ALL", "de_DE.UTF-8", 1);
    }
    void TearDown() override {
        std::setlocale(LC_ALL, "C");
        unsetenv("LC_ALL");
        unsetenv("LOCPATH");
    }
    static std::string decimal_point() { return std::localeconv()->decimal_point; }
};

TEST_F(LocaleTest, OnlyTheCharacterSetIsTakenFromTheEnvironment) {
    curses_options_from_environment();
    EXPECT_STREQ(std::setlocale(LC_CTYPE, nullptr), "de_DE.UTF-8");
    EXPECT_EQ(decimal_point(), ".");
}

// Even with the whole locale set to the comma one (as a library might do),
// every number the run time writes or reads keeps its point.
TEST_F(LocaleTest, NumbersAreWrittenAndReadWithAPointUnderACommaLocale) {
    ASSERT_TRUE(std::setlocale(LC_ALL, ""));
    ASSERT_EQ(decimal_point(), ",");

    use_data_dir();
    ASSERT_TRUE(DBCREATE("AMOUNTS", {{"AMOUNT", 'N', 6, 2}}));
    ASSERT_TRUE(USE("AMOUNTS"));
    APPEND_BLANK();
    REPLACE("AMOUNT", Value(12.5));
    EXPECT_NE(test::read_file(home + "/AMOUNTS.DBF").find(" 12.50"), std::string::npos);
    EXPECT_EQ(FIELD_GET("AMOUNT").num(), 12.5);
    USE();
    ASSERT_TRUE(USE("AMOUNTS"));
    EXPECT_EQ(FIELD_GET("AMOUNT").num(), 12.5);  // read back from the file

    struct Case { const char* expression; Value value; } cases[] = {
        {"STR(12.5, 6, 2)", Value(" 12.50")},
        {"STR(AMOUNT * 2, 6, 2)", Value(" 25.00")},
        {"TRANSFORM(1234.5, '9,999.99')", Value("1,234.50")},
        {"VAL('12.50')", Value(12.5)},
        {"ROUND(2.675, 2)", Value(2.68)},
        {"12.5 * 2", Value(25.0)},
    };
    for (const Case& c : cases) {
        Value got = evaluate_text(t.rt(), c.expression);
        if (c.value.is_text())
            EXPECT_EQ(got.text(), c.value.text()) << c.expression;
        else
            EXPECT_EQ(got.num(), c.value.num()) << c.expression;
    }
}

}  // namespace
}  // namespace vk
