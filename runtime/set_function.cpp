/*
 * Implements SET(number, value), which reads a setting and can change it. A table maps the numbers
 * to entries that know how to get and put one setting, wherever it lives: in the settings,
 * keyboard, colours, printer or alternate file. set_function finds the entry, reads the old value,
 * brings the new one to the entry's type, checks it and puts it in place. The result is the old
 * value, so a program can restore it later.
 */
#include "runtime/set_function.h"

#include <functional>
#include <map>
#include <optional>
#include <type_traits>

#include "formats/dates.h"
#include "formats/textfns.h"
#include "core/errors.h"
#include "expr/expr.h"
#include "core/runtime.h"
#include "tables/workarea.h"

namespace vk {

namespace {

// One setting: its value now, and how a new value (already of its type)
// is put in place; `fits`, where given, says which values of the type it takes.
struct Entry {
    // put reads its value as this type without testing it; as_setting must have passed the value
    // first.
    Type type;
    std::function<Value(Runtime&)> get;
    std::function<void(Runtime&, const Value&)> put;
    // Called after the type is settled and before put; null accepts any value of the type.
    std::function<bool(const Value&)> fits = nullptr;
};

// For settings that are a bit on or off; the lambdas keep s by value because they outlive this
// call.
Entry flag(Setting s) {
    return {Type::Logical, [s](Runtime& rt) { return Value(rt.settings().on(s)); },
            [s](Runtime& rt, const Value& v) { rt.settings().set(s, v.logical()); }};
}

// For plain members of Settings. The Type given must match T, since T picks how the new value is
// read: bool as logical, int as a whole number, anything else as text.
template <class T>
Entry field(T Settings::*member, Type type) {
    return {type, [member](Runtime& rt) { return Value(rt.settings().*member); },
            [member](Runtime& rt, const Value& v) {
                // Must be decided at compile time: a text cannot be assigned to an int member, so
                // the branches not taken must drop out.
                if constexpr (std::is_same_v<T, bool>) rt.settings().*member = v.logical();
                else if constexpr (std::is_same_v<T, int>) rt.settings().*member = whole_int(v.num());
                else rt.settings().*member = v.text();
            }};
}

// The numbers of the language's SET() for the settings this run time has.
const std::map<int, Entry>& entries() {
    // Built once, on the first call. The entries receive the run time as an argument and hold
    // none, so the one table serves whichever is active. The numbers are what programs pass and
    // must not be renumbered; 12, 13, 21 and 22 have no entry.
    static const std::map<int, Entry> table = [] {
        std::map<int, Entry> t;
        t[1] = flag(Setting::Exact);
        t[2] = flag(Setting::Fixed);
        t[3] = field(&Settings::decimals, Type::Number);
        // The one entry with a check of its own: a bad pattern ends in an argument error and the
        // old pattern stays.
        t[4] = {Type::Text, [](Runtime& rt) { return Value(rt.settings().date_form().pattern); },
                [](Runtime& rt, const Value& v) { rt.settings().set_date_pattern(v.text()); },
                [](const Value& v) { return valid_date_pattern(v.text()); }};
        t[5] = {Type::Number, [](Runtime& rt) { return Value(rt.settings().date_form().epoch); },
                [](Runtime& rt, const Value& v) { rt.settings().set_epoch(whole_int(v.num())); }};
        t[6] = field(&Settings::path, Type::Text);
        t[7] = field(&Settings::default_dir, Type::Text);
        t[8] = flag(Setting::Exclusive);
        t[9] = flag(Setting::Softseek);
        t[10] = flag(Setting::Unique);
        t[11] = flag(Setting::Deleted);
        t[14] = {Type::Number, [](Runtime& rt) { return Value(rt.keyboard().typeahead()); },
                 [](Runtime& rt, const Value& v) { rt.keyboard().set_typeahead(whole_int(v.num())); }};
        t[15] = {Type::Text, [](Runtime& rt) { return Value(rt.colour().text()); },
                 [](Runtime& rt, const Value& v) { rt.colour().set(v.text()); }};
        // A number here, though the setting is on or off. SET(16, 3) turns the cursor on, and the
        // next read gives 1.
        t[16] = {Type::Number, [](Runtime& rt) { return Value(rt.settings().on(Setting::Cursor) ? 1 : 0); },
                 [](Runtime& rt, const Value& v) { rt.settings().set(Setting::Cursor, whole_int(v.num()) != 0); }};
        t[17] = flag(Setting::Console);
        t[18] = flag(Setting::Alternate);
        t[19] = {Type::Text, [](Runtime& rt) { return Value(rt.alternate().is_open() ? rt.alternate().path() : ""); },
                 [](Runtime& rt, const Value& v) {
                     // The old file is closed before the name is looked at, so a blank name just
                     // ends the output. After a failed open no alternate file is left, and the
                     // error handler's answer is not used to try again.
                     rt.alternate().close();
                     const std::string& name = v.text();
                     if (alltrim(name).empty()) return;
                     if (!rt.alternate().open(rt.areas().table_path(name, "TXT"), false))
                         raise_error(rt, RunError{kOpenError, "open error (" + name + ")", "SET", {v}});
                 }};
        t[20] = {Type::Text, [](Runtime& rt) { return Value(rt.settings().device == Device::Print ? "PRINTER" : "SCREEN"); },
                 [](Runtime& rt, const Value& v) {
                     // The first four letters decide, in any case and without outer spaces: "
                     // printer" selects the printer, and any text not starting with PRIN selects
                     // the screen.
                     rt.settings().device = upper(alltrim(v.text())).rfind("PRIN", 0) == 0 ? Device::Print : Device::Screen;
                 }};
        t[23] = flag(Setting::Print);
        t[24] = {Type::Text, [](Runtime& rt) { return Value(rt.printer().file()); },
                 [](Runtime& rt, const Value& v) {
                     const std::string& name = v.text();
                     // A blank name must stay an empty path and not get the PRN extension, since
                     // the empty path is what returns the printer to its port.
                     std::string path = alltrim(name).empty() ? std::string() : rt.areas().table_path(name, "PRN");
                     if (!rt.printer().set_file(path))
                         raise_error(rt, RunError{kOpenError, "open error (" + name + ")", "SET", {v}});
                 }};
        t[25] = {Type::Number, [](Runtime& rt) { return Value(rt.printer().margin()); },
                 [](Runtime& rt, const Value& v) { rt.printer().set_margin(whole_int(v.num())); }};
        t[26] = flag(Setting::Bell);
        t[27] = flag(Setting::Confirm);
        t[28] = flag(Setting::Escape);
        t[29] = field(&Settings::insert_mode, Type::Logical);
        t[30] = field(&Settings::read_exit, Type::Logical);
        t[31] = flag(Setting::Intensity);
        t[32] = flag(Setting::Scoreboard);
        t[33] = flag(Setting::Delimiters);
        t[34] = {Type::Text, [](Runtime& rt) { return Value(rt.settings().delimiters); },
                 [](Runtime& rt, const Value& v) {
                     // Ends with exactly two characters, the opening and the closing delimiter: an
                     // empty text gives "::", "/" gives "//" and "[]x" gives "[]".
                     std::string text = v.text().empty() ? "::" : v.text();
                     if (text.size() == 1) text += text;
                     rt.settings().delimiters = text.substr(0, 2);
                 }};
        t[35] = flag(Setting::Wrap);
        t[36] = field(&Settings::message_row, Type::Number);
        t[37] = field(&Settings::message_center, Type::Logical);
        return t;
    }();
    return table;
}

// The new value in the setting's type: a logical one also takes "ON" and
// "OFF"; nullopt when the value fits the setting in no way.
std::optional<Value> as_setting(const Entry& e, const Value& v) {
    // A matching type needs no conversion. Otherwise words are accepted for logical settings
    // alone: " on " becomes true, while a number for a logical setting, or "ON" for a numeric one,
    // gives nullopt.
    if (v.type() == e.type) return v;
    if (e.type == Type::Logical && v.is_text()) {
        std::string word = upper(alltrim(v.text()));
        if (word == "ON") return Value(true);
        if (word == "OFF") return Value(false);
    }
    return std::nullopt;
}

Value set_function(Args& a) {
    // A missing or non-numeric setting number, like one not in the table, gives an empty Value and
    // raises no error.
    if (a.empty() || !a[0].is_number()) return Value();
    auto it = entries().find(whole_int(a[0].num()));
    if (it == entries().end()) return Value();
    const Entry& e = it->second;
    Runtime& r = rt();
    // Must be read before put, which overwrites it. With decimals at 2, SET(3, 4) returns 2 and
    // leaves 4.
    Value old = e.get(r);
    // Without a second argument, or with an undefined one, the call only reads.
    if (a.size() < 2 || a[1].is_undefined()) return old;
    std::optional<Value> v = as_setting(e, a[1]);
    // The order matters: fits may read the value as its type, so it runs only once the conversion
    // has succeeded. On failure the setting is untouched, and the old value is still the result if
    // the error handler returns.
    if (!v || (e.fits && !e.fits(*v))) {
        raise_error(r, RunError{kMiscError, "argument error", "SET", {a.begin(), a.end()}});
        return old;
    }
    e.put(r, *v);
    return old;
}

}  // namespace

// Marked unsafe as a whole, even for calls that just read, because the mark belongs to the name
// and not to the arguments.
void register_set_function(Procedures& procs) { procs.define("SET", kUnsafe, set_function); }

}  // namespace vk
