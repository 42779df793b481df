/*
 * Drives light-bar menus with scripted keys and compares the highlight, the message row and the
 * returned choice. PROMPT draws items and registers them, then MENU_TO runs the menu over them and
 * empties the list. The key script must be queued before MENU_TO is called, since the call returns
 * only with a choice; its then steps look at the screen between two keys.
 */
#include "ui/menu.h"

#include <gtest/gtest.h>

#include "core/xbase.h"
#include "support/test_support.h"

namespace vk {
namespace {

using Picture = std::vector<std::string>;

class MenuTest : public ::testing::Test {
protected:
    // These colours explain the attributes in lit(): W/B is 0x17 for plain items and N/W is 0x70
    // for the highlighted one.
    MenuTest() {
        SET_COLOR("W/B,N/W");
        CLEAR();
    }
    void two_choices() {
        PROMPT(14, 26, "Create it");
        PROMPT(14, 37, "Import it");
    }
    // Covers one column either side of the two items, so a highlight that is too wide shows up as
    // well.
    Picture lit() {
        return test::attr_picture(t.screen(), 14, 25, 14, 46, {{0x17, '.'}, {0x70, 'E'}});
    }
    test::TestRuntime t;
};

TEST_F(MenuTest, HighlightFollowsTheArrows) {
    two_choices();
    EXPECT_EQ(test::row_text(t.screen(), 14, 25, 46), " Create it  Import it ");
    // PROMPT alone highlights nothing; the bar appears when MENU_TO starts.
    EXPECT_EQ(lit(), Picture{"......................"});
    t.term()
        .then([&] { EXPECT_EQ(lit(), Picture{".EEEEEEEEE............"}); })
        .key(key::Right)
        .then([&] {
            // The second item starts at column 37, which is 37 - 25 = 12 places into the picture,
            // and is nine characters long.
            EXPECT_EQ(lit(), Picture{"............EEEEEEEEE."});
            EXPECT_EQ(t.screen().col(), 37);
        })
        .key(key::Enter);
    EXPECT_EQ(MENU_TO(), 2);
    EXPECT_EQ(LASTKEY(), key::Enter);
}

TEST_F(MenuTest, KeysAndWrap) {
    // Choices count from 1. With two items and wrap on, Down twice goes 1, 2, 1.
    struct Case {
        const char* what;
        bool wrap;
        std::vector<int> keys;
        int choice;
    } cases[] = {
        {"Up on the first wraps to the last", true, {key::Up, key::Enter}, 2},
        {"Down on the last wraps to the first", true, {key::Down, key::Down, key::Enter}, 1},
        {"without wrap Up on the first stays", false, {key::Up, key::Enter}, 1},
        {"without wrap Down on the last stays", false, {key::Down, key::Down, key::Enter}, 2},
        {"Esc gives 0", true, {key::Down, key::Esc}, 0},
        {"a first letter chooses, in either case", true, {'i'}, 2},
        {"a letter no item begins with is ignored", true, {'z', 'C'}, 1},
        {"End and PgDn", true, {key::End, key::PgDn}, 2},
        {"Home and PgUp", true, {key::End, key::Home, key::PgUp}, 1},
    };
    for (const Case& c : cases) {
        SET(Setting::Wrap, c.wrap);
        two_choices();
        for (int k : c.keys) t.term().key(k);
        EXPECT_EQ(MENU_TO(), c.choice) << c.what;
        // All keys must be used up: a letter that chooses an item needs no Enter after it, and an
        // early return would leave keys for the next case.
        EXPECT_TRUE(t.term().script_done()) << c.what;
        EXPECT_EQ(t.rt().prompts().size(), 0u);
    }
}

TEST_F(MenuTest, MessagesOnTheMessageRow) {
    t.rt().settings().message_row = 23;
    t.rt().settings().message_center = true;
    PROMPT(5, 10, "Save", "Keep the text");
    PROMPT(6, 10, "Quit");
    // The text has 13 characters, so centring gives (80 - 13) / 2 = 33 as its first column; the
    // range read here includes a blank on each side.
    t.term()
        .then([&] { EXPECT_EQ(test::row_text(t.screen(), 23, 32, 46), " Keep the text "); })
        .key(key::Down)
        .then([&] { EXPECT_EQ(test::row_text(t.screen(), 23), std::string(80, ' ')); })
        .key(key::Enter);
    EXPECT_EQ(MENU_TO(), 2);
    t.rt().settings().message_center = false;
    PROMPT(5, 10, "Save", "Keep the text");
    t.term().then([&] { EXPECT_EQ(test::row_text(t.screen(), 23, 0, 13), "Keep the text "); }).key(key::Esc);
    EXPECT_EQ(MENU_TO(), 0);
}

TEST_F(MenuTest, MenuToAVariableStartsOnItsItemAndAssignsTheChoice) {
    t.rt().vars().assign("CHOICE", Value(2));
    two_choices();
    // Enter alone gives 2, since the bar starts on the item the variable names.
    t.term().key(key::Enter);
    EXPECT_EQ(MENU_TO("CHOICE"), 2);
    two_choices();
    t.term().key(key::Esc);
    MENU_TO("CHOICE");
    Value v;
    t.rt().vars().get("CHOICE", v);
    EXPECT_EQ(v.num(), 0);
}

TEST_F(MenuTest, NoItemsGiveZeroAtOnce) {
    EXPECT_EQ(MENU_TO(), 0);
    EXPECT_TRUE(t.term().script_done());
}

}  // namespace
}  // namespace vk
