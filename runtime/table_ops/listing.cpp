/*
 * Lists records of the current work area as lines of text. field_columns makes a column of each
 * field: a padded heading and a function that reads the field when called. list_records sends the
 * heading line, then builds a line in each callback from walk_scope, calling the columns'
 * functions there so that they read the record of that moment.
 */
#include "runtime/table_ops/listing.h"

#include <algorithm>

#include "formats/numtext.h"
#include "runtime/runtime.h"
#include "formats/textfns.h"
#include "runtime/xbase.h"

namespace vk {

namespace {

// Nine characters, as wide as the record number (seven) and deletion mark (two) that list_records
// puts before the first column.
constexpr const char* kRecordHeading = "Record#  ";

// The width a field takes in a listing: its own, or its name's when longer.
std::size_t column_width(const FieldDesc& f) {
    // A number field of length 5 named QUANTITY takes 8, the length of its name.
    std::size_t w = f.type == 'D' ? 8 : f.type == 'L' ? 3 : f.type == 'M' ? 4 : static_cast<std::size_t>(f.length);
    return std::max(w, f.name.size());
}

}  // namespace

std::vector<ListColumn> field_columns(Runtime& rt) {
    std::vector<ListColumn> cols;
    WorkArea* a = rt.areas().current();
    if (!a) return cols;
    const int area = rt.areas().selected();
    const auto& fields = a->table().fields();
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const FieldDesc& f = fields[i];
        const std::size_t w = column_width(f);
        const int width = static_cast<int>(w);
        // The field description is copied into the function, but rt is held by reference and must
        // outlive the column.
        cols.push_back({f.type == 'N' ? padl(f.name, width) : padr(f.name, width), [&rt, area, i, f, w]() -> Value {
                            WorkArea* here = rt.areas().current();
                            // Blanks of the full width keep the columns after this one in line.
                            if (rt.areas().selected() != area || !here) return Value(std::string(w, ' '));
                            if (f.type == 'M') return Value(padr("Memo", static_cast<int>(w)));
                            const Value& v = here->field(static_cast<int>(i));
                            // Numbers stand right-aligned under their name, the rest left.
                            if (f.type == 'N') return Value(padl(str_number(v.num(), f.length, f.decimals), static_cast<int>(w)));
                            return Value(padr(say_text(v), static_cast<int>(w)));
                        }});
    }
    return cols;
}

void list_records(Runtime& rt, const Scope& s, Scope::Kind fallback, const std::vector<ListColumn>& columns, bool off,
                  bool headings, const LineSink& out) {
    // Tested before the headings, so that no heading line goes out when there is no table.
    if (!rt.areas().current()) {
        walk_scope(rt, s, fallback, [] { return true; });  // raises the missing table
        return;
    }
    if (headings) {
        std::string line = off ? "" : kRecordHeading;
        for (std::size_t i = 0; i < columns.size(); ++i) line += (i ? " " : "") + columns[i].heading;
        out(trim(line));
    }
    walk_scope(rt, s, fallback, [&] {
        WorkArea* a = rt.areas().current();
        std::string line;
        // Record 42, when deleted, gives five blanks, "42" and " *".
        if (!off) line = padl(std::to_string(a->recno()), 7) + (a->deleted() ? " *" : "  ");
        for (std::size_t i = 0; i < columns.size(); ++i) {
            if (i) line += ' ';
            line += say_text(columns[i].value());
        }
        out(trim(line));
        return true;
    });
}

}  // namespace vk
