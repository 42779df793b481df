/*
 * Binds the names that expressions may call to the C++ routines behind them. A small lambda per
 * name unpacks the arguments, fills in defaults and wraps the result in a Value.
 * register_data_functions is the way in: it passes one Procedures table through the file group,
 * the table group and then register_table_functions. The lambdas capture nothing, so record
 * positions and flags are looked up when the function is called, not when it is registered.
 */
#include "tables/data_functions.h"

#include "formats/textfns.h"
#include "core/runtime.h"
#include "tables/ops/table_functions.h"
#include "tables/workarea.h"
#include "tables/xbase_data.h"

namespace vk {

namespace {

// Hands back a reference, so use it within the call, as the lambdas below do.
const std::string& text_arg(const Args& a, std::size_t i) { return arg(a, i).text(); }
// An argument passed as undefined counts as left out, just like one past the end of the list. The
// size test must come first, because it guards a[i].
bool given(const Args& a, std::size_t i) { return i < a.size() && !a[i].is_undefined(); }

void file_functions(Procedures& p) {
    p.define("MEMOREAD", kUnsafe, [](Args& a) { return Value(MEMOREAD(text_arg(a, 0))); });
    p.define("MEMOWRIT", kUnsafe, [](Args& a) { return Value(MEMOWRIT(text_arg(a, 0), text_arg(a, 1))); });
    // The width defaults to 79 and the line to 1. MLCOUNT and MLPOS use the same 79; keep them
    // equal, or a loop up to MLCOUNT(t) would not match the lines cut here.
    p.define("MEMOLINE", kSafe, [](Args& a) {
        return Value(MEMOLINE(text_arg(a, 0), given(a, 1) ? arg_int(a, 1) : 79, given(a, 2) ? arg_int(a, 2) : 1));
    });
    p.define("MLCOUNT", kSafe, [](Args& a) { return Value(MLCOUNT(text_arg(a, 0), given(a, 1) ? arg_int(a, 1) : 79)); });
    p.define("MLPOS", kSafe, [](Args& a) {
        return Value(mlpos(text_arg(a, 0), given(a, 1) ? arg_int(a, 1) : 79, given(a, 2) ? arg_int(a, 2) : 1));
    });
    p.define("HARDCR", kSafe, [](Args& a) { return Value(HARDCR(text_arg(a, 0))); });
    p.define("FILE", kUnsafe, [](Args& a) { return Value(FILE(text_arg(a, 0))); });
    p.define("ADIR", kUnsafe, [](Args& a) { return Value(ADIR(text_arg(a, 0), arg(a, 1), arg(a, 2), arg(a, 3), arg(a, 4), arg(a, 5))); });
    p.define("CURDIR", kSafe, [](Args&) { return Value(CURDIR()); });
    p.define("MEMORY", kSafe, [](Args& a) { return Value(MEMORY(arg_int(a, 0))); });
    p.define("DOSERROR", kSafe, [](Args&) { return Value(DOSERROR()); });
    p.define("NETERR", kSafe, [](Args&) { return Value(NETERR()); });
}

void table_functions(Procedures& p) {
    p.define("RECNO", kSafe, [](Args&) { return Value::number(RECNO(), 0); });
    p.define("LASTREC", kSafe, [](Args&) { return Value::number(LASTREC(), 0); });
    // A second name for LASTREC, answered by the same call.
    p.define("RECCOUNT", kSafe, [](Args&) { return Value::number(LASTREC(), 0); });
    p.define("EOF", kSafe, [](Args&) { return Value(EOF_()); });
    p.define("BOF", kSafe, [](Args&) { return Value(BOF()); });
    p.define("FOUND", kSafe, [](Args&) { return Value(FOUND()); });
    p.define("DELETED", kSafe, [](Args&) { return Value(DELETED()); });
    p.define("INDEXKEY", kSafe, [](Args& a) { return Value(INDEXKEY(arg_int(a, 0))); });
    p.define("DBFILTER", kSafe, [](Args&) { return Value(DBFILTER()); });
    p.define("DBF", kSafe, [](Args&) { return Value(DBF()); });
    p.define("ALIAS", kSafe, [](Args&) { return Value(ALIAS()); });
    // With an argument, gives the number of the area so named, blanks around the name ignored;
    // without one, the result of SELECT().
    p.define("SELECT", kSafe, [](Args& a) {
        return Value(given(a, 0) ? rt().areas().number_of(alltrim(text_arg(a, 0))) : SELECT());
    });
}

}  // namespace

void register_data_functions(Procedures& procs) {
    file_functions(procs);
    table_functions(procs);
    register_table_functions(procs);
}

}  // namespace vk
