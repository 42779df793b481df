// A terminal without a screen, for tests: it keeps the presented buffer,
// plays a script of keys and lets steps of the script look at the screen
// while the program waits.
#pragma once

#include <deque>
#include <functional>
#include <stdexcept>
#include <string_view>
#include <variant>

#include "terminal/clock.h"
#include "terminal/terminal.h"

namespace vk {

// Thrown when the program waits for a key with no limit and the script has
// none left: the test forgot a key, and hanging would hide that.
struct ScriptExhausted : std::runtime_error {
    ScriptExhausted() : std::runtime_error("headless terminal: the key script is exhausted") {}
};

class HeadlessTerminal : public Terminal {
public:
    using Step = std::function<void()>;

    explicit HeadlessTerminal(Clock& clock, bool color = true) : clock_(clock), color_(color) {}

    // Script: keys, pauses (the clock moves on while nothing is pressed) and
    // steps that run when the program next waits for a key.
    HeadlessTerminal& key(int code, bool cursor_key = false);
    HeadlessTerminal& keys(std::string_view text);  // each byte a key
    HeadlessTerminal& event(const KeyEvent& k);     // a key with its flags
    HeadlessTerminal& pause(double seconds);
    HeadlessTerminal& then(Step step);
    bool script_done() const { return script_.empty(); }

    void present(const Screen& screen, bool cursor_visible) override;
    std::optional<KeyEvent> read_key(double timeout) override;
    bool is_color() const override { return color_; }
    void set_color(bool c) { color_ = c; }
    void bell() override { ++bells_; }

    int presents() const { return presents_; }
    int bells() const { return bells_; }
    bool cursor_visible() const { return cursor_visible_; }

private:
    struct Pause { double seconds; };
    std::deque<std::variant<KeyEvent, Pause, Step>> script_;
    Clock& clock_;
    bool color_;
    int presents_ = 0;
    int bells_ = 0;
    bool cursor_visible_ = true;
};

}  // namespace vk
