/*
 * Gives the tests a run time on a headless terminal with a test clock, readable pictures of the
 * screen, and scratch files and directories. The picture helpers read a rectangle cell by cell
 * into strings, so a failed comparison shows rows instead of raw screen bytes. TempDir and
 * WorkingDirectory do their work in the constructor and undo it in the destructor, so the order in
 * which a test declares them decides the order of the clean-up.
 */
#include "support/test_support.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "terminal/cp437.h"

namespace vk::test {

TestRuntime::TestRuntime(bool color) {
    auto clock = std::make_unique<TestClock>();
    // Taken before the moves below: rt_ is given both the clock and the terminal, and the raw
    // pointers are what the accessors use afterwards.
    clock_ = clock.get();
    auto term = std::make_unique<HeadlessTerminal>(*clock_, color);
    term_ = term.get();
    rt_ = std::make_unique<Runtime>(std::move(term), std::move(clock));
    scope_ = std::make_unique<RuntimeScope>(*rt_);
}

void fill_screen(Screen& s, char ch, uint8_t attr) {
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kCols; ++c) s.put(r, c, static_cast<uint8_t>(ch), attr);
}

std::string row_text(const Screen& s, int row, int left, int right) {
    std::string bytes;
    for (int c = left; c <= right; ++c) bytes += static_cast<char>(s.ch(row, c));
    return cp437_to_utf8(bytes);
}

std::vector<std::string> text_picture(const Screen& s, int top, int left, int bottom, int right) {
    std::vector<std::string> rows;
    for (int r = top; r <= bottom; ++r) rows.push_back(row_text(s, r, left, right));
    return rows;
}

std::vector<std::string> attr_picture(const Screen& s, int top, int left, int bottom, int right,
                                      const std::map<uint8_t, char>& legend) {
    std::vector<std::string> rows;
    for (int r = top; r <= bottom; ++r) {
        std::string line;
        for (int c = left; c <= right; ++c) {
            auto it = legend.find(s.attr(r, c));
            line += it == legend.end() ? '?' : it->second;
        }
        rows.push_back(line);
    }
    return rows;
}

TempDir::TempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "velkan-test-XXXXXX").string();
    // mkdtemp writes the name it chose over the X's, so it needs the string's own buffer, and
    // path_ can only be set afterwards.
    if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
    path_ = tmpl;
}

TempDir::~TempDir() {
    // With an error code remove_all reports a failure there instead of throwing out of the
    // destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

WorkingDirectory::WorkingDirectory(const std::string& dir) : previous_(std::filesystem::current_path().string()) {
    std::filesystem::current_path(dir);
}

WorkingDirectory::~WorkingDirectory() {
    std::error_code ec;
    std::filesystem::current_path(previous_, ec);
}

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void write_file(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

}  // namespace vk::test
