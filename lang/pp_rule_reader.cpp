/*
 * Turns the text of a rule into its pattern and its result, with one cursor and one end that are
 * set first to the part before => and then to the part after it. Both halves are read by functions
 * that call themselves for a [ ] clause, and the first error ends the reading. Once the pattern is
 * whole, a second walk gives its markers the sign they stop at. The names in the result are then
 * checked against those of the pattern, and the pattern's words are gathered for use in matching.
 */
#include "lang/pp_rule.h"

#include <algorithm>

#include "lang/pp_tokens.h"
#include "lang/source.h"

namespace vk::lang {

namespace {

bool space(char c) { return c == ' ' || c == '\t'; }

// One reader serves one rule: error_ is not reset, and s_ refers to the caller's text, which must
// outlive the reader.
class RuleReader {
public:
    RuleReader(const std::string& s, std::string directive) : s_(s), directive_(std::move(directive)) {}

    // The error of the rule, "" when it was read.
    std::string read(Rule& rule) {
        std::size_t arrow = find_arrow();
        if (arrow == std::string::npos) return directive_ + " needs => between its pattern and its result";
        // While the pattern is read, end_ stands at the arrow, so no marker or clause can run on
        // into the result.
        end_ = arrow;
        i_ = 0;
        rule.pattern = pattern(false);
        if (!error_.empty()) return error_;
        if (rule.pattern.empty()) return directive_ + " needs a pattern before =>";
        // Rules::translate relies on this: a leading literal takes a token, so a match is never
        // empty.
        if (rule.pattern[0].kind != Match::Literal)
            return "a pattern that begins with a marker is not available in " + directive_ +
                   ": it begins with a word or a sign";
        // Done only now because a marker's stop depends on the part after it, which is not known
        // while the marker itself is read.
        set_stops(rule.pattern, "");
        i_ = arrow + 2;
        end_ = s_.size();
        while (i_ < end_ && space(s_[i_])) ++i_;
        rule.result = result(false);
        return error_;
    }

private:
    // An arrow inside quotes or right after a backslash does not count: in "=>" => x the first is
    // skipped as text and the second is found. Inside quotes a backslash is an ordinary character.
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

    // Keeps the first message and moves the cursor to the end, so that the reading loops stop. An
    // enclosing clause may then complain of its missing ']' too, but that later message is
    // dropped.
    void fail(std::string message) {
        if (error_.empty()) error_ = std::move(message);
        i_ = end_;
    }

    // Skips the blanks on both sides of the name. An empty result means that no name stands here,
    // which the callers report as an error.
    std::string name_at() {
        while (i_ < end_ && space(s_[i_])) ++i_;
        std::size_t from = i_;
        while (i_ < end_ && ident_char(s_[i_])) ++i_;
        std::string n = s_.substr(from, i_ - from);
        while (i_ < end_ && space(s_[i_])) ++i_;
        return n;
    }

    // Passes over blanks even when the sign is not there; otherwise the cursor stays, so
    // match_marker can try '>', ',' and ':' one after the other.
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

    // Reads parts up to end_ or, in a clause, past its ']'. The call for an inner clause moves the
    // same cursor, so the outer one goes on right behind it.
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
                // The escaped character becomes a literal by itself, so \[ or \< asks for that
                // sign in the line.
                out.push_back({Match::Literal, std::string(1, s_[i_ + 1]), {}, {}, ""});
                i_ += 2;
            } else if (c == '<' && i_ + 1 < end_ && !space(s_[i_ + 1]) && s_[i_ + 1] != '=' && s_[i_ + 1] != '>') {
                // A '<' before a blank, '=' or '>' does not come here, so <, <= and <> can be
                // literals of a pattern.
                out.push_back(match_marker());
            } else {
                // The literal is cut by the same tokenizer as the lines it will be compared with,
                // token against token. Only the first token is used; the next turn cuts the rest
                // again.
                std::vector<PpToken> t = pp_tokens(std::string_view(s_).substr(i_, end_ - i_));
                std::size_t len = t[0].end;
                out.push_back({Match::Literal, s_.substr(i_, len), {}, {}, ""});
                i_ += len;
            }
        }
    }

    // The empty Match only serves as a return value: error_ is set, so the rule is refused.
    Match bad(std::string message) {
        fail(std::move(message));
        return {};
    }

    Match match_marker() {
        // pattern() has checked that a character follows the '<' before end_, so s_[i_] can be
        // read at once.
        const std::size_t from = i_++;
        if (s_[i_] == '*' || s_[i_] == '(' || s_[i_] == '!') {
            char open = s_[i_++];
            char close = open == '(' ? ')' : open;
            std::string n = name_at();
            if (n.empty() || !take(std::string(1, close)) || !take(">"))
                return bad("bad match marker " + marker_text(from) + " in " + directive_);
            // Refused only after it was read in full, so a malformed one gets the "bad match
            // marker" message instead.
            if (open == '!')
                return bad(marker_text(from) + " is not available in " + directive_ + ": a minimal match marker");
            return {open == '*' ? Match::Wild : Match::Extended, n, {}, {}, ""};
        }
        std::string n = name_at();
        if (n.empty())
            return bad(marker_text(from) + " is not available in " + directive_ + ": a match marker takes a name");
        // The sign after the name decides the kind: <f> is regular, <f,...> a list, and <f:ON,OFF>
        // takes just the words ON and OFF.
        if (take(">")) return {Match::Regular, n, {}, {}, ""};
        if (take(",")) {
            if (take("...") && take(">")) return {Match::List, n, {}, {}, ""};
            return bad("bad list match marker " + marker_text(from) + " in " + directive_);
        }
        if (take(":")) {
            Match m{Match::Restricted, n, {}, {}, ""};
            do {
                while (i_ < end_ && space(s_[i_])) ++i_;
                // A word runs up to a blank, ',' or '>', so a sign such as & can be one too. An
                // empty word, as in <f:ON,>, is an error.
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
            // In @ <r>, <c> SAY <x> the marker r gets the stop "," but c gets none, as SAY is a
            // word. The last part of a clause looks at what follows the clause. A marker or a
            // clause as the next part gives no stop.
            std::string next = k + 1 < seq.size() ? (seq[k + 1].kind == Match::Literal ? seq[k + 1].text : "") : after;
            if (seq[k].kind == Match::Optional)
                set_stops(seq[k].clause, next);
            else if (seq[k].kind != Match::Literal && !next.empty() && !ident_start(next[0]))
                seq[k].stop = next;
        }
    }

    // Plain characters gather in text, which is flushed before a marker or a clause is added, so
    // the parts keep their written order.
    std::vector<Output> result(bool in_clause) {
        std::vector<Output> out;
        std::string text;
        auto flush = [&] {
            if (!text.empty()) out.push_back({Output::Text, std::move(text), {}});
            // A moved-from string has unspecified content; clear() makes it empty for the next
            // piece.
            text.clear();
        };
        while (i_ < end_) {
            char c = s_[i_];
            if (c == '\\' && i_ + 1 < end_) {
                text += s_[i_ + 1];
                i_ += 2;
            } else if (c == '"' || c == '\'') {
                // Quoted text is copied with its quotes, so markers and brackets inside it are not
                // read as such. An unclosed quote takes all the rest.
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

    // No form below begins with '*' or '!'. They are let in so that <*x*> is reported as not
    // available instead of being copied as text.
    static bool result_marker_start(char c) {
        return ident_start(c) || c == '"' || c == '(' || c == '{' || c == '.' || c == '*' || c == '!';
    }

    Output result_marker() {
        const std::size_t from = i_++;
        // The character after '<' picks the form: <"x"> is normal, <(x)> smart, <{x}> a block and
        // <.x.> logical. A name right after it falls through to the regular marker.
        static const struct {
            char open;
            const char* close;
            Output::Kind kind;
        } kForms[] = {{'"', "\"", Output::Normal},
                      {'(', ")", Output::Smart},
                      {'{', "}", Output::Block},
                      {'.', ".", Output::Logical}};
        for (const auto& f : kForms) {
            if (s_[i_] != f.open) continue;
            ++i_;
            std::string n = name_at();
            if (n.empty() || !take(f.close) || !take(">"))
                fail("bad result marker " + marker_text(from) + " in " + directive_);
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

// Words of inner clauses and of restricted markers count too, signs do not. Matcher::keyword_at
// uses the list to keep a clause's word from being taken as the start of a value.
void keywords_of(const std::vector<Match>& seq, std::vector<std::string>& out) {
    for (const Match& m : seq) {
        if (m.kind == Match::Optional)
            keywords_of(m.clause, out);
        else if (m.kind == Match::Literal && ident_start(m.text[0]))
            out.push_back(m.text);
        else if (m.kind == Match::Restricted)
            for (const std::string& w : m.words)
                if (ident_start(w[0])) out.push_back(w);
    }
}

void names_of(const std::vector<Match>& seq, std::vector<std::string>& out) {
    for (const Match& m : seq) {
        if (m.kind == Match::Optional)
            names_of(m.clause, out);
        else if (m.kind != Match::Literal)
            out.push_back(m.text);
    }
}

// A result marker that names no match marker, or a name used twice: "" when none.
std::string check_names(const Rule& r, const std::string& directive) {
    std::vector<std::string> names;
    names_of(r.pattern, names);
    // adjacent_find sees equal names only when they are neighbours, hence the sorted copy. Doubles
    // are refused because matches are stored under the marker's name, where those of two markers
    // would mix.
    std::vector<std::string> sorted = names;
    std::sort(sorted.begin(), sorted.end());
    auto twice = std::adjacent_find(sorted.begin(), sorted.end());
    if (twice != sorted.end()) return "marker <" + *twice + "> named twice in the pattern of " + directive;
    std::string missing;
    // A lambda cannot call itself by name, so it gets itself as self to go down into clauses. The
    // first missing name is the one reported.
    auto look = [&](const auto& self, const std::vector<Output>& seq) -> void {
        for (const Output& o : seq) {
            if (o.kind == Output::Optional)
                self(self, o.clause);
            else if (o.kind != Output::Text && missing.empty() &&
                     std::find(names.begin(), names.end(), o.text) == names.end())
                missing = o.text;
        }
    };
    look(look, r.result);
    if (!missing.empty()) return "result marker <" + missing + "> has no match marker in the pattern of " + directive;
    return "";
}

}  // namespace

// keywords_of appends, so rule should come in new. It also runs after an error, over as much of
// the pattern as was stored.
std::string read_rule(const std::string& text, const std::string& directive, Rule& rule) {
    std::string message = RuleReader(text, directive).read(rule);
    if (message.empty()) message = check_names(rule, directive);
    keywords_of(rule.pattern, rule.keywords);
    return message;
}

}  // namespace vk::lang
