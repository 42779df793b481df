/*
 * Keeps the table of names set by #define and replaces them in lines. define checks the name and
 * parameters, expands the body with what is already defined, and stores it. expand walks a line's
 * tokens and swaps each defined word for its body, with call filling in the arguments of a
 * pseudo-function. Each replacement goes through expand again, where the set of active names stops
 * a name from replacing itself and depth_ bounds the recursion. Mistakes are added to the caller's
 * diagnostics, and a call that cannot be replaced stays as written.
 */
#include "lang/pp_defines.h"

#include <algorithm>

#include "lang/pp_tokens.h"

namespace vk::lang {

namespace {

void error(std::vector<Diagnostic>& errors, const LogicalLine& l, std::size_t offset, std::string message) {
    auto [line, col] = l.place(offset);
    errors.push_back({*l.file, line, col, false, std::move(message)});
}

// A text standing for what stands from begin up to end of `from`, as one made stretch.
LogicalLine made_line(const LogicalLine& from, std::size_t begin, std::size_t end, std::string_view text) {
    LineBuilder b(from);
    b.made(text, from.span(begin, end));
    return b.take();
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// The arguments between the brackets at tokens[open] and tokens[close]:
// split at commas outside inner brackets and texts, each as written.
std::vector<std::string> arguments(std::string_view s, const std::vector<PpToken>& t, std::size_t open,
                                   std::size_t close) {
    std::vector<std::string> out;
    // NAME() gives no arguments at all, not one empty one, while (,) gives two empty ones.
    if (close == open + 1) return out;
    std::size_t from = t[open].end;
    // In ADD(1, MAX(2, 3)) the second comma is met at depth 1, so the arguments are 1 and MAX(2,
    // 3).
    int depth = 0;
    for (std::size_t k = open + 1; k < close; ++k) {
        if (t[k].kind == PpToken::Open) {
            ++depth;
        } else if (t[k].kind == PpToken::Close) {
            --depth;
        } else if (t[k].kind == PpToken::Comma && depth == 0) {
            out.emplace_back(trim(s.substr(from, t[k].begin - from)));
            from = t[k].end;
        }
    }
    out.emplace_back(trim(s.substr(from, t[close].begin - from)));
    return out;
}

std::string count_of(std::size_t n) { return std::to_string(n) + (n == 1 ? " argument" : " arguments"); }

}  // namespace

// Each return on an error comes before defines_ is written, so a rejected #define leaves an
// earlier one of that name in force.
void Defines::define(const LogicalLine& at, std::vector<Diagnostic>& errors) {
    const std::string& s = at.text;
    std::vector<PpToken> t = pp_tokens(s);
    if (t.empty() || t[0].kind != PpToken::Word) return error(errors, at, 0, "#define needs a name");
    std::string name(t[0].text(s));
    Define d;
    std::size_t body = t[0].end;
    // The bracket must touch the name: A(x) declares a parameter, while A (x) is a constant whose
    // body is (x).
    if (t.size() > 1 && t[1].begin == t[0].end && s[t[1].begin] == '(') {
        d.function = true;
        std::size_t k = 2;
        while (k < t.size() && !(t[k].kind == PpToken::Close && s[t[k].begin] == ')')) {
            if (t[k].kind != PpToken::Word)
                return error(errors, at, t[k].begin, "expected a parameter name in #define " + name);
            std::string p(t[k].text(s));
            if (std::find(d.params.begin(), d.params.end(), p) != d.params.end())
                return error(errors, at, t[k].begin, "parameter " + p + " named twice in #define " + name);
            d.params.push_back(p);
            if (++k < t.size() && t[k].kind == PpToken::Comma)
                ++k;
            else if (k < t.size() && !(t[k].kind == PpToken::Close && s[t[k].begin] == ')'))
                return error(errors, at, t[k].begin, "expected ',' or ')' in #define " + name);
        }
        if (k >= t.size()) return error(errors, at, t[1].begin, "#define " + name + "( without its ')'");
        body = t[k].end;
    }
    while (body < s.size() && (s[body] == ' ' || s[body] == '\t')) ++body;
    std::set<std::string> params(d.params.begin(), d.params.end());
    LineBuilder text(at);
    text.copy(at, body, s.size());
    // The body is expanded now, so redefining a name it used changes nothing here later. With A
    // defined as 1, a new A with the text A+1 is stored as 1+1, since the old A is still in the
    // table. Passing params as the active names keeps a parameter from being replaced by a define
    // of the same name.
    d.body = expand(text.take(), params, errors).text;
    defines_[name] = std::move(d);
}

LogicalLine Defines::expand(const LogicalLine& in, std::vector<Diagnostic>& errors) const {
    if (defines_.empty()) return in;
    std::set<std::string> active;
    return expand(in, active, errors);
}

LogicalLine Defines::expand(const LogicalLine& in, std::set<std::string>& active,
                            std::vector<Diagnostic>& errors) const {
    // Lowers depth_ again on every way out, early returns included; a missed one would use up the
    // limit for later lines.
    struct Deeper {
        int& depth;
        explicit Deeper(int& d) : depth(++d) {}
        ~Deeper() { --depth; }
    } deeper(depth_);
    if (depth_ > kMostDepth) {
        if (depth_ == kMostDepth + 1) error(errors, in, 0, "nesting too deep: #define replacements inside each other");
        return in;
    }
    const std::string& s = in.text;
    std::vector<PpToken> t = pp_tokens(s);
    LineBuilder out(in);
    std::size_t copied = 0;
    for (std::size_t i = 0; i < t.size(); ++i) {
        if (t[i].kind != PpToken::Word) continue;
        std::string name(t[i].text(s));
        auto it = defines_.find(name);
        if (it == defines_.end() || active.count(name)) continue;
        const Define& d = it->second;
        const std::size_t begin = t[i].begin;
        std::size_t end = t[i].end;
        std::string text = d.body;
        if (d.function) {
            // Blanks may stand before the bracket here, unlike in define.
            if (i + 1 >= t.size() || s[t[i + 1].begin] != '(') continue;  // the name alone is no call
            std::size_t close = matching_close(t, i + 1);
            if (close >= t.size()) {
                error(errors, in, begin, name + "( without its ')'");
                continue;
            }
            std::vector<std::string> args = arguments(s, t, i + 1, close);
            end = t[close].end;
            // Moved before the count is checked: a call with the wrong number of arguments is
            // passed over whole, names inside it included.
            i = close;
            if (args.size() != d.params.size()) {
                error(errors, in, begin,
                      name + " takes " + count_of(d.params.size()) + ", not " + std::to_string(args.size()));
                continue;
            }
            // This runs before name becomes active, so in ID(ID(1)) the inner call is still
            // replaced.
            for (std::string& a : args) a = expand(made_line(in, begin, end, a), active, errors).text;
            text = call(d, args);
        }
        active.insert(name);
        // Only the replacement is scanned, not what follows it: with F defined as G, F(1) becomes
        // G(1) and G is not called.
        LogicalLine again = expand(made_line(in, begin, end, text), active, errors);
        active.erase(name);
        out.copy(in, copied, begin);
        out.copy(again);
        copied = end;
    }
    out.copy(in, copied, s.size());
    return out.take();
}

// The body with each parameter word replaced by its argument.
std::string Defines::call(const Define& d, const std::vector<std::string>& args) const {
    const std::string& s = d.body;
    std::string out;
    std::size_t copied = 0;
    // Only the body's tokens are walked, never an inserted argument: with parameters a, b and
    // arguments b, 1, the body a+b gives b+1.
    for (const PpToken& t : pp_tokens(s)) {
        if (t.kind != PpToken::Word) continue;
        auto p = std::find(d.params.begin(), d.params.end(), t.text(s));
        if (p == d.params.end()) continue;
        out.append(s, copied, t.begin - copied);
        // In range because expand has checked that there are as many arguments as parameters.
        out += args[p - d.params.begin()];
        copied = t.end;
    }
    out.append(s, copied, std::string::npos);
    return out;
}

}  // namespace vk::lang
