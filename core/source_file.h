// Program source files (.PRG) on disk and the editor's text: reading a file
// into code page 437 bytes with CR LF lines, and writing the text back in the
// form of the file it replaces (encoding, line ends, end-of-file byte).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "formats/textfile.h"

namespace vk {

enum class Encoding { Cp437, Utf8 };
enum class LineEnd { CrLf, Lf, Cr };

// How a file on disk spells its text.
struct SourceForm {
    Encoding encoding = Encoding::Cp437;
    LineEnd line_end = LineEnd::CrLf;
    bool eof_mark = true;  // ends with the DOS end-of-file byte 26
    bool bom = false;      // begins with the UTF-8 byte order mark
    // A new file's last line: ended (a line end added when the text has
    // none), not ended (a last line end dropped), or as the text has it.
    enum class FinalNewline { AsIs, Ensure, Drop } final_newline = FinalNewline::AsIs;
    friend bool operator==(const SourceForm&, const SourceForm&) = default;
};

// Why a file's text was refused. A character without a CP437 form is named
// with its line and column (both from 1, the column in characters).
struct SourceRefusal {
    enum class Kind { None, Unreadable, TooBig, NoCp437Form, Binary } kind = Kind::None;
    std::size_t line = 0;
    char32_t character = 0;
    std::size_t size = 0;  // the text's size in bytes, for TooBig
    std::string reason;    // for Unreadable: the system's words
    std::size_t column = 0;

    explicit operator bool() const { return kind != Kind::None; }
    // What follows the file's name and a colon: "line 12, column 3: '€' has
    // no code page 437 form", "too big: ...", "cannot be read: ...", in UTF-8.
    std::string utf8_text() const;
    // The same in CP437 for the screen, which cannot show such a character:
    // "line 12, column 3: U+20AC has no code page 437 form".
    std::string cp437_text() const;
    // What the user can do about it ("" when there is no advice).
    std::string what_to_do() const;
};

struct SourceText {
    std::string text;  // CP437, lines ended by CR LF
    SourceForm form;   // how the file spelt it
    SourceRefusal refusal;
};

// A file's bytes as the editor's text. Valid UTF-8 holding characters
// beyond ASCII is read as UTF-8, anything else as CP437. The text ends at
// the first byte 26; LF and CR line ends become CR LF.
SourceText decode_source(std::string_view bytes);
// The same for a file by its host path; an unreadable file is refused.
SourceText read_source_file(const std::string& host_path);

// The encoding a new file is written in: VELKAN_ENCODING ("utf-8" or
// "cp437") when set, else UTF-8 under a UTF-8 locale, else CP437.
Encoding encoding_for_new_files();
// The form of an existing file's bytes; what they do not tell (an ASCII
// file's encoding, a file without line ends) comes from `otherwise`.
SourceForm form_of(std::string_view bytes, const SourceForm& otherwise);
// The form a file at this path is written in: its own when it exists (and
// .editorconfig's insert_final_newline). A new file takes its line ends and
// end-of-file byte from .editorconfig (end_of_line, insert_final_newline,
// no byte 26 then), else from the other .PRG files beside it, else CR LF
// and the byte 26; its encoding is the one for new files.
SourceForm form_for_writing(const std::string& host_path);

// The editor's text in a file's form; soft line breaks (141 LF) are dropped,
// so each line is written as it was typed.
std::string encode_source(std::string_view text, const SourceForm& form);
// Writes the text to the file in its form, never leaving it half written.
// False, with errno set and the old file untouched, when it fails.
bool write_source_file(const std::string& host_path, std::string_view text);

// The text without its soft line breaks.
std::string without_soft_breaks(std::string_view text);

}  // namespace vk
