/*
 * Checks how program text is read from disk, held in memory and written back. decode_source turns
 * UTF-8 or CP437 bytes with varying line ends into CP437 text with CR LF, and notes the original
 * shape in a SourceForm; encode_source uses that form to rebuild the bytes. Input that would lose
 * something is refused with a message instead of being converted. For writing, the form comes from
 * the existing file, and for a new one from the environment, .editorconfig or neighbouring files,
 * which is why the NewFiles fixture clears the variables concerned.
 */
#include "core/source_file.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "support/test_support.h"

namespace vk {
namespace {

using Kind = SourceRefusal::Kind;

TEST(SourceFile, DecodesUtf8OrCp437IntoCp437WithCrLfLines) {
    struct Case {
        const char* name;
        std::string bytes, text;
        SourceForm form;
    };
    // The form lists the encoding, the line end, whether a byte 26 closed the text and whether a
    // byte order mark opened it. Text that is pure ASCII counts as Cp437, and text without any
    // line end counts as CrLf.
    const Case cases[] = {
        {"cp437 with its end byte", "a\xC9\r\nb\r\n\x1a", "a\xC9\r\nb\r\n", {Encoding::Cp437, LineEnd::CrLf, true, false}},
        {"ascii, LF alone", "a\nb\n", "a\r\nb\r\n", {Encoding::Cp437, LineEnd::Lf, false, false}},
        {"CR alone", "a\rb", "a\r\nb", {Encoding::Cp437, LineEnd::Cr, false, false}},
        {"mixed ends, the first names the form", "a\r\nb\nc\rd", "a\r\nb\r\nc\r\nd", {Encoding::Cp437, LineEnd::CrLf, false, false}},
        {"utf-8 box and accents", "\u2554\u2550\u2557 \u00e9\u00c7\n", "\xC9\xCD\xBB \x82\x80\r\n", {Encoding::Utf8, LineEnd::Lf, false, false}},
        {"utf-8 with a byte order mark", "\xEF\xBB\xBF\u00fc\r\n", "\x81\r\n", {Encoding::Utf8, LineEnd::CrLf, false, true}},
        {"not valid utf-8: cp437 bytes", "caf\x82 \xC3\r\n", "caf\x82 \xC3\r\n", {Encoding::Cp437, LineEnd::CrLf, false, false}},
        {"an overlong form is not utf-8", "\xC0\xAF\xC3\xA9", "\xC0\xAF\xC3\xA9", {Encoding::Cp437, LineEnd::CrLf, false, false}},
        {"the text ends at the first byte 26", "a\x1a" "b", "a", {Encoding::Cp437, LineEnd::CrLf, true, false}},
        // Long ASCII stretches are read a word at a time: what follows one must still be seen.
        {"utf-8 after a long ascii stretch", "LOCAL x := 'abcdefghijk' // \u00e9t\u00e9\n", "LOCAL x := 'abcdefghijk' // \x82t\x82\r\n", {Encoding::Utf8, LineEnd::Lf, false, false}},
        {"cp437 after a long ascii stretch", "? 'abcdefghijklmnop\x82'\n? 'x'\n", "? 'abcdefghijklmnop\x82'\r\n? 'x'\r\n", {Encoding::Cp437, LineEnd::Lf, false, false}},
        {"CP437's 141 before LF is no soft break", "\x8d\n", "\x8d\r\n", {Encoding::Cp437, LineEnd::Lf, false, false}},
    };
    for (const Case& c : cases) {
        SourceText got = decode_source(c.bytes);
        // A refusal converts to true when there is one, so this must be false for each case here.
        EXPECT_FALSE(got.refusal) << c.name << ": " << got.refusal.utf8_text();
        EXPECT_EQ(got.text, c.text) << c.name;
        EXPECT_EQ(got.form, c.form) << c.name;
    }
}

// Plain stretches are read a word (8 bytes) at a time: a line end, a NUL or
// a character beyond ASCII is found at every place of a word.
TEST(SourceFile, FindsLineEndsNulAndUtf8AtEveryPlaceOfAWord) {
    // Places 0 to 16 cover two whole words and the start of a third.
    for (std::size_t at = 0; at < 17; ++at) {
        const std::string before(at, 'a');
        EXPECT_EQ(decode_source(before + "\nb").text, before + "\r\nb") << at;
        EXPECT_EQ(decode_source(before + "\rb").text, before + "\r\nb") << at;
        // The nine letters after it make the plain stretch that follows longer than one word.
        EXPECT_EQ(decode_source(before + "\u00e9" + std::string(9, 'b')).text, before + "\x82" + std::string(9, 'b')) << at;
        // A lone byte 0x82 is not valid UTF-8, so the input is taken as CP437 and the byte stays
        // as it is; the line above reaches the same text by conversion.
        EXPECT_EQ(decode_source(before + "\x82" + std::string(9, 'b')).text, before + "\x82" + std::string(9, 'b')) << at;
        // The NUL is added as a counted string, since a plain literal would end at it.
        EXPECT_EQ(decode_source(before + std::string(1, '\0') + "bbbbbbbbb").refusal.kind, Kind::Binary) << at;
    }
}

TEST(SourceFile, RefusesWhatCannotComeInWhole) {
    SourceText euro = decode_source("one\ntwo\r\n\u00e9 \u20ac\n");
    EXPECT_EQ(euro.refusal.kind, Kind::NoCp437Form);
    // The column counts characters, as the user's other editor shows them.
    EXPECT_EQ(euro.refusal.utf8_text(), "line 3, column 3: '\u20ac' has no code page 437 form");
    // This form of the message cannot show the character itself, so it names the code point.
    EXPECT_EQ(euro.refusal.cp437_text(), "line 3, column 3: U+20AC has no code page 437 form");
    EXPECT_EQ(euro.refusal.what_to_do(), "replace it, or keep the file in CP437");
    EXPECT_EQ(decode_source("x\n\U0001F600").refusal.utf8_text(),
              "line 2, column 1: '\U0001F600' has no code page 437 form");
    // CP437's graphic forms of the control codes are not control codes in a text.
    EXPECT_EQ(decode_source("\u263A\u00e9").refusal.kind, Kind::NoCp437Form);

    // The explicit length keeps the bytes from the NUL onwards, which the conversion from a plain
    // literal would drop.
    EXPECT_EQ(decode_source(std::string("a\n\nb\0c", 7)).refusal.utf8_text(),
              "line 3: a NUL byte; this is not a text file");
    // Here the NUL stands well beyond the first word of its line, and the line number must still
    // be right.
    EXPECT_EQ(decode_source(std::string("a\n\n? 'a long line of text'\0 after", 33)).refusal.utf8_text(),
              "line 3: a NUL byte; this is not a text file");

    // Exactly the limit is accepted.
    EXPECT_FALSE(decode_source(std::string(kTextLimit, 'x')).refusal);
    // LF lines grow to CR LF: what counts is the text the editor would hold.
    std::string lines(kTextLimit / 2, '\n');
    // The input is only 8,388,609 bytes, but each LF becomes two: 16,777,216 plus the "x" is one
    // too many.
    SourceText big = decode_source(lines + "x");
    EXPECT_EQ(big.refusal.kind, Kind::TooBig);
    EXPECT_EQ(big.refusal.utf8_text(), "too big: 16,777,217 bytes; the editor holds 16,777,216");

    EXPECT_EQ(read_source_file("/nonexistent/X.PRG").refusal.utf8_text(), "cannot be read: No such file or directory");
}

TEST(SourceFile, WritesTheTextBackInTheFormItWasReadIn) {
    const std::string files[] = {
        "a\xC9\r\nb\r\n\x1a",
        "\u2554\u2550\u2557 caf\u00e9\n\u2502 \u00fc\n",
        "\xEF\xBB\xBF\u00e9\r\n",
        "one\rtwo\r",
        "no line end",
        "\u00e9 ends \x1b with \x01 controls\n",
    };
    // The samples vary the encoding, the line ends, the end byte and the byte order mark; each
    // must come back byte for byte, including one without a final line end.
    for (const std::string& f : files) {
        SourceText read = decode_source(f);
        ASSERT_FALSE(read.refusal) << f;
        EXPECT_EQ(encode_source(read.text, read.form), f);
    }
}

// Every CP437 byte a text can hold survives a UTF-8 file and back.
TEST(SourceFile, EveryCp437ByteComesBackFromUtf8) {
    std::string text;
    for (int b = 1; b < 256; ++b)
        if (b != '\r' && b != '\n' && b != 26) text += static_cast<char>(b);
    SourceForm utf8{Encoding::Utf8, LineEnd::CrLf, false, false};
    SourceText back = decode_source(encode_source(text, utf8));
    ASSERT_FALSE(back.refusal) << back.refusal.utf8_text();
    EXPECT_EQ(back.text, text);
    // The bytes above 127 became multi-byte sequences, which is what lets the reader recognise
    // UTF-8.
    EXPECT_EQ(back.form.encoding, Encoding::Utf8);
}

TEST(SourceFile, DropsSoftBreaksOnTheWayOut) {
    SourceForm utf8{Encoding::Utf8, LineEnd::Lf, false, false};
    // Byte 141 directly before LF is a soft break: both go and the halves join as "1 + 2". The
    // real line end becomes LF and 0x82 becomes its UTF-8 form.
    EXPECT_EQ(encode_source("x = 1 + \x8d\n2\r\n\x82\r\n", utf8), "x = 1 + 2\n\u00e9\n");
    EXPECT_EQ(without_soft_breaks("a \x8d\nb \x8d" "c\x8d"), "a b \x8d" "c\x8d") << "141 alone is a character";
}

// Saves and clears the variables that influence the encoding, so that the locale of the machine
// running the tests decides nothing.
class NewFiles : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* v : {"VELKAN_ENCODING", "LC_ALL", "LC_CTYPE", "LANG"}) {
            const char* old = std::getenv(v);
            // The value is copied, because the unsetenv below may invalidate the pointer; nullopt
            // remembers that the variable was not set at all.
            saved_.emplace_back(v, old ? std::optional<std::string>(old) : std::nullopt);
            unsetenv(v);
        }
    }
    // Runs even when an ASSERT has left the test early, so the changes do not leak into later
    // tests.
    void TearDown() override {
        for (auto& [name, value] : saved_) {
            if (value) setenv(name, value->c_str(), 1);
            else unsetenv(name);
        }
    }
    std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

TEST_F(NewFiles, TakeTheEncodingTheSettingOrTheLocaleNames) {
    struct Case {
        const char *encoding, *lc_all, *lang;
        Encoding expected;
    };
    // The setting comes before the locale, and in the locale LC_ALL comes before LANG. Both the
    // "UTF-8" and the "utf8" spelling are understood.
    const Case cases[] = {
        {nullptr, nullptr, nullptr, Encoding::Cp437},
        {nullptr, nullptr, "en_GB.UTF-8", Encoding::Utf8},
        {nullptr, "C", "en_GB.UTF-8", Encoding::Cp437},  // LC_ALL wins
        {nullptr, "de_DE.utf8", nullptr, Encoding::Utf8},
        {"cp437", "C.UTF-8", nullptr, Encoding::Cp437},
        {"UTF-8", "C", nullptr, Encoding::Utf8},
        {"latin1", "C.UTF-8", nullptr, Encoding::Utf8},  // a name it does not know: the locale's
    };
    for (const Case& c : cases) {
        // A null value unsets the variable, so nothing from the previous case stays behind.
        auto put = [](const char* name, const char* v) { v ? setenv(name, v, 1) : unsetenv(name); };
        put("VELKAN_ENCODING", c.encoding);
        put("LC_ALL", c.lc_all);
        put("LANG", c.lang);
        EXPECT_EQ(encoding_for_new_files(), c.expected)
            << (c.encoding ? c.encoding : "-") << " " << (c.lc_all ? c.lc_all : "-") << " " << (c.lang ? c.lang : "-");
    }
}

// A new file's line ends and end-of-file byte: .editorconfig's when one
// covers it, else the other .PRG files', else CR LF and the byte 26.
TEST_F(NewFiles, TakeTheirLineEndsFromEditorconfigElseTheirNeighbours) {
    struct Case {
        const char* name;
        const char* editorconfig;  // nullptr: none
        const char* neighbour;     // OTHER.PRG's bytes, nullptr: none
        const char* written;       // NEW.PRG for the text "a\r\nb"
    };
    // A neighbour passes on its line end and also whether it closes with byte 26. A matching
    // .editorconfig section overrides it and leaves the byte out; a section for other files counts
    // for nothing. The line root = true stops the search from going on into the directories above.
    const Case cases[] = {
        {"nothing", nullptr, nullptr, "a\r\nb\x1a"},
        {"neighbour", nullptr, "x\ny\n", "a\nb"},
        {"neighbour with eof", nullptr, "x\r\n\x1a", "a\r\nb\x1a"},
        {"editorconfig", "root = true\n[*]\nend_of_line = lf\ninsert_final_newline = true\n", "x\r\n\x1a", "a\nb\n"},
        {"editorconfig crlf", "root = true\n[*.{PRG,prg}]\nend_of_line = crlf\n", nullptr, "a\r\nb"},
        {"other pattern", "root = true\n[*.py]\nend_of_line = lf\n", nullptr, "a\r\nb\x1a"},
    };
    for (const Case& c : cases) {
        // A fresh directory for each case, so that no neighbour or earlier NEW.PRG influences the
        // form.
        test::TempDir dir;
        if (c.editorconfig) test::write_file(dir.file(".editorconfig"), c.editorconfig);
        if (c.neighbour) test::write_file(dir.file("OTHER.PRG"), c.neighbour);
        ASSERT_TRUE(write_source_file(dir.file("NEW.PRG"), "a\r\nb")) << c.name;
        // With insert_final_newline the text gains a line end that it did not have.
        EXPECT_EQ(test::read_file(dir.file("NEW.PRG")), c.written) << c.name;
        // Written again, the file keeps the form it has now.
        ASSERT_TRUE(write_source_file(dir.file("NEW.PRG"), "a\r\nb")) << c.name;
        EXPECT_EQ(test::read_file(dir.file("NEW.PRG")), c.written) << c.name;
    }
}

TEST_F(NewFiles, AnExistingFileKeepsItsOwnFormAsciiTakesTheSetting) {
    test::TempDir dir;
    setenv("VELKAN_ENCODING", "utf-8", 1);
    // Only the encoding comes from the setting; CR LF and the end byte are the defaults for a file
    // with no neighbours.
    EXPECT_EQ(form_for_writing(dir.file("NEW.PRG")), (SourceForm{Encoding::Utf8, LineEnd::CrLf, true, false}));
    // Byte 0x82 before CR LF is not valid UTF-8, so the file is recognised as CP437 and the utf-8
    // setting does not apply.
    test::write_file(dir.file("OLD.PRG"), "caf\x82\r\n\x1a");
    ASSERT_TRUE(write_source_file(dir.file("OLD.PRG"), "\x82t\x82\r\n"));
    // The text handed over had no byte 26; it is added because the old file ended with one.
    EXPECT_EQ(test::read_file(dir.file("OLD.PRG")), "\x82t\x82\r\n\x1a");
    // Pure ASCII fits either encoding, so the setting decides once an accented letter comes in;
    // the LF line end is still taken from the file.
    test::write_file(dir.file("PLAIN.PRG"), "ascii\n");
    ASSERT_TRUE(write_source_file(dir.file("PLAIN.PRG"), "\x82\r\n"));
    EXPECT_EQ(test::read_file(dir.file("PLAIN.PRG")), "\u00e9\n");
}

}  // namespace
}  // namespace vk
