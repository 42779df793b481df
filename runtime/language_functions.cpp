/*
 * Registers a further set of functions: array work, text and number helpers, names of days and
 * months, facts about the system, and blocks that read or assign a field or variable. The array
 * functions that take a start and a count share span(), which cuts the request to the array, while
 * AADD and ASIZE ask array_dimension() for the new size. AEVAL, ASCAN and ASORT call back into the
 * program's block while they work. FIELDBLOCK and MEMVARBLOCK write a small piece of source text
 * and have Expression parse it.
 */
#include "runtime/language_functions.h"

#include <sys/utsname.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

#include "formats/dates.h"
#include "formats/numtext.h"
#include "formats/textfns.h"
#include "core/errors.h"
#include "expr/expr.h"
#include "runtime/functions.h"
#include "core/runtime.h"

namespace vk {

namespace {

bool given(const Args& a, std::size_t i) { return i < a.size() && !a[i].is_undefined(); }
const std::string& text_arg(const Args& a, std::size_t i) { return arg(a, i).text(); }

// The stretch of an array that start (from 1) and count give, cut to its size.
struct Span {
    std::size_t from, to;  // [from, to)
};
// start_at is the index of the start argument, and the count comes right after it. The result
// keeps from <= to <= size, so callers can index with it. For 5 entries, start 4 and count 10 give
// from 3 and to 5, the last two entries.
Span span(const Array& arr, const Args& a, std::size_t start_at) {
    std::size_t n = arr.size();
    long start = given(a, start_at) ? arg_int(a, start_at) : 1;
    if (start < 1) start = 1;
    // A start beyond the end is pulled back to the size, which makes the stretch empty.
    std::size_t from = std::min(n, static_cast<std::size_t>(start - 1));
    std::size_t to = n;
    // Without a count the stretch runs to the end, whereas a count of 0 or less gives an empty
    // one.
    if (given(a, start_at + 1)) {
        long count = std::max(0, arg_int(a, start_at + 1));
        to = std::min(n, from + static_cast<std::size_t>(count));
    }
    return {from, to};
}

// Goes down into nested arrays as well, so that no level of the clone is shared with the original.
// Whatever is not an array is returned as it is.
Value deep_copy(const Value& v) {
    if (!v.is_array()) return v;
    Array copy;
    copy.reserve(v.arr().size());
    for (const Value& e : v.arr()) copy.push_back(deep_copy(e));
    return Value::array_of(std::move(copy));
}

void array_functions(Procedures& p) {
    p.define("AADD", kUnsafe, [](Args& a) {
        Array& arr = arg(a, 0).arr();
        const auto grown = static_cast<std::size_t>(array_dimension(rt(), static_cast<double>(arr.size()) + 1));
        // At the size limit the handler may answer with a number no larger than the present size,
        // and then nothing is added. A larger answer still adds just one entry.
        if (grown > arr.size()) arr.push_back(arg(a, 1));
        return arg(a, 1);
    });
    p.define("ASIZE", kUnsafe, [](Args& a) {
        // A fraction is cut off before the size is checked, so 3.7 asks for 3. Entries beyond the
        // old size start as default Values.
        arg(a, 0).arr().resize(static_cast<std::size_t>(array_dimension(rt(), std::trunc(arg(a, 1).num()))));
        return arg(a, 0);
    });
    p.define("ATAIL", kSafe, [](Args& a) {
        const Value& v = arg(a, 0);
        // back() on an empty array is undefined, so both an empty array and a value that is no
        // array give NIL.
        return v.is_array() && !v.arr().empty() ? v.arr().back() : Value();
    });
    p.define("ACLONE", kSafe, [](Args& a) { return deep_copy(arg(a, 0)); });
    p.define("AFILL", kUnsafe, [](Args& a) {
        Array& arr = arg(a, 0).arr();
        Span s = span(arr, a, 2);
        for (std::size_t i = s.from; i < s.to; ++i) arr[i] = arg(a, 1);
        return arg(a, 0);
    });
    p.define("ACOPY", kUnsafe, [](Args& a) {
        Array& from = arg(a, 0).arr();
        Array& to = arg(a, 1).arr();
        Span s = span(from, a, 2);
        long target = given(a, 4) ? std::max(1, arg_int(a, 4)) : 1;
        // Stops at the end of the stretch or of the target, whichever comes first, as the target
        // does not grow. Two entries copied to position 4 of a 4-entry array store only the first.
        for (std::size_t i = s.from, j = static_cast<std::size_t>(target - 1); i < s.to && j < to.size(); ++i, ++j)
            to[j] = from[i];
        return arg(a, 1);
    });
    p.define("AEVAL", kUnsafe, [](Args& a) {
        Value arr = arg(a, 0);
        Value block = arg(a, 1);
        Span s = span(arr.arr(), a, 2);
        // The size is asked again on each turn, because the block may have made the array shorter
        // since span() was worked out. The block gets the entry and its position from 1.
        for (std::size_t i = s.from; i < s.to && i < arr.arr().size(); ++i)
            eval_block(rt(), block, Args{arr.arr()[i], Value(i + 1)});
        return arr;
    });
    // ASCAN(array, value or block [, start, count]): texts compare as = does.
    p.define("ASCAN", kUnsafe, [](Args& a) {
        Value arr = arg(a, 0);
        const Value& want = arg(a, 1);
        Span s = span(arr.arr(), a, 2);
        bool exact = rt().settings().on(Setting::Exact);
        for (std::size_t i = s.from; i < s.to && i < arr.arr().size(); ++i) {
            const Value& e = arr.arr()[i];
            // A block decides by its result. For a plain value, undefined entries, arrays, blocks
            // and entries of another type are passed over before values_equal() is asked, so a
            // mixed array can be searched.
            if (want.is_block()) {
                if (eval_block(rt(), want, Args{e, Value(i + 1)}).logical()) return Value(i + 1);
            } else if (!e.is_undefined() && e.is_text() == want.is_text() && (e.is_text() || e.type() == want.type()) &&
                       !e.is_array() && !e.is_block() && values_equal(e, want, exact)) {
                return Value(i + 1);
            }
        }
        return Value(0);
    });
    // ASORT(array [, start, count, block]): the block says whether its
    // first argument goes before its second.
    p.define("ASORT", kUnsafe, [](Args& a) {
        Value arr = arg(a, 0);
        if (!arr.is_array()) return arr;
        Span s = span(arr.arr(), a, 1);
        Array& v = arr.arr();
        if (given(a, 3)) {
            // The block has to answer false for two equal entries, as {|x, y| x < y} does and <=
            // does not, because std::stable_sort() needs a strict order. Entries it puts neither
            // way keep their places.
            Value block = arg(a, 3);
            std::stable_sort(v.begin() + static_cast<long>(s.from), v.begin() + static_cast<long>(s.to),
                             [&](const Value& x, const Value& y) { return eval_block(rt(), block, Args{x, y}).logical(); });
        } else {
            // asort() sorts a whole array, so the stretch is copied out, sorted and written back
            // over the same places. Entries outside it do not move.
            Array part(v.begin() + static_cast<long>(s.from), v.begin() + static_cast<long>(s.to));
            asort(part);
            std::copy(part.begin(), part.end(), v.begin() + static_cast<long>(s.from));
        }
        return arr;
    });
}

// Gives the first letter and up to three digits. A letter whose code is 0 adds nothing, and
// neither does one with the same code as the letter before it.
std::string soundex(std::string_view s) {
    static const char* codes = "01230120022455012623010202";  // A..Z
    std::string out;
    char last = 0;
    for (char ch : s) {
        if (!std::isalpha(static_cast<unsigned char>(ch))) continue;
        char u = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        char code = codes[u - 'A'];
        if (out.empty()) {
            out += u;
        } else if (code != '0' && code != last) {
            out += code;
        }
        // H and W leave the last code standing, so equal codes on either side of them count once.
        // A vowel replaces it with 0, and the same code after it counts again.
        if (u != 'H' && u != 'W') last = code;
        if (out.size() == 4) break;
    }
    // Text without a letter gives "0000", and a short result is filled up with zeros: "LAD"
    // becomes "L3" and then "L300".
    if (out.empty()) return "0000";
    out.resize(4, '0');
    return out;
}

void text_functions(Procedures& p) {
    p.define("STRZERO", kSafe, [](Args& a) {
        // Without a length a field's number takes the field's width and
        // decimals, as STR() does; any other ten places and no decimals.
        const Value& n = arg(a, 0);
        const bool sized = n.width() > 0 && !given(a, 1);
        int width = given(a, 1) ? arg_int(a, 1) : sized ? n.width() : 10;
        int decimals = given(a, 2) ? arg_int(a, 2) : sized ? std::max(0, n.decimals()) : 0;
        std::string s = str_number(n.num(), width, decimals);
        // The sign may stand behind blanks, so it is turned into a zero with them and then set in
        // front: -5 in 4 places goes from "  -5" over "0005" to "-005".
        bool negative = s.find('-') != std::string::npos;
        for (char& c : s)
            if (c == ' ' || c == '-') c = '0';
        if (negative && !s.empty()) s[0] = '-';
        return Value(s);
    });
    p.define("STUFF", kSafe, [](Args& a) {
        std::string s = text_arg(a, 0);
        std::size_t start = static_cast<std::size_t>(std::max(1, arg_int(a, 1))) - 1;
        // Start and count are both cut to the text, as substr() throws for a start past the end.
        // STUFF("ABCDE", 2, 3, "x") has start 1 and del 3, and gives "AxE".
        start = std::min(start, s.size());
        std::size_t del = std::min(static_cast<std::size_t>(std::max(0, arg_int(a, 2))), s.size() - start);
        return Value(s.substr(0, start) + text_arg(a, 3) + s.substr(start + del));
    });
    p.define("SOUNDEX", kSafe, [](Args& a) { return Value(soundex(text_arg(a, 0))); });
    // DESCEND: a value whose order is the reverse, for index keys.
    p.define("DESCEND", kSafe, [](Args& a) {
        const Value& v = arg(a, 0);
        if (v.is_number()) return Value(-v.num());
        // Taking the day number from a constant turns the order round: the later the date, the
        // smaller the result.
        if (v.is_date()) return Value(5231808 - v.date().jdn);
        if (v.is_logical()) return Value(!v.logical());
        std::string s = v.text();
        // Each byte is mirrored: "A" (65) becomes 191 and "B" (66) becomes 190, so "B" now sorts
        // first.
        for (char& c : s) c = static_cast<char>(256 - static_cast<unsigned char>(c));
        return Value(s);
    });
    p.define("MEMOTRAN", kSafe, [](Args& a) {
        std::string hard = given(a, 1) ? text_arg(a, 1) : ";";
        std::string soft = given(a, 2) ? text_arg(a, 2) : " ";
        std::string out;
        const std::string& s = text_arg(a, 0);
        for (std::size_t i = 0; i < s.size(); ++i) {
            // '\r' marks a hard line end and 0x8D a soft one, but only with a line feed behind it.
            // The pair is replaced as a whole, which is why i skips the line feed; a lone one of
            // either is copied as text.
            bool cr = s[i] == '\r' || s[i] == '\x8D';
            if (cr && i + 1 < s.size() && s[i + 1] == '\n') {
                out += s[i] == '\r' ? hard : soft;
                ++i;
            } else {
                out += s[i];
            }
        }
        return Value(out);
    });
}

void number_functions(Procedures& p) {
    p.define("EXP", kSafe, [](Args& a) { return computed_number(std::exp(arg(a, 0).num()), rt().settings().decimals); });
    p.define("LOG", kSafe, [](Args& a) {
        double n = arg(a, 0).num();
        // std::log() of a negative number would be NaN, so zero and everything below it give minus
        // infinity to computed_number().
        return computed_number(n > 0 ? std::log(n) : -HUGE_VAL, rt().settings().decimals);
    });
    p.define("SQRT", kSafe, [](Args& a) {
        double n = arg(a, 0).num();
        // A negative number gives 0 and not the NaN of std::sqrt().
        return computed_number(n > 0 ? std::sqrt(n) : 0.0, rt().settings().decimals);
    });
}

const char* const kDays[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
const char* const kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                               "July",    "August",   "September", "October", "November", "December"};

// DOW: 1 for Sunday ... 7 for Saturday; 0 for the empty date.
int day_of_week(Date d) { return d.empty() ? 0 : static_cast<int>((d.jdn + 1) % 7) + 1; }

void date_functions(Procedures& p) {
    p.define("DOW", kSafe, [](Args& a) { return Value(day_of_week(arg(a, 0).date())); });
    p.define("CDOW", kSafe, [](Args& a) {
        int d = day_of_week(arg(a, 0).date());
        // The empty date has day 0 and must be caught before the lookup, since d - 1 would then be
        // -1.
        return Value(d ? kDays[d - 1] : "");
    });
    p.define("CMONTH", kSafe, [](Args& a) {
        Date d = arg(a, 0).date();
        return Value(d.empty() ? "" : kMonths[civil_from_date(d).month - 1]);
    });
    p.define("SECONDS", kUnsafe, [](Args&) {
        std::tm t = rt().clock().local_time();
        // Whole seconds since local midnight, carried with two decimals: 01:02:03 is 3600 + 120 +
        // 3 = 3723.00.
        return Value::number(t.tm_hour * 3600.0 + t.tm_min * 60.0 + t.tm_sec, 2);
    });
}

void environment_functions(Procedures& p) {
    p.define("GETENV", kUnsafe, [](Args& a) {
        const char* v = std::getenv(text_arg(a, 0).c_str());
        // getenv() returns null for a name that is not set, so the program cannot tell that from a
        // variable set to nothing.
        return Value(v ? v : "");
    });
    p.define("GETE", kUnsafe, [](Args& a) {
        const char* v = std::getenv(text_arg(a, 0).c_str());
        return Value(v ? v : "");
    });
    p.define("OS", kSafe, [](Args&) {
        utsname u{};
        if (uname(&u) != 0) return Value("Linux");
        return Value(std::string(u.sysname) + " " + u.release);
    });
    p.define("VERSION", kSafe, [](Args&) { return Value("VELKAN xBase run time"); });
    // The screen is a terminal of 25 rows of 80 columns: nothing flickers,
    // and that is the only mode there is.
    p.define("NOSNOW", kSafe, [](Args&) { return Value(); });
    // Switches nothing; the answer only says whether the size asked for is the one there is.
    p.define("SETMODE", kUnsafe, [](Args& a) { return Value(arg_int(a, 0) == 25 && arg_int(a, 1) == 80); });
    // SET FUNCTION programs keys 1 to 40: F1-F10, then with Shift, Ctrl and Alt.
    p.define("FKMAX", kSafe, [](Args&) { return Value(40); });
    p.define("FKLABEL", kSafe, [](Args& a) {
        int n = arg_int(a, 0);
        return Value(n >= 1 && n <= 40 ? "F" + std::to_string(n) : std::string());
    });
    p.define("NETNAME", kUnsafe, [](Args&) {
        utsname u{};
        return Value(uname(&u) == 0 ? u.nodename : "");
    });
}

// FIELDBLOCK("NAME") and MEMVARBLOCK("NAME"): a block that reads the
// field or variable, or assigns it when called with a value. Only a plain
// name is taken (anything else gives NIL), so no text can become code.
Value access_block(std::string_view name, std::string_view alias) {
    // This test has to stay ahead of the lines below, which paste the name into source text. A
    // quote, a bracket or a blank in it makes the result NIL.
    bool plain = !name.empty() && (std::isalpha(static_cast<unsigned char>(name[0])) || name[0] == '_');
    for (char c : name) plain = plain && (std::isalnum(static_cast<unsigned char>(c)) || c == '_');
    if (!plain) return Value();
    std::string target = std::string(alias) + "->" + std::string(name);
    // FIELDBLOCK("NAME") yields {|v| IIF(VALTYPE(v) == "U", FIELD->NAME, FIELD->NAME := v)}:
    // called without a value the block reads, with one it assigns. eval() here only makes the
    // block; the field itself is touched when the block runs.
    return Expression::parse("{|v| IIF(VALTYPE(v) == \"U\", " + target + ", " + target + " := v)}").eval(rt());
}

void block_functions(Procedures& p) {
    p.define("FIELDBLOCK", kSafe, [](Args& a) { return access_block(text_arg(a, 0), "FIELD"); });
    p.define("MEMVARBLOCK", kSafe, [](Args& a) { return access_block(text_arg(a, 0), "M"); });
}

}  // namespace

void register_language_functions(Procedures& procs) {
    block_functions(procs);
    array_functions(procs);
    text_functions(procs);
    number_functions(procs);
    date_functions(procs);
    environment_functions(procs);
}

}  // namespace vk
