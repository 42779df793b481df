// A whole workbench run on the headless terminal: a data directory made by
// --init, a fresh current directory, and the workbench's procedures.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "support/test_support.h"
#include "workbench/data_init.h"
#include "workbench/velkan.h"

namespace velkan::test {

class Session : public ::testing::Test {
protected:
    vk::test::TempDir data, work;
    vk::test::TestRuntime t;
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
    std::string work_file(const std::string& name) { return vk::test::read_file(work.file(name)); }
};

}  // namespace velkan::test
