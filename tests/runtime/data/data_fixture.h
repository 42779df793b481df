// A test's own current directory and data directory, with a fresh run
// time: the current directory is a temporary one, VELKAN_HOME its "home".
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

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

    TempDir dir;
    std::string home;
    TestRuntime t;
    std::vector<std::string> errors;

private:
    std::string old_cwd_;
};

}  // namespace vk::test
