#include "runtime/sgr_filter.h"

#include <cstdlib>
#include <vector>

namespace vk {

namespace {

constexpr char kEsc = '\x1b';

std::vector<std::string> split_params(std::string_view params) {
    std::vector<std::string> out(1);
    for (char c : params) {
        if (c == ';') out.emplace_back();
        else out.back() += c;
    }
    return out;
}

// The length of the escape sequence at the start of s, or 0 while it is
// not yet complete.
std::size_t sequence_length(std::string_view s) {
    if (s.size() < 2) return 0;
    char kind = s[1];
    if (kind == '[') {
        for (std::size_t i = 2; i < s.size(); ++i)
            if (s[i] >= 0x40 && s[i] <= 0x7E) return i + 1;
        return 0;
    }
    if (kind == ']' || kind == 'P' || kind == '_' || kind == '^') {  // strings, ended by BEL or ST
        for (std::size_t i = 2; i < s.size(); ++i) {
            if (s[i] == '\a') return i + 1;
            if (s[i] == kEsc && i + 1 < s.size() && s[i + 1] == '\\') return i + 2;
        }
        return 0;
    }
    if (kind == '(' || kind == ')' || kind == '*' || kind == '+' || kind == '#' || kind == ' ')
        return s.size() >= 3 ? 3 : 0;
    return 2;
}

// Moves the cursor only: what it does is the same in any colours.
bool is_cursor_motion(char final) {
    switch (final) {
        case 'H': case 'f': case 'A': case 'B': case 'C': case 'D': case 'E': case 'F':
        case 'G': case 'd': case 'e': case 'a': case '`': case 'r':
            return true;
        default:
            return false;
    }
}

}  // namespace

bool SgrFilter::apply_sgr(std::string_view params) {
    std::vector<std::string> p = split_params(params);
    bool known = true;
    for (std::size_t i = 0; i < p.size(); ++i) {
        int n = p[i].empty() ? 0 : std::atoi(p[i].c_str());
        if (n == 0) {
            char cs = wanted_.charset;
            wanted_ = Attrs{};
            wanted_.charset = cs;
        } else if ((n >= 1 && n <= 5) || (n >= 7 && n <= 9)) {
            wanted_.flags.insert(n);
        } else if (n == 22) {
            wanted_.flags.erase(1);
            wanted_.flags.erase(2);
        } else if (n >= 23 && n <= 29 && n != 26) {
            wanted_.flags.erase(n - 20);
        } else if ((n >= 30 && n <= 37) || (n >= 90 && n <= 97)) {
            wanted_.fg = p[i];
        } else if ((n >= 40 && n <= 47) || (n >= 100 && n <= 107)) {
            wanted_.bg = p[i];
        } else if (n == 39) {
            wanted_.fg.clear();
        } else if (n == 49) {
            wanted_.bg.clear();
        } else if ((n == 38 || n == 48) && i + 1 < p.size() && (p[i + 1] == "5" || p[i + 1] == "2")) {
            std::size_t extra = p[i + 1] == "5" ? 2 : 4;
            if (i + extra >= p.size()) return false;
            std::string colour = p[i];
            for (std::size_t k = 1; k <= extra; ++k) colour += ";" + p[i + k];
            (n == 38 ? wanted_.fg : wanted_.bg) = colour;
            i += extra;
        } else {
            known = false;
        }
    }
    return known;
}

void SgrFilter::realise(std::string& out) {
    if (actual_.charset != wanted_.charset) out += std::string{kEsc, '(', wanted_.charset};
    const Attrs& a = actual_;
    const Attrs& w = wanted_;
    bool same = actual_known_ && a.flags == w.flags && a.fg == w.fg && a.bg == w.bg;
    if (!same) {
        // Turning something off is done by starting from nothing.
        bool afresh = !actual_known_ || (!a.fg.empty() && w.fg.empty()) || (!a.bg.empty() && w.bg.empty());
        for (int f : a.flags) afresh = afresh || !w.flags.count(f);
        std::string params;
        auto add = [&](const std::string& p) { params += (params.empty() ? "" : ";") + p; };
        if (afresh) add("0");
        for (int f : w.flags)
            if (afresh || !a.flags.count(f)) add(std::to_string(f));
        if (!w.fg.empty() && (afresh || w.fg != a.fg)) add(w.fg);
        if (!w.bg.empty() && (afresh || w.bg != a.bg)) add(w.bg);
        out += std::string{kEsc, '['} + params + "m";
    }
    actual_ = wanted_;
    actual_known_ = true;
}

void SgrFilter::take_sequence(std::string_view seq, std::string& out) {
    char kind = seq[1];
    if (kind == '[') {
        char final = seq.back();
        std::string_view params = seq.substr(2, seq.size() - 3);
        bool is_private = !params.empty() && (params[0] < '0' || params[0] > ';');
        if (final == 'm' && !is_private) {
            if (apply_sgr(params)) return;
            // Attributes this filter cannot follow: from here on all goes
            // to the terminal as ncurses wrote it.
            realise(out);
            out += seq;
            passthrough_ = true;
            return;
        }
        bool cursor_shape = is_private && (params == "?25" || params == "?12" || params == "?12;25");
        if (!is_private && is_cursor_motion(final)) {
            out += seq;
            return;
        }
        if (cursor_shape && (final == 'h' || final == 'l')) {
            out += seq;
            return;
        }
    } else if (kind == '(') {
        wanted_.charset = seq[2];
        return;
    } else if (kind == '7') {  // the terminal saves its attributes with the cursor ...
        saved_ = actual_;
        out += seq;
        return;
    } else if (kind == '8') {  // ... and takes them back with it
        actual_ = saved_;
        out += seq;
        return;
    }
    realise(out);
    out += seq;
}

std::string SgrFilter::filter(std::string_view bytes) {
    std::string in = partial_ + std::string(bytes);
    partial_.clear();
    if (passthrough_) return in;
    std::string out;
    out.reserve(in.size());
    std::size_t i = 0;
    while (i < in.size()) {
        unsigned char c = static_cast<unsigned char>(in[i]);
        if (c == kEsc) {
            std::size_t n = sequence_length(std::string_view(in).substr(i));
            if (n == 0) {
                if (in.size() - i > 512) {  // no end in sight: not ours to hold
                    realise(out);
                    out.append(in, i, std::string::npos);
                } else {
                    partial_ = in.substr(i);
                }
                break;
            }
            take_sequence(std::string_view(in).substr(i, n), out);
            i += n;
            if (passthrough_) {
                out.append(in, i, std::string::npos);
                break;
            }
            continue;
        }
        // Carriage return, backspace and tab move the cursor; the bell
        // sounds. Everything else writes or scrolls in the current colours.
        if (c != '\r' && c != '\b' && c != '\t' && c != '\a') realise(out);
        out += static_cast<char>(c);
        ++i;
    }
    return out;
}

std::string SgrFilter::release() {
    std::string out = partial_;
    partial_.clear();
    if (!passthrough_) realise(out);
    return out;
}

}  // namespace vk
