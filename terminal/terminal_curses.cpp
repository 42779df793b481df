#include "terminal/terminal_curses.h"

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

#include "terminal/quit.h"
#include "terminal/terminal_strings.h"
#include "terminal/terminal_type.h"
#include "terminal/termination.h"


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

const int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
struct sigaction previous_actions[std::size(kFatalSignals)];
// A hang-up, a request to end and an interrupt from outside (the keys
// Ctrl-C and Ctrl-\ are keys here) let the program keep its work first.
const int kEndingSignals[] = {SIGHUP, SIGTERM, SIGINT, SIGQUIT};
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
    note_termination(sig == SIGQUIT ? SIGINT : sig);  // either interrupt ends as Ctrl-C does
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
// and drawn anew when it goes on.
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

// Bracketed paste: the terminal marks a pasted text, so that it is typed
// as text rather than carried out as keys (see pasted_text.h).
constexpr char kPasteOn[] = "\x1b[?2004h";
constexpr char kPasteOff[] = "\x1b[?2004l";

void send_bytes(int fd, const char* s) { write_all(fd, s); }

double now_seconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

bool locale_is_utf8() {
    const char* codeset = nl_langinfo(CODESET);
    return codeset && std::strcmp(codeset, "UTF-8") == 0;
}

// The user's locale is taken for characters alone (to tell whether the
// terminal shows UTF-8): numbers, dates and collation stay as the run time
// writes them whatever the locale says.
void take_character_locale() { std::setlocale(LC_CTYPE, ""); }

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
    const char* term = options_.term ? options_.term : std::getenv("TERM");
    check_terminal_type(term, options_.out_fd);
    if (tcgetattr(options_.in_fd, &emergency.saved) != 0)
        throw std::runtime_error("standard input is not a terminal");
    emergency.fd = options_.in_fd;
    // ncurses' terminfo library reads the terminal's strings; the frames
    // are written from them here.
    terminfo_ = std::make_unique<TerminfoEntry>(term, options_.out_fd);
    TerminalStrings strings = TerminalStrings::from_terminfo();
    if (!options_.no_color && strings.colours >= 16) palette_ = Palette::Sixteen;
    else if (!options_.no_color && strings.colours >= 8) palette_ = Palette::Eight;
    writer_ = FrameWriter(strings, palette_, options_.unicode);
    take_window_size();

    if (options_.handle_signals) {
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

    emergency.raw = raw_mode(emergency.saved);
    tcsetattr(options_.in_fd, TCSADRAIN, &emergency.raw);
    emergency.sequence = {};
    append_bytes(emergency.sequence, strings.sgr0.c_str());
    append_bytes(emergency.sequence, strings.cnorm.c_str());
    append_bytes(emergency.sequence, strings.rmcup.c_str());
    append_bytes(emergency.sequence, kPasteOff);
    emergency.again = {};
    append_bytes(emergency.again, strings.smcup.c_str());
    append_bytes(emergency.again, kPasteOn);
    emergency.armed = 1;
    write_all(options_.out_fd, std::string_view(emergency.again.text, emergency.again.len));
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
    write_all(options_.out_fd, writer_.leave(lines_));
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
    terminfo_.reset();
}

// The other program gets the terminal as the shell had it: its own
// screen, colours, cursor and modes.
void CursesTerminal::suspend() {
    if (restored_) return;
    write_all(options_.out_fd, writer_.leave(lines_));
    send_bytes(options_.out_fd, kPasteOff);
    tcsetattr(options_.in_fd, TCSADRAIN, &emergency.saved);
    emergency.armed = 0;  // the terminal is the other program's now
}

void CursesTerminal::resume() {
    if (restored_) return;
    tcsetattr(options_.in_fd, TCSADRAIN, &emergency.raw);
    write_all(options_.out_fd, std::string_view(emergency.again.text, emergency.again.len));
    emergency.armed = 1;
    // The other program drew over everything and left its own attributes:
    // nothing shown is known.
    writer_.forget();
    resized();
}

void CursesTerminal::take_window_size() {
    winsize ws{};
    if (ioctl(options_.out_fd, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) {
        lines_ = ws.ws_row;
        cols_ = ws.ws_col;
        return;
    }
    int lines = terminfo_->number("lines"), cols = terminfo_->number("cols");
    lines_ = lines > 0 ? lines : 24;
    cols_ = cols > 0 ? cols : 80;
}

PageView CursesTerminal::current_view() const { return page_view(lines_, cols_, wanted_.data()); }

void CursesTerminal::draw() {
    PageView view = current_view();
    if (!view.fits) {
        show_size_notice();
        return;
    }
    write_all(options_.out_fd, writer_.frame(wanted_.data(), view, lines_, cols_, FrameCursor{cursor_row_, cursor_col_, cursor_visible_}));
}

void CursesTerminal::show_size_notice() {
    std::string notice = "VELKAN needs " + std::to_string(kMinCols) + " x " + std::to_string(kMinRows) +
                         "; this terminal is " + std::to_string(cols_) + " x " + std::to_string(lines_) +
                         ". Please enlarge it.";
    std::vector<std::string> lines = wrap_words(notice, cols_);
    if (static_cast<int>(lines.size()) > lines_) lines.resize(static_cast<std::size_t>(lines_));
    write_all(options_.out_fd, writer_.notice(lines));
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
    // The shell used the terminal meanwhile: nothing shown is known.
    if (continued) writer_.forget();
    resized();
}

void CursesTerminal::resized() {
    bool fitted = current_view().fits;
    take_window_size();
    // Keys typed while the page could not be seen were typed blind.
    if (fitted != current_view().fits) drop_keys();
    // A new size may have moved or cleared what was shown, the saved cursor too.
    writer_.forget();
    draw();
}

void CursesTerminal::drop_keys() {
    tcflush(options_.in_fd, TCIFLUSH);
    decoder_.clear();
}

void CursesTerminal::bell() { write_all(options_.out_fd, writer_.bell()); }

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
