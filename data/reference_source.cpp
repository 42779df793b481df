/*
 * Reads the text of a .ref table in one pass, line by line, into entries and a list of error
 * messages. An error does not stop the pass: it is recorded with its line number and reading goes
 * on, so a caller has to look at the errors before relying on the entries. The last entry in the
 * output is the open one, and code, syntax and note lines go to it.
 */
#include "data/reference_source.h"

#include <algorithm>
#include <cctype>
#include <sstream>
#include <string_view>

namespace velkan {

namespace {

bool starts_with(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

bool blank(std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isspace(c); });
}

}  // namespace

// The .ref format: '#' comments, blank lines, "=== NAME" opening an entry,
// then "code: ", "syntax: " (once each) and any number of "note:" lines.
RefFile parse_ref(const std::string& text) {
    RefFile out;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    auto error = [&](int at, const std::string& what) {
        out.errors.push_back("line " + std::to_string(at) + ": " + what);
    };
    // Run at each heading and once more after the loop, because no heading follows the last entry.
    // What is missing is reported at the entry's own heading line.
    auto close_entry = [&] {
        if (out.entries.empty()) return;
        const RefEntry& e = out.entries.back();
        if (!e.has_code) error(e.line, "entry '" + e.name + "' has no code");
        if (!e.has_syntax) error(e.line, "entry '" + e.name + "' has no syntax");
    };
    while (std::getline(in, line)) {
        ++number;
        // Comment lines are checked too. One report per line is enough; a CR left by CRLF line
        // ends counts, while a tab gets its own message below.
        for (unsigned char c : line)
            if (c >= 0x80 || (c < 0x20 && c != '\t')) {
                error(number, "character outside printable ASCII");
                break;
            }
        if (line.find('\t') != std::string::npos) error(number, "tab character");
        if (starts_with(line, "#") || blank(line)) continue;
        if (starts_with(line, "=== ")) {
            close_entry();
            RefEntry e;
            e.name = line.substr(4);
            e.line = number;
            out.entries.push_back(e);
            continue;
        }
        if (out.entries.empty()) {
            error(number, "text before the first entry");
            continue;
        }
        RefEntry& e = out.entries.back();
        if (starts_with(line, "code: ")) {
            // A repeat is reported, yet its text still replaces the earlier one.
            if (e.has_code) error(number, "second code line");
            e.code = line.substr(6);
            e.has_code = true;
        } else if (starts_with(line, "syntax: ")) {
            if (e.has_syntax) error(number, "second syntax line");
            e.syntax = line.substr(8);
            e.has_syntax = true;
        } else if (starts_with(line, "note:")) {
            std::string note = line.substr(5);
            // Only one blank goes, so deeper indentation survives.
            if (starts_with(note, " ")) note.erase(0, 1);
            e.notes.push_back(note);
        } else {
            error(number, "unrecognised line: " + line);
        }
    }
    close_entry();
    return out;
}

}  // namespace velkan
