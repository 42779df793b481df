/*
 * Rewrites a stream of terminal output so that colour changes and cursor addresses go out late,
 * merged or not at all. filter cuts its input into escape sequences and single characters;
 * take_sequence records colours in wanted_ and an address in held_, and sends the rest. Whatever
 * depends on the colours goes through realise, which sends the difference between actual_ and
 * wanted_, while plain cursor movement needs place_cursor alone. The state lasts from call to
 * call, so the terminal's output must pass through one object in order, with release at the end
 * and forget after anything else has written to the terminal.
 */
#include "runtime/sgr_filter.h"

#include <cstdlib>
#include <utility>
#include <vector>

namespace vk {

namespace {

constexpr char kEsc = '\x1b';

// There is at least one element: empty parameters give one empty string, which apply_sgr reads as
// 0, so a bare ESC [ m is a reset. "1;;4" gives three, the middle one empty.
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
        // Digits, semicolons and the private mark "?" lie below 0x40, so the first byte from 0x40
        // to 0x7E is the one that ends the sequence and names its action.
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

// Where a cursor address ("row;col", either left out for 1) puts it.
std::pair<int, int> address_in(std::string_view params) {
    std::vector<std::string> p = split_params(params);
    // "5" gives row 5, column 1; ";7" gives row 1, column 7.
    auto number = [&](std::size_t k) { return k < p.size() && !p[k].empty() ? std::atoi(p[k].c_str()) : 1; };
    return {number(0), number(1)};
}

// Erases, scrolls and line inserts leave the saved cursor where it was;
// other sequences (the alternate screen, resets) may not.
bool keeps_saved_cursor(char final) {
    switch (final) {
        case 'X': case 'K': case 'J': case 'L': case 'M': case 'S': case 'T': case '@': case 'P': case 'b':
            return true;
        default:
            return false;
    }
}

}  // namespace

// Changes wanted_ only and sends nothing. On false, the parameters that were understood are
// already in wanted_, and the caller has to send the whole sequence itself.
bool SgrFilter::apply_sgr(std::string_view params) {
    std::vector<std::string> p = split_params(params);
    bool known = true;
    for (std::size_t i = 0; i < p.size(); ++i) {
        int n = p[i].empty() ? 0 : std::atoi(p[i].c_str());
        if (n == 0) {
            // The character set is not an SGR attribute, so a reset must leave it as it was.
            char cs = wanted_.charset;
            wanted_ = Attrs{};
            wanted_.charset = cs;
        } else if ((n >= 1 && n <= 5) || (n >= 7 && n <= 9)) {
            wanted_.flags.insert(n);
        } else if (n == 22) {
            wanted_.flags.erase(1);
            wanted_.flags.erase(2);
        } else if (n >= 23 && n <= 29 && n != 26) {
            // The code that turns an attribute off is 20 above the one that turns it on: 24
            // removes 4, 27 removes 7. Bold and dim share 22 and are handled above.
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
            // After 38 or 48, "5" brings one colour number and "2" brings three components, so 2
            // or 4 more parameters belong to it. They are joined to one string, "38;5;200", and
            // skipped, or the 5 would be read as blink.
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

// Gives the shortest step this filter knows between two states, or nothing when they are equal.
// From red "31" to red and bold it sends "1"; from bold red to plain green "32" it must drop the
// bold, so it sends "0;32".
std::string SgrFilter::change(const Attrs& from, bool from_known, const Attrs& to) {
    std::string out;
    if (from.charset != to.charset) out += std::string{kEsc, '(', to.charset};
    if (from_known && from.flags == to.flags && from.fg == to.fg && from.bg == to.bg) return out;
    // Turning something off is done by starting from nothing.
    bool afresh = !from_known || (!from.fg.empty() && to.fg.empty()) || (!from.bg.empty() && to.bg.empty());
    // One flag to be removed is enough to start afresh; the reset then clears the others too, so
    // all wanted flags and colours are sent again below.
    for (int f : from.flags) afresh = afresh || !to.flags.count(f);
    std::string params;
    auto add = [&](const std::string& p) { params += (params.empty() ? "" : ";") + p; };
    if (afresh) add("0");
    for (int f : to.flags)
        if (afresh || !from.flags.count(f)) add(std::to_string(f));
    if (!to.fg.empty() && (afresh || to.fg != from.fg)) add(to.fg);
    if (!to.bg.empty() && (afresh || to.bg != from.bg)) add(to.bg);
    return out + std::string{kEsc, '['} + params + "m";
}

// The cursor goes first: place_cursor may send ESC 8, which replaces the terminal's attributes and
// so actual_, and the change has to be counted from that result.
void SgrFilter::realise(std::string& out) {
    place_cursor(out);
    out += change(actual_, actual_known_, wanted_);
    actual_ = wanted_;
    actual_known_ = true;
}

// Sends the held cursor address, or the saved cursor and a step along its
// row where that, with the colours it brings, is shorter.
void SgrFilter::place_cursor(std::string& out) {
    if (!held_) return;
    Place to = *held_;
    held_.reset();
    keep_held_ = false;
    if (saved_at_ && saved_at_->row == to.row) {
        int step = to.col - saved_at_->col;
        std::string along = step == 0 ? ""
                            : std::string{kEsc, '['} + (std::abs(step) == 1 ? "" : std::to_string(std::abs(step))) +
                                  (step > 0 ? 'C' : 'D');
        // Both ways are measured with the colour change that must follow. With the cursor saved at
        // 24;60 and 24;62 wanted in the same colours, ESC 8 and ESC [2C take 6 bytes against 8 for
        // the address. On a tie the address is sent.
        std::size_t by_saved = 2 + along.size() + change(saved_, true, wanted_).size();
        std::size_t by_address = held_sequence_.size() + change(actual_, actual_known_, wanted_).size();
        if (by_saved < by_address) {
            out += std::string{kEsc, '8'} + along;
            // ESC 8 brought back the saved attributes too. wanted_ stays as it is, and the next
            // realise makes up the difference.
            actual_ = saved_;
            actual_known_ = true;
            return;
        }
    }
    out += held_sequence_;
}

// The place and the keep mark are copied first because realise clears held_. ESC 7 has to follow
// realise, so that it saves the colours the text is written in; it is left out when the same place
// and attributes are saved already.
void SgrFilter::write_here(std::string& out) {
    std::optional<Place> at = held_;
    bool keep = keep_held_;
    keep_held_ = false;
    realise(out);
    if (keep && at && !(saved_at_ == at && saved_ == actual_)) {
        out += std::string{kEsc, '7'};
        saved_at_ = at;
        saved_ = actual_;
    }
}

// The sequence must be complete, as sequence_length measured it: the code below reads its second
// and last bytes without checking.
void SgrFilter::take_sequence(std::string_view seq, bool keep_saved_here, std::string& out) {
    char kind = seq[1];
    if (kind == '[') {
        char final = seq.back();
        std::string_view params = seq.substr(2, seq.size() - 3);
        // A first byte outside "0" to ";", such as "?", marks a private sequence, whose final
        // letter does not have its usual meaning.
        bool is_private = !params.empty() && (params[0] < '0' || params[0] > ';');
        if (final == 'm' && !is_private) {
            if (apply_sgr(params)) return;
            // Attributes this filter cannot follow: from here on all goes
            // to the terminal as ncurses wrote it.
            realise(out);
            out += seq;
            passthrough_ = true;
            saved_at_.reset();
            return;
        }
        if (!is_private && (final == 'H' || final == 'f')) {
            // An address makes the one held before it needless.
            auto [row, col] = address_in(params);
            held_ = Place{row, col};
            // Kept byte for byte, so that its length is what place_cursor weighs and what it
            // sends.
            held_sequence_ = seq;
            keep_held_ = keep_saved_here;
            return;
        }
        // Showing, hiding or blinking the cursor fills no cells, so held colours can go on
        // waiting.
        bool cursor_shape = is_private && (params == "?25" || params == "?12" || params == "?12;25");
        if ((!is_private && is_cursor_motion(final)) || (cursor_shape && (final == 'h' || final == 'l'))) {
            // A relative motion starts from the held address, so that address must reach the
            // terminal first.
            place_cursor(out);
            out += seq;
            return;
        }
        realise(out);
        out += seq;
        if (is_private || !keeps_saved_cursor(final)) saved_at_.reset();
        return;
    }
    if (kind == '(') {
        wanted_.charset = seq[2];
        return;
    }
    if (kind == '7') {  // the terminal saves its attributes with the cursor ...
        place_cursor(out);
        // The terminal saves the attributes it has, not those still held back, hence actual_ and
        // not wanted_.
        saved_ = actual_;
        saved_at_.reset();  // somewhere the filter does not follow
        out += seq;
        return;
    }
    if (kind == '8') {  // ... and takes them back with it
        place_cursor(out);
        actual_ = saved_;
        out += seq;
        return;
    }
    realise(out);
    out += seq;
    // ESC M, D and E move or scroll by a line and leave the saved cursor alone; after others its
    // place counts as unknown.
    if (kind != 'M' && kind != 'D' && kind != 'E') saved_at_.reset();
}

// Finds the offset of the last address that has only colour or character set sequences between it
// and a written character. In "1;1H A 24;5H 7m B 1;1H" that is 24;5, as nothing is written after
// the final jump.
std::size_t SgrFilter::last_jump_that_writes(std::string_view in) const {
    std::size_t found = std::string_view::npos, jump = std::string_view::npos;
    for (std::size_t i = 0; i < in.size();) {
        unsigned char c = static_cast<unsigned char>(in[i]);
        if (c == kEsc) {
            std::size_t n = sequence_length(in.substr(i));
            // A sequence cut off at the end stops the search; a jump found before it still counts.
            if (n == 0) break;
            std::string_view seq = in.substr(i, n);
            bool address = seq[1] == '[' && (seq.back() == 'H' || seq.back() == 'f') && n >= 3 &&
                           (n == 3 || (seq[2] >= '0' && seq[2] <= ';'));
            bool colours = seq[1] == '(' || (seq[1] == '[' && seq.back() == 'm');
            if (address) jump = i;
            else if (!colours) jump = std::string_view::npos;
            i += n;
            continue;
        }
        if (jump != std::string_view::npos && c != '\r' && c != '\b' && c != '\t' && c != '\a' && c != '\n')
            found = jump;
        jump = std::string_view::npos;
        ++i;
    }
    return found;
}

std::string SgrFilter::filter(std::string_view bytes) {
    std::string in = partial_ + std::string(bytes);
    partial_.clear();
    if (passthrough_) return in;
    std::string out;
    out.reserve(in.size());
    // The search runs over the same joined string as the loop below, so its offset can be compared
    // with i.
    std::size_t keep_at = use_saved_cursor_ ? last_jump_that_writes(in) : std::string::npos;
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
            take_sequence(std::string_view(in).substr(i, n), i == keep_at, out);
            i += n;
            if (passthrough_) {
                // take_sequence has just met something it cannot follow, so the rest of this input
                // goes out unchanged, as later calls will.
                out.append(in, i, std::string::npos);
                break;
            }
            continue;
        }
        // Carriage return, backspace and tab move the cursor; the bell
        // sounds. Everything else writes or scrolls in the current colours.
        if (c == '\r' || c == '\b' || c == '\t' || c == '\a') place_cursor(out);
        else if (c == '\n') realise(out);
        else write_here(out);
        out += static_cast<char>(c);
        ++i;
    }
    // The frame's last address is where the cursor rests: it goes now.
    place_cursor(out);
    // Colours may still be held back here; they wait in wanted_ for the next call or for release.
    return out;
}

std::string SgrFilter::release() {
    std::string out = partial_;
    partial_.clear();
    if (!passthrough_) realise(out);
    return out;
}

}  // namespace vk
