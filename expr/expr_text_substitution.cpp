// A text written with "&name" in it: the character variable of that name
// is put in its place each time the text is evaluated ("Hello &cWho." with
// cWho "you" gives "Hello you"). A name that is no private or public
// character variable stays as it is written.
#include <cctype>

#include "expr/expr_tree.h"
#include "core/memvars.h"
#include "core/runtime.h"

namespace vk::expr {
namespace {

bool name_start(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool name_char(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

struct SubstitutedText : Node {
    std::string text;
    explicit SubstitutedText(std::string t) : text(std::move(t)) {}
    bool safe(const Procedures&) const override { return true; }
    bool pure() const override { return true; }
    Value eval(Ctx& cx) const override {
        std::string out;
        std::size_t i = 0;
        while (i < text.size()) {
            std::size_t amp = text.find('&', i);
            if (amp == std::string::npos || amp + 1 >= text.size()) break;
            std::size_t end = amp + 1;
            while (end < text.size() && name_char(text[end])) ++end;
            const Value* v = name_start(text[amp + 1])
                                 ? cx.rt.vars().find_var(std::string_view(text).substr(amp + 1, end - amp - 1))
                                 : nullptr;
            if (v && v->is_text()) {
                out.append(text, i, amp - i);
                out += v->text();
                if (end < text.size() && text[end] == '.') ++end;  // the period ends the name
            } else {
                out.append(text, i, end - i);
            }
            i = end;
        }
        out.append(text, i, std::string::npos);
        return Value(std::move(out));
    }
};

bool has_substitution(const std::string& t) {
    for (std::size_t p = t.find('&'); p != std::string::npos; p = t.find('&', p + 1))
        if (p + 1 < t.size() && name_start(t[p + 1])) return true;
    return false;
}

}  // namespace

NodePtr make_text(std::string text) {
    if (!has_substitution(text)) return make_literal(Value(std::move(text)));
    return std::make_unique<SubstitutedText>(std::move(text));
}

}  // namespace vk::expr
