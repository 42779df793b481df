/*
 * Writes one aligned line per memory variable to the sink, then a closing count; value_text picks
 * the display form by the value's type.
 */
#include "tables/ops/memory_list.h"

#include <algorithm>

#include "formats/textfns.h"
#include "core/runtime.h"
#include "core/xbase.h"

namespace vk {

namespace {

constexpr std::size_t kTextShown = 60;

// Padded to the column's width, and at least one blank after a longer text.
std::string column(std::string s, std::size_t width) {
    // With width 11, a 10-character name gets one blank, while an 11-character name grows to 12
    // and pushes the rest of its line right.
    s.resize(std::max(width, s.size() + 1), ' ');
    return s;
}

std::string value_text(const Value& v) {
    switch (v.type()) {
        case Type::Text:
        case Type::Memo: {
            const std::string& t = v.text();
            // A text of 60 characters is shown whole; one of 61 shows its first 57 and "...", so
            // at most 60 stand between the quotes.
            return "\"" + (t.size() > kTextShown ? t.substr(0, kTextShown - 3) + "..." : t) + "\"";
        }
        case Type::Number: return ltrim(say_text(v));
        case Type::Array: {
            std::size_t n = v.arr().size();
            return "{...} " + std::to_string(n) + (n == 1 ? " element" : " elements");
        }
        case Type::Undefined: return "NIL";
        default: return say_text(v);
    }
}

}  // namespace

void list_memory(Runtime& rt, const LineSink& out) {
    int count = 0;
    rt.vars().each_variable([&](const Memvars::Entry& e) {
        // The enumerator's own value is the character printed as the type letter.
        std::string line = column(e.name, 11) + column(e.is_public ? "Pub" : "Priv", 5) +
                           static_cast<char>(e.value.type()) + "  " + value_text(e.value);
        if (e.hidden) line += " (hidden)";
        out(line);
        ++count;
    });
    out(std::to_string(count) + (count == 1 ? " variable defined" : " variables defined"));
}

}  // namespace vk
