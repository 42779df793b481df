// A run time whose clock films the screen: every wait (an animation pause,
// a tone) keeps a copy of the display buffer as it was presented, so a test
// can look at each frame of an animation in order.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/runtime.h"
#include "terminal/terminal_headless.h"

namespace vk::test {

class FilmRuntime {
public:
    explicit FilmRuntime(bool color = true);
    Runtime& rt() { return *rt_; }
    Screen& screen() { return rt_->screen(); }
    HeadlessTerminal& term() { return *term_; }

    struct Shot {
        double wait;  // seconds waited after this picture
        Screen screen;
    };
    const std::vector<Shot>& shots() const;
    void clear_shots();
    double waited() const;  // all waits together

private:
    class FilmClock;
    FilmClock* clock_;
    HeadlessTerminal* term_;
    std::unique_ptr<Runtime> rt_;
    std::unique_ptr<RuntimeScope> scope_;
};

// True when every picture seen is a step of the animation's order, in that
// order: an animation held to its budget shows some of its steps, never
// others or out of turn.
bool steps_in_order(const std::vector<std::string>& seen, const std::vector<std::string>& order);

// The cells of a screen with the attribute attr, when they form one solid
// rectangle; nothing when there are none or they do not.
std::optional<Rect> solid_rect(const Screen& s, uint8_t attr);

}  // namespace vk::test
