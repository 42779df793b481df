#include "runtime/terminal_curses.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <langinfo.h>
#include <stdexcept>
#include <vector>

#include "runtime/cp437.h"
#include "runtime/cp437_ascii.h"
#include "runtime/sgr_filter.h"
#include "runtime/errors.h"
#include "runtime/terminal_type.h"
#include "runtime/termination.h"

#define NCURSES_WIDECHAR 1
#include <ncursesw/curses.h>

namespace vk {

namespace {

// What a signal handler needs to give the terminal back. Signal handlers
// can reach no object, so this one record is process-wide; it is filled
// while a CursesTerminal is active and written only with async-safe calls.
struct Bytes {
    char text[256] = {};
    std::size_t len = 0;
};
struct Emergency {
    int fd = -1;
    termios saved{}, raw{};
    Bytes sequence;  // what gives the terminal back
    Bytes again;     // what takes it again after a stop
    volatile sig_atomic_t armed = 0;
    int winch_pipe[2] = {-1, -1};
};
Emergency emergency;

const int kFatalSignals[] = {SIGINT, SIGQUIT, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
struct sigaction previous_actions[std::size(kFatalSignals)];
// A hang-up and a request to end let the program keep its work first.
const int kEndingSignals[] = {SIGHUP, SIGTERM};
struct sigaction previous_ending[std::size(kEndingSignals)];
struct sigaction previous_winch;
struct sigaction previous_stop;
// Bytes through the wake-up pipe: what woke the key wait.
constexpr char kWokenByEnd = 0, kWokenByResize = 1, kWokenByContinue = 2;

void give_terminal_back() {
    if (!emergency.armed) return;
    emergency.armed = 0;
    if (emergency.sequence.len) {
        ssize_t ignored = write(emergency.fd, emergency.sequence.text, emergency.sequence.len);
        (void)ignored;
    }
    tcsetattr(emergency.fd, TCSAFLUSH, &emergency.saved);
}

void write_all(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;  // a terminal gone away is noticed by the next read
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

// The modes a full-screen program needs: every byte as it is typed, no
// echo, no signals from the keyboard (Ctrl-C is a key), no output
// translation of line feeds (the cursor moves exactly as written).
termios raw_mode(const termios& saved) {
    termios t = saved;
    t.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
    t.c_oflag &= ~static_cast<tcflag_t>(ONLCR | OCRNL | ONOCR | ONLRET | TABDLY);
    t.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    t.c_cflag = (t.c_cflag & ~static_cast<tcflag_t>(CSIZE | PARENB)) | CS8;
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
    return t;
}

void give_terminal_back_at_exit() { give_terminal_back(); }

void on_fatal_signal(int sig) {
    give_terminal_back();
    signal(sig, SIG_DFL);
    raise(sig);
}

// Notes the signal and wakes the key wait, which ends the program in order.
void on_ending_signal(int sig) {
    int saved_errno = errno;
    note_termination(sig);
    ssize_t ignored = write(emergency.winch_pipe[1], &kWokenByEnd, 1);
    (void)ignored;
    errno = saved_errno;
}

void on_winch(int) {
    int saved_errno = errno;
    ssize_t ignored = write(emergency.winch_pipe[1], &kWokenByResize, 1);
    (void)ignored;
    errno = saved_errno;
}

// A stop from outside (kill -TSTP; Ctrl-Z is a key in raw mode): the
// terminal is the shell's while the program is stopped, and is taken again
// and drawn anew when it goes on. Installed before ncurses looks, so that
// ncurses leaves the signal alone instead of switching it off and on again
// around every frame it draws.
void on_stop_signal(int sig) {
    int saved_errno = errno;
    bool had_terminal = emergency.armed;
    give_terminal_back();
    struct sigaction ours{}, stop{};
    stop.sa_handler = SIG_DFL;
    sigemptyset(&stop.sa_mask);
    sigaction(sig, &stop, &ours);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, sig);
    sigprocmask(SIG_UNBLOCK, &only, nullptr);
    raise(sig);
    // Here the program goes on.
    sigprocmask(SIG_BLOCK, &only, nullptr);
    sigaction(sig, &ours, nullptr);
    if (had_terminal) {
        tcsetattr(emergency.fd, TCSADRAIN, &emergency.raw);
        ssize_t ignored = write(emergency.fd, emergency.again.text, emergency.again.len);
        ignored = write(emergency.winch_pipe[1], &kWokenByContinue, 1);
        (void)ignored;
        emergency.armed = 1;
    }
    errno = saved_errno;
}

void release_winch() {
    if (emergency.winch_pipe[0] < 0) return;
    sigaction(SIGWINCH, &previous_winch, nullptr);
    sigaction(SIGTSTP, &previous_stop, nullptr);
    close(emergency.winch_pipe[0]);
    close(emergency.winch_pipe[1]);
    emergency.winch_pipe[0] = emergency.winch_pipe[1] = -1;
}

void append_bytes(Bytes& to, const char* s) {
    std::size_t n = std::strlen(s);
    if (to.len + n >= sizeof to.text) return;
    std::memcpy(to.text + to.len, s, n);
    to.len += n;
}

void append_capability(Bytes& to, const char* name) {
    char* s = tigetstr(name);
    if (!s || s == reinterpret_cast<char*>(-1)) return;
    append_bytes(to, s);
}

// Bracketed paste: the terminal marks a pasted text, so that it is typed
// as text rather than carried out as keys (see pasted_text.h).
constexpr char kPasteOn[] = "\x1b[?2004h";
constexpr char kPasteOff[] = "\x1b[?2004l";

void send_bytes(int fd, const char* s) { write_all(fd, s); }

bool capability_is(const char* name, const char* value) {
    char* s = tigetstr(name);
    return s && s != reinterpret_cast<char*>(-1) && std::strcmp(s, value) == 0;
}

// ESC 7 and ESC 8 save and restore the cursor with its attributes and
// character set on every terminal that has them as sc and rc.
bool saves_cursor_with_attributes() { return capability_is("sc", "\x1b" "7") && capability_is("rc", "\x1b" "8"); }

double now_seconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// PC colour numbers (blue is 1, red 4) to the terminal's (red 1, blue 4).
constexpr short kAnsi[8] = {COLOR_BLACK, COLOR_BLUE, COLOR_GREEN, COLOR_CYAN,
                            COLOR_RED, COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

bool locale_is_utf8() {
    const char* codeset = nl_langinfo(CODESET);
    return codeset && std::strcmp(codeset, "UTF-8") == 0;
}

// The user's locale is taken for characters alone (all ncursesw needs):
// numbers, dates and collation stay as the run time writes them whatever
// the locale says.
void take_character_locale() { std::setlocale(LC_CTYPE, ""); }

// ncurses writes wide characters in the locale's encoding, so Unicode
// output needs a UTF-8 locale for characters, whatever the user's says.
void ensure_utf8_locale() {
    take_character_locale();
    if (locale_is_utf8()) return;
    if (!std::setlocale(LC_CTYPE, "C.UTF-8")) std::setlocale(LC_CTYPE, "en_US.UTF-8");
}

// The notice shown while the window is too small, broken into lines of at
// most width columns at its blanks.
std::vector<std::string> wrap_words(const std::string& text, int width) {
    std::vector<std::string> lines;
    std::string line, word;
    auto flush_word = [&] {
        while (static_cast<int>(word.size()) > width) {
            if (!line.empty()) lines.push_back(line), line.clear();
            lines.push_back(word.substr(0, static_cast<std::size_t>(width)));
            word.erase(0, static_cast<std::size_t>(width));
        }
        if (word.empty()) return;
        if (!line.empty() && static_cast<int>(line.size() + 1 + word.size()) > width) lines.push_back(line), line.clear();
        line += (line.empty() ? "" : " ") + word;
        word.clear();
    };
    for (char ch : text) {
        if (ch == ' ') flush_word();
        else word += ch;
    }
    flush_word();
    if (!line.empty()) lines.push_back(line);
    return lines;
}

}  // namespace

CellLook look_of(uint8_t attr, Palette palette) {
    int fg = attr & 0x0F, bg = (attr >> 4) & 0x07;
    bool blink = attr & 0x80;
    CellLook look;
    switch (palette) {
        case Palette::Sixteen:
            // Blink shows as the bright background, as on a PC with blink off.
            look.fg = kAnsi[fg & 7] + (fg & 8);
            look.bg = kAnsi[bg] + (blink ? 8 : 0);
            break;
        case Palette::Eight:
            look.fg = kAnsi[fg & 7];
            look.bg = kAnsi[bg];
            look.bold = fg & 8;
            look.blink = blink;
            break;
        case Palette::Mono:
            // As a monochrome display shows the attribute.
            look.reverse = bg != 0;
            look.bold = fg & 8;
            look.blink = blink;
            look.hidden = (fg & 7) == bg;
            break;
    }
    return look;
}

CursesOptions curses_options_from_environment() {
    CursesOptions o;
    const char* nc = std::getenv("NO_COLOR");
    o.no_color = nc && *nc;
    // A terminal set up for another character set would show Unicode as
    // garbage: it gets ASCII look-alikes instead.
    take_character_locale();
    o.unicode = locale_is_utf8();
    return o;
}

CursesTerminal::CursesTerminal(CursesOptions options)
    : options_(options), decoder_(key_flavour_for(options.term ? options.term
                                                  : std::getenv("TERM") ? std::getenv("TERM") : "")) {
    if (emergency.armed) throw std::runtime_error("a terminal is already active");
    if (options_.unicode) ensure_utf8_locale();
    else take_character_locale();
    check_terminal_type(options_.term ? options_.term : std::getenv("TERM"), options_.out_fd);
    if (tcgetattr(options_.in_fd, &emergency.saved) != 0)
        throw std::runtime_error("standard input is not a terminal");
    emergency.fd = options_.in_fd;

    if (options_.handle_signals) {
        // Ours before ncurses looks, so that it leaves SIGWINCH to us.
        if (pipe(emergency.winch_pipe) == 0) {
            for (int fd : emergency.winch_pipe) fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
            struct sigaction sa{};
            sa.sa_handler = on_winch;
            sigemptyset(&sa.sa_mask);
            sa.sa_flags = SA_RESTART;
            sigaction(SIGWINCH, &sa, &previous_winch);
            struct sigaction stop{};
            stop.sa_handler = on_stop_signal;
            sigemptyset(&stop.sa_mask);
            stop.sa_flags = SA_RESTART;
            sigaction(SIGTSTP, &stop, &previous_stop);
        }
    }

    // ncurses draws into a memory file; what it wrote goes on to the
    // terminal through the attribute filter after every frame. The
    // terminal's modes are therefore ours to set.
    try {
        output_ = std::make_unique<OutputCapture>();
    } catch (const std::runtime_error&) {
        release_winch();
        throw;
    }
    FILE* out = fdopen(output_->writer(), "w");
    FILE* in = fdopen(dup(options_.in_fd), "r");
    SCREEN* scr = out && in ? newterm(options_.term, out, in) : nullptr;
    if (!scr) {
        if (out) std::fclose(out);
        if (in) std::fclose(in);
        output_.reset();
        release_winch();
        throw std::runtime_error(out && in ? "the terminal type is unknown" : "cannot open the terminal's streams");
    }
    out_ = out;
    in_ = in;
    screen_ = scr;
    set_term(scr);
    filter_ = SgrFilter(saves_cursor_with_attributes());
    emergency.raw = raw_mode(emergency.saved);
    tcsetattr(options_.in_fd, TCSADRAIN, &emergency.raw);
    noecho();
    nonl();
    winsize ws{};
    if (ioctl(options_.out_fd, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0)
        resizeterm(ws.ws_row, ws.ws_col);
    meta(stdscr, TRUE);
    keypad(stdscr, FALSE);  // the bytes are decoded by our own table
    intrflush(stdscr, FALSE);
    typeahead(-1);          // draw whole frames even while keys arrive
    leaveok(stdscr, FALSE);
    scrollok(stdscr, FALSE);
    // Rows that moved between frames (a line put in or taken out of the
    // text) are moved by the terminal itself: its scrolling region and
    // line insert and delete.
    idlok(stdscr, TRUE);

    if (!options_.no_color && has_colors()) {
        start_color();
        // Every cell has its own pair; the terminal's own colours are left
        // for what lies outside the page.
        use_default_colors();
        if (COLORS >= 16 && COLOR_PAIRS >= 257) palette_ = Palette::Sixteen;
        else if (COLORS >= 8 && COLOR_PAIRS >= 64) palette_ = Palette::Eight;
    }
    pairs_.fill(-1);

    emergency.sequence = {};
    append_capability(emergency.sequence, "sgr0");
    append_capability(emergency.sequence, "cnorm");
    append_capability(emergency.sequence, "rmcup");
    append_bytes(emergency.sequence, kPasteOff);
    emergency.again = {};
    append_capability(emergency.again, "smcup");
    append_bytes(emergency.again, kPasteOn);
    emergency.armed = 1;
    send_bytes(options_.out_fd, kPasteOn);
    // A path that calls exit() without unwinding still gives the terminal back.
    static bool at_exit_registered = false;
    if (!at_exit_registered) at_exit_registered = std::atexit(give_terminal_back_at_exit) == 0;
    if (options_.handle_signals) {
        struct sigaction sa{};
        sa.sa_handler = on_fatal_signal;
        sigemptyset(&sa.sa_mask);
        for (std::size_t i = 0; i < std::size(kFatalSignals); ++i)
            sigaction(kFatalSignals[i], &sa, &previous_actions[i]);
        struct sigaction ending{};
        ending.sa_handler = on_ending_signal;
        sigemptyset(&ending.sa_mask);
        for (std::size_t i = 0; i < std::size(kEndingSignals); ++i)
            sigaction(kEndingSignals[i], &ending, &previous_ending[i]);
    }
}

CursesTerminal::~CursesTerminal() { restore(); }

void CursesTerminal::restore() {
    if (restored_) return;
    restored_ = true;
    set_term(static_cast<SCREEN*>(screen_));
    curs_set(1);
    endwin();
    send_output();
    write_all(options_.out_fd, filter_.release());
    send_bytes(options_.out_fd, kPasteOff);
    tcsetattr(options_.in_fd, TCSADRAIN, &emergency.saved);
    emergency.armed = 0;
    if (options_.handle_signals) {
        for (std::size_t i = 0; i < std::size(kFatalSignals); ++i)
            sigaction(kFatalSignals[i], &previous_actions[i], nullptr);
        // A hang-up noted now still ends the program with its status.
        for (std::size_t i = 0; i < std::size(kEndingSignals); ++i)
            sigaction(kEndingSignals[i], &previous_ending[i], nullptr);
        release_winch();
    }
    delscreen(static_cast<SCREEN*>(screen_));
    std::fclose(static_cast<FILE*>(out_));
    std::fclose(static_cast<FILE*>(in_));
}

void CursesTerminal::send_output() {
    std::fflush(static_cast<FILE*>(out_));
    std::string written = output_->take();
    if (!written.empty()) write_all(options_.out_fd, filter_.filter(written));
}

void CursesTerminal::suspend() {
    if (restored_) return;
    set_term(static_cast<SCREEN*>(screen_));
    def_prog_mode();
    curs_set(1);
    endwin();
    // What endwin wrote goes out now, before the other program starts.
    send_output();
    write_all(options_.out_fd, filter_.release());
    send_bytes(options_.out_fd, kPasteOff);
    emergency.armed = 0;  // the terminal is the other program's now
}

void CursesTerminal::resume() {
    if (restored_) return;
    set_term(static_cast<SCREEN*>(screen_));
    reset_prog_mode();
    send_bytes(options_.out_fd, kPasteOn);
    emergency.armed = 1;
    // The other program drew over everything and left its own attributes:
    // nothing shown is known.
    filter_.forget();
    clearok(curscr, TRUE);
    shown_valid_ = false;
    cursor_state_ = -1;
    resized();
}

PageView CursesTerminal::current_view() const { return page_view(LINES, COLS, wanted_.data()); }

short CursesTerminal::pair_for(int fg, int bg) {
    int key = fg + 16 * bg;
    if (pairs_[key] >= 0) return pairs_[key];
    if (next_pair_ >= COLOR_PAIRS) return 0;
    short p = next_pair_++;
    init_pair(p, static_cast<short>(fg), static_cast<short>(bg));
    pairs_[key] = p;
    return p;
}

void CursesTerminal::draw_cell(int r, int c) {
    std::size_t at = static_cast<std::size_t>(160 * r + 2 * c);
    CellLook look = look_of(wanted_[at + 1], palette_);
    uint8_t ch = wanted_[at];
    wchar_t glyph = options_.unicode ? static_cast<wchar_t>(cp437_to_unicode(ch)) : static_cast<wchar_t>(cp437_to_ascii(ch));
    wchar_t text[2] = {look.hidden ? L' ' : glyph, 0};
    attr_t attrs = (look.bold ? A_BOLD : A_NORMAL) | (look.blink ? A_BLINK : A_NORMAL) |
                   (look.reverse ? A_REVERSE : A_NORMAL);
    short pair = palette_ == Palette::Mono ? 0 : pair_for(look.fg, look.bg);
    cchar_t cell;
    setcchar(&cell, text, attrs, pair, nullptr);
    mvadd_wch(view_.top + r - view_.first_row, view_.left + c, &cell);
}

void CursesTerminal::draw() {
    PageView view = current_view();
    if (!view.fits) {
        show_size_notice();
        return;
    }
    if (view != view_) {
        // Moved in the window: the margins are blank in the terminal's own
        // colours, and every shown cell is placed anew.
        view_ = view;
        erase();
        shown_valid_ = false;
    }
    // A key changes a row or two: unchanged rows are passed over whole.
    constexpr std::size_t kRowBytes = 2 * kCols;
    for (int r = view.first_row; r < view.first_row + view.rows; ++r) {
        const std::size_t row = kRowBytes * static_cast<std::size_t>(r);
        if (shown_valid_ && std::memcmp(&shown_[row], &wanted_[row], kRowBytes) == 0) continue;
        for (int c = 0; c < kCols; ++c) {
            std::size_t at = row + static_cast<std::size_t>(2 * c);
            if (shown_valid_ && shown_[at] == wanted_[at] && shown_[at + 1] == wanted_[at + 1]) continue;
            draw_cell(r, c);
        }
    }
    shown_ = wanted_;
    shown_valid_ = true;
    bool visible = cursor_visible_ && Screen::on_screen(cursor_row_, cursor_col_) && view.shows(cursor_row_);
    if (visible) move(view.top + cursor_row_ - view.first_row, view.left + cursor_col_);
    if (cursor_state_ != (visible ? 1 : 0)) {
        curs_set(visible ? 1 : 0);
        cursor_state_ = visible ? 1 : 0;
    }
    refresh();
    send_output();
}

void CursesTerminal::show_size_notice() {
    std::string notice = "VELKAN needs " + std::to_string(kMinCols) + " x " + std::to_string(kMinRows) +
                         "; this terminal is " + std::to_string(COLS) + " x " + std::to_string(LINES) +
                         ". Please enlarge it.";
    erase();
    attrset(A_NORMAL);
    int row = 0;
    for (const std::string& line : wrap_words(notice, COLS)) {
        if (row >= LINES) break;
        mvaddnstr(row++, 0, line.c_str(), COLS);
    }
    if (cursor_state_ != 0) {
        curs_set(0);
        cursor_state_ = 0;
    }
    refresh();
    send_output();
    // All of the page comes back, in its place, once the window fits.
    shown_valid_ = false;
    view_ = PageView{};
}

void CursesTerminal::present(const Screen& screen, bool cursor_visible) {
    std::memcpy(wanted_.data(), screen.bytes(), wanted_.size());
    cursor_row_ = screen.row();
    cursor_col_ = screen.col();
    cursor_visible_ = cursor_visible;
    draw();
}

void CursesTerminal::woken() {
    char drain[64];
    bool continued = false;
    for (ssize_t n; (n = read(emergency.winch_pipe[0], drain, sizeof drain)) > 0;)
        continued = continued || std::memchr(drain, kWokenByContinue, static_cast<std::size_t>(n));
    if (continued) {
        // The shell used the terminal meanwhile: nothing shown is known.
        filter_.forget();
        cursor_state_ = -1;
    }
    resized();
}

void CursesTerminal::resized() {
    bool fitted = current_view().fits;
    winsize ws{};
    if (ioctl(options_.out_fd, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0)
        resizeterm(ws.ws_row, ws.ws_col);
    // Keys typed while the page could not be seen were typed blind.
    if (fitted != current_view().fits) drop_keys();
    filter_.forget_saved_cursor();
    clearok(curscr, TRUE);
    shown_valid_ = false;
    view_ = PageView{};
    draw();
}

void CursesTerminal::drop_keys() {
    tcflush(options_.in_fd, TCIFLUSH);
    decoder_.clear();
}

void CursesTerminal::bell() {
    beep();
    send_output();
}

void CursesTerminal::discard_typeahead() { drop_keys(); }

std::optional<KeyEvent> CursesTerminal::read_key(double timeout) {
    const double delay = escape_delay_ms() / 1000.0;
    const double deadline = now_seconds() + (timeout < 0 ? 0 : timeout);
    for (;;) {
        if (termination_signal()) return std::nullopt;
        if (auto k = decoder_.next()) {
            last_bytes_ = k->bytes;
            return k->key;
        }
        double now = now_seconds();
        if (decoder_.waiting() && now - last_input_ >= delay) {
            if (auto k = decoder_.expire()) {
                last_bytes_ = k->bytes;
                return k->key;
            }
            continue;
        }
        // Wait for the next byte, the end of the escape delay or the
        // caller's limit, whichever comes first.
        double wait = timeout < 0 ? -1 : deadline - now;
        if (decoder_.waiting()) {
            double esc_left = delay - (now - last_input_);
            wait = wait < 0 ? esc_left : std::min(wait, esc_left);
        }
        if (timeout >= 0 && wait < 0) wait = 0;
        pollfd fds[2] = {{options_.in_fd, POLLIN, 0}, {emergency.winch_pipe[0], POLLIN, 0}};
        int nfds = emergency.winch_pipe[0] >= 0 ? 2 : 1;
        int ms = wait < 0 ? -1 : static_cast<int>(wait * 1000 + 0.999);
        int ready = poll(fds, static_cast<nfds_t>(nfds), ms);
        if (ready < 0 && errno != EINTR) throw QuitSignal{1, "velkan: cannot read the terminal"};
        if (termination_signal()) return std::nullopt;
        if (ready > 0 && nfds == 2 && (fds[1].revents & POLLIN)) {
            woken();
            continue;
        }
        if (ready > 0 && (fds[0].revents & (POLLIN | POLLHUP | POLLERR))) {
            char buf[256];
            ssize_t n = read(options_.in_fd, buf, sizeof buf);
            if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN)) {
                // A hang-up may close the line before its signal is noted.
                if (termination_signal()) return std::nullopt;
                throw QuitSignal{1, "velkan: the terminal went away"};
            }
            // No key acts while the page cannot be seen.
            if (n > 0 && !current_view().fits) continue;
            if (n > 0) {
                decoder_.feed(std::string_view(buf, static_cast<std::size_t>(n)));
                last_input_ = now_seconds();
            }
            continue;
        }
        if (timeout >= 0 && now_seconds() >= deadline) {
            // A sequence still within its escape delay finishes on a later call.
            if (!decoder_.waiting() || now_seconds() - last_input_ < delay) return std::nullopt;
        }
    }
}

}  // namespace vk
