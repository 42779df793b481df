// SET statements of the run time's settings that belong to no other group:
// CENTURY, EXACT, FIXED, DECIMALS and TYPEAHEAD.
#include "lang/clauses.h"
#include "lang/commands.h"
#include "runtime/xbase.h"

namespace vk::lang {

namespace {

StatementPtr parse_set_decimals(Parse& p) {
    return simple([n = to_value(p)](Exec& ex) {
        ex.rt().settings().decimals = n.ok() ? std::max(0, whole_int(n.eval(ex.rt()).num())) : 0;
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
    t.add("SET CENTURY", parse_switch<Setting::Century>);
    t.add("SET EXACT", parse_switch<Setting::Exact>);
    t.add("SET FIXED", parse_switch<Setting::Fixed>);
    t.add("SET DECIMALS", parse_set_decimals);
    t.add("SET TYPEAHEAD", parse_set_typeahead);
}

}  // namespace vk::lang
