// Programs run over tables in a test's own directory, and the files they
// leave read back by Perl's XBase module, an independent dBASE reader.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "lang/run.h"
#include "runtime/data/data_fixture.h"
#include "tables/workarea.h"

namespace vk::test {

class TablePrograms : public DataTest {
protected:
    // Runs the program from the test's directory; its console output.
    std::string run(const std::string& source, int status = 0) {
        write_file("MAIN.PRG", source);
        std::string out;
        t.rt().console().set_sink([&](std::string_view s) { out += s; });
        lang::RunResult r = lang::run_program(t.rt(), dir.file("MAIN.PRG"), {});
        for (const lang::Diagnostic& d : r.errors) ADD_FAILURE() << lang::format_diagnostic(d);
        EXPECT_EQ(r.status, status) << r.message;
        t.rt().areas().close_all();
        return out;
    }
    static bool have_perl_xbase() { return std::system("perl -MXBase -e 1 >/dev/null 2>&1") == 0; }
    static bool have_dbview() { return std::system("dbview -v >/dev/null 2>&1") == 0; }
    // What the Perl script prints about the files the program left.
    static std::string perl(const std::string& script) {
        write_file("peer.pl", "use XBase;\n" + script);
        return output_of("perl peer.pl 2>&1");
    }
    static std::string output_of(const std::string& command) {
        std::string out;
        std::FILE* p = popen(command.c_str(), "r");
        if (!p) return "popen failed";
        char buf[4096];
        while (std::size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
        pclose(p);
        return out;
    }
};

}  // namespace vk::test
