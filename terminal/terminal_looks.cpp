/*
 * Reduces a cell's look to what the terminal can be told, and works out the bytes that take it
 * from one such look to another. The LookChanges constructor prepares the strings once and settles
 * on one of two modes: bare SGR parameters joined into one sequence, or whole strings sent one by
 * one. append then picks the parts that differ, and cost measures that same output. The terminal's
 * current look is not remembered here; the caller passes it in.
 */
#include "terminal/terminal_looks.h"

#include <algorithm>

namespace vk {

namespace {

// The parameters of ESC [ params m, or nothing when s is not one such.
bool sgr_parameters(const std::string& s, std::string& params) {
    if (s.size() < 4 || s.compare(0, 2, "\x1b[") != 0 || s.back() != 'm') return false;
    // "\x1b[37m" becomes "37". substr builds a new string before the assignment, so s and params
    // may be the same object, which the constructor relies on.
    params = s.substr(2, s.size() - 3);
    return !params.empty() && std::all_of(params.begin(), params.end(), [](char c) { return (c >= '0' && c <= '9') || c == ';'; });
}

}  // namespace

Look terminal_look(const CellLook& look, Palette palette) {
    Look t;
    if (palette != Palette::Mono) t.fg = look.fg, t.bg = look.bg;
    t.bold = look.bold;
    t.blink = look.blink;
    t.reverse = look.reverse;
    return t;
}

LookChanges::LookChanges(const TerminalStrings& t) : sgr0_(t.sgr0), bold_(t.bold), blink_(t.blink), rev_(t.rev) {
    const int colours = std::min(t.colours, 16);
    for (int k = 0; k < colours; ++k) {
        fg_[static_cast<std::size_t>(k)] = t.setaf(k);
        bg_[static_cast<std::size_t>(k)] = t.setab(k);
    }
    // One sequence can carry all when every string is an SGR sequence and
    // sgr0 resets with one.
    std::string params;
    ansi_ = sgr0_.find("\x1b[m") != std::string::npos || sgr0_.find("\x1b[0m") != std::string::npos;
    // A string the terminal lacks does not rule out combining; append leaves it out.
    for (std::string* s : {&bold_, &blink_, &rev_})
        if (!s->empty()) ansi_ = ansi_ && sgr_parameters(*s, params);
    for (int k = 0; k < colours && ansi_; ++k)
        ansi_ = sgr_parameters(fg_[static_cast<std::size_t>(k)], params) && sgr_parameters(bg_[static_cast<std::size_t>(k)], params);
    if (!ansi_) return;
    // The strings are cut down to parameters only once all have passed, since the one-by-one mode
    // needs them whole.
    for (std::string* s : {&bold_, &blink_, &rev_})
        if (!s->empty()) sgr_parameters(*s, *s);
    for (int k = 0; k < colours; ++k) {
        sgr_parameters(fg_[static_cast<std::size_t>(k)], fg_[static_cast<std::size_t>(k)]);
        sgr_parameters(bg_[static_cast<std::size_t>(k)], bg_[static_cast<std::size_t>(k)]);
    }
}

void LookChanges::append(std::string& out, const Look& from, bool known, const Look& to) const {
    if (known && from == to) return;
    // Turning something off is done by starting from nothing.
    bool afresh = !known || (from.fg >= 0 && to.fg < 0) || (from.bg >= 0 && to.bg < 0) || (from.bold && !to.bold) ||
                  (from.blink && !to.blink) || (from.reverse && !to.reverse);
    // A reset also clears what should stay on, so after one every wanted part is sent again.
    auto wanted = [&](bool now, bool before) { return now && (afresh || !before); };
    const std::string* parts[5] = {};
    int n = 0;
    if (wanted(to.bold, from.bold) && !bold_.empty()) parts[n++] = &bold_;
    if (wanted(to.blink, from.blink) && !blink_.empty()) parts[n++] = &blink_;
    if (wanted(to.reverse, from.reverse) && !rev_.empty()) parts[n++] = &rev_;
    if (to.fg >= 0 && to.fg < 16 && (afresh || to.fg != from.fg)) parts[n++] = &fg_[static_cast<std::size_t>(to.fg)];
    if (to.bg >= 0 && to.bg < 16 && (afresh || to.bg != from.bg)) parts[n++] = &bg_[static_cast<std::size_t>(to.bg)];
    // Reached when the only change is one the terminal has no string for. Going on would send an
    // empty ESC [ m, which resets everything.
    if (!afresh && n == 0) return;
    if (!ansi_) {
        if (afresh) out += sgr0_;
        for (int i = 0; i < n; ++i) out += *parts[i];
        return;
    }
    out += "\x1b[";
    // With ANSI strings, going from bold on colour 7 to plain colour 7 gives "\x1b[0;37m", while
    // adding background 1 to an unchanged rest gives just "\x1b[41m".
    if (afresh) out += n ? "0;" : "0";
    for (int i = 0; i < n; ++i) {
        if (i) out += ';';
        out += *parts[i];
    }
    out += 'm';
}

std::size_t LookChanges::cost(const Look& from, bool known, const Look& to) const {
    std::string s;
    append(s, from, known, to);
    return s.size();
}

}  // namespace vk
