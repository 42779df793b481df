// The terminal layer's share of a typed key: one frame presented to a real
// pseudo-terminal (80 x 25, xterm-256color) after a character is typed in a
// text row of an editor's page and its status line's column moves on —
// the frame diff, the bytes worked out and the write.
#include <benchmark/benchmark.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>

#include "terminal/screen.h"
#include "terminal/terminal_curses.h"

namespace {

// A pseudo-terminal whose output is read and dropped as it comes, as a
// terminal emulator would.
class DrainedPty {
public:
    DrainedPty() {
        winsize ws{};
        ws.ws_row = 25;
        ws.ws_col = 80;
        if (openpty(&master_, &slave_, nullptr, nullptr, &ws) != 0) std::abort();
        reader_ = std::thread([this] {
            char buf[65536];
            while (!stop_) {
                pollfd p{master_, POLLIN, 0};
                if (poll(&p, 1, 20) > 0 && read(master_, buf, sizeof buf) <= 0) break;
            }
        });
    }
    ~DrainedPty() {
        stop_ = true;
        reader_.join();
        close(slave_);
        close(master_);
    }
    int slave() const { return slave_; }

private:
    int master_ = -1, slave_ = -1;
    std::atomic<bool> stop_{false};
    std::thread reader_;
};

vk::Screen editor_page() {
    vk::Screen s;
    s.clear_rect(0, 0, 24, 79, 0x03);
    s.box(1, 0, 23, 78, "\xDA\xC4\xBF\xB3\xD9\xC4\xC0\xB3 ", 0x30);
    for (int r = 2; r <= 22; ++r) s.say(r, 1, "   @ " + std::to_string(r) + ", 10 SAY 'Line ' + STR(nCount)", 0x30);
    s.say(23, 58, "<Line: 100   Col: 0  >", 0x5F);
    return s;
}

void BM_PresentTypedCharacter(benchmark::State& state) {
    DrainedPty pty;
    vk::CursesOptions o;
    o.in_fd = o.out_fd = pty.slave();
    o.term = "xterm-256color";
    o.handle_signals = true;  // as the program runs
    vk::CursesTerminal term(o);
    vk::Screen s = editor_page();
    term.present(s, true);
    int col = 0;
    for (auto _ : state) {
        // Along one row and back, so the column keeps one or two digits.
        col = col == 70 ? 0 : col + 1;
        s.put(12, 1 + col, static_cast<char>('a' + col % 26), 0x30);
        std::string number = std::to_string(col);
        s.say(23, 58, "<Line: 100   Col: " + number + std::string(3 - number.size(), ' ') + ">", 0x5F);
        s.set_cursor(12, 2 + col);
        term.present(s, true);
    }
}
BENCHMARK(BM_PresentTypedCharacter)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
