// The control strings of the terminal in use, read once from its terminfo
// entry (through ncurses' terminfo library) after setupterm: what the frame
// writer needs to place the cursor, set colours, erase, scroll a region
// and switch screens. A string the terminal lacks is empty.
#pragma once

#include <array>
#include <string>

namespace vk {

// A string with one or two numeric parameters. The common form
// (text, %i, %p1%d, text, %p2%d, text) is filled in here, since a
// frame places the cursor several times; anything else goes to tiparm.
class ParamString {
public:
    ParamString() = default;
    explicit ParamString(std::string raw);
    bool empty() const { return raw_.empty(); }
    // Appends the string for these parameters (counted from 0, as
    // terminfo counts them).
    void append(std::string& out, int p1, int p2 = 0) const;
    std::string operator()(int p1, int p2 = 0) const {
        std::string s;
        append(s, p1, p2);
        return s;
    }

private:
    std::string raw_;
    bool simple_ = false;
    bool one_based_ = false;
    int params_ = 0;
    std::string prefix_, middle_, suffix_;
};

// A terminal type's terminfo entry, loaded (setupterm) while this lives;
// the strings below are read from it.
class TerminfoEntry {
public:
    TerminfoEntry(const char* term, int fd);  // throws std::runtime_error
    ~TerminfoEntry();
    TerminfoEntry(const TerminfoEntry&) = delete;
    TerminfoEntry& operator=(const TerminfoEntry&) = delete;
    int number(const char* name) const;  // -1 when absent

private:
    void* entry_ = nullptr;
};

struct TerminalStrings {
    // From the terminal set up last (cur_term).
    static TerminalStrings from_terminfo();

    ParamString cup, csr, cuf, cub, ech, vpa, hpa, setaf, setab;
    std::string cuf1, cub1, cuu1, cud1, cr;
    std::string el, clear, ri, ind;
    std::string sgr0, bold, blink, rev;
    std::string sc, rc, civis, cnorm, smcup, rmcup, bel;
    int colours = 0;
    bool back_colour_erase = false;  // erases fill with the current background
    bool auto_margins = false;       // writing the last column wraps
    bool wrap_glitch = false;        // ... only when the next character comes (xenl)
    // sc and rc keep the attributes with the cursor (ESC 7 and ESC 8).
    bool saves_attributes = false;
};

}  // namespace vk
