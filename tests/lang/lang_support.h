// Programs run in the test's own process: files written to a temporary
// directory, console output caught in a string, keys from a script.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "lang/run.h"
#include "support/test_support.h"

namespace vk::test {

struct ProgramRun {
    std::string out;          // console output
    lang::RunResult result;
    std::string screen_row0;  // the page's first row, for full-screen output
};

// Writes the files (name -> source) and runs the first one named, with the
// keys typed in order (Esc after them, as at the end of standard input).
ProgramRun run_files(const std::vector<std::pair<std::string, std::string>>& files,
                     const std::vector<std::string>& args = {}, const std::string& keys = "");

// Runs a program file where it lies.
ProgramRun run_path(const std::string& path, const std::vector<std::string>& args = {}, const std::string& keys = "");

// A program of a table of cases and what running it must give.
struct ProgramCase {
    const char* name;
    const char* source;
    const char* out;           // console output
    int status = 0;            // exit status
    const char* message = "";  // what the end reports, "" for a normal end
};
std::string case_name(const ::testing::TestParamInfo<ProgramCase>& c);
// The run gave the case's output, status and end message.
void expect_gives(const ProgramRun& run, const ProgramCase& c);

inline ProgramRun run_source(const std::string& source, const std::string& keys = "") {
    return run_files({{"MAIN.PRG", source}}, {}, keys);
}

}  // namespace vk::test
