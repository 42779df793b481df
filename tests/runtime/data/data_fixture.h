// A test's own current directory and data directory, with a fresh run
// time: the current directory is a temporary one, VELKAN_HOME its "home".
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "formats/dbf.h"
#include "tables/xbase_data.h"
#include "support/test_support.h"

namespace vk::test {

class DataTest : public ::testing::Test {
protected:
    DataTest() {
        old_cwd_.resize(4096);
        if (!getcwd(old_cwd_.data(), old_cwd_.size())) old_cwd_ = "/";
        old_cwd_.resize(std::char_traits<char>::length(old_cwd_.c_str()));
        home = dir.file("home");
        mkdir(home.c_str(), 0755);
        setenv("VELKAN_HOME", home.c_str(), 1);
        if (chdir(dir.path().c_str()) != 0) ADD_FAILURE() << "chdir";
    }
    ~DataTest() override {
        if (chdir(old_cwd_.c_str()) != 0) ADD_FAILURE() << "chdir back";
        unsetenv("VELKAN_HOME");
    }

    // The handler calls a test sees: (info, _1) of each, answering `answer`.
    void record_errors(const char* handler, bool answer = false) {
        t.rt().procs().define(handler, [this, answer](Args& a) {
            errors.push_back(arg(a, 2).text() + "|" + arg(a, 4).text());
            return Value(answer);
        });
    }

    // The workbench's tables, empty, in the data directory.
    static std::vector<FieldDesc> comand_fields() {
        return {{"COMAND", 'C', 20, 0}, {"CODE", 'C', 3, 0}, {"STRUC", 'C', 60, 0}, {"CMD_NOTE", 'M', 10, 0}};
    }
    static std::vector<FieldDesc> prg_fields() {
        return {{"PRGNAME", 'C', 8, 0}, {"PRGDES", 'C', 30, 0}, {"DATE", 'D', 8, 0},
                {"PRG", 'M', 10, 0},    {"HOLDVAR", 'M', 10, 0}, {"VN", 'N', 3, 0}};
    }
    void use_data_dir() { t.rt().settings().default_dir = "\\VELKAN"; }
    // COMAND with these (comand, code) rows, open in the current area.
    void comand_table(const std::vector<std::pair<std::string, std::string>>& rows) {
        use_data_dir();
        ASSERT_TRUE(DBCREATE("COMAND", comand_fields()));
        ASSERT_TRUE(USE("COMAND"));
        for (auto& [c, code] : rows) {
            APPEND_BLANK();
            REPLACE("COMAND", Value(c));
            REPLACE("CODE", Value(code));
        }
    }

    TempDir dir;
    std::string home;
    TestRuntime t;
    std::vector<std::string> errors;

private:
    std::string old_cwd_;
};

}  // namespace vk::test
