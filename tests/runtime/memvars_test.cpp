/*
 * Checks which value a variable name reaches in a Memvars store when publics, privates and fields
 * share it. Each test builds its own store, and PrivateScope objects stand for running procedures:
 * the closing brace that destroys one ends the privates made under it, so the C++ blocks mirror
 * the call nesting. Values go in through the declare calls and assign, and come back through get,
 * whose result says whether the name was found.
 */
#include "core/memvars.h"

#include <gtest/gtest.h>

#include <map>

namespace vk {
namespace {

TEST(Memvars, NewPublicHoldsFalseAndKeepsItsValue) {
    Memvars m;
    m.declare_public("C_NORMCOL");
    Value v;
    // Declared in upper case and looked up in lower case: the case of a name does not matter.
    ASSERT_TRUE(m.get("c_normcol", v));
    EXPECT_TRUE(v.is_logical());
    EXPECT_FALSE(v.logical());
    m.assign("C_NORMCOL", Value("W/B"));
    m.declare_public("C_NORMCOL");  // a second declaration changes nothing
    ASSERT_TRUE(m.get("C_NORMCOL", v));
    EXPECT_EQ(v.text(), "W/B");
}

TEST(Memvars, PrivateHidesPublicUntilItsFunctionReturns) {
    Memvars m;
    m.declare_public("LN");
    m.assign("LN", Value(7));
    {
        PrivateScope help(m);
        m.declare_private("LN", Value("param"));
        Value v;
        ASSERT_TRUE(m.get("LN", v));
        EXPECT_EQ(v.text(), "param");
        // Writes to the private, so the public's 7 is untouched when help ends at the brace.
        m.assign("ln", Value("changed"));
    }
    Value v;
    ASSERT_TRUE(m.get("LN", v));
    EXPECT_EQ(v.num(), 7);
}

// Procedures that create no privates sit between ones that do: each
// private still belongs to the procedure that made it, RELEASE ALL of a
// procedure without privates takes nothing from its caller, and a name
// created by assignment goes with the procedure it was made in.
TEST(Memvars, PrivatesBelongToTheProcedureThatMadeThem) {
    Memvars m;
    // Accepts every name, so only ownership limits what release_privates takes.
    auto all = [](const std::string&) { return true; };
    PrivateScope main(m);
    m.declare_private("A", Value(1));
    {
        PrivateScope quiet(m);
        {
            PrivateScope inner(m);
            m.declare_private("B", Value(2));
            m.assign("A", Value(10));  // the caller's A
            // Takes B but not A: the assignment above changed main's A and made no new one in
            // inner.
            m.release_privates(all);
            EXPECT_FALSE(m.exists("B"));
            m.assign("D", Value(4));  // created here
            EXPECT_TRUE(m.exists("D"));
        }
        EXPECT_FALSE(m.exists("D"));
        m.release_privates(all);
        Value v;
        ASSERT_TRUE(m.get("A", v));
        EXPECT_EQ(v.num(), 10);
        m.assign("C", Value(3));
        EXPECT_TRUE(m.exists("C"));
    }
    EXPECT_FALSE(m.exists("C"));
    EXPECT_TRUE(m.exists("A"));
    EXPECT_EQ(m.depth(), 1u);
}

TEST(Memvars, NamesAreSignificantToTenCharacters) {
    Memvars m;
    m.declare_public("ABCDEFGHIJKL");
    // Cut to ten characters both spellings give ABCDEFGHIJ, so this reaches the public instead of
    // making a new private.
    m.assign("abcdefghijXYZ", Value(5));
    Value v;
    ASSERT_TRUE(m.get("ABCDEFGHIJ", v));
    EXPECT_EQ(v.num(), 5);
    EXPECT_FALSE(m.exists("ABCDEFGHI"));
}

TEST(Memvars, AssignmentOfAnUnknownNameMakesAPrivate) {
    Memvars m;
    {
        PrivateScope s(m);
        m.assign("TMP", Value(1));
        EXPECT_TRUE(m.exists("TMP"));
        EXPECT_FALSE(m.is_public("TMP"));
    }
    EXPECT_FALSE(m.exists("TMP"));
}

TEST(Memvars, ReleaseRemovesTheInnermost) {
    Memvars m;
    m.declare_public("W__WN");
    PrivateScope s(m);
    m.declare_private("W__WN", Value("inner"));
    m.release("W__WN");
    Value v;
    ASSERT_TRUE(m.get("W__WN", v));
    // A logical again, not "inner": the public's initial false shows once the private is gone.
    EXPECT_TRUE(v.is_logical());
    m.release("W__WN");
    EXPECT_FALSE(m.exists("W__WN"));
}

// Holds the single field VN. The map is searched by exact key, so the lookup of "vn" below
// succeeds only because the store passes the name on in upper case.
class OneField : public FieldAccess {
public:
    std::map<std::string, Value> fields{{"VN", Value(3)}};
    bool get_field(const std::string& k, Value& out) override {
        auto it = fields.find(k);
        if (it == fields.end()) return false;
        out = it->second;
        return true;
    }
    bool put_field(const std::string& k, const Value& v) override {
        auto it = fields.find(k);
        if (it == fields.end()) return false;
        it->second = v;
        return true;
    }
    bool get_alias_field(const std::string&, const std::string&, Value&) override { return false; }
    bool put_alias_field(const std::string&, const std::string&, const Value&) override { return false; }
};

TEST(Memvars, AFieldHidesAVariableOfTheSameName) {
    Memvars m;
    OneField f;
    m.declare_public("VN");
    m.assign("VN", Value(99));
    // The store now points at f, which is destroyed before m because it was declared later; the
    // pointer is cleared before the test ends.
    m.set_field_access(&f);
    Value v;
    ASSERT_TRUE(m.get("vn", v));
    EXPECT_EQ(v.num(), 3);
    // Goes to the field alone; the variable behind it still holds 99 when the field access is
    // removed.
    m.assign("VN", Value(4));
    EXPECT_EQ(f.fields["VN"].num(), 4);
    m.set_field_access(nullptr);
    ASSERT_TRUE(m.get("VN", v));
    EXPECT_EQ(v.num(), 99);
}

}  // namespace
}  // namespace vk
