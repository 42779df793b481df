// A fresh run time on a headless terminal with a test clock, and screen
// pictures that make a test read like the screen it expects.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/runtime.h"
#include "terminal/terminal_headless.h"

namespace vk::test {

class TestRuntime {
public:
    explicit TestRuntime(bool color = true);
    Runtime& rt() { return *rt_; }
    HeadlessTerminal& term() { return *term_; }
    TestClock& clock() { return *clock_; }
    Screen& screen() { return rt_->screen(); }

private:
    TestClock* clock_;
    HeadlessTerminal* term_;
    std::unique_ptr<Runtime> rt_;
    std::unique_ptr<RuntimeScope> scope_;
};

// Fills every cell with one character in one attribute (a background on
// which every write shows).
void fill_screen(Screen& s, char ch, uint8_t attr);

// The characters of a screen rectangle as UTF-8 rows ("┌──┐").
std::vector<std::string> text_picture(const Screen& s, int top, int left, int bottom, int right);
std::string row_text(const Screen& s, int row, int left = 0, int right = kCols - 1);

// The attributes of a rectangle, one letter a cell by the legend
// ({{0x17, 'b'}, {0x07, '.'}}); attributes missing from it show as '?'.
std::vector<std::string> attr_picture(const Screen& s, int top, int left, int bottom, int right,
                                      const std::map<uint8_t, char>& legend);

// A temporary directory, removed with its files at the end of the test.
class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// Makes a directory the working one for as long as it lives, so that the
// relative files a run writes land there.
class WorkingDirectory {
public:
    explicit WorkingDirectory(const std::string& dir);
    ~WorkingDirectory();
    WorkingDirectory(const WorkingDirectory&) = delete;
    WorkingDirectory& operator=(const WorkingDirectory&) = delete;

private:
    std::string previous_;
};

std::string read_file(const std::string& path);
void write_file(const std::string& path, const std::string& bytes);

}  // namespace vk::test
