// What every dialog shares: it leaves the screen, the colour and the cursor
// state as it found them, also when a hot key breaks out of it, and the hot
// keys called from its waits are told the dialog's name.
#include <gtest/gtest.h>

#include <functional>

#include "dialogs/message_boxes.h"
#include "dialogs/pick_lists.h"
#include "dialog_fixture.h"
#include "core/errors.h"

namespace vk {
namespace {

struct DialogCase {
    const char* name;
    std::function<void(const std::string& dir)> run;
    int last_key;           // the key that ends it
    const char* procedure;  // told to a hot key pressed in its wait; "" when none is called
};

class EveryDialog : public test::DialogTest, public testing::WithParamInterface<DialogCase> {
protected:
    EveryDialog() {
        t.rt().vars().assign("FLINE", Value(0));
        t.rt().vars().assign("VAR", test::text_array({"ONE", "TWO"}));
        test::write_file(dir.file("A.PRG"), "x");
        SET_COLOR("W+/RB,GR+/R");
        // As the workbench runs: a READ with a scoreboard writes its insert
        // state on row 0, outside any box.
        SET(Setting::Scoreboard, false);
    }
};

TEST_P(EveryDialog, LeavesScreenColourAndCursorAsTheyWere) {
    for (bool cursor : {true, false}) {
        SET_CURSOR(cursor);
        State before = state();
        t.term().key(GetParam().last_key);
        GetParam().run(dir.path());
        EXPECT_TRUE(t.term().script_done());
        EXPECT_EQ(changes(before, state()), std::vector<std::string>{}) << "cursor " << cursor;
    }
}

TEST_P(EveryDialog, LeavesThemAlsoWhenAHotKeyBreaksOut) {
    t.rt().procs().define("ESCAPE_HATCH", [](Args&) -> Value { throw BreakSignal{Value("out")}; });
    SET_KEY(key::F1, "ESCAPE_HATCH");
    State before = state();
    t.term().key(key::F1).key(GetParam().last_key);
    begin_sequence([&] { GetParam().run(dir.path()); });
    EXPECT_EQ(changes(before, state()), std::vector<std::string>{});
}

TEST_P(EveryDialog, HotKeysAreToldTheDialogsName) {
    std::vector<std::string> told;
    t.rt().procs().define("HELP", [&](Args& a) {
        told.push_back(arg(a, 0).text());
        return Value("");
    });
    SET_KEY(key::F1, "HELP");
    t.term().key(key::F1).key(GetParam().last_key);
    if (*GetParam().procedure) t.term().key(GetParam().last_key);  // F1 did not end it
    GetParam().run(dir.path());
    std::vector<std::string> expected;
    if (*GetParam().procedure) expected.push_back(GetParam().procedure);
    EXPECT_EQ(told, expected);
}

INSTANTIATE_TEST_SUITE_P(
    Dialogs, EveryDialog,
    testing::Values(DialogCase{"Msg", [](const std::string&) { MSG({"Hello"}); }, 'x', ""},
                    DialogCase{"Messyn", [](const std::string&) { MESSYN({"Sure?"}); }, key::Esc, "MESSYN"},
                    DialogCase{"OneRead", [](const std::string&) { ONE_READ({"Find Line Number ", "fline", "9999"}); }, key::Esc,
                               "ONE_READ"},
                    DialogCase{"Mchoice", [](const std::string&) { MCHOICE({"VAR", 3, 60, 15, 76, "SELECT VARIABLE", false}); },
                               key::Esc, "MCHOICE"},
                    DialogCase{"Popex", [](const std::string& dir) { POPEX(dir + "\\*.PRG"); }, key::Esc, "POPEX"}),
    [](const auto& param_info) { return std::string(param_info.param.name); });

}  // namespace
}  // namespace vk
