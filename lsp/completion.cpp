// Completion: commands at a statement's start, functions, the program's
// own procedures and functions, #define names.
#include <cctype>
#include <set>

#include "formats/textfns.h"
#include "lsp/cursor.h"
#include "lsp/features.h"
#include "lsp/resolve.h"

namespace vk::lsp {

namespace {

// Completion item kinds and the snippet format, as the protocol numbers them.
constexpr int kFunction = 3, kVariable = 6, kKeyword = 14, kSnippet = 15, kConstant = 21;
constexpr int kSnippetFormat = 2;

// Letter case is ignored. An empty prefix fits every text, so with nothing typed yet no name is
// filtered out.
bool begins_with(std::string_view text, std::string_view prefix) {
    if (prefix.size() > text.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(text[i])) != std::toupper(static_cast<unsigned char>(prefix[i])))
            return false;
    return true;
}

// Typed in lower case, the names come in lower case too.
bool lower_case(std::string_view typed) {
    // True needs at least one lower-case letter and no upper-case one: "sub" gives true, while
    // "Sub", "12" and an empty word give false and leave the names as the tables write them.
    bool lower = false;
    for (char c : typed) {
        if (std::isupper(static_cast<unsigned char>(c))) return false;
        lower = lower || std::islower(static_cast<unsigned char>(c));
    }
    return lower;
}

// The syntax's own words in the case typed; the parts to fill in stay.
std::string in_case(std::string snippet, bool lower) {
    if (!lower) return snippet;
    // Braces mark the placeholders: "SUBSTR(${1:Text})" becomes "substr(${1:Text})". The flag does
    // not count depth, so the first '}' ends the part that is kept.
    bool inside = false;
    for (char& c : snippet) {
        if (c == '{') inside = true;
        else if (c == '}') inside = false;
        else if (!inside) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return snippet;
}

json documentation(const std::string& text) { return {{"kind", "markdown"}, {"value", text}}; }

json edit(const Range& r, const std::string& text) { return {{"range", to_json(r)}, {"newText", text}}; }

// The statement typed so far is only its first words: a command may go there.
bool only_words(std::string_view s) {
    // Empty text passes too, which is how a blank line comes to offer the commands. An operator,
    // comma, quote or parenthesis fails: "x = " is already past the place for a command.
    for (char c : s)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != ' ' && c != '_' && c != '@' && c != '?' &&
            c != '.')
            return false;
    return true;
}

// A procedure is inserted as its bare name, a function with one stop for each parameter: f with a
// and b gives "f(${1:a}, ${2:b})". Stops count from 1 because the protocol keeps $0 for the final
// cursor place.
std::string user_snippet(const ProcInfo& p) {
    if (!p.function) return p.name;
    std::string s = p.name + "(";
    for (std::size_t i = 0; i < p.params.size(); ++i)
        s += (i ? ", " : "") + std::string("${") + std::to_string(i + 1) + ":" + p.params[i] + "}";
    return s + ")";
}

}  // namespace

// The list is gathered source by source and each source filters by what is typed. Commands and
// skeletons compare with the whole statement so far, the other items only with the word before the
// cursor.
json completion(Knowledge k, PrgFile& f, const Position& p) {
    const TextDocument& doc = f.doc();
    json items = json::array();
    LineBefore before = line_before(doc, p);
    // Inside a text or comment the answer is an empty list, not an error.
    if (in_string_or_comment(before.text)) return {{"isIncomplete", false}, {"items", items}};
    WordAt word = word_before(doc, p);
    bool lower = lower_case(word.text);
    // After a line that ends in ';' the cursor is in the middle of a statement, even when this
    // line holds only words.
    bool statement_start = !before.continued && only_words(before.text);

    if (statement_start) {
        // The edit covers everything from the first non-blank to the cursor. A command of several
        // words thus replaces all the words typed for it, where replacing the last one alone would
        // repeat the earlier ones.
        Range whole{before.start, p};
        for (const RefItem& c : k.reference.commands()) {
            if (!begins_with(c.name, before.text)) continue;
            std::string text = in_case(snippet_of(c.syntax), lower);
            items.push_back({{"label", c.name},
                             {"kind", c.is_skeleton() ? kSnippet : kKeyword},
                             {"detail", c.syntax},
                             {"documentation", documentation(c.note)},
                             {"filterText", c.name},
                             {"insertTextFormat", kSnippetFormat},
                             {"textEdit", edit(whole, text)}});
        }
    }
    for (const RefItem& fn : k.reference.functions()) {
        // A skeleton stands for a whole statement, so it is offered only at a statement's start
        // and replaces the statement typed so far.
        if (fn.is_skeleton()) {
            if (!statement_start || !begins_with(fn.name, before.text)) continue;
            items.push_back({{"label", fn.name},
                             {"kind", kSnippet},
                             {"detail", fn.syntax},
                             {"documentation", documentation(fn.note)},
                             {"insertTextFormat", kSnippetFormat},
                             {"textEdit", edit({before.start, p}, in_case(snippet_of(fn.syntax), lower))}});
            continue;
        }
        // Other functions may stand within an expression, so only the word at the cursor is
        // matched and replaced.
        std::string name = fn.word();
        if (!begins_with(name, word.text)) continue;
        items.push_back({{"label", name},
                         {"kind", kFunction},
                         {"detail", fn.syntax},
                         {"documentation", documentation(fn.note)},
                         {"insertTextFormat", kSnippetFormat},
                         {"textEdit", edit(word.range, in_case(snippet_of(fn.syntax), lower))}});
    }
    // A name that several files define is offered once, with the header and comment of the first
    // file that has it.
    std::set<std::string> seen;
    for (PrgFile* file : k.workspace.files()) {
        for (const ProcInfo& proc : file->recent_facts().procs) {
            // The insert into seen comes last on purpose: an implicit procedure is skipped before
            // it can claim the name and hide a real one in a later file.
            if (proc.implicit || !begins_with(proc.name, word.text) || !seen.insert(proc.name).second) continue;
            std::string doc_text = "```xbase\n" + proc.header + "\n```";
            if (!proc.comment.empty()) doc_text += "\n" + proc.comment;
            items.push_back({{"label", proc.name},
                             {"kind", kFunction},
                             {"detail", proc.header},
                             {"documentation", documentation(doc_text)},
                             {"insertTextFormat", kSnippetFormat},
                             {"textEdit", edit(word.range, user_snippet(proc))}});
        }
    }
    // Visibility is judged by code point columns, so the protocol's character offset is converted
    // first.
    for (const VarPlace& v : variables_seen(k.workspace, f, p.line, doc.codepoint_of_character(p.line, p.character))) {
        if (!begins_with(v.decl->name, word.text)) continue;
        // No insert format is given here or for the #defines, and the protocol then takes the new
        // text as plain text, not as a snippet.
        items.push_back({{"label", v.decl->name},
                         {"kind", kVariable},
                         {"detail", v.decl->statement},
                         {"textEdit", edit(word.range, v.decl->name)}});
    }
    // These come from the facts of the current file alone, unlike the procedures above, which come
    // from every file of the workspace.
    for (const DefineInfo& d : f.recent_facts().defines) {
        if (!begins_with(d.name, word.text)) continue;
        items.push_back({{"label", d.name},
                         {"kind", kConstant},
                         {"detail", "#define " + d.name + " " + d.value},
                         {"textEdit", edit(word.range, d.name)}});
    }
    // Marked complete, the list may be narrowed by the client itself as typing goes on, without a
    // new request.
    return {{"isIncomplete", false}, {"items", items}};
}

}  // namespace vk::lsp
