#include "lang_support.h"

namespace vk::test {

namespace {

// Runs a program file with the keys typed in order, then Esc as at the end
// of standard input.
ProgramRun run_with_keys(const std::string& path, const std::vector<std::string>& args, const std::string& keys) {
    TestRuntime t;
    t.term().keys(keys);
    for (int i = 0; i < 8; ++i) t.term().key(27);
    ProgramRun run;
    t.rt().console().set_sink([&](std::string_view s) { run.out += s; });
    run.result = lang::run_program(t.rt(), path, args);
    run.screen_row0 = row_text(t.screen(), 0);
    return run;
}

}  // namespace

ProgramRun run_files(const std::vector<std::pair<std::string, std::string>>& files,
                     const std::vector<std::string>& args, const std::string& keys) {
    TempDir dir;
    for (auto& [name, text] : files) write_file(dir.file(name), text);
    ProgramRun run;
    {
        WorkingDirectory here(dir.path());
        run = run_with_keys(dir.file(files.front().first), args, keys);
    }
    // Paths in messages are the temporary directory's; the tests compare names alone.
    auto strip = [&](std::string& s) {
        std::string prefix = dir.path() + "/";
        for (std::size_t at; (at = s.find(prefix)) != std::string::npos;) s.erase(at, prefix.size());
    };
    strip(run.result.message);
    strip(run.result.file);
    for (lang::Diagnostic& d : run.result.errors) strip(d.file);
    return run;
}

ProgramRun run_path(const std::string& path, const std::vector<std::string>& args, const std::string& keys) {
    return run_with_keys(path, args, keys);
}

std::string case_name(const ::testing::TestParamInfo<ProgramCase>& c) { return c.param.name; }

void expect_gives(const ProgramRun& run, const ProgramCase& c) {
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.result.status, c.status);
    EXPECT_EQ(run.result.message, c.message);
}

}  // namespace vk::test
