/*
 * Turns the fields of the current work area into listing columns and writes one line of text per
 * record to a sink. Each column pairs a heading with a closure that reads whatever record is
 * current when it is called, so the columns are built once and list_records calls them again at
 * every record walk_scope visits. The closures hold the Runtime by reference and must not outlive
 * it.
 */
#include "tables/ops/listing.h"

#include <algorithm>
#include <cstdint>

#include "formats/numtext.h"
#include "core/runtime.h"
#include "formats/textfns.h"
#include "core/xbase.h"
#include "tables/workarea.h"

namespace vk {

namespace {

constexpr const char* kRecordHeading = "Record#  ";

// The width a field takes in a listing: its own, or its name's when longer.
std::size_t column_width(const FieldDesc& f) {
    // A numeric field of length 5 named QUANTITY takes 8 places, because its heading is longer
    // than its values.
    std::size_t w = f.type == 'D' ? 8 : f.type == 'L' ? 3 : f.type == 'M' ? 4 : static_cast<std::size_t>(f.length);
    return std::max(w, f.name.size());
}

// The record number right-aligned in seven places, then " *" for a
// deleted record or two blanks.
void append_record_number(std::string& line, uint32_t recno, bool deleted) {
    // Ten digits are enough for the largest uint32_t, 4294967295. They are filled from the back,
    // and record 42 becomes five blanks, "42" and the two flag places: nine characters, as wide as
    // kRecordHeading.
    char digits[10];
    char* p = digits + sizeof digits;
    do *--p = static_cast<char>('0' + recno % 10);
    while ((recno /= 10) != 0);
    const std::size_t n = static_cast<std::size_t>(digits + sizeof digits - p);
    if (n < 7) line.append(7 - n, ' ');
    line.append(p, n).append(deleted ? " *" : "  ");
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
        cols.push_back({f.type == 'N' ? padl(f.name, width) : padr(f.name, width), [&rt, area, i, f, w]() -> Value {
                            WorkArea* here = rt.areas().current();
                            // An expression in the walk may have selected another area or closed
                            // the table; index i would then mean nothing, so blanks of the same
                            // width keep the later columns aligned.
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
    if (!rt.areas().current()) {
        walk_scope(rt, s, fallback, [] { return true; });  // raises the missing table
        return;
    }
    if (headings) {
        std::string line = off ? "" : kRecordHeading;
        for (std::size_t i = 0; i < columns.size(); ++i) line += (i ? " " : "") + columns[i].heading;
        out(trim(line));
    }
    std::string line;  // one buffer for every line
    walk_scope(rt, s, fallback, [&] {
        WorkArea* a = rt.areas().current();
        line.clear();
        if (!off) append_record_number(line, a->recno(), a->deleted());
        for (std::size_t i = 0; i < columns.size(); ++i) {
            if (i) line += ' ';
            const Value v = columns[i].value();
            if (v.is_text()) line += v.text();
            else line += say_text(v);
        }
        // A line of nothing but blanks goes out empty rather than being dropped. The view points
        // into the shared buffer, so a sink that keeps the text must copy it before the next
        // record.
        const std::size_t end = line.find_last_not_of(' ');
        out(std::string_view(line).substr(0, end == std::string::npos ? 0 : end + 1));
        return true;
    });
}

}  // namespace vk
