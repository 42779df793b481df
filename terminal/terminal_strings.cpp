/*
 * Loads a terminal type's terminfo entry and copies its capabilities into plain strings, numbers
 * and flags. TerminfoEntry makes its entry the library's current one, cur_term, and from_terminfo
 * reads whatever is current, so the entry has to be constructed first. Each string passes through
 * capability, which strips padding, and those with parameters are split by ParamString into pieces
 * that append can join without calling the library.
 */
#include "terminal/terminal_strings.h"

#include <cstring>
#include <stdexcept>
#include <utility>

// Has to stand before the curses headers, which test it to decide whether to declare the
// wide-character functions. term.h in turn needs curses.h before it.
#define NCURSES_WIDECHAR 1
#include <ncursesw/curses.h>
#include <ncursesw/term.h>

namespace vk {

namespace {

// Padding ($<5>) is for terminals at a few hundred baud; written as it
// stands it would show.
std::string without_padding(std::string s) {
    // Each pass removes one mark, so several in a string all go; a "$<" with no closing ">" is
    // left as it is.
    for (std::size_t at; (at = s.find("$<")) != std::string::npos;) {
        std::size_t end = s.find('>', at);
        if (end == std::string::npos) break;
        s.erase(at, end + 1 - at);
    }
    return s;
}

std::string capability(const char* name) {
    char* s = tigetstr(name);
    // tigetstr answers null for an absent capability and (char*)-1 for a name that is not a string
    // capability; both become the empty string.
    return s && s != reinterpret_cast<char*>(-1) ? without_padding(s) : std::string();
}

void append_number(std::string& out, int n) {
    char digits[12];
    int len = 0;
    unsigned v = n < 0 ? 0u : static_cast<unsigned>(n);
    // The do loop runs at least once, so 0 gives "0". Digits come out lowest first and are then
    // copied backwards.
    do digits[len++] = static_cast<char>('0' + v % 10);
    while ((v /= 10) != 0);
    while (len) out += digits[--len];
}

}  // namespace

// For "\x1b[%i%p1%d;%p2%dH" the prefix is "\x1b[", the middle ";" and the suffix "H", and
// append(out, 4, 9) adds "\x1b[5;10H". Anything left over, such as a conditional, keeps simple_
// false, and the raw string goes to tiparm.
ParamString::ParamString(std::string raw) : raw_(std::move(raw)) {
    // text [%i] %p1%d [text %p2%d] text, with no other % in the texts.
    std::string_view s = raw_;
    auto take_text = [&](std::string& into) {
        std::size_t pct = s.find('%');
        into = std::string(s.substr(0, pct));
        s.remove_prefix(pct == std::string_view::npos ? s.size() : pct);
    };
    auto take = [&](std::string_view token) {
        if (s.substr(0, token.size()) != token) return false;
        s.remove_prefix(token.size());
        return true;
    };
    take_text(prefix_);
    one_based_ = take("%i");
    if (!take("%p1%d")) return;
    params_ = 1;
    std::string after;
    take_text(after);
    if (take("%p2%d")) {
        params_ = 2;
        middle_ = after;
        take_text(suffix_);
    } else {
        suffix_ = after;
    }
    simple_ = s.empty();
}

void ParamString::append(std::string& out, int p1, int p2) const {
    if (raw_.empty()) return;
    if (!simple_) {
        // The result lies in a buffer the library owns and reuses, so it is copied at once.
        char* s = tiparm(raw_.c_str(), p1, p2);
        if (s) out += s;
        return;
    }
    int add = one_based_ ? 1 : 0;
    out += prefix_;
    append_number(out, p1 + add);
    if (params_ == 2) {
        out += middle_;
        append_number(out, p2 + add);
    }
    out += suffix_;
}

TerminfoEntry::TerminfoEntry(const char* term, int fd) {
    int status = 0;
    // Because status is passed, setupterm returns an error; with a null pointer it would print a
    // message and exit the program.
    if (setupterm(term, fd, &status) != OK) throw std::runtime_error("the terminal type is unknown");
    entry_ = cur_term;
}

TerminfoEntry::~TerminfoEntry() {
    TERMINAL* entry = static_cast<TERMINAL*>(entry_);
    // The library must not be left pointing at an entry that is about to be freed.
    if (cur_term == entry) set_curterm(nullptr);
    del_curterm(entry);
}

int TerminfoEntry::number(const char* name) const {
    // Makes this entry current just for the lookup, then puts back the one that was.
    TERMINAL* was = set_curterm(static_cast<TERMINAL*>(entry_));
    int n = tigetnum(name);
    set_curterm(was);
    return n < 0 ? -1 : n;
}

TerminalStrings TerminalStrings::from_terminfo() {
    TerminalStrings t;
    t.cup = ParamString(capability("cup"));
    t.csr = ParamString(capability("csr"));
    t.cuf = ParamString(capability("cuf"));
    t.cub = ParamString(capability("cub"));
    t.ech = ParamString(capability("ech"));
    t.vpa = ParamString(capability("vpa"));
    t.hpa = ParamString(capability("hpa"));
    t.setaf = ParamString(capability("setaf"));
    t.setab = ParamString(capability("setab"));
    t.cuf1 = capability("cuf1");
    t.cub1 = capability("cub1");
    t.cuu1 = capability("cuu1");
    t.cud1 = capability("cud1");
    t.cr = capability("cr");
    t.el = capability("el");
    t.clear = capability("clear");
    t.ri = capability("ri");
    t.ind = capability("ind");
    t.sgr0 = capability("sgr0");
    t.bold = capability("bold");
    t.blink = capability("blink");
    t.rev = capability("rev");
    t.sc = capability("sc");
    t.rc = capability("rc");
    t.civis = capability("civis");
    t.cnorm = capability("cnorm");
    t.smcup = capability("smcup");
    t.rmcup = capability("rmcup");
    t.bel = capability("bel");
    int colours = tigetnum("colors");
    // Colours count only if both foreground and background can be set; otherwise the terminal is
    // taken as having none.
    t.colours = colours > 0 && !t.setaf.empty() && !t.setab.empty() ? colours : 0;
    t.back_colour_erase = tigetflag("bce") > 0;
    t.auto_margins = tigetflag("am") > 0;
    t.wrap_glitch = tigetflag("xenl") > 0;
    // The literals are split because "\x1b7" would be read as one longer hex escape.
    t.saves_attributes = t.sc == "\x1b" "7" && t.rc == "\x1b" "8";
    return t;
}

}  // namespace vk
