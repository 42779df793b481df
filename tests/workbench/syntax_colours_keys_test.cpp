// Syntax colours in a whole workbench run: on in colour, their scheme from
// COLORS.MEM, none on a monochrome display.
#include <gtest/gtest.h>

#include "core/keyboard.h"
#include "workbench/session_fixture.h"

namespace velkan {
namespace {

namespace key = vk::key;
using SyntaxColoursInTheEditor = test::Session;

// A memory-variable file of text variables, as SAVE TO writes it.
std::string mem_file(std::initializer_list<std::pair<const char*, const char*>> vars) {
    std::string out;
    for (auto [name, value] : vars) {
        std::string head(32, '\0');
        head.replace(0, std::string(name).size(), name);
        std::size_t size = std::string(value).size() + 1;
        head[11] = static_cast<char>(0xC3);
        head[16] = static_cast<char>(size & 255);
        head[17] = static_cast<char>(size >> 8);
        out += head + value + std::string(1, '\0');
    }
    return out + "\x1a";
}

// The attributes of the header line "* foo" of a new program, and of the
// cell after it.
std::string header_colours(vk::Screen& s) {
    return vk::test::attr_picture(s, 2, 1, 2, 6, {{0x38, 'c'}, {0x30, '.'}, {0x1F, 'C'}, {0x70, 'm'}})[0];
}

TEST_F(SyntaxColoursInTheEditor, OnInColourFromTheirSchemeAndOffInMonochrome) {
    struct Case {
        const char* what;
        bool colour;
        const char* colours_mem;  // C_SYNTAX in COLORS.MEM, "" for no file
        const char* header;
    };
    const Case cases[] = {
        {"colour, the default scheme", true, "", "ccccc."},
        {"colour, the scheme of COLORS.MEM", true, "W+/B", "CCCCC."},
        {"monochrome: plain text, COLORS.MEM or not", false, "W+/B", "mmmmmm"},
    };
    for (const Case& c : cases) {
        vk::test::TempDir data_dir, work_dir;
        setenv("VELKAN_HOME", data_dir.path().c_str(), 1);
        ASSERT_EQ(chdir(work_dir.path().c_str()), 0);
        ASSERT_EQ(init_data_dir(data_dir.path(), false).status, 0);
        if (*c.colours_mem)
            vk::test::write_file(data_dir.file("COLORS.MEM"),
                                 mem_file({{"C_NORMCOL", "W/B,GR+/R,,,W/N"}, {"C_NORMMENU", "W/B,N/R,,,W/N"},
                                           {"C_POPCOL", "N/BG,N/W,,,BG+/N"}, {"C_POPMENU", "N/BG,W+/N,,,BG+/N"},
                                           {"C_SYNTAX", c.colours_mem}}));
        vk::test::TestRuntime run(c.colour);
        register_workbench();
        std::string seen;
        run.term().key(key::Enter).key(key::Enter).key(key::Enter).key(' ')
            .then([&] { seen = header_colours(run.screen()); })
            .key(key::F10);
        VELKAN(std::string("foo"));
        EXPECT_EQ(seen, c.header) << c.what;
    }
}

}  // namespace
}  // namespace velkan
