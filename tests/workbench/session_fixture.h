// A whole workbench run on the headless terminal: a data directory made by
// --init, a fresh current directory, and the workbench's procedures.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "core/errors.h"
#include "tables/xbase_data.h"
#include "support/test_support.h"
#include "workbench/data_init.h"
#include "workbench/velkan.h"

namespace velkan::test {

// True when some row of the screen shows the text.
inline bool screen_has(const vk::Screen& s, const std::string& text) {
    for (int r = 0; r < vk::kRows; ++r)
        if (vk::test::row_text(s, r).find(text) != std::string::npos) return true;
    return false;
}

class Session : public ::testing::Test {
protected:
    vk::test::TempDir data, work;
    vk::test::TestRuntime t;
    WorkbenchState wb;  // the run's state, for a test to look at while it goes on
    std::string old_cwd;

    void SetUp() override {
        char buf[4096];
        old_cwd = getcwd(buf, sizeof buf) ? buf : ".";
        setenv("VELKAN_HOME", data.path().c_str(), 1);
        ASSERT_EQ(chdir(work.path().c_str()), 0);
        InitResult made = init_data_dir(data.path(), false);
        ASSERT_EQ(made.status, 0) << made.message;
        register_workbench();
    }
    void TearDown() override { (void)!chdir(old_cwd.c_str()); }

    vk::HeadlessTerminal& keys() { return t.term(); }

    // Stores a program as an earlier run would have, before the run starts.
    void store_program(const std::string& name, const std::string& text) {
        vk::SELECT(2);
        vk::USE(data.file("PRG.DBF"));
        vk::APPEND_BLANK();
        vk::REPLACE("PRGNAME", vk::Value(name));
        vk::REPLACE("PRG", vk::Value::memo(text));
        vk::REPLACE("VN", vk::Value(0));
        vk::USE();
    }

    // How a run ends: its exit status and the message it leaves.
    struct Ending {
        int status = 0;
        std::string message;
    };
    Ending run(const std::optional<std::string>& arg) {
        try {
            VELKAN(arg, wb);
        } catch (const vk::QuitSignal& q) {
            return {q.status, q.message};
        }
        return {};
    }
    std::string work_file(const std::string& name) { return vk::test::read_file(work.file(name)); }
};

}  // namespace velkan::test
