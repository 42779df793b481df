/*
 * Loads the command and function tables, finds the entry for a name or a statement, and turns
 * syntax templates into snippets. load() starts from the compiled-in copy and replaces each table
 * that from_table can read from the data directory, one independently of the other. command_of()
 * scores the commands with words_matched and keeps the best, while function() compares whole
 * names. snippet_of() and placeholders() read the same "<...>" notation.
 */
#include "lsp/reference.h"

#include <algorithm>
#include <cctype>
#include <optional>

#include "data/reference_source.h"
#include "data/shipped_data.h"
#include "formats/data_error.h"
#include "formats/dbf.h"
#include "formats/dbt.h"
#include "formats/dospath.h"
#include "formats/textfns.h"
#include "lang/parse.h"
#include "terminal/cp437.h"

namespace vk::lsp {

namespace {

std::string trimmed(std::string_view s) {
    // Only spaces are cut, the padding of DBF character fields; a field of nothing but spaces
    // gives an empty string.
    std::size_t b = s.find_first_not_of(' '), e = s.find_last_not_of(' ');
    return b == std::string_view::npos ? "" : std::string(s.substr(b, e - b + 1));
}

std::vector<RefItem> from_source(std::string_view text) {
    std::vector<RefItem> out;
    for (const velkan::RefEntry& e : velkan::parse_ref(std::string(text)).entries) {
        RefItem item{e.name, e.code, e.syntax, ""};
        for (std::size_t i = 0; i < e.notes.size(); ++i) item.note += (i ? "\n" : "") + e.notes[i];
        out.push_back(std::move(item));
    }
    return out;
}

// A memo's lines as the protocol's text: CR LF between lines, none at the end.
std::string note_text(std::string_view memo) {
    std::string out;
    for (char c : memo)
        if (c != '\r') out += c;
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
}

// The live entries of a reference table; none when it cannot be read whole.
std::optional<std::vector<RefItem>> from_table(const std::string& dir, const char* table) {
    std::string dbf_path = dos::host_path(std::string(table) + ".DBF", dir);
    std::string dbt_path = dos::host_path(std::string(table) + ".DBT", dir);
    try {
        DbfFile dbf = DbfFile::open_for_reading(dbf_path);
        // These point into the field list of dbf, so they must not be used after it is gone. Name,
        // code and syntax are required; a table without a CMD_NOTE memo column still loads, with
        // empty notes.
        const FieldDesc *name = nullptr, *code = nullptr, *syntax = nullptr, *note = nullptr;
        for (const FieldDesc& f : dbf.fields()) {
            if (f.name == "COMAND") name = &f;
            if (f.name == "CODE") code = &f;
            if (f.name == "STRUC") syntax = &f;
            if (f.name == "CMD_NOTE" && f.type == 'M') note = &f;
        }
        if (!name || !code || !syntax) return std::nullopt;
        std::optional<DbtFile> dbt;
        // The memo file is opened only when there is a memo column. A DataError from it then
        // rejects the whole table, not just the notes.
        if (note) dbt.emplace(DbtFile::open_for_reading(dbt_path));
        auto field = [](const std::string& rec, const FieldDesc* f) {
            // The field is cut and trimmed as CP437 bytes first, because offset and length count
            // bytes of the record, not of the UTF-8 text.
            return cp437_to_utf8(trimmed(std::string_view(rec).substr(static_cast<std::size_t>(f->offset),
                                                                       static_cast<std::size_t>(f->length))));
        };
        std::vector<RefItem> out;
        std::string rec;
        for (uint32_t n = 1; n <= dbf.record_count(); ++n) {
            dbf.read_record(n, rec);
            // DBF records are numbered from 1, and '*' in the first byte marks a deleted one.
            if (rec.empty() || rec[0] == '*') continue;
            RefItem item{field(rec, name), field(rec, code), field(rec, syntax), ""};
            if (note) {
                std::string_view raw = std::string_view(rec).substr(static_cast<std::size_t>(note->offset),
                                                                    static_cast<std::size_t>(note->length));
                // Block 0 means the record has no memo, so the note stays empty.
                if (uint32_t block = decode_memo_block(raw)) item.note = note_text(cp437_to_utf8(dbt->read(block)));
            }
            if (!item.name.empty()) out.push_back(std::move(item));
        }
        return out;
    } catch (const DataError&) {
        // Entries read before the failure are thrown away, so load() keeps the shipped table
        // instead of a partial one.
        return std::nullopt;
    }
}

// Whether the statement's words begin with the entry's: "SET COLO TO" is
// SET COLOR; "@...SAY" is an @ with a SAY among its words.
std::size_t words_matched(std::string_view entry, std::string_view statement) {
    // The result is a score for command_of(): 0 for no match, the number of the entry's words for
    // an ordinary match, and 1000 less the clause's position for an "@..." entry.
    std::vector<std::string> want, have;
    auto split = [](std::string_view s, std::vector<std::string>& into) {
        std::string w;
        for (char c : s) {
            if (std::isspace(static_cast<unsigned char>(c)) || c == '(') {
                if (!w.empty()) into.push_back(upper(w));
                w.clear();
                // Nothing after '(' is looked at, so "IF(x > 1)" gives the single word IF.
                if (c == '(') break;
            } else {
                w += c;
            }
        }
        if (!w.empty()) into.push_back(upper(w));
    };
    split(entry, want);
    split(statement, have);
    if (want.empty()) return 0;
    if (want[0].rfind("@...", 0) == 0) {
        if (have.empty() || have[0][0] != '@') return 0;
        // The clause written first names the statement.
        std::string clause = want[0].substr(4);
        // An earlier clause scores higher: in "@ 5,10 SAY a GET b" the words count from 0, so SAY
        // at 2 gives 998 and GET at 4 gives 996, and the SAY entry wins.
        for (std::size_t i = 1; i < have.size(); ++i)
            if (lang::keyword_matches(have[i], clause)) return 1000 - i;
        return 0;
    }
    if (want.size() > have.size()) return 0;
    for (std::size_t i = 0; i < want.size(); ++i) {
        bool symbol = !std::isalpha(static_cast<unsigned char>(want[i][0]));
        if (symbol ? want[i] != have[i] : !lang::keyword_matches(have[i], want[i])) return 0;
    }
    return want.size();
}

}  // namespace

std::string RefItem::word() const {
    std::string w = name;
    // The size test leaves a name that is just "()" as it is, so word() does not turn it into an
    // empty string.
    if (w.size() > 2 && w.compare(w.size() - 2, 2, "()") == 0) w.resize(w.size() - 2);
    return w;
}

Reference Reference::shipped() {
    Reference r;
    r.commands_ = from_source(velkan::shipped::commands());
    r.functions_ = from_source(velkan::shipped::functions());
    r.origin_ = "shipped";
    return r;
}

// The origin names the data directory as soon as one table came from there, even if the other is
// still the shipped one.
Reference Reference::load(const std::string& data_dir) {
    Reference r = shipped();
    std::optional<std::vector<RefItem>> c = from_table(data_dir, "COMAND"), f = from_table(data_dir, "FUNCT");
    if (c) r.commands_ = std::move(*c);
    if (f) r.functions_ = std::move(*f);
    if (c || f) r.origin_ = "the data directory";
    return r;
}

const RefItem* Reference::function(std::string_view name) const {
    std::string want = upper(std::string(name));
    // Skeleton entries are skipped, so a name listed only with the code PRC or UDF gives null.
    for (const RefItem& f : functions_)
        if (!f.is_skeleton() && upper(f.word()) == want) return &f;
    return nullptr;
}

const RefItem* Reference::command_of(std::string_view statement) const {
    const RefItem* best = nullptr;
    std::size_t best_words = 0;
    for (const RefItem& c : commands_) {
        if (c.is_skeleton()) continue;
        std::size_t n = words_matched(c.name, statement);
        // Strictly greater, so a score of 0 is not taken and the earlier entry wins a tie. For
        // "SET COLOR TO W", an entry SET COLOR scores 2 and beats an entry SET with 1.
        if (n > best_words) best = &c, best_words = n;
    }
    return best;
}

namespace {

// Escapes what a snippet gives a meaning of its own.
void append_escaped(std::string& out, std::string_view s) {
    for (char c : s) {
        // An unescaped '}' would end a tab stop early, and '$' would begin a new one.
        if (c == '$' || c == '}' || c == '\\') out += '\\';
        out += c;
    }
}

}  // namespace

// "<a> TO <b>, <a>" becomes "${1:a} TO ${2:b}, ${1:a}": equal texts share a number, so the editor
// fills them in together.
std::string snippet_of(std::string_view syntax) {
    std::string out;
    std::vector<std::string> stops;
    std::size_t i = 0;
    while (i < syntax.size()) {
        char c = syntax[i];
        std::size_t close = c == '<' ? syntax.find('>', i + 1) : std::string_view::npos;
        // "<>" and a '<' that is not closed fail this test and are copied below as plain
        // characters.
        if (close != std::string_view::npos && close > i + 1) {
            std::string text(syntax.substr(i + 1, close - i - 1));
            auto it = std::find(stops.begin(), stops.end(), text);
            // Stops count from 1 because a snippet's stop 0 is the final cursor place. For a new
            // text, find returns end, which gives the next free number.
            std::size_t n = static_cast<std::size_t>(it - stops.begin()) + 1;
            if (it == stops.end()) stops.push_back(text);
            out += "${" + std::to_string(n) + ":";
            append_escaped(out, text);
            out += "}";
            i = close + 1;
            continue;
        }
        if (c == ';') {
            out += '\n';
        } else {
            append_escaped(out, std::string_view(&syntax[i], 1));
        }
        ++i;
    }
    return out;
}

// Unlike the stops of snippet_of(), a repeated text is listed each time it occurs.
std::vector<std::string> placeholders(std::string_view syntax) {
    std::vector<std::string> out;
    std::size_t i = 0;
    while ((i = syntax.find('<', i)) != std::string_view::npos) {
        std::size_t close = syntax.find('>', i + 1);
        // Without a '>' from here on no later '<' can be closed either, so the scan ends.
        if (close == std::string_view::npos) break;
        if (close == i + 1) {  // "<>" is the operator
            i = close + 1;
            continue;
        }
        out.emplace_back(syntax.substr(i + 1, close - i - 1));
        i = close + 1;
    }
    return out;
}

}  // namespace vk::lsp
