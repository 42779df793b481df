#include "report/handlers.h"

#include <cerrno>

#include "report_fixture.h"
#include "formats/data_error.h"
#include "tables/data_raise.h"
#include "core/errors.h"
#include "expr/expr.h"
#include "formats/textfns.h"
#include "core/xbase.h"
#include "tables/xbase_data.h"
#include "tables/workarea.h"

namespace vk::test {
namespace {

// shown_error must queue its script before it runs the body, because the box is read while it
// waits. The text it returns is trimmed, but reported_error keeps the trailing blanks, so the two
// differ when details are empty.
class HandlersTest : public ReportTest {
protected:
    // Runs body in a recovery block; a key 'x' answers the box. Gives row 7
    // of the box as it was shown ("" when no box came up).
    std::string shown_error(const std::function<void()>& body) {
        std::string row7;
        t.term().then([&] { row7 = row_text(t.screen(), 7, 12, 69); }).key('x');
        EXPECT_FALSE(begin_sequence(body)) << "the box breaks off the failing work";
        return trim(row7);
    }
    // Line 4 of the last entry of the report.
    std::string reported_error() {
        std::vector<std::string> lines = report_lines();
        return lines.size() >= 7 ? lines[lines.size() - 4] : "";
    }
};

TEST_F(HandlersTest, ZeroDivideIsSettledSilently) {
    SAY(0, 0, "untouched");
    std::string before = SAVESCREEN(0, 0, 24, 79);
    // No key is queued, so a box would have nothing to answer it. A division by zero gives 0,
    // while a remainder gives back the left operand with its sign.
    EXPECT_EQ(evaluate_text(t.rt(), "10 / 0").num(), 0);
    EXPECT_EQ(evaluate_text(t.rt(), "10 % 0").num(), 10);
    EXPECT_EQ(evaluate_text(t.rt(), "-7 % 0").num(), -7);
    EXPECT_EQ(SAVESCREEN(0, 0, 24, 79), before);
    EXPECT_FALSE(report_exists());
}

TEST_F(HandlersTest, TextPlusNumberShowsTheOperandTypes) {
    // The operands appear as type letters in place of _1 and _2, not as their values.
    std::string row7 = shown_error([&] { evaluate_text(t.rt(), "'abc' + 1"); });
    EXPECT_EQ(row7, "type mismatch C + N");
    EXPECT_EQ(reported_error(), "type mismatch C + N  ");
}

TEST_F(HandlersTest, UndefinedVariableShowsItsName) {
    std::string row7 = shown_error([&] { evaluate_text(t.rt(), "XYZ + 1"); });
    EXPECT_EQ(row7, "undefined identifier XYZ");
    EXPECT_EQ(reported_error(), "undefined identifier XYZ  ");
}

TEST_F(HandlersTest, MissingTableShowsTheFileAndTheDosError) {
    std::string row7 = shown_error([&] { raise_data_error(t.rt(), open_failure("PRG.DBF", ENOENT), "USE"); });
    EXPECT_EQ(row7, "open error PRG.DBF  (2)");
    EXPECT_EQ(reported_error(), "open error PRG.DBF  (2) ");
    EXPECT_EQ(DOSERROR(), 2) << "writing the report leaves the failed open's status";
}

TEST_F(HandlersTest, TableHeldByAnotherProgramIsSkippedWithoutABox) {
    // The refused open is set up by hand and the handler called directly. For USE it returns false
    // and leaves the caller to look at NETERR().
    t.rt().areas().set_file_status(32, true);
    Args args{Value("VELKAN"), Value(12), Value("open error"), Value("USE"), Value("PRG.DBF")};
    EXPECT_FALSE(OPEN_ERROR(args).logical());  // a box would wait for a key the script lacks
    EXPECT_TRUE(NETERR());
    EXPECT_FALSE(report_exists());
}

TEST_F(HandlersTest, SharingOnlyExcusesUse) {
    // The same status as above, but the operation is SET INDEX, so the error is shown with its
    // number.
    t.rt().areas().set_file_status(32, true);
    std::string row7 = shown_error([&] {
        raise_error(t.rt(), RunError{kOpenError, "open error", "SET INDEX", {Value("PRGM.NTX")}});
    });
    EXPECT_EQ(row7, "open error PRGM.NTX  (32)");
}

// What each handler hands on as the three details.
TEST_F(HandlersTest, DetailsOfEachHandler) {
    // Type mismatches fill the model with type letters, and an operand that is not given counts as
    // U. A subscript error shows the value 7 instead, and an array appears as {...}. Where a
    // handler passes no details, the three joining blanks remain, as in "RUN error   ".
    Value list = Value::array(2);
    const struct {
        const char* handler;
        const char* info;
        const char* model;
        std::vector<Value> operands;
        const char* line4;
    } cases[] = {
        {kExprError, "type mismatch", "_1 $ _2", {Value(1), Value(true)}, "type mismatch N $ L  "},
        {kExprError, "type mismatch (-)", "-_1", {Value(Date{2460000})}, "type mismatch (-) -D  "},
        {kExprError, "type mismatch", "_1 + _2", {Value(std::string("a"))}, "type mismatch C + U  "},
        {kExprError, "subscript range", "_1[_2]", {Value(7), Value(3)}, "subscript range 7  "},
        {kExprError, "expression error", "_1 + _2", {list}, "expression error {...}  "},
        {kUndefError, "not an array", "_1", {Value("PRG->VN")}, "not an array PRG->VN  "},
        {kMiscError, "RUN error", "RUN", {}, "RUN error   "},
        {kDbError, "index file corrupted", "SET INDEX", {Value("PRGM.NTX")}, "index file corrupted   "},
    };
    for (const auto& c : cases) {
        // Each round adds an entry to the same report, which is why reported_error counts from the
        // end.
        std::string row7 = shown_error([&] { raise_error(t.rt(), RunError{c.handler, c.info, c.model, c.operands}); });
        EXPECT_EQ(row7, trim(c.line4)) << c.handler << " " << c.info;
        EXPECT_EQ(reported_error(), c.line4) << c.handler << " " << c.info;
    }
}

// ERRORSYS can be called by name, but gives an empty text and neither draws nor reports.
TEST_F(HandlersTest, ModuleEntryDoesNothing) {
    std::string before = SAVESCREEN(0, 0, 24, 79);
    EXPECT_EQ(evaluate_text(t.rt(), "ERRORSYS()").text(), "");
    EXPECT_EQ(SAVESCREEN(0, 0, 24, 79), before);
    EXPECT_FALSE(report_exists());
}

}  // namespace
}  // namespace vk::test
