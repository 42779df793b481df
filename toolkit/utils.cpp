/*
 * Pads, converts, searches and counts the run time's values. The plain overloads do the work; the
 * Args overloads unpack a call's arguments and wrap the result. DELARRAY relies on ALENG to know
 * when it is done.
 */
#include "toolkit/utils.h"

#include <algorithm>

#include "formats/dates.h"
#include "expr/expr.h"
#include "formats/numtext.h"
#include "formats/transform.h"
#include "core/runtime.h"
#include "formats/textfns.h"

namespace vk {

std::string ADDSPACE(std::string_view s, int final_len) {
    if (final_len <= 0) return "";
    std::string out(s.substr(0, static_cast<std::size_t>(final_len)));
    out.resize(static_cast<std::size_t>(final_len), ' ');
    return out;
}

Value ADDSPACE(const Args& a) { return Value(ADDSPACE(arg(a, 0).text(), arg_int(a, 1))); }

namespace {

// A number shown with exactly the digits and decimals of its default text.
std::string number_text(const Value& n) {
    // The picture gets one 9 for each character around the point, a minus sign included: "-12.5"
    // gives "999.9", so the number keeps its own width and decimals.
    std::string s = alltrim(str_number(n));
    std::size_t dot = s.find('.');
    std::string picture;
    if (dot == std::string::npos) {
        picture.assign(s.size(), '9');
    } else {
        picture.assign(dot, '9');
        picture += '.';
        picture.append(s.size() - dot - 1, '9');
    }
    return transform(n, picture, rt().settings().date_form());
}

}  // namespace

Value VAR2CHAR(std::string_view var_name) {
    std::string type = type_of_text(rt(), var_name);
    // The type is looked up before anything is evaluated, so a name of no listed type yields an
    // undefined value here and a memo yields an empty text without being read.
    if (type != "C" && type != "D" && type != "N" && type != "L" && type != "M") return Value();
    if (type == "M") return Value("");
    Value v = evaluate_text(rt(), var_name);
    switch (v.type()) {
        case Type::Text: return v;
        case Type::Date: return Value(dtoc(v.date(), rt().settings().date_form()));
        case Type::Number: return Value(number_text(v));
        case Type::Logical: return Value(v.logical() ? ".T." : ".F.");
        default: return Value("");
    }
}

Value VAR2CHAR(const Args& a) { return VAR2CHAR(arg(a, 0).text()); }

int ATNEXT(std::string_view find, std::string_view s, int occurrence) {
    std::string work(s);
    for (;;) {
        int p = at(find, work);
        if (occurrence <= 1 || p == 0) return p;
        // Only the first character of a match is overwritten, which is what lets matches overlap:
        // the second "aa" in "aaa" is found at 2, because only position 1 was blotted out.
        char& first = work[static_cast<std::size_t>(p - 1)];
        // Blotting out a CHR(255) changes nothing: every later search would
        // find this same place again.
        if (first == '\xFF') return p;
        first = '\xFF';
        --occurrence;
    }
}

Value ATNEXT(const Args& a) { return Value(ATNEXT(arg(a, 0).text(), arg(a, 1).text(), arg_int(a, 2))); }

int ALENG(const Value& v) {
    if (!v.is_array()) return 0;
    const Array& arr = v.arr();
    return static_cast<int>(std::count_if(arr.begin(), arr.end(), [](const Value& e) { return !e.is_undefined(); }));
}

Value ALENG(const Args& a) { return Value(ALENG(arg(a, 0))); }
Value ALENGTH(const Args& a) { return ALENG(a); }

void DELARRAY(const Value& v) {
    if (!v.is_array()) return;
    Array& arr = v.arr();
    // Deleting entry 1 moves the others down, so defined entries behind unset ones reach the front
    // too. Recounting after ten deletions rather than each one saves passes over the array;
    // surplus deletions only shift unset entries.
    while (ALENG(v) > 0)
        for (int i = 0; i < 10; ++i) adel(arr, 1);
}

Value DELARRAY(const Args& a) {
    DELARRAY(arg(a, 0));
    return Value("");
}

int BIGELEM(const Value& v) {
    if (!v.is_array()) return 0;
    std::size_t longest = 0;
    for (const Value& e : v.arr())
        if (e.type() == Type::Text) longest = std::max(longest, e.text().size());
    return static_cast<int>(longest);
}

Value BIGELEM(const Args& a) { return Value(BIGELEM(arg(a, 0))); }

}  // namespace vk
