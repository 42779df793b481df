/*
 * Runs a program on a headless terminal and keeps a copy of the screen at every wait, then offers
 * helpers to judge those pictures. The clock does the filming: its sleep adds a shot, and
 * FilmRuntime hands the shots out.
 */
#include "toolkit/film.h"

namespace vk::test {

class FilmRuntime::FilmClock : public TestClock {
public:
    void sleep(double s) override {
        TestClock::sleep(s);
        // The pointer stays null until the runtime has built its screen, so a wait during
        // construction is not filmed.
        if (screen) shots.push_back({s, *screen});
    }
    const Screen* screen = nullptr;
    std::vector<Shot> shots;
};

FilmRuntime::FilmRuntime(bool color) {
    auto clock = std::make_unique<FilmClock>();
    // Plain pointers are kept because ownership of the clock and the terminal moves into the
    // runtime below.
    clock_ = clock.get();
    auto term = std::make_unique<HeadlessTerminal>(*clock_, color);
    term_ = term.get();
    rt_ = std::make_unique<Runtime>(std::move(term), std::move(clock));
    clock_->screen = &rt_->screen();
    scope_ = std::make_unique<RuntimeScope>(*rt_);
}

const std::vector<FilmRuntime::Shot>& FilmRuntime::shots() const { return clock_->shots; }
void FilmRuntime::clear_shots() { clock_->shots.clear(); }

double FilmRuntime::waited() const {
    double sum = 0;
    for (const Shot& s : clock_->shots) sum += s.wait;
    return sum;
}

bool steps_in_order(const std::vector<std::string>& seen, const std::vector<std::string>& order) {
    std::size_t at = 0;
    // The search never goes back, so skipped steps are fine but a repeated or earlier one runs off
    // the end and fails.
    for (const std::string& step : seen) {
        while (at < order.size() && order[at] != step) ++at;
        if (at == order.size()) return false;
        ++at;
    }
    return true;
}

std::optional<Rect> solid_rect(const Screen& s, uint8_t attr) {
    Rect box{kRows, kCols, -1, -1};
    int count = 0;
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kCols; ++c)
            if (s.attr(r, c) == attr) {
                box.top = std::min(box.top, r);
                box.left = std::min(box.left, c);
                box.bottom = std::max(box.bottom, r);
                box.right = std::max(box.right, c);
                ++count;
            }
    // The box encloses all matching cells; it is solid only if their count equals its area. Two
    // cells at opposite corners of a 2 by 2 box count 2, not 4.
    if (count == 0 || count != box.rows() * box.cols()) return std::nullopt;
    return box;
}

}  // namespace vk::test
