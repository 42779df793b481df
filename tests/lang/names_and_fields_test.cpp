// Where a field and a variable could both be meant: fields pass as values,
// MEMVAR and FIELD decide, M-> and FIELD-> write what they name. The table
// is read back by an independent reader, so a silent write shows.
#include <gtest/gtest.h>

#include "table_programs.h"

namespace vk::test {
namespace {

const char* const kCustomer = R"(DBCREATE("CUST", {{"NAME", "C", 8, 0}, {"AGE", "N", 3, 0}})
USE CUST
APPEND BLANK
REPLACE NAME WITH "Ann", AGE WITH 30
)";

// A second table in area 2, ORDS with one record of QTY 7; area 1 selected again.
const char* const kOrders = R"(
SELECT 2
DBCREATE("ORDS", {{"QTY", "N", 4, 0}})
USE ORDS
APPEND BLANK
REPLACE QTY WITH 7
SELECT 1
)";

class NamesAndFields : public TablePrograms {
protected:
    // The record as the Perl reader sees it.
    void expect_record(const std::string& want) {
        if (!have_perl_xbase()) GTEST_SKIP() << "Perl XBase module not installed";
        EXPECT_EQ(perl(R"(
my $t = XBase->new("CUST.DBF") or die XBase->errstr;
my ($del, $name, $age) = $t->get_record(0, "NAME", "AGE");
print "$name|$age\n";
)"),
                  want);
    }
};

TEST_F(NamesAndFields, FieldsPassTheirValuesToProceduresAndFunctions) {
    std::string out = run(std::string(kCustomer) + R"(
DO Change WITH NAME, AGE
? Bump(NAME, AGE)
DO ByName WITH NAME
? TRIM(NAME), AGE, TRIM(CUST->NAME)
PROCEDURE Change
PARAMETERS n, a
n := "Zed"
a := 99
FUNCTION Bump(n, a)
n := "Yan"
a := a + 1
RETURN a
PROCEDURE ByName
PARAMETERS NAME
NAME := "Kim"
? NAME
)");
    EXPECT_EQ(out, "        31\nKim\nAnn  30 Ann\n");
    expect_record("Ann|30\n");
}

TEST_F(NamesAndFields, AVariableStillPassesByReference) {
    std::string out = run(std::string(kCustomer) + R"(
x := 1
LOCAL y := 2
DO Change WITH x, y, (x)
? x, y
PROCEDURE Change
PARAMETERS a, b, c
a := 10
b := 20
c := 30
)");
    EXPECT_EQ(out, "        10         20\n");
}

TEST_F(NamesAndFields, MemvarAndFieldDecideWhereBothHaveTheName) {
    std::string out = run(std::string(kCustomer) + R"(
PRIVATE NAME := "var"
? NAME
DO Declared
? NAME, TRIM(CUST->NAME), M->NAME
M->NAME := "m"
FIELD->NAME := "Fld"
? M->NAME, TRIM(FIELD->NAME)
PROCEDURE Declared
MEMVAR NAME
FIELD AGE
NAME := "mem"
AGE := 41
? NAME, AGE
)");
    EXPECT_EQ(out, "Ann     \nmem  41\nAnn      Ann mem\nm Fld\n");
    expect_record("Fld|41\n");
}

TEST_F(NamesAndFields, AFieldDeclarationWithNoSuchFieldIsAnError) {
    std::string out = run(std::string(kCustomer) + R"(
FIELD CITY
? "before"
CITY := "Oslo"
)", 1);
    EXPECT_EQ(out, "before\n");
    expect_record("Ann|30\n");
}

// One name in a loop is read in areas whose tables hold it at other places,
// in an area without it (the variable then), and after its area opened
// another table: each time it is what the current area has.
TEST_F(NamesAndFields, ANameInALoopFollowsTheAreaItIsReadIn) {
    std::string out = run(R"(DBCREATE("ONE", {{"QTY", "N", 3, 0}})
DBCREATE("TWO", {{"NAME", "C", 4, 0}, {"QTY", "N", 3, 0}})
DBCREATE("NONE", {{"NAME", "C", 4, 0}})
DBCREATE("THREE", {{"A", "C", 2, 0}, {"B", "C", 2, 0}, {"QTY", "N", 3, 0}})
USE ONE
APPEND BLANK
REPLACE QTY WITH 1
SELECT 2
USE TWO
APPEND BLANK
REPLACE NAME WITH "x", QTY WITH 2
SELECT 3
USE NONE
APPEND BLANK
QTY := 9
s := ""
FOR i := 1 TO 8
   IF i == 7
      SELECT 2
      USE THREE
      APPEND BLANK
      REPLACE QTY WITH 3
   ENDIF
   SELECT (i % 3) + 1
   s := s + STR(QTY, 2)
NEXT
? s
SELECT 1
COUNT TO n FOR QTY > 0
? n
)");
    EXPECT_EQ(out, " 2 9 1 2 9 1 3 9\n         1\n");
}

// A table command's FOR and its values name what the program's other
// expressions name: a LOCAL or a MEMVAR before a field of that name, the
// field before a private.
TEST_F(NamesAndFields, ACommandsConditionAndValuesNameWhatTheProgramsExpressionsName) {
    std::string out = run(std::string(kCustomer) + R"(APPEND BLANK
REPLACE NAME WITH "Bob", AGE WITH 50
? Locals(), Memvars(), Fields()
FUNCTION Locals
LOCAL AGE := 40
COUNT TO n FOR AGE > 35
SUM AGE TO s FOR AGE > 35
RETURN n * 1000 + s
FUNCTION Memvars
MEMVAR AGE
PRIVATE AGE := 10
COUNT TO n FOR AGE > 5
SUM AGE TO s
RETURN n * 1000 + s
FUNCTION Fields
PRIVATE AGE := 10
COUNT TO n FOR AGE > 35
SUM AGE TO s
RETURN n * 1000 + s
)");
    EXPECT_EQ(out, "      2080       2020       1080\n");
}

TEST_F(NamesAndFields, WorkAreaLettersAndNumbersNameTheirAreas) {
    std::string out = run(std::string(kCustomer) + kOrders + R"(? TRIM(A->NAME), B->QTY, (2)->QTY, TRIM((1)->NAME)
n := 2
? (n)->QTY, ("ords")->QTY
B->QTY := 8
(1)->AGE := 31
A->NAME := "Bea"
? B->QTY, AGE, TRIM(NAME)
? (3)->QTY
)", 1);
    EXPECT_EQ(out, "Ann    7    7 Ann\n   7    7\n   8  31 Bea\n");
    expect_record("Bea|31\n");
}

TEST_F(NamesAndFields, AFieldDeclaredInAnAliasIsThatAreasField) {
    std::string out = run(std::string(kCustomer) + kOrders + R"(DO Count
PROCEDURE Count
FIELD QTY IN ords
FIELD AGE IN cust
QTY := QTY + 1
AGE := 33
? QTY, AGE, ALIAS()
)");
    EXPECT_EQ(out, "   8  33 CUST\n");
    expect_record("Ann|33\n");
}

}  // namespace
}  // namespace vk::test
