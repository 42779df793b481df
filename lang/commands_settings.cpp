// SET statements of the run time's settings that belong to no other group:
// DATE, CENTURY, EPOCH, EXACT, FIXED, DECIMALS and TYPEAHEAD.
#include <cctype>

#include "formats/dates.h"
#include "lang/clauses.h"
#include "lang/commands.h"
#include "core/xbase.h"

namespace vk::lang {

namespace {

StatementPtr parse_set_decimals(Parse& p) {
    return simple([n = to_value(p)](Exec& ex) {
        ex.rt().settings().decimals = n.ok() ? std::max(0, whole_int(n.eval(ex.rt()).num())) : 0;
        return Flow::Next;
    });
}

constexpr const char* kDateNames = "AMERICAN, ANSI, BRITISH, FRENCH, GERMAN, ITALIAN, JAPAN or USA";

// SET DATE [TO] name | (expression) | &macro, and SET DATE FORMAT [TO]
// "dd/mm/yyyy". A named form keeps the year CENTURY gives; a pattern's
// own year sets CENTURY.
StatementPtr parse_set_date(Parse& p) {
    p.word("TO");
    const bool format = p.word("FORMAT");
    if (format) p.word("TO");
    std::string_view rest = p.rest();
    while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\t')) rest.remove_suffix(1);
    if (!format && std::all_of(rest.begin(), rest.end(), [](char c) { return std::isalpha(static_cast<unsigned char>(c)); }) &&
        !rest.empty() && named_date_pattern(rest).empty())
        p.error("expected " + std::string(kDateNames));
    Expression form = format ? p.expression() : p.name_expression();
    expect_end(p);
    return simple([form = std::move(form), format](Exec& ex) {
        Settings& set = ex.rt().settings();
        std::string text = form.eval(ex.rt()).text();
        std::string pattern = format ? text : named_date_pattern(text);
        if (!format && !pattern.empty()) pattern = pattern_with_century(pattern, set.on(Setting::Century));
        if (valid_date_pattern(pattern))
            set.set_date_pattern(pattern);
        else
            raise_error(ex.rt(), RunError{kMiscError, (format ? "invalid date format " : "unknown date form ") + text,
                                          "SET DATE", {Value(text)}});
        return Flow::Next;
    });
}

// SET EPOCH TO [year]: alone, 1900 again.
StatementPtr parse_set_epoch(Parse& p) {
    return simple([year = to_value(p)](Exec& ex) {
        ex.rt().settings().set_epoch(year.ok() ? whole_int(year.eval(ex.rt()).num()) : 1900);
        return Flow::Next;
    });
}

StatementPtr parse_set_typeahead(Parse& p) {
    return simple([n = to_value(p)](Exec& ex) {
        SET_TYPEAHEAD(n.ok() ? whole_int(n.eval(ex.rt()).num()) : 0);
        return Flow::Next;
    });
}

}  // namespace

void register_setting_statements(CommandTable& t) {
    t.add("SET DATE", parse_set_date);
    t.add("SET CENTURY", parse_switch<Setting::Century>);
    t.add("SET EPOCH", parse_set_epoch);
    t.add("SET EXACT", parse_switch<Setting::Exact>);
    t.add("SET FIXED", parse_switch<Setting::Fixed>);
    t.add("SET DECIMALS", parse_set_decimals);
    t.add("SET TYPEAHEAD", parse_set_typeahead);
}

}  // namespace vk::lang
