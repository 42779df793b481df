// A run time with the report's handlers registered, working in a fresh
// current directory (where err.rep is written).
#pragma once

#include <unistd.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "report/register.h"
#include "support/test_support.h"

namespace vk::test {

class ReportTest : public ::testing::Test {
protected:
    ReportTest() {
        char buf[4096];
        old_dir_ = getcwd(buf, sizeof buf) ? buf : "/";
        EXPECT_EQ(chdir(dir.path().c_str()), 0);
        register_report(t.rt().procs());
        t.clock().set_wall(2024, 3, 7, 14, 5, 9);
    }
    ~ReportTest() override {
        if (chdir(old_dir_.c_str()) != 0) ADD_FAILURE() << "cannot go back to " << old_dir_;
    }

    std::string report() const { return read_file(dir.file("err.rep")); }
    bool report_exists() const { return access(dir.file("err.rep").c_str(), F_OK) == 0; }

    // The report split at CR LF; the final byte 26 stays on the last part.
    std::vector<std::string> report_lines() const {
        std::vector<std::string> lines;
        std::string s = report();
        std::size_t start = 0;
        for (std::size_t at; (at = s.find("\r\n", start)) != std::string::npos; start = at + 2)
            lines.push_back(s.substr(start, at - start));
        lines.push_back(s.substr(start));
        return lines;
    }

    TempDir dir;
    TestRuntime t;

private:
    std::string old_dir_;
};

}  // namespace vk::test
