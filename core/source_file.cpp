#include "core/source_file.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <vector>

#include "core/editorconfig.h"
#include "terminal/cp437.h"
#include "formats/textfile.h"

namespace vk {

namespace {

constexpr char kEof = '\x1a';
constexpr std::string_view kBom = "\xEF\xBB\xBF";
constexpr unsigned char kSoftBreak = 141;

// One UTF-8 character at the front of s: its code point and length; none
// when the bytes are not a well-formed character (overlong forms,
// surrogates and code points past U+10FFFF are not).
struct Utf8Char {
    char32_t cp;
    std::size_t length;
};
std::optional<Utf8Char> utf8_char(std::string_view s) {
    unsigned char b = static_cast<unsigned char>(s[0]);
    if (b < 0x80) return Utf8Char{b, 1};
    std::size_t length = utf8_length(b);
    if (length == 0 || s.size() < length) return std::nullopt;
    char32_t cp = b & (0xFF >> (length + 1));
    for (std::size_t k = 1; k < length; ++k) {
        unsigned char c = static_cast<unsigned char>(s[k]);
        if ((c & 0xC0) != 0x80) return std::nullopt;
        cp = (cp << 6) | (c & 0x3F);
    }
    static constexpr char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < least[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return std::nullopt;
    return Utf8Char{cp, length};
}

// How many bytes from `from` on are ASCII; most of a program is, and a
// word at a time is looked at for a byte with its high bit set.
std::size_t ascii_run(std::string_view s, std::size_t from) {
    std::size_t i = from;
    for (std::uint64_t w; i + 8 <= s.size(); i += 8) {
        std::memcpy(&w, s.data() + i, 8);
        if (w & 0x8080808080808080ull) break;
    }
    while (i < s.size() && static_cast<unsigned char>(s[i]) < 0x80) ++i;
    return i - from;
}

// Valid UTF-8 with at least one character beyond ASCII: text written in
// UTF-8. ASCII alone says nothing about the encoding.
std::optional<bool> is_utf8(std::string_view s) {
    bool beyond_ascii = false;
    for (std::size_t i = 0; i < s.size();) {
        i += ascii_run(s, i);
        if (i == s.size()) break;
        auto c = utf8_char(s.substr(i));
        if (!c) return false;
        beyond_ascii |= c->length > 1;
        i += c->length;
    }
    if (!beyond_ascii) return std::nullopt;
    return true;
}

// The text part of a file: up to its first end-of-file byte.
std::string_view text_part(std::string_view bytes) { return bytes.substr(0, bytes.find(kEof)); }

std::optional<LineEnd> first_line_end(std::string_view s) {
    std::size_t at = s.find_first_of("\r\n");
    if (at == std::string_view::npos) return std::nullopt;
    if (s[at] == '\n') return LineEnd::Lf;
    return at + 1 < s.size() && s[at + 1] == '\n' ? LineEnd::CrLf : LineEnd::Cr;
}

std::string_view line_end_bytes(LineEnd e) {
    switch (e) {
        case LineEnd::Lf: return "\n";
        case LineEnd::Cr: return "\r";
        case LineEnd::CrLf: break;
    }
    return "\r\n";
}

std::string with_thousands(std::size_t n) {
    std::string digits = std::to_string(n), out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

std::string hex_code_point(char32_t cp) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "U+%04X", static_cast<unsigned>(cp));
    return buf;
}

std::string lowered_without_dashes(const char* s) {
    std::string out;
    for (; *s; ++s)
        if (*s != '-' && *s != '_') out += static_cast<char>(std::tolower(static_cast<unsigned char>(*s)));
    return out;
}

bool locale_is_utf8() {
    for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* v = std::getenv(name);
        if (!v || !*v) continue;
        std::string s = lowered_without_dashes(v);
        return s.find("utf8") != std::string::npos;
    }
    return false;
}

// Characters of UTF-8 or CP437 text: every byte but UTF-8's continuations.
std::size_t characters(std::string_view s) {
    std::size_t n = 0;
    for (unsigned char c : s) n += (c & 0xC0) != 0x80;
    return n;
}

// A byte the decoding copies as it is: not a line end, not NUL, and not
// part of a UTF-8 character beyond ASCII.
bool plain_byte(char c, bool utf8) {
    return c != '\r' && c != '\n' && c != '\0' && (!utf8 || static_cast<unsigned char>(c) < 0x80);
}

// How many bytes from `from` on are plain ones, looked at a word at a time
// while no byte of the word is a line end, NUL or (in UTF-8) beyond ASCII.
std::size_t plain_run(std::string_view s, std::size_t from, bool utf8) {
    constexpr std::uint64_t kOnes = 0x0101010101010101ull, kHigh = 0x8080808080808080ull;
    auto has_zero_byte = [](std::uint64_t x) { return (x - kOnes) & ~x & kHigh; };
    std::size_t i = from;
    for (std::uint64_t w; i + 8 <= s.size(); i += 8) {
        std::memcpy(&w, s.data() + i, 8);
        if (has_zero_byte(w) | has_zero_byte(w ^ (kOnes * '\n')) | has_zero_byte(w ^ (kOnes * '\r')) | (utf8 ? w & kHigh : 0))
            break;
    }
    while (i < s.size() && plain_byte(s[i], utf8)) ++i;
    return i - from;
}

// How many LF and CR bytes the text holds.
std::size_t line_ends(std::string_view s) {
    std::size_t n = 0;
    if (s.empty()) return n;
    for (char end : {'\n', '\r'})
        for (const char* p = s.data(); (p = static_cast<const char*>(std::memchr(p, end, s.data() + s.size() - p))); ++p) ++n;
    return n;
}

std::string place(const SourceRefusal& r) {
    return "line " + std::to_string(r.line) + ", column " + std::to_string(r.column);
}

}  // namespace

std::string SourceRefusal::utf8_text() const {
    switch (kind) {
        case Kind::None: return "";
        case Kind::Unreadable: return "cannot be read: " + reason;
        case Kind::TooBig:
            return "too big: " + with_thousands(size) + " bytes; the editor holds " + with_thousands(kTextLimit);
        case Kind::NoCp437Form:
            return place(*this) + ": '" + utf8_encode(character) + "' has no code page 437 form";
        case Kind::Binary: return "line " + std::to_string(line) + ": a NUL byte; this is not a text file";
    }
    return "";
}

std::string SourceRefusal::cp437_text() const {
    if (kind != Kind::NoCp437Form) return utf8_to_cp437(utf8_text());
    return place(*this) + ": " + hex_code_point(character) + " has no code page 437 form";
}

std::string SourceRefusal::what_to_do() const {
    return kind == Kind::NoCp437Form ? "replace it, or keep the file in CP437" : "";
}

SourceForm form_of(std::string_view bytes, const SourceForm& otherwise) {
    SourceForm form = otherwise;
    form.eof_mark = bytes.find(kEof) != std::string_view::npos;
    std::string_view text = text_part(bytes);
    if (auto utf8 = is_utf8(text)) {
        form.encoding = *utf8 ? Encoding::Utf8 : Encoding::Cp437;
        form.bom = *utf8 && text.starts_with(kBom);
    } else {
        form.bom = false;
    }
    if (auto end = first_line_end(text)) form.line_end = *end;
    return form;
}

SourceText decode_source(std::string_view bytes) {
    SourceText out;
    out.form = form_of(bytes, SourceForm{});
    std::string_view s = text_part(bytes);
    if (out.form.bom) s.remove_prefix(kBom.size());
    const bool utf8 = out.form.encoding == Encoding::Utf8;
    std::string& text = out.text;
    text.reserve(s.size() + line_ends(s));  // each may grow to CR LF
    std::size_t line = 1, line_start = 0;
    for (std::size_t i = 0; i < s.size();) {
        // A stretch of bytes that come over as they are, in one append.
        const std::size_t j = i + plain_run(s, i, utf8);
        text.append(s, i, j - i);
        if (j == s.size()) break;
        i = j;
        char c = s[i];
        if (c == '\r' || c == '\n') {
            text += "\r\n";
            i += c == '\r' && i + 1 < s.size() && s[i + 1] == '\n' ? 2 : 1;
            ++line;
            line_start = i;
            continue;
        }
        if (c == '\0') {
            out.refusal = {SourceRefusal::Kind::Binary, line};
            return out;
        }
        Utf8Char ch = *utf8_char(s.substr(i));  // the whole text was checked
        auto b = unicode_to_cp437(ch.cp);
        if (!b) {
            out.refusal = {SourceRefusal::Kind::NoCp437Form, line, ch.cp};
            out.refusal.column = characters(s.substr(line_start, i - line_start)) + 1;
            return out;
        }
        text += static_cast<char>(*b);
        i += ch.length;
    }
    if (text.size() > kTextLimit) out.refusal = {SourceRefusal::Kind::TooBig, 0, 0, text.size()};
    return out;
}

SourceText read_source_file(const std::string& host_path) {
    SourceText out;
    struct stat st;
    // A file many times the limit is refused before it is read.
    if (stat(host_path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
        static_cast<std::size_t>(st.st_size) > 4 * kTextLimit) {
        out.refusal = {SourceRefusal::Kind::TooBig, 0, 0, static_cast<std::size_t>(st.st_size)};
        return out;
    }
    auto bytes = read_whole_file(host_path);
    if (!bytes) {
        out.refusal.kind = SourceRefusal::Kind::Unreadable;
        out.refusal.reason = std::strerror(errno);
        return out;
    }
    return decode_source(*bytes);
}

Encoding encoding_for_new_files() {
    if (const char* env = std::getenv("VELKAN_ENCODING"); env && *env) {
        std::string v = lowered_without_dashes(env);
        if (v == "utf8") return Encoding::Utf8;
        if (v == "cp437" || v == "ibm437" || v == "437") return Encoding::Cp437;
    }
    return locale_is_utf8() ? Encoding::Utf8 : Encoding::Cp437;
}

namespace {

void take_final_newline(const EditorConfig& ec, SourceForm& form) {
    if (ec.insert_final_newline == "true") form.final_newline = SourceForm::FinalNewline::Ensure;
    if (ec.insert_final_newline == "false") form.final_newline = SourceForm::FinalNewline::Drop;
}

// The line ends and end-of-file byte .editorconfig gives a new file.
bool take_editorconfig(const EditorConfig& ec, SourceForm& form) {
    if (!ec.any()) return false;
    if (ec.end_of_line == "lf") form.line_end = LineEnd::Lf;
    if (ec.end_of_line == "cr") form.line_end = LineEnd::Cr;
    if (ec.end_of_line == "crlf") form.line_end = LineEnd::CrLf;
    take_final_newline(ec, form);
    form.eof_mark = false;  // a project that keeps an .editorconfig keeps no DOS end-of-file bytes
    return true;
}

// ... or the first other .PRG file of its directory, by name.
bool take_sibling(const std::string& host_path, SourceForm& form) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path target = fs::path(host_path);
    fs::path dir = target.has_parent_path() ? target.parent_path() : fs::path(".");
    std::vector<fs::path> programs;
    for (const fs::directory_entry& e : fs::directory_iterator(dir, ec)) {
        std::string ext = e.path().extension().string();
        std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::toupper(c); });
        if (ext == ".PRG" && e.path().filename() != target.filename() && e.is_regular_file(ec)) programs.push_back(e.path());
    }
    std::sort(programs.begin(), programs.end());
    for (const fs::path& p : programs) {
        auto bytes = read_whole_file(p.string());
        if (!bytes || bytes->find_first_of("\r\n") == std::string::npos) continue;  // says nothing of line ends
        SourceForm sibling = form_of(*bytes, form);
        form.line_end = sibling.line_end;
        form.eof_mark = sibling.eof_mark;
        return true;
    }
    return false;
}

}  // namespace

SourceForm form_for_writing(const std::string& host_path) {
    SourceForm form;
    form.encoding = encoding_for_new_files();
    const EditorConfig ec = editorconfig_for(host_path);
    if (auto bytes = read_whole_file(host_path)) {
        // An existing file keeps its own form; whether it ends with a line
        // end is the project's rule on every write.
        form = form_of(*bytes, form);
        take_final_newline(ec, form);
        return form;
    }
    if (!take_editorconfig(ec, form)) take_sibling(host_path, form);
    return form;
}

std::string without_soft_breaks(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (static_cast<unsigned char>(text[i]) == kSoftBreak && i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
        else
            out += text[i];
    }
    return out;
}

std::string encode_source(std::string_view text, const SourceForm& form) {
    const std::string plain = without_soft_breaks(text);
    const std::string_view eol = line_end_bytes(form.line_end);
    std::string out;
    out.reserve(plain.size() + plain.size() / 16 + 4);
    if (form.bom) out += kBom;
    for (std::size_t i = 0; i < plain.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(plain[i]);
        if (c == '\r' && i + 1 < plain.size() && plain[i + 1] == '\n') {
            out += eol;
            ++i;
        } else if (c == '\n') {
            out += eol;  // a lone LF kept from an older import
        } else if (c < 0x80 || form.encoding == Encoding::Cp437) {
            out += static_cast<char>(c);
        } else {
            out += utf8_encode(cp437_to_unicode(c));
        }
    }
    const bool ended = out.size() >= eol.size() && out.compare(out.size() - eol.size(), eol.size(), eol) == 0;
    if (form.final_newline == SourceForm::FinalNewline::Ensure && !ended && !plain.empty()) out += eol;
    if (form.final_newline == SourceForm::FinalNewline::Drop && ended) out.resize(out.size() - eol.size());
    if (form.eof_mark) out += kEof;
    return out;
}

bool write_source_file(const std::string& host_path, std::string_view text) {
    return write_file_atomically(host_path, encode_source(text, form_for_writing(host_path)));
}

}  // namespace vk
