#include "terminal/keydecode.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <utility>
#include <vector>

#include "terminal/cp437.h"
#include "terminal/key_codes.h"
#include "terminal/pasted_text.h"

namespace vk {

namespace {

// Modifier bits as xterm counts them in its parameter (which is 1 + bits).
constexpr int kShift = 1, kAlt = 2, kCtrl = 4, kMeta = 8;

// The inkey codes of one key, plain and with each modifier (the PC knows
// only one modifier at a time; Ctrl wins over Alt, Alt over Shift).
// Code 0: the key gives nothing (keypad 5).
struct KeyCodes {
    int plain, shift, ctrl, alt;
    bool cursor = false;
};

int code_with(const KeyCodes& k, int mods) {
    if (mods & kCtrl) return k.ctrl;
    if (mods & (kAlt | kMeta)) return k.alt;
    if (mods & kShift) return k.shift;
    return k.plain;
}

constexpr int f_plain(int n) { return n == 1 ? key::F1 : 1 - n; }

KeyCodes fkey(int n) {
    if (n == 11) return {-40, -42, -44, -46};
    if (n == 12) return {-41, -43, -45, -47};
    return {f_plain(n), key::shift_f(n), key::ctrl_f(n), key::alt_f(n)};
}

KeyCodes cursor(int plain, int ctrl) { return {plain, plain, ctrl, plain, true}; }
KeyCodes character(int c) { return {c, c, c, c}; }

const KeyCodes kUp = cursor(key::Up, key::Up), kDown = cursor(key::Down, key::Down),
               kLeft = cursor(key::Left, key::CtrlLeft), kRight = cursor(key::Right, key::CtrlRight),
               kHome = cursor(key::Home, key::CtrlHome), kEnd = cursor(key::End, key::CtrlEnd),
               kPgUp = cursor(key::PgUp, key::CtrlPgUp), kPgDn = cursor(key::PgDn, key::CtrlPgDn),
               kIns = cursor(key::Ins, key::Ins), kDel = cursor(key::Del, key::Del);
const KeyCodes kShiftTab = {271, 271, 271, 271};
const KeyCodes kNothing = {0, 0, 0, 0};

constexpr int kBoth = 3, kXtermOnly = 1, kConsoleOnly = 2;

// A key's sequence in its unmodified form; xterm's modifier parameter is
// taken off before the look-up (ESC [ 1 9 ; 3 ~ is looked up as ESC [ 1 9 ~
// with Alt). Some terminals spell a modifier into the sequence itself.
struct Sequence {
    std::string bytes;
    KeyCodes key;
    int implied = 0;        // modifier bits the sequence itself means
    int flavours = kBoth;   // the terminals that send it
};

const std::vector<Sequence>& sequences() {
    static const std::vector<Sequence> table = [] {
        std::vector<Sequence> t = {
            // Function keys: xterm (SS3, and CSI for the modified F1-F4),
            // VT220 / rxvt / PuTTY, the Linux console.
            {"\x1bOP", fkey(1)}, {"\x1bOQ", fkey(2)}, {"\x1bOR", fkey(3)}, {"\x1bOS", fkey(4)},
            {"\x1b[P", fkey(1)}, {"\x1b[Q", fkey(2)}, {"\x1b[R", fkey(3)}, {"\x1b[S", fkey(4)},
            {"\x1b[11~", fkey(1)}, {"\x1b[12~", fkey(2)}, {"\x1b[13~", fkey(3)}, {"\x1b[14~", fkey(4)},
            {"\x1b[15~", fkey(5)}, {"\x1b[17~", fkey(6)}, {"\x1b[18~", fkey(7)}, {"\x1b[19~", fkey(8)},
            {"\x1b[20~", fkey(9)}, {"\x1b[21~", fkey(10)},
            {"\x1b[23~", fkey(11), 0, kXtermOnly}, {"\x1b[24~", fkey(12), 0, kXtermOnly},
            {"\x1b[23~", fkey(1), kShift, kConsoleOnly}, {"\x1b[24~", fkey(2), kShift, kConsoleOnly},
            {"\x1b[[A", fkey(1)}, {"\x1b[[B", fkey(2)}, {"\x1b[[C", fkey(3)}, {"\x1b[[D", fkey(4)},
            {"\x1b[[E", fkey(5)},
            // Shifted function keys sent as F13-F20 (Linux console, rxvt).
            {"\x1b[25~", fkey(3), kShift}, {"\x1b[26~", fkey(4), kShift}, {"\x1b[28~", fkey(5), kShift},
            {"\x1b[29~", fkey(6), kShift}, {"\x1b[31~", fkey(7), kShift}, {"\x1b[32~", fkey(8), kShift},
            {"\x1b[33~", fkey(9), kShift}, {"\x1b[34~", fkey(10), kShift},
            // Cursor keys, in normal and application mode.
            {"\x1b[A", kUp}, {"\x1b[B", kDown}, {"\x1b[C", kRight}, {"\x1b[D", kLeft},
            {"\x1b[H", kHome}, {"\x1b[F", kEnd},
            {"\x1bOA", kUp}, {"\x1bOB", kDown}, {"\x1bOC", kRight}, {"\x1bOD", kLeft},
            {"\x1bOH", kHome}, {"\x1bOF", kEnd},
            {"\x1b[1~", kHome}, {"\x1b[2~", kIns}, {"\x1b[3~", kDel}, {"\x1b[4~", kEnd},
            {"\x1b[5~", kPgUp}, {"\x1b[6~", kPgDn}, {"\x1b[7~", kHome}, {"\x1b[8~", kEnd},
            {"\x1b[Z", kShiftTab},
            // The keypad's 5, which moves nothing.
            {"\x1b[E", kNothing}, {"\x1bOE", kNothing}, {"\x1b[G", kNothing},
            // The keypad in application mode types what is printed on it.
            {"\x1bOM", character(key::Enter)}, {"\x1bOX", character('=')},
            {"\x1bOj", character('*')}, {"\x1bOk", character('+')}, {"\x1bOl", character(',')},
            {"\x1bOm", character('-')}, {"\x1bOn", character('.')}, {"\x1bOo", character('/')},
        };
        for (char d = '0'; d <= '9'; ++d)
            t.push_back({std::string("\x1bO") + static_cast<char>('p' + (d - '0')), character(d)});
        // rxvt spells Shift with "$" and Ctrl with "^" in place of "~", and
        // uses lower-case finals for shifted and controlled arrows.
        struct Tilde { const char* number; KeyCodes key; };
        static const Tilde tilde_keys[] = {
            {"2", kIns}, {"3", kDel}, {"5", kPgUp}, {"6", kPgDn}, {"7", kHome}, {"8", kEnd},
            {"11", fkey(1)}, {"12", fkey(2)}, {"13", fkey(3)}, {"14", fkey(4)}, {"15", fkey(5)},
            {"17", fkey(6)}, {"18", fkey(7)}, {"19", fkey(8)}, {"20", fkey(9)}, {"21", fkey(10)},
            {"23", fkey(11)}, {"24", fkey(12)}};
        for (const Tilde& k : tilde_keys) {
            t.push_back({std::string("\x1b[") + k.number + "$", k.key, kShift});
            t.push_back({std::string("\x1b[") + k.number + "^", k.key, kCtrl});
        }
        t.insert(t.end(), {
            {"\x1b[a", kUp, kShift}, {"\x1b[b", kDown, kShift}, {"\x1b[c", kRight, kShift},
            {"\x1b[d", kLeft, kShift}, {"\x1bOa", kUp, kCtrl}, {"\x1bOb", kDown, kCtrl},
            {"\x1bOc", kRight, kCtrl}, {"\x1bOd", kLeft, kCtrl},
        });
        return t;
    }();
    return table;
}

const Sequence* find_sequence(std::string_view bytes, KeyFlavour flavour) {
    int want = flavour == KeyFlavour::Xterm ? kXtermOnly : kConsoleOnly;
    for (const Sequence& s : sequences())
        if (s.bytes == bytes && (s.flavours & want)) return &s;
    return nullptr;
}

// Alt with a digit: 256 plus the PC scan code (Alt-1 120 ... Alt-0 129).
int alt_digit(char d) { return d == '0' ? 256 + 129 : 256 + 119 + (d - '0'); }

// Alt (or the meta bit) with a character; 0 where the PC has no such key.
int alt_code(char c) {
    if (std::isalpha(static_cast<unsigned char>(c))) return key::alt_letter(c);
    if (std::isdigit(static_cast<unsigned char>(c))) return alt_digit(c);
    return 0;
}

// A character key reported with its modifiers (CSI u, modifyOtherKeys).
int character_with(long cp, int mods) {
    if (cp < 0x80 && std::isalpha(static_cast<int>(cp))) {
        if (mods & kCtrl) return static_cast<int>(cp & 0x1F);
        if (mods & (kAlt | kMeta)) return key::alt_letter(static_cast<char>(cp));
        if (mods & kShift) return std::toupper(static_cast<int>(cp));
        return static_cast<int>(cp);
    }
    if (cp < 0x80 && std::isdigit(static_cast<int>(cp)) && (mods & (kAlt | kMeta)))
        return alt_digit(static_cast<char>(cp));
    if (cp == 127) return key::Backspace;
    if (cp > 0 && cp < 0x80) return static_cast<int>(cp);
    if (auto b = unicode_to_cp437(static_cast<char32_t>(cp))) return *b;
    return 0;
}

std::vector<long> numbers(std::string_view params) {
    // A parameter stops growing past any that names a key, so a run of
    // digits cannot overflow it.
    constexpr long kLargest = 1000000;
    std::vector<long> out{0};
    for (char c : params) {
        if (c == ';' || c == ':') out.push_back(0);
        else if (c >= '0' && c <= '9') out.back() = std::min(kLargest, out.back() * 10 + (c - '0'));
    }
    if (params.empty()) out.clear();
    return out;
}

constexpr std::size_t kLongestSequence = 24;

}  // namespace

struct KeyDecoder::Step {
    enum Kind { Key, Drop, More } kind = More;
    KeyEvent key{};
    std::size_t used = 0;

    static Step make(int code, std::size_t used, bool cursor_key = false) {
        if (code == 0) return {Drop, {}, used};
        return {Key, {code, cursor_key}, used};
    }
    static Step drop(std::size_t used) { return {Drop, {}, used}; }
    static Step unmappable(std::size_t used) { return {Key, {0, false, false, true}, used}; }
    static Step more() { return {More, {}, 0}; }
};

KeyFlavour key_flavour_for(std::string_view term) {
    if (term.starts_with("linux") || term.starts_with("rxvt") || term.starts_with("urxvt"))
        return KeyFlavour::ConsoleOrRxvt;
    return KeyFlavour::Xterm;
}

KeyDecoder::Step KeyDecoder::decode(std::string_view s, bool final) const {
    unsigned char b = static_cast<unsigned char>(s[0]);
    if (b == 0x7F) return Step::make(key::Backspace, 1);
    if (b < 0x80 && b != 0x1B) return Step::make(b, 1);  // NUL (Ctrl-Space) gives nothing

    if (b >= 0x80) {
        // UTF-8 when the continuation bytes follow; otherwise a byte with
        // the meta bit set (Alt with the key of the low seven bits).
        auto meta = [&] { return Step::make(alt_code(static_cast<char>(b & 0x7F)), 1); };
        std::size_t need = b >= 0xC2 && b <= 0xDF ? 2 : b >= 0xE0 && b <= 0xEF ? 3 : b >= 0xF0 && b <= 0xF4 ? 4 : 0;
        if (need == 0) return meta();
        for (std::size_t k = 1; k < need; ++k) {
            if (k >= s.size()) return final ? meta() : Step::more();
            if ((static_cast<unsigned char>(s[k]) & 0xC0) != 0x80) return meta();
        }
        std::string cp437 = utf8_to_cp437(s.substr(0, need));
        if (cp437.size() != 1) return Step::unmappable(need);  // the wait rings the bell
        return Step::make(static_cast<unsigned char>(cp437[0]), need);
    }

    // ESC: Esc itself, an Alt key, or the start of a sequence.
    if (s.size() == 1) return final ? Step::make(key::Esc, 1) : Step::more();
    char second = s[1];
    if (second == 0x1B) {
        // ESC before a key's sequence is Alt with that key (rxvt, and
        // terminals that send Alt as an ESC prefix); ESC ESC otherwise is
        // Esc, twice.
        if (s.size() >= 3 && (s[2] == '[' || s[2] == 'O')) {
            Step inner = decode(s.substr(1), final);
            if (inner.kind == Step::More) return inner;
            if (inner.used > 1) {
                if (const Sequence* found = find_sequence(s.substr(1, inner.used), flavour_))
                    return Step::make(code_with(found->key, found->implied | kAlt), inner.used + 1,
                                      found->key.cursor);
                inner.used += 1;  // a modified sequence: its own modifier stands
                return inner;
            }
        }
        if (s.size() == 2 && !final) return Step::more();
        return Step::make(key::Esc, 1);
    }
    if (second != '[' && second != 'O') {
        int alt = alt_code(second);
        if (alt) return Step::make(alt, 2);
        return Step::make(key::Esc, 1);  // the other key follows on its own
    }

    // A control sequence: ESC [ or ESC O, parameters, one final byte.
    std::size_t i = 2;
    if (second == '[' && i < s.size() && s[i] == '[') {  // the Linux console's F1-F5
        if (s.size() < 4) return final ? Step::make(key::Esc, 1) : Step::more();
        const Sequence* found = find_sequence(s.substr(0, 4), flavour_);
        return found ? Step::make(found->key.plain, 4) : Step::drop(4);
    }
    while (i < s.size() && s[i] >= 0x30 && s[i] <= 0x3F && i < kLongestSequence) ++i;
    if (i >= kLongestSequence) return Step::drop(i);
    if (i == s.size()) {
        if (!final) return Step::more();
        if (i == 2 && second == 'O') return Step::make(alt_code(second), 2);  // Alt-Shift-O
        return Step::make(key::Esc, 1);
    }
    char last = s[i];
    if (i > 2 && s[2] >= 0x3C) return Step::drop(i + 1);  // a private report, not a key
    std::size_t used = i + 1;
    if (!((last >= 0x40 && last <= 0x7E) || last == '$')) return Step::drop(used);

    std::vector<long> params = numbers(s.substr(2, i - 2));
    // Characters reported with their modifiers: ESC [ c ; m u and
    // ESC [ 2 7 ; m ; c ~.
    if (second == '[' && last == 'u' && !params.empty())
        return Step::make(character_with(params[0], params.size() > 1 ? params[1] - 1 : 0), used);
    if (second == '[' && last == '~' && params.size() == 3 && params[0] == 27)
        return Step::make(character_with(params[2], params[1] - 1), used);

    int mods = 0;
    std::string base(s.substr(0, 2));
    if (params.size() >= 2) {
        mods = static_cast<int>(params[1] - 1);
        if (!(params[0] == 1 && last != '~')) base += std::to_string(params[0]);
    } else if (params.size() == 1 && second == 'O') {
        mods = static_cast<int>(params[0] - 1);  // old xterm: ESC O 2 P
    } else {
        base += s.substr(2, i - 2);
    }
    base += last;
    const Sequence* found = find_sequence(base, flavour_);
    if (!found || mods < 0) return Step::drop(used);
    return Step::make(code_with(found->key, found->implied | mods), used, found->key.cursor);
}

KeyDecoder::Step KeyDecoder::pasted_step(bool final) {
    PastedStep p = decode_pasted(kept_, final);
    switch (p.kind) {
        case PastedStep::Key: return Step{Step::Key, p.key, p.used};
        case PastedStep::Unmappable: paste_lost_ = true; return Step::drop(p.used);
        case PastedStep::End:
            in_paste_ = false;
            if (std::exchange(paste_lost_, false)) return Step::unmappable(p.used);
            return Step::drop(p.used);
        case PastedStep::Drop: return Step::drop(p.used);
        case PastedStep::More: break;
    }
    return Step::more();
}

std::optional<DecodedKey> KeyDecoder::take(bool final) {
    while (!kept_.empty()) {
        Step step;
        if (in_paste_) {
            step = pasted_step(final);
        } else if (kept_.starts_with(kPasteStart)) {
            in_paste_ = true;  // the marker itself is no key
            step = Step::drop(kPasteStart.size());
        } else {
            step = decode(kept_, final);
        }
        if (step.kind == Step::More) return std::nullopt;
        std::string bytes = kept_.substr(0, step.used);
        kept_.erase(0, step.used);
        if (step.kind == Step::Key || report_drops_) return DecodedKey{step.key, std::move(bytes)};
        final = false;  // only the first key is forced out by the wait
    }
    return std::nullopt;
}

std::optional<DecodedKey> KeyDecoder::next() { return take(false); }
std::optional<DecodedKey> KeyDecoder::expire() { return take(true); }

int escape_delay_ms() {
    const char* env = std::getenv("ESCDELAY");
    if (!env || !*env) return 25;
    char* end = nullptr;
    long ms = std::strtol(env, &end, 10);
    if (*end != '\0' || ms < 0 || ms > 10000) return 25;
    return static_cast<int>(ms);
}

}  // namespace vk
