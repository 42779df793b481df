#include "terminal/keydecode.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <tuple>
#include <vector>

namespace vk {
namespace {

// Every key the bytes make, as a real reader would take them: whatever is
// still waiting when the bytes run out is taken after the escape delay.
std::vector<KeyEvent> decode_all(std::string_view bytes, KeyFlavour flavour = KeyFlavour::Xterm) {
    KeyDecoder d(flavour);
    d.feed(bytes);
    std::vector<KeyEvent> keys;
    for (;;) {
        if (auto k = d.next()) {
            keys.push_back(k->key);
        } else if (d.waiting()) {
            if (auto e = d.expire()) keys.push_back(e->key);
        } else {
            break;
        }
    }
    return keys;
}

struct Case {
    const char* bytes;
    int code;
    bool cursor_key;
};

void expect_cases(const std::vector<Case>& cases, KeyFlavour flavour, const char* terminal) {
    for (const Case& c : cases) {
        std::vector<KeyEvent> keys = decode_all(c.bytes, flavour);
        std::string shown;
        for (unsigned char b : std::string_view(c.bytes)) shown += b == 0x1B ? std::string("ESC") : std::string(1, static_cast<char>(b));
        ASSERT_EQ(keys.size(), 1u) << terminal << ": " << shown;
        EXPECT_EQ(keys[0].code, c.code) << terminal << ": " << shown;
        EXPECT_EQ(keys[0].cursor_key, c.cursor_key) << terminal << ": " << shown;
    }
}

// The sequences xterm sends, and tmux and screen pass on.
TEST(KeyDecode, XtermTmuxAndScreenSequences) {
    std::vector<Case> cases = {
        // Function keys, plain.
        {"\x1bOP", 28, false}, {"\x1bOQ", -1, false}, {"\x1bOR", -2, false}, {"\x1bOS", -3, false},
        {"\x1b[15~", -4, false}, {"\x1b[17~", -5, false}, {"\x1b[18~", -6, false},
        {"\x1b[19~", -7, false}, {"\x1b[20~", -8, false}, {"\x1b[21~", -9, false},
        {"\x1b[23~", -40, false}, {"\x1b[24~", -41, false},
        // VT220 and PuTTY F1-F4.
        {"\x1b[11~", 28, false}, {"\x1b[12~", -1, false}, {"\x1b[13~", -2, false}, {"\x1b[14~", -3, false},
        // Modified function keys.
        {"\x1b[19;3~", -37, false}, {"\x1b[15;5~", -24, false}, {"\x1b[1;2P", -10, false},
        {"\x1b[1;5Q", -21, false}, {"\x1b[1;3S", -33, false}, {"\x1b[21;2~", -19, false},
        {"\x1b[21;5~", -29, false}, {"\x1b[21;3~", -39, false}, {"\x1b[17;9~", -35, false},
        {"\x1b[15;7~", -24, false},  // Ctrl-Alt: Ctrl wins
        {"\x1bO2P", -10, false}, {"\x1bO5R", -22, false},  // older xterm
        // Cursor keys in both modes, and with Ctrl.
        {"\x1b[A", 5, true}, {"\x1b[B", 24, true}, {"\x1b[C", 4, true}, {"\x1b[D", 19, true},
        {"\x1bOA", 5, true}, {"\x1bOB", 24, true}, {"\x1bOC", 4, true}, {"\x1bOD", 19, true},
        {"\x1b[H", 1, true}, {"\x1b[F", 6, true}, {"\x1bOH", 1, true}, {"\x1bOF", 6, true},
        {"\x1b[1~", 1, true}, {"\x1b[4~", 6, true},  // tmux, screen
        {"\x1b[2~", 22, true}, {"\x1b[3~", 7, true}, {"\x1b[5~", 18, true}, {"\x1b[6~", 3, true},
        {"\x1b[1;5C", 2, true}, {"\x1b[1;5D", 26, true}, {"\x1b[1;5H", 29, true},
        {"\x1b[1;5F", 23, true}, {"\x1b[5;5~", 31, true}, {"\x1b[6;5~", 30, true},
        {"\x1b[1;2A", 5, true}, {"\x1b[1;3B", 24, true}, {"\x1b[3;5~", 7, true},
        {"\x1b[Z", 271, false},
        // The keypad in application mode.
        {"\x1bOM", 13, false}, {"\x1bOk", '+', false}, {"\x1bOj", '*', false}, {"\x1bOm", '-', false},
        {"\x1bOo", '/', false}, {"\x1bOn", '.', false}, {"\x1bOl", ',', false}, {"\x1bOX", '=', false},
        {"\x1bOp", '0', false}, {"\x1bOq", '1', false}, {"\x1bOr", '2', false}, {"\x1bOs", '3', false},
        {"\x1bOt", '4', false}, {"\x1bOu", '5', false}, {"\x1bOv", '6', false}, {"\x1bOw", '7', false},
        {"\x1bOx", '8', false}, {"\x1bOy", '9', false},
        // Bare CSI forms of F1-F4 (the base of xterm's modified ones).
        {"\x1b[P", 28, false}, {"\x1b[Q", -1, false}, {"\x1b[R", -2, false}, {"\x1b[S", -3, false},
        // Characters reported with modifiers (CSI u, modifyOtherKeys).
        {"\x1b[102;3u", 289, false}, {"\x1b[97;5u", 1, false}, {"\x1b[27;3;120~", 301, false},
        {"\x1b[13u", 13, false},
        // Alt as an ESC prefix, and Ctrl-letters, plain bytes.
        {"\x1b" "f", 289, false}, {"\x1b" "F", 289, false}, {"\x1b" "1", 376, false},
        {"\x1b" "0", 385, false}, {"\x01", 1, false}, {"\x02", 2, false}, {"\x17", 23, false},
        {"\r", 13, false}, {"\t", 9, false}, {"\x7f", 8, false}, {"\b", 8, false}, {"a", 'a', false},
        {"\x1b", 27, false},
    };
    expect_cases(cases, KeyFlavour::Xterm, "xterm");
}

TEST(KeyDecode, EveryFunctionKeyWithEveryModifier) {
    // xterm's F1..F10 and the expected plain, Shift, Ctrl and Alt codes.
    const char* numbered[] = {"\x1b[1;%dP", "\x1b[1;%dQ", "\x1b[1;%dR", "\x1b[1;%dS", "\x1b[15;%d~",
                              "\x1b[17;%d~", "\x1b[18;%d~", "\x1b[19;%d~", "\x1b[20;%d~", "\x1b[21;%d~"};
    const int expected[10][4] = {{28, -10, -20, -30}, {-1, -11, -21, -31}, {-2, -12, -22, -32},
                                 {-3, -13, -23, -33}, {-4, -14, -24, -34}, {-5, -15, -25, -35},
                                 {-6, -16, -26, -36}, {-7, -17, -27, -37}, {-8, -18, -28, -38},
                                 {-9, -19, -29, -39}};
    const int parameter[4] = {1, 2, 5, 3};  // none, Shift, Ctrl, Alt
    for (int f = 0; f < 10; ++f)
        for (int m = 0; m < 4; ++m) {
            char bytes[32];
            std::snprintf(bytes, sizeof bytes, numbered[f], parameter[m]);
            std::vector<KeyEvent> keys = decode_all(bytes);
            ASSERT_EQ(keys.size(), 1u) << "F" << f + 1 << " modifier " << m;
            EXPECT_EQ(keys[0].code, expected[f][m]) << "F" << f + 1 << " modifier " << m;
        }
}

TEST(KeyDecode, LinuxConsoleAndRxvtSequences) {
    std::vector<Case> both = {
        {"\x1b[[A", 28, false}, {"\x1b[[B", -1, false}, {"\x1b[[C", -2, false}, {"\x1b[[D", -3, false},
        {"\x1b[[E", -4, false}, {"\x1b[23~", -10, false}, {"\x1b[24~", -11, false},
        {"\x1b[25~", -12, false}, {"\x1b[26~", -13, false}, {"\x1b[28~", -14, false},
        {"\x1b[29~", -15, false}, {"\x1b[31~", -16, false}, {"\x1b[32~", -17, false},
        {"\x1b[33~", -18, false}, {"\x1b[34~", -19, false},
        {"\x1b[1~", 1, true}, {"\x1b[4~", 6, true}, {"\x1b[7~", 1, true}, {"\x1b[8~", 6, true},
        // rxvt: "^" is Ctrl, "$" Shift, lower-case arrows are shifted or controlled.
        {"\x1b[11^", -20, false}, {"\x1b[15^", -24, false}, {"\x1b[21^", -29, false},
        {"\x1b[7^", 29, true}, {"\x1b[8^", 23, true}, {"\x1b[5^", 31, true}, {"\x1b[6^", 30, true},
        {"\x1b[2$", 22, true}, {"\x1b[3^", 7, true},
        {"\x1b[2^", 22, true}, {"\x1b[3$", 7, true}, {"\x1b[5$", 18, true}, {"\x1b[6$", 3, true},
        {"\x1b[7$", 1, true}, {"\x1b[8$", 6, true},
        {"\x1b[11$", -10, false}, {"\x1b[12$", -11, false}, {"\x1b[13$", -12, false}, {"\x1b[14$", -13, false},
        {"\x1b[15$", -14, false}, {"\x1b[17$", -15, false}, {"\x1b[18$", -16, false}, {"\x1b[19$", -17, false},
        {"\x1b[20$", -18, false}, {"\x1b[21$", -19, false}, {"\x1b[23$", -42, false}, {"\x1b[24$", -43, false},
        {"\x1b[12^", -21, false}, {"\x1b[13^", -22, false}, {"\x1b[14^", -23, false}, {"\x1b[17^", -25, false},
        {"\x1b[18^", -26, false}, {"\x1b[19^", -27, false}, {"\x1b[20^", -28, false}, {"\x1b[23^", -44, false},
        {"\x1b[24^", -45, false},
        {"\x1bOc", 2, true}, {"\x1bOd", 26, true}, {"\x1bOa", 5, true}, {"\x1bOb", 24, true},
        {"\x1b[a", 5, true}, {"\x1b[b", 24, true}, {"\x1b[c", 4, true}, {"\x1b[d", 19, true},
        // rxvt's Alt: ESC before the key's own sequence.
        {"\x1b\x1b[19~", -37, false}, {"\x1b\x1b[11~", -30, false}, {"\x1b\x1b[[A", -30, false},
        {"\x1b\x1b[C", 4, true},
    };
    expect_cases(both, KeyFlavour::ConsoleOrRxvt, "linux/rxvt");
    EXPECT_EQ(key_flavour_for("linux"), KeyFlavour::ConsoleOrRxvt);
    EXPECT_EQ(key_flavour_for("rxvt-unicode-256color"), KeyFlavour::ConsoleOrRxvt);
    EXPECT_EQ(key_flavour_for("tmux-256color"), KeyFlavour::Xterm);
    EXPECT_EQ(key_flavour_for("screen"), KeyFlavour::Xterm);
}

TEST(KeyDecode, EveryAltLetterAsEscPrefixAndMetaBit) {
    const std::pair<char, int> alt[] = {
        {'q', 272}, {'w', 273}, {'e', 274}, {'r', 275}, {'t', 276}, {'y', 277}, {'u', 278},
        {'i', 279}, {'o', 280}, {'p', 281}, {'a', 286}, {'s', 287}, {'d', 288}, {'f', 289},
        {'g', 290}, {'h', 291}, {'j', 292}, {'k', 293}, {'l', 294}, {'z', 300}, {'x', 301},
        {'c', 302}, {'v', 303}, {'b', 304}, {'n', 305}, {'m', 306}};
    for (auto [letter, code] : alt) {
        for (std::string bytes : {std::string("\x1b") + letter,
                                  std::string("\x1b") + static_cast<char>(letter - 'a' + 'A'),
                                  std::string(1, static_cast<char>(letter | 0x80))}) {
            std::vector<KeyEvent> keys = decode_all(bytes);
            ASSERT_EQ(keys.size(), 1u) << letter;
            EXPECT_EQ(keys[0].code, code) << letter << " from " << bytes.size() << " bytes";
        }
    }
}

TEST(KeyDecode, Utf8BecomesCp437AndCharactersWithoutOneAreMarkedUnmappable) {
    // é ▒ ½ €(no CP437 form) x
    std::vector<KeyEvent> keys = decode_all("\xC3\xA9\xE2\x96\x92\xC2\xBD\xE2\x82\xAC" "x");
    std::vector<int> codes;
    for (const KeyEvent& k : keys) codes.push_back(k.code);
    EXPECT_EQ(codes, (std::vector<int>{0x82, 0xB1, 0xAB, 0, 'x'}));
    EXPECT_TRUE(keys[3].unmappable) << "the wait rings the bell for it";
    EXPECT_FALSE(keys[4].unmappable);
}

// Between the markers of a bracketed paste every byte is text: ";" and
// control characters come as literal characters, each line end as Enter;
// characters without a CP437 form are lost with one unmappable key at the
// end. The markers themselves make no key, and keys after the paste are
// keys again.
TEST(KeyDecode, ABracketedPasteIsTextTypedAsItStands) {
    const std::string bytes = "\x1b[200~a;\x1b\x01\rb\nc\r\n\t\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\x1b[201~\x1bOP";
    using Want = std::tuple<int, bool, bool>;  // code, literal, unmappable
    const std::vector<Want> want = {{'a', true, false}, {';', true, false}, {27, true, false}, {1, true, false},
                                    {13, false, false}, {'b', true, false}, {13, false, false}, {'c', true, false},
                                    {13, false, false}, {9, false, false},  {0x82, true, false}, {0, false, true},
                                    {28, false, false}};
    auto wants = [](const std::vector<KeyEvent>& keys) {
        std::vector<Want> got;
        for (const KeyEvent& k : keys) got.push_back({k.code, k.literal, k.unmappable});
        return got;
    };
    EXPECT_EQ(wants(decode_all(bytes)), want);
    // The same arriving a byte at a time, as a slow link delivers it.
    KeyDecoder d;
    std::vector<KeyEvent> keys;
    for (char b : bytes) {
        d.feed(std::string_view(&b, 1));
        while (auto k = d.next()) keys.push_back(k->key);
    }
    while (d.waiting())
        if (auto k = d.expire()) keys.push_back(k->key);
    EXPECT_EQ(wants(keys), want);
}

TEST(KeyDecode, LoneEscWaitsForTheDelayAndSequencesMaySplit) {
    KeyDecoder d;
    d.feed("\x1b");
    EXPECT_FALSE(d.next());
    EXPECT_TRUE(d.waiting());
    // The rest of the sequence arrives within the delay: one key, F8.
    d.feed("[1");
    EXPECT_FALSE(d.next());
    d.feed("9~");
    auto k = d.next();
    ASSERT_TRUE(k);
    EXPECT_EQ(k->key.code, -7);
    EXPECT_EQ(k->bytes, "\x1b[19~");
    EXPECT_FALSE(d.waiting());

    // Nothing more came: Esc.
    d.feed("\x1b");
    EXPECT_FALSE(d.next());
    auto esc = d.expire();
    ASSERT_TRUE(esc);
    EXPECT_EQ(esc->key.code, 27);
    EXPECT_FALSE(d.waiting());

    // A UTF-8 character split between reads waits for its second byte.
    d.feed("\xC3");
    EXPECT_FALSE(d.next());
    d.feed("\xA9");
    ASSERT_TRUE((k = d.next()));
    EXPECT_EQ(k->key.code, 0x82);
}

TEST(KeyDecode, EscBeforeOtherKeysAndUnknownSequences) {
    struct Row { const char* bytes; std::vector<int> codes; };
    const Row rows[] = {
        {"\x1b\x1b", {27, 27}},            // Esc pressed twice quickly
        {"\x1b\x1b\x1b", {27, 27, 27}},
        {"\x1b.", {27, '.'}},              // no Alt form: Esc, then the key
        {"\x1b[", {27, '['}},              // cut short: taken as typed
        {"\x1b[99~x", {'x'}},              // unknown key: dropped, not typed
        {"\x1b[?1;2c" "a", {'a'}},         // a terminal report, not a key
        {"\x1b[E\x1bOE\x1b[G", {}},       // keypad 5 moves nothing
        {"\x1b\x1b[15;5~", {-24}},         // a modified key keeps its own modifier
        {"\x1b[", {27, '['}},
        {"\x00" "a", {'a'}},               // Ctrl-Space gives nothing
        {"\x1b[1;5A\x1b[B", {5, 24}},
        // 2^64 + 15: a parameter that wraps round would be F5's 15
        {"\x1b[18446744073709551631~x", {'x'}},
        {"\x1b[18446744073709551713u", {}},  // and 2^64 + 97 the letter a
    };
    for (const Row& r : rows) {
        std::string bytes(r.bytes, r.bytes + (r.bytes[0] == 0 ? 2 : std::strlen(r.bytes)));
        std::vector<int> codes;
        for (const KeyEvent& k : decode_all(bytes)) codes.push_back(k.code);
        EXPECT_EQ(codes, r.codes) << "row " << (&r - rows);
    }
}

TEST(KeyDecode, DroppedBytesCanBeReportedAsKeyZero) {
    KeyDecoder d;
    d.set_report_drops(true);
    d.feed("\x1b[99~\xE2\x82\xAC" "a");
    std::vector<std::pair<int, std::string>> got;
    while (auto k = d.next()) got.emplace_back(k->key.code, k->bytes);
    EXPECT_EQ(got, (std::vector<std::pair<int, std::string>>{{0, "\x1b[99~"}, {0, "\xE2\x82\xAC"}, {'a', "a"}}));
    // A paste's markers too.
    d.feed("\x1b[200~b\x1b[201~");
    got.clear();
    while (auto k = d.next()) got.emplace_back(k->key.code, k->bytes);
    EXPECT_EQ(got, (std::vector<std::pair<int, std::string>>{{0, "\x1b[200~"}, {'b', "b"}, {0, "\x1b[201~"}}));
}

// Any bytes at all, fed in pieces of any size: every byte ends up in exactly
// one key (with drops reported), in order, and nothing is held for ever.
TEST(KeyDecode, AnyBytesAreAccountedForInOrder) {
    const char alphabet[] = "\x1b\x1b\x1b[[O;;0123456789~^$uPABCDHFZa\x7f\x01\xc3\xa9\xe2\x96\x92\x80\xff\r\n";
    std::mt19937 random(20261220);
    for (int round = 0; round < 3000; ++round) {
        std::string input;
        int length = static_cast<int>(random() % 24);
        for (int i = 0; i < length; ++i) input += alphabet[random() % (sizeof alphabet - 1)];
        KeyDecoder d;
        d.set_report_drops(true);
        std::string seen;
        std::size_t fed = 0;
        while (fed < input.size()) {
            std::size_t piece = 1 + random() % 4;
            d.feed(std::string_view(input).substr(fed, piece));
            fed += piece;
            while (auto k = d.next()) seen += k->bytes;
        }
        while (d.waiting()) {
            if (auto k = d.expire()) seen += k->bytes;
            while (auto k = d.next()) seen += k->bytes;
        }
        ASSERT_EQ(seen, input) << "round " << round;
    }
}

TEST(KeyDecode, EscapeDelayComesFromTheEnvironment) {
    const char* saved = std::getenv("ESCDELAY");
    std::string keep = saved ? saved : "";
    struct Row { const char* value; int ms; };
    for (Row r : {Row{"100", 100}, Row{"0", 0}, Row{"abc", 25}, Row{"", 25}, Row{"-5", 25}}) {
        setenv("ESCDELAY", r.value, 1);
        EXPECT_EQ(escape_delay_ms(), r.ms) << r.value;
    }
    unsetenv("ESCDELAY");
    EXPECT_EQ(escape_delay_ms(), 25);
    if (saved) setenv("ESCDELAY", keep.c_str(), 1);
}

}  // namespace
}  // namespace vk
