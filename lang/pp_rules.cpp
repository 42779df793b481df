#include "lang/pp_rules.h"

#include <algorithm>
#include <cctype>
#include <map>

#include "formats/textfns.h"
#include "lang/pp_tokens.h"

namespace vk::lang {

// A part of a rule's pattern.
struct Match {
    enum Kind { Literal, Regular, List, Restricted, Wild, Extended, Optional };
    Kind kind;
    std::string text;                // the literal, or the marker's name, as written
    std::vector<std::string> words;  // what a restricted marker takes
    std::vector<Match> clause;       // an optional clause's parts
    std::string stop;                // the sign right after a marker, where its expression ends
};

// A part of a rule's result.
struct Output {
    enum Kind { Text, Regular, Dumb, Normal, Smart, Block, Logical, Optional };
    Kind kind;
    std::string text;  // the text, or the marker's name
    std::vector<Output> clause;
};

struct Rule {
    bool exact = false;  // the x forms: words match only written out
    std::vector<std::string> keywords;  // the pattern's words, which no marker's expression begins with
    std::vector<Match> pattern;
    std::vector<Output> result;
};

namespace {

bool space(char c) { return c == ' ' || c == '\t'; }

// One match of a marker: its text as written, and its elements (one, or
// those of a list).
struct Found {
    std::string text;
    std::vector<std::string> items;
};
using Values = std::map<std::string, std::vector<Found>>;

// ---- reading a rule --------------------------------------------------------

class RuleReader {
public:
    RuleReader(const std::string& s, std::string directive) : s_(s), directive_(std::move(directive)) {}

    // The error of the rule, "" when it was read.
    std::string read(Rule& rule) {
        std::size_t arrow = find_arrow();
        if (arrow == std::string::npos) return directive_ + " needs => between its pattern and its result";
        end_ = arrow;
        i_ = 0;
        rule.pattern = pattern(false);
        if (!error_.empty()) return error_;
        if (rule.pattern.empty()) return directive_ + " needs a pattern before =>";
        if (rule.pattern[0].kind != Match::Literal)
            return "a pattern that begins with a marker is not available in " + directive_ +
                   ": it begins with a word or a sign";
        set_stops(rule.pattern, "");
        i_ = arrow + 2;
        end_ = s_.size();
        while (i_ < end_ && space(s_[i_])) ++i_;
        rule.result = result(false);
        return error_;
    }

private:
    std::size_t find_arrow() const {
        char quote = 0;
        for (std::size_t i = 0; i + 1 < s_.size(); ++i) {
            if (quote) {
                if (s_[i] == quote) quote = 0;
            } else if (s_[i] == '"' || s_[i] == '\'') {
                quote = s_[i];
            } else if (s_[i] == '\\') {
                ++i;
            } else if (s_[i] == '=' && s_[i + 1] == '>') {
                return i;
            }
        }
        return std::string::npos;
    }

    void fail(std::string message) {
        if (error_.empty()) error_ = std::move(message);
        i_ = end_;
    }

    std::string name_at() {
        while (i_ < end_ && space(s_[i_])) ++i_;
        std::size_t from = i_;
        while (i_ < end_ && ident_char(s_[i_])) ++i_;
        std::string n = s_.substr(from, i_ - from);
        while (i_ < end_ && space(s_[i_])) ++i_;
        return n;
    }

    bool take(std::string_view what) {
        while (i_ < end_ && space(s_[i_])) ++i_;
        if (i_ + what.size() > end_ || std::string_view(s_).substr(i_, what.size()) != what) return false;
        i_ += what.size();
        return true;
    }

    // The marker's text from `from` to where it closes, for messages.
    std::string marker_text(std::size_t from) const {
        std::size_t close = s_.find('>', from);
        return s_.substr(from, close == std::string::npos || close >= end_ ? end_ - from : close + 1 - from);
    }

    std::vector<Match> pattern(bool in_clause) {
        std::vector<Match> out;
        while (true) {
            while (i_ < end_ && space(s_[i_])) ++i_;
            if (i_ >= end_) {
                if (in_clause) fail("'[' without its ']' in the pattern of " + directive_);
                return out;
            }
            char c = s_[i_];
            if (c == '[') {
                ++i_;
                Match m{Match::Optional, "", {}, pattern(true), ""};
                if (m.clause.empty()) fail("an empty [ ] in the pattern of " + directive_);
                out.push_back(std::move(m));
            } else if (c == ']') {
                if (!in_clause) fail("']' without its '[' in the pattern of " + directive_);
                ++i_;
                return out;
            } else if (c == '\\' && i_ + 1 < end_) {
                out.push_back({Match::Literal, std::string(1, s_[i_ + 1]), {}, {}, ""});
                i_ += 2;
            } else if (c == '<' && i_ + 1 < end_ && !space(s_[i_ + 1]) && s_[i_ + 1] != '=' && s_[i_ + 1] != '>') {
                out.push_back(match_marker());
            } else {
                std::vector<PpToken> t = pp_tokens(std::string_view(s_).substr(i_, end_ - i_));
                std::size_t len = t[0].end;
                out.push_back({Match::Literal, s_.substr(i_, len), {}, {}, ""});
                i_ += len;
            }
        }
    }

    Match bad(std::string message) {
        fail(std::move(message));
        return {};
    }

    Match match_marker() {
        const std::size_t from = i_++;
        if (s_[i_] == '*' || s_[i_] == '(' || s_[i_] == '!') {
            char open = s_[i_++];
            char close = open == '(' ? ')' : open;
            std::string n = name_at();
            if (n.empty() || !take(std::string(1, close)) || !take(">"))
                return bad("bad match marker " + marker_text(from) + " in " + directive_);
            if (open == '!') return bad(marker_text(from) + " is not available in " + directive_ + ": a minimal match marker");
            return {open == '*' ? Match::Wild : Match::Extended, n, {}, {}, ""};
        }
        std::string n = name_at();
        if (n.empty()) return bad(marker_text(from) + " is not available in " + directive_ + ": a match marker takes a name");
        if (take(">")) return {Match::Regular, n, {}, {}, ""};
        if (take(",")) {
            if (take("...") && take(">")) return {Match::List, n, {}, {}, ""};
            return bad("bad list match marker " + marker_text(from) + " in " + directive_);
        }
        if (take(":")) {
            Match m{Match::Restricted, n, {}, {}, ""};
            do {
                while (i_ < end_ && space(s_[i_])) ++i_;
                std::size_t w = i_;
                while (i_ < end_ && !space(s_[i_]) && s_[i_] != ',' && s_[i_] != '>') ++i_;
                if (w == i_) return bad("bad restricted match marker " + marker_text(from) + " in " + directive_);
                m.words.push_back(s_.substr(w, i_ - w));
            } while (take(","));
            if (!take(">")) return bad("bad restricted match marker " + marker_text(from) + " in " + directive_);
            return m;
        }
        return bad(marker_text(from) + " is not available in " + directive_);
    }

    // Each marker ends its expression before the sign that follows it.
    static void set_stops(std::vector<Match>& seq, const std::string& after) {
        for (std::size_t k = 0; k < seq.size(); ++k) {
            std::string next = k + 1 < seq.size() ? (seq[k + 1].kind == Match::Literal ? seq[k + 1].text : "") : after;
            if (seq[k].kind == Match::Optional) set_stops(seq[k].clause, next);
            else if (seq[k].kind != Match::Literal && !next.empty() && !ident_start(next[0])) seq[k].stop = next;
        }
    }

    std::vector<Output> result(bool in_clause) {
        std::vector<Output> out;
        std::string text;
        auto flush = [&] {
            if (!text.empty()) out.push_back({Output::Text, std::move(text), {}});
            text.clear();
        };
        while (i_ < end_) {
            char c = s_[i_];
            if (c == '\\' && i_ + 1 < end_) {
                text += s_[i_ + 1];
                i_ += 2;
            } else if (c == '"' || c == '\'') {
                std::size_t close = s_.find(c, i_ + 1);
                close = close == std::string::npos ? end_ : close + 1;
                text.append(s_, i_, close - i_);
                i_ = close;
            } else if (c == '[') {
                flush();
                ++i_;
                out.push_back({Output::Optional, "", result(true)});
            } else if (c == ']') {
                if (!in_clause) {
                    fail("']' without its '[' in the result of " + directive_);
                    return out;
                }
                ++i_;
                flush();
                return out;
            } else if (c == '#' && i_ + 1 < end_ && s_[i_ + 1] == '<') {
                flush();
                ++i_;
                std::size_t from = i_++;
                std::string n = name_at();
                if (n.empty() || !take(">")) fail("bad result marker #" + marker_text(from) + " in " + directive_);
                out.push_back({Output::Dumb, n, {}});
            } else if (c == '<' && i_ + 1 < end_ && result_marker_start(s_[i_ + 1])) {
                flush();
                out.push_back(result_marker());
            } else {
                text += c;
                ++i_;
            }
        }
        if (in_clause) fail("'[' without its ']' in the result of " + directive_);
        flush();
        return out;
    }

    static bool result_marker_start(char c) {
        return ident_start(c) || c == '"' || c == '(' || c == '{' || c == '.' || c == '*' || c == '!';
    }

    Output result_marker() {
        const std::size_t from = i_++;
        static const struct {
            char open;
            const char* close;
            Output::Kind kind;
        } kForms[] = {{'"', "\"", Output::Normal}, {'(', ")", Output::Smart}, {'{', "}", Output::Block},
                      {'.', ".", Output::Logical}};
        for (const auto& f : kForms) {
            if (s_[i_] != f.open) continue;
            ++i_;
            std::string n = name_at();
            if (n.empty() || !take(f.close) || !take(">")) fail("bad result marker " + marker_text(from) + " in " + directive_);
            return {f.kind, n, {}};
        }
        std::string n = name_at();
        if (!n.empty() && take(">")) return {Output::Regular, n, {}};
        fail(marker_text(from) + " is not available in the result of " + directive_);
        return {};
    }

    const std::string& s_;
    std::string directive_;
    std::size_t i_ = 0, end_ = 0;
    std::string error_;
};

void keywords_of(const std::vector<Match>& seq, std::vector<std::string>& out) {
    for (const Match& m : seq) {
        if (m.kind == Match::Optional) keywords_of(m.clause, out);
        else if (m.kind == Match::Literal && ident_start(m.text[0])) out.push_back(m.text);
        else if (m.kind == Match::Restricted)
            for (const std::string& w : m.words)
                if (ident_start(w[0])) out.push_back(w);
    }
}

void names_of(const std::vector<Match>& seq, std::vector<std::string>& out) {
    for (const Match& m : seq) {
        if (m.kind == Match::Optional) names_of(m.clause, out);
        else if (m.kind != Match::Literal) out.push_back(m.text);
    }
}

// A result marker that names no match marker, or a name used twice: "" when none.
std::string check_names(const Rule& r, const std::string& directive) {
    std::vector<std::string> names;
    names_of(r.pattern, names);
    std::vector<std::string> sorted = names;
    std::sort(sorted.begin(), sorted.end());
    auto twice = std::adjacent_find(sorted.begin(), sorted.end());
    if (twice != sorted.end()) return "marker <" + *twice + "> named twice in the pattern of " + directive;
    std::string missing;
    auto look = [&](const auto& self, const std::vector<Output>& seq) -> void {
        for (const Output& o : seq) {
            if (o.kind == Output::Optional) self(self, o.clause);
            else if (o.kind != Output::Text && missing.empty() &&
                     std::find(names.begin(), names.end(), o.text) == names.end())
                missing = o.text;
        }
    };
    look(look, r.result);
    if (!missing.empty()) return "result marker <" + missing + "> has no match marker in the pattern of " + directive;
    return "";
}

// ---- matching a line -------------------------------------------------------

bool same_text(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
           });
}

class Matcher {
public:
    Matcher(const std::string& s, const std::vector<PpToken>& t, const Rule& r) : s_(s), t_(t), rule_(r) {}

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
            bool progress = true;
            while (progress && pos < t_.size()) {
                progress = false;
                for (std::size_t c = k; c < run_end && !progress; ++c) {
                    std::size_t p = pos;
                    Values tried = v;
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
        if (same_text(x, lit)) return true;
        if (t_[pos].kind != PpToken::Word) return false;
        return !rule_.exact && x.size() >= 4 && x.size() < lit.size() && same_text(x, std::string_view(lit).substr(0, x.size()));
    }

    // An expression from pos, or pos when none starts there or it would
    // begin with one of the rule's words.
    std::size_t expression(std::size_t pos, const std::string& stop) const {
        return keyword_at(pos) ? pos : expression_end(s_, t_, pos, stop);
    }

    bool keyword_at(std::size_t pos) const {
        return std::any_of(rule_.keywords.begin(), rule_.keywords.end(), [&](const std::string& k) { return literal(k, pos); });
    }

    // Past the macro whose '&' is at pos: "&name", "&name.suffix" or "&(expr)".
    std::size_t macro_end(std::size_t pos) const {
        const std::size_t n = t_.size();
        std::size_t e = pos + 1;
        if (e < n && t_[e].kind == PpToken::Open && s_[t_[e].begin] == '(') return std::min(n, matching_close(t_, e) + 1);
        if (e < n && t_[e].kind == PpToken::Word) ++e;
        if (e < n && t_[e].text(s_) == "." && t_[e].begin == t_[e - 1].end) {
            ++e;
            if (e < n && t_[e].kind == PpToken::Word && t_[e].begin == t_[e - 1].end) ++e;
        }
        return e;
    }

    std::string text(std::size_t from, std::size_t to) const {
        if (from >= to) return "";
        return s_.substr(t_[from].begin, t_[to - 1].end - t_[from].begin);
    }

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
                v[m.text].push_back({text(pos, e), {text(pos, e)}});
                pos = e;
                return true;
            }
            case Match::List: {
                Found f;
                std::size_t from = pos;
                while (true) {
                    std::size_t e = expression(pos, m.stop);
                    if (e == pos) return false;
                    f.items.push_back(text(pos, e));
                    pos = e;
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
                    v[m.text].push_back({text(pos, e), {text(pos, e)}});
                    pos = e;
                    return true;
                }
                return false;
            case Match::Wild:
                if (pos < n) v[m.text].push_back({text(pos, n), {text(pos, n)}});
                pos = n;
                return true;
            case Match::Extended: {
                if (pos >= n || t_[pos].kind == PpToken::Comma || t_[pos].kind == PpToken::Close ||
                    keyword_at(pos))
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
                v[m.text].push_back({text(pos, e), {text(pos, e)}});
                pos = e;
                return true;
            }
            case Match::Optional:
                break;
        }
        return false;
    }

    const std::string& s_;
    const std::vector<PpToken>& t_;
    const Rule& rule_;
};

// ---- writing the result ----------------------------------------------------

// A text in the quotes it does not hold.
std::string quoted(std::string_view s) {
    if (s.find('"') == std::string_view::npos) return "\"" + std::string(s) + "\"";
    if (s.find('\'') == std::string_view::npos) return "'" + std::string(s) + "'";
    return "[" + std::string(s) + "]";
}

// A name or a file name as a text; a text, what is in brackets, or a macro
// stays as it is (its value is the text).
std::string smart(const std::string& item) {
    if (!item.empty() && item[0] == '(') return item;
    if (item.size() > 1 && (item[0] == '"' || item[0] == '\'') && item.find(item[0], 1) == item.size() - 1) return item;
    if (item.size() > 1 && item[0] == '&') {
        std::string name = item.substr(1);
        if (!name.empty() && name.back() == '.') name.pop_back();
        if (!name.empty() && std::all_of(name.begin(), name.end(), ident_char)) return name;
    }
    return quoted(item);
}

class Writer {
public:
    explicit Writer(const Values& v) : v_(v) {}

    void write(const std::vector<Output>& seq, int index, std::string& out) const {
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
        int n = 0;
        for (const Output& o : seq) {
            if (o.kind == Output::Optional) n = std::max(n, times(o.clause));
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
            if (o.kind == Output::Optional ? present(o.clause, k) : o.kind != Output::Text && found(o.text, k)) return true;
        return false;
    }

    // The k-th match of a marker; one that matched once stands in every repetition.
    const Found* found(const std::string& name, int k) const {
        auto it = v_.find(name);
        if (it == v_.end() || it->second.empty()) return nullptr;
        if (it->second.size() == 1) return &it->second[0];
        return k < static_cast<int>(it->second.size()) ? &it->second[k] : nullptr;
    }

    static void each(const Found& f, std::string& out, std::string (*form)(const std::string&)) {
        for (std::size_t i = 0; i < f.items.size(); ++i) out += (i ? ", " : "") + form(f.items[i]);
    }

    static void marker(const Output& o, const Found* f, std::string& out) {
        switch (o.kind) {
            case Output::Dumb: out += quoted(f ? f->text : ""); return;
            case Output::Logical: out += f ? ".T." : ".F."; return;
            default: break;
        }
        if (!f) return;
        switch (o.kind) {
            case Output::Regular: each(*f, out, [](const std::string& s) { return s; }); return;
            case Output::Normal: each(*f, out, [](const std::string& s) { return quoted(s); }); return;
            case Output::Smart: each(*f, out, smart); return;
            case Output::Block: each(*f, out, [](const std::string& s) { return "{|| " + s + "}"; }); return;
            default: return;
        }
    }

    const Values& v_;
};

std::string_view trim(std::string_view s) {
    while (!s.empty() && space(s.front())) s.remove_prefix(1);
    while (!s.empty() && space(s.back())) s.remove_suffix(1);
    return s;
}

// The statements of a result: parted at each ';' outside texts.
std::vector<std::string> statements(const std::string& s) {
    std::vector<std::string> out;
    std::vector<PpToken> t = pp_tokens(s);
    std::size_t from = 0;
    for (const PpToken& k : t) {
        if (s[k.begin] != ';' || k.kind == PpToken::Text) continue;
        out.emplace_back(trim(std::string_view(s).substr(from, k.begin - from)));
        from = k.end;
    }
    out.emplace_back(trim(std::string_view(s).substr(from)));
    return out;
}

}  // namespace

Rules::Rules() = default;
Rules::~Rules() = default;

void Rules::add(const std::string& word, const LogicalLine& rest, std::vector<Diagnostic>& errors) {
    auto rule = std::make_unique<Rule>();
    rule->exact = word[0] == 'X';
    const std::string directive = "#" + lower(word);
    std::string message = RuleReader(rest.text, directive).read(*rule);
    if (message.empty()) message = check_names(*rule, directive);
    keywords_of(rule->pattern, rule->keywords);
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
    for (std::size_t start = 0; start < t.size(); ++start) {
        for (auto r = translates_.rbegin(); r != translates_.rend(); ++r) {
            std::size_t pos = start;
            Values v;
            if (!Matcher(line.text, t, **r).sequence((*r)->pattern, pos, v)) continue;
            std::string made;
            Writer(v).write((*r)->result, -1, made);
            LineBuilder out(line);
            out.copy(line, 0, t[start].begin);
            out.made(made, line.place(t[start].begin));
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
        if (!Matcher(line.text, t, **r).sequence((*r)->pattern, pos, v) || pos != t.size()) continue;
        std::string made;
        Writer(v).write((*r)->result, -1, made);
        std::vector<LogicalLine> out;
        for (const std::string& s : statements(made)) {
            if (s.empty()) continue;
            LineBuilder b(line);
            b.made(s, line.place(0));
            out.push_back(b.take());
        }
        return out;
    }
    return std::nullopt;
}

}  // namespace vk::lang
