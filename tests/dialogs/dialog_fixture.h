// A fresh run time for the dialogs: its own data directory (so no colour
// file of the machine's leaks in), the dialogs registered by name, and a
// screen of dots in yellow on blue under a "W/B" colour, so that every
// write shows and everything left behind can be compared with before.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "dialogs/register.h"
#include "core/xbase.h"
#include "support/test_support.h"

namespace vk::test {

using Picture = std::vector<std::string>;

inline constexpr uint8_t kDots = 0x1E;    // the screen beneath
inline constexpr uint8_t kPopup = 0x30;   // N/BG, the toolkit's pop-up boxes
inline constexpr uint8_t kShadow = 0x07;

class DialogTest : public ::testing::Test {
protected:
    DialogTest() {
        home_ = dir.file("home");
        mkdir(home_.c_str(), 0755);
        setenv("VELKAN_HOME", home_.c_str(), 1);
        register_dialogs(t.rt().procs());
        SET_COLOR("W/B");
        for (int r = 0; r < kRows; ++r)
            for (int c = 0; c < kCols; ++c) t.screen().put(r, c, '.', kDots);
    }
    ~DialogTest() override { unsetenv("VELKAN_HOME"); }

    Picture text(int top, int left, int bottom, int right) {
        return text_picture(t.screen(), top, left, bottom, right);
    }
    // Dots '.', pop-up colour 'B', shadow 's', plus the test's own letters.
    Picture colours(int top, int left, int bottom, int right, std::map<uint8_t, char> more = {}) {
        more.insert({{kDots, '.'}, {kPopup, 'B'}, {kShadow, 's'}});
        return attr_picture(t.screen(), top, left, bottom, right, more);
    }

    // What a dialog must leave as it found: the screen, the colour and
    // whether the cursor is on.
    struct State {
        std::string screen, colour;
        bool cursor;
        bool operator==(const State&) const = default;
    };
    State state() { return {t.screen().save(0, 0, kRows - 1, kCols - 1), SETCOLOR(), SET(Setting::Cursor)}; }
    // What differs between two states, cell by cell: empty when they agree.
    static std::vector<std::string> changes(const State& before, const State& after) {
        std::vector<std::string> out;
        if (before.colour != after.colour) out.push_back("colour " + before.colour + " -> " + after.colour);
        if (before.cursor != after.cursor) out.push_back(after.cursor ? "cursor switched on" : "cursor switched off");
        for (std::size_t i = 0; i < before.screen.size() && i < after.screen.size(); ++i)
            if (before.screen[i] != after.screen[i])
                out.push_back("cell " + std::to_string(i / 160) + "," + std::to_string(i % 160 / 2) +
                              (i % 2 ? " attribute" : " character"));
        return out;
    }

    TempDir dir;
    TestRuntime t;

private:
    std::string home_;
};

// A value as a test compares it: its type letter and its text as SAY shows
// it ("L .T.", "N 42", "C Zb").
inline std::string shown(const Value& v) { return std::string(1, v.letter()) + " " + say_text(v); }

// An array value of texts.
inline Value text_array(const std::vector<std::string>& texts) {
    Value a = Value::array(texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i) a.arr()[i] = Value(texts[i]);
    return a;
}

}  // namespace vk::test
