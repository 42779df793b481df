/*
 * Stores the rules of #command and #translate and rewrites lines by them. add has read_rule parse
 * a rule and files it; translate and command try the stored rules from the newest back. For each
 * try a Matcher walks the line's tokens along the pattern and collects what the markers matched in
 * a Values map. A Writer then goes through the rule's result with that map and writes into an Out,
 * which keeps matched text tied to its place on the line. translate rewrites one stretch anywhere
 * on the line, while command must match the whole line and returns the statements it becomes.
 */
#include "lang/pp_rules.h"

#include <algorithm>
#include <cctype>
#include <map>

#include "formats/textfns.h"
#include "lang/pp_rule.h"
#include "lang/pp_tokens.h"

namespace vk::lang {

namespace {

bool space(char c) { return c == ' ' || c == '\t'; }

// Where a stretch of the line begins and ends.
struct Span {
    std::size_t begin = 0, end = 0;
};

// One match of a marker: its text as written, and its elements (one, or
// those of a list) with where each stands on the line.
struct Found {
    // A list marker gives one Found with several items; a marker in a repeated clause gives
    // several Founds. The Writer relies on this difference: items are written side by side, Founds
    // one per repetition.
    std::string text;
    std::vector<std::string> items;
    std::vector<Span> spans;
};
using Values = std::map<std::string, std::vector<Found>>;

// Matching a line.

bool same_text(std::string_view a, std::string_view b) {
    // The sizes are compared first because std::equal reads as many characters from b as a has.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // toupper is undefined for negative values, which a plain char above 127 may have,
               // hence the casts.
               return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
           });
}

// Walks the tokens with pos as the next one to match. After a failure pos and the values may be
// partly changed, so whoever may go on after one must pass copies or fresh variables. Holds only
// references: the line, its tokens and the rule must outlive it.
class Matcher {
public:
    Matcher(const std::string& s, const std::vector<PpToken>& t, const Rule& r) : s_(s), t_(t), rule_(r) {}

    // Matches the parts from left to right without going back: once a marker has taken its tokens,
    // a later failure does not make it try fewer.
    bool sequence(const std::vector<Match>& seq, std::size_t& pos, Values& v) const {
        for (std::size_t k = 0; k < seq.size();) {
            if (seq[k].kind != Match::Optional) {
                if (!one(seq[k], pos, v)) return false;
                ++k;
                continue;
            }
            // A run of optional clauses: each may match, in any order, again and again.
            std::size_t run_end = k;
            while (run_end < seq.size() && seq[run_end].kind == Match::Optional) ++run_end;
            // After each match the search starts again at the first clause of the run. With
            // clauses A and B and a line that has B before A, the first round takes B and the
            // second takes A. The run ends when no clause matches, which is no failure.
            bool progress = true;
            while (progress && pos < t_.size()) {
                progress = false;
                for (std::size_t c = k; c < run_end && !progress; ++c) {
                    std::size_t p = pos;
                    Values tried = v;
                    // A clause can match without taking a token; without p > pos such a clause
                    // would repeat forever.
                    if (sequence(seq[c].clause, p, tried) && p > pos) {
                        pos = p;
                        v = std::move(tried);
                        progress = true;
                    }
                }
            }
            k = run_end;
        }
        return true;
    }

private:
    bool literal(const std::string& lit, std::size_t pos) const {
        if (pos >= t_.size()) return false;
        std::string_view x = t_[pos].text(s_);
        if (x == lit) return true;
        // Case is ignored even in the exact forms; exact only rules out the shortened words below.
        if (same_text(x, lit)) return true;
        if (t_[pos].kind != PpToken::Word) return false;
        // A word may be cut down to four letters: REPL and REPLA match REPLACE, REP and REPLACES
        // do not.
        return !rule_.exact && x.size() >= 4 && x.size() < lit.size() &&
               same_text(x, std::string_view(lit).substr(0, x.size()));
    }

    // An expression from pos, or pos when none starts there or it would
    // begin with one of the rule's words.
    std::size_t expression(std::size_t pos, const std::string& stop) const {
        // The test goes through literal, so a shortened keyword also keeps an expression from
        // starting here.
        return keyword_at(pos) ? pos : expression_end(s_, t_, pos, stop);
    }

    bool keyword_at(std::size_t pos) const {
        return std::any_of(rule_.keywords.begin(), rule_.keywords.end(),
                           [&](const std::string& k) { return literal(k, pos); });
    }

    // Past the macro whose '&' is at pos: "&name", "&name.suffix" or "&(expr)".
    std::size_t macro_end(std::size_t pos) const {
        const std::size_t n = t_.size();
        std::size_t e = pos + 1;
        if (e < n && t_[e].kind == PpToken::Open && s_[t_[e].begin] == '(')
            return std::min(n, matching_close(t_, e) + 1);
        if (e < n && t_[e].kind == PpToken::Word) ++e;
        // The dot and the suffix must touch what stands before them: &dir.txt is taken whole,
        // while in &dir. txt the macro ends after the dot.
        if (e < n && t_[e].text(s_) == "." && t_[e].begin == t_[e - 1].end) {
            ++e;
            if (e < n && t_[e].kind == PpToken::Word && t_[e].begin == t_[e - 1].end) ++e;
        }
        return e;
    }

    // Tokens from up to but not including to, cut from the line itself so that the blanks between
    // them stay as written.
    std::string text(std::size_t from, std::size_t to) const {
        if (from >= to) return "";
        return s_.substr(t_[from].begin, t_[to - 1].end - t_[from].begin);
    }
    Span span(std::size_t from, std::size_t to) const {
        return from >= to ? Span{} : Span{t_[from].begin, t_[to - 1].end};
    }
    // A match of one element, from token from up to to.
    Found single(std::size_t from, std::size_t to) const { return {text(from, to), {text(from, to)}, {span(from, to)}}; }

    // Matches one part that is not an optional clause and moves pos past it. Matches are appended
    // under the marker's name, so a clause matched three times leaves three entries in order,
    // which the Writer picks by index.
    bool one(const Match& m, std::size_t& pos, Values& v) const {
        const std::size_t n = t_.size();
        switch (m.kind) {
            case Match::Literal:
                if (!literal(m.text, pos)) return false;
                ++pos;
                return true;
            case Match::Regular: {
                std::size_t e = expression(pos, m.stop);
                if (e == pos) return false;
                v[m.text].push_back(single(pos, e));
                pos = e;
                return true;
            }
            case Match::List: {
                Found f;
                std::size_t from = pos;
                while (true) {
                    std::size_t e = expression(pos, m.stop);
                    // This also fails the whole marker when nothing usable follows a comma.
                    if (e == pos) return false;
                    f.items.push_back(text(pos, e));
                    f.spans.push_back(span(pos, e));
                    pos = e;
                    // A comma that is the last token is left untaken, and so is any comma when the
                    // pattern itself has one right after the marker.
                    if (pos + 1 >= n || t_[pos].kind != PpToken::Comma || m.stop == ",") break;
                    ++pos;
                }
                f.text = text(from, pos);
                v[m.text].push_back(std::move(f));
                return true;
            }
            case Match::Restricted:
                for (const std::string& w : m.words) {
                    if (!literal(w, pos)) continue;
                    std::size_t e = w == "&" ? macro_end(pos) : pos + 1;  // "&" takes a macro
                    v[m.text].push_back(single(pos, e));
                    pos = e;
                    return true;
                }
                return false;
            case Match::Wild:
                // At the end of the line the marker still matches but records nothing, so the
                // result treats it as absent.
                if (pos < n) v[m.text].push_back(single(pos, n));
                pos = n;
                return true;
            case Match::Extended: {
                // A comma, a closing bracket or one of the rule's words cannot start the value.
                if (pos >= n || t_[pos].kind == PpToken::Comma || t_[pos].kind == PpToken::Close || keyword_at(pos))
                    return false;
                std::size_t e = pos + 1;
                if (t_[pos].kind == PpToken::Open && s_[t_[pos].begin] == '(')
                    e = std::min(n, matching_close(t_, pos) + 1);
                else if (t_[pos].text(s_) == "&")
                    e = macro_end(pos);
                else  // a file name: what is written without blanks, up to a comma or a closing bracket
                    while (e < n && t_[e].begin == t_[e - 1].end && t_[e].kind != PpToken::Comma &&
                           t_[e].kind != PpToken::Close)
                        ++e;
                v[m.text].push_back(single(pos, e));
                pos = e;
                return true;
            }
            // sequence handles optional clauses itself and does not pass them here.
            case Match::Optional: break;
        }
        return false;
    }

    const std::string& s_;
    const std::vector<PpToken>& t_;
    const Rule& rule_;
};

// Writing the result.

// A text in the quotes it does not hold.
std::string quoted(std::string_view s) {
    // Double quotes come first, then single ones; square brackets are left for a text that holds
    // both.
    if (s.find('"') == std::string_view::npos) return "\"" + std::string(s) + "\"";
    if (s.find('\'') == std::string_view::npos) return "'" + std::string(s) + "'";
    return "[" + std::string(s) + "]";
}

// A name or a file name as a text; a text, what is in brackets, or a macro
// stays as it is (its value is the text).
std::string smart(const std::string& item) {
    if (!item.empty() && item[0] == '(') return item;
    // The opening quote must come back only as the last character. "a"+"b" starts and ends with
    // one but has others between, so it is quoted as a whole.
    if (item.size() > 1 && (item[0] == '"' || item[0] == '\'') && item.find(item[0], 1) == item.size() - 1) return item;
    if (item.size() > 1 && item[0] == '&') {
        // &name and &name. both become name; anything with a character that ident_char refuses is
        // quoted with its & kept.
        std::string name = item.substr(1);
        if (!name.empty() && name.back() == '.') name.pop_back();
        if (!name.empty() && std::all_of(name.begin(), name.end(), ident_char)) return name;
    }
    return quoted(item);
}

// What a result is written into: the rule's own text stands for the whole
// use of the rule; a match written as it was matched (<x>) keeps the place
// it was written at, so what is said of it points there.
class Out {
public:
    Out(const LogicalLine& line, Range use) : line_(line), use_(use), b_(line) { b_.reserve(8); }
    Out& operator+=(std::string_view made) {
        made_ += made;
        return *this;
    }
    void copy(Span s) {
        // The rule's text gathered so far must go in first, or it would land after the match it
        // precedes.
        flush();
        b_.copy(line_, s.begin, s.end);
    }
    LogicalLine take() {
        flush();
        return b_.take();
    }

private:
    void flush() {
        b_.made(made_, use_);
        made_.clear();
    }
    const LogicalLine& line_;
    Range use_;
    LineBuilder b_;
    std::string made_;
};

class Writer {
public:
    explicit Writer(const Values& v) : v_(v) {}

    // index is the repetition being written, or -1 outside any clause. Outside, a clause is
    // written once for each match of its markers; inside one, a nested clause is written at most
    // once, for the same index. A marker outside any clause uses its first match.
    void write(const std::vector<Output>& seq, int index, Out& out) const {
        for (const Output& o : seq) {
            if (o.kind == Output::Text) {
                out += o.text;
            } else if (o.kind == Output::Optional) {
                if (index >= 0) {
                    if (present(o.clause, index)) write(o.clause, index, out);
                } else {
                    for (int k = 0, n = times(o.clause); k < n; ++k) write(o.clause, k, out);
                }
            } else {
                marker(o, found(o.text, std::max(index, 0)), out);
            }
        }
    }

private:
    // How many times a result clause is written: as often as its markers matched.
    int times(const std::vector<Output>& seq) const {
        // The largest count among the markers decides, nested clauses included. If one marker
        // matched three times and another twice, the clause is written three times and the second
        // is absent in the last. A clause whose markers never matched, or that has none, is not
        // written.
        int n = 0;
        for (const Output& o : seq) {
            if (o.kind == Output::Optional)
                n = std::max(n, times(o.clause));
            else if (o.kind != Output::Text) {
                auto it = v_.find(o.text);
                if (it != v_.end()) n = std::max(n, static_cast<int>(it->second.size()));
            }
        }
        return n;
    }

    // A clause inside a repeated one is written when one of its markers matched that time.
    bool present(const std::vector<Output>& seq, int k) const {
        for (const Output& o : seq)
            if (o.kind == Output::Optional ? present(o.clause, k) : o.kind != Output::Text && found(o.text, k))
                return true;
        return false;
    }

    // The k-th match of a marker; one that matched once stands in every repetition.
    const Found* found(const std::string& name, int k) const {
        auto it = v_.find(name);
        if (it == v_.end() || it->second.empty()) return nullptr;
        // Checked before the index, so a marker matched once outside a clause can be repeated in
        // each round of it.
        if (it->second.size() == 1) return &it->second[0];
        return k < static_cast<int>(it->second.size()) ? &it->second[k] : nullptr;
    }

    static void each(const Found& f, Out& out, std::string (*form)(const std::string&)) {
        for (std::size_t i = 0; i < f.items.size(); ++i) out += (i ? ", " : "") + form(f.items[i]);
    }

    static void marker(const Output& o, const Found* f, Out& out) {
        switch (o.kind) {
            // Dumb and Logical come before the null check because they write something even
            // without a match. Dumb also quotes a list as one text, commas included, where Normal
            // quotes each item.
            case Output::Dumb: out += quoted(f ? f->text : ""); return;
            case Output::Logical: out += f ? ".T." : ".F."; return;
            default: break;
        }
        if (!f) return;
        switch (o.kind) {
            case Output::Regular:
                for (std::size_t i = 0; i < f->spans.size(); ++i) {
                    if (i) out += ", ";
                    // Copied by position rather than from items, so that the text keeps its own
                    // place on the line.
                    out.copy(f->spans[i]);
                }
                return;
            case Output::Normal: each(*f, out, [](const std::string& s) { return quoted(s); }); return;
            case Output::Smart: each(*f, out, smart); return;
            case Output::Block: each(*f, out, [](const std::string& s) { return "{|| " + s + "}"; }); return;
            default: return;
        }
    }

    const Values& v_;
};

// The statements of a result: parted at each ';' outside texts, blanks
// around each left out.
std::vector<Span> statements(const std::string& s) {
    // The spans are offsets into s. Stretches that are empty or all blanks are dropped, so a; ;b
    // gives two statements.
    std::vector<Span> out;
    auto add = [&](std::size_t from, std::size_t to) {
        while (from < to && space(s[from])) ++from;
        while (to > from && space(s[to - 1])) --to;
        if (from < to) out.push_back({from, to});
    };
    std::size_t from = 0;
    for (const PpToken& k : pp_tokens(s)) {
        if (s[k.begin] != ';' || k.kind == PpToken::Text) continue;
        add(from, k.begin);
        from = k.end;
    }
    add(from, s.size());
    return out;
}

}  // namespace

Rules::Rules() = default;
// Defined where Rule is a complete type, which std::unique_ptr needs in order to delete one.
Rules::~Rules() = default;

void Rules::add(const std::string& word, const LogicalLine& rest, std::vector<Diagnostic>& errors) {
    auto rule = std::make_unique<Rule>();
    // Expects word in upper case, as do the comparisons below; any word other than COMMAND and
    // XCOMMAND files the rule under translates_.
    rule->exact = word[0] == 'X';
    const std::string directive = "#" + lower(word);
    std::string message = read_rule(rest.text, directive, *rule);
    // A rule that could not be read is reported at the start of its text and not stored.
    if (!message.empty()) {
        auto [line, col] = rest.place(0);
        errors.push_back({*rest.file, line, col, false, message});
        return;
    }
    const bool command = word == "COMMAND" || word == "XCOMMAND";
    (command ? commands_ : translates_).push_back(std::move(rule));
}

std::optional<LogicalLine> Rules::translate(const LogicalLine& line) const {
    if (translates_.empty()) return std::nullopt;
    std::vector<PpToken> t = pp_tokens(line.text);
    // The position is the outer loop, so the leftmost match wins even over a newer rule that
    // matches further right; among rules matching at one token the newest wins.
    for (std::size_t start = 0; start < t.size(); ++start) {
        for (auto r = translates_.rbegin(); r != translates_.rend(); ++r) {
            std::size_t pos = start;
            Values v;
            if (!Matcher(line.text, t, **r).sequence((*r)->pattern, pos, v)) continue;
            // pos stands one past the last matched token, so the range replaced runs from the
            // token at start to the one at pos - 1.
            Out made(line, line.span(t[start].begin, t[pos - 1].end));
            Writer(v).write((*r)->result, -1, made);
            LogicalLine written = made.take();
            LineBuilder out(line);
            out.reserve(line.pieces.size() + written.pieces.size() + 1);
            // The untouched text on both sides is copied from the line, so it keeps its places
            // too.
            out.copy(line, 0, t[start].begin);
            out.copy(written);
            out.copy(line, t[pos - 1].end, line.text.size());
            return out.take();
        }
    }
    return std::nullopt;
}

std::optional<std::vector<LogicalLine>> Rules::command(const LogicalLine& line) const {
    if (commands_.empty()) return std::nullopt;
    std::vector<PpToken> t = pp_tokens(line.text);
    for (auto r = commands_.rbegin(); r != commands_.rend(); ++r) {
        std::size_t pos = 0;
        Values v;
        // A rule that matches only the beginning of the line is passed over, and the next older
        // one is tried.
        if (!Matcher(line.text, t, **r).sequence((*r)->pattern, pos, v) || pos != t.size()) continue;
        Out written(line, line.span(0, line.text.size()));
        Writer(v).write((*r)->result, -1, written);
        const LogicalLine made = written.take();
        std::vector<LogicalLine> out;
        for (const Span& s : statements(made.text)) {
            LineBuilder b(line);
            b.reserve(made.pieces.size());
            b.copy(made, s.begin, s.end);
            out.push_back(b.take());
        }
        // An empty vector means that a rule matched and left no statements; nullopt means that no
        // rule matched.
        return out;
    }
    return std::nullopt;
}

}  // namespace vk::lang
