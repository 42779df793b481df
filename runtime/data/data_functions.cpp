/*
 * Makes the file, memo and table functions callable by name from programs. Each entry is a small
 * adapter that takes its arguments out of Args, calls the C++ function of the same purpose and
 * wraps the result in a Value. register_data_functions enters both groups in the registry it is
 * given.
 */
#include "runtime/data/data_functions.h"

#include "runtime/xbase_data.h"

namespace vk {

namespace {

const std::string& text_arg(const Args& a, std::size_t i) { return arg(a, i).text(); }
bool given(const Args& a, std::size_t i) { return i < a.size() && !a[i].is_undefined(); }

void file_functions(Procedures& p) {
    p.define("MEMOREAD", [](Args& a) { return Value(MEMOREAD(text_arg(a, 0))); });
    p.define("MEMOWRIT", [](Args& a) { return Value(MEMOWRIT(text_arg(a, 0), text_arg(a, 1))); });
    p.define("MEMOLINE", [](Args& a) {
        return Value(MEMOLINE(text_arg(a, 0), given(a, 1) ? arg_int(a, 1) : 79, given(a, 2) ? arg_int(a, 2) : 1));
    });
    // The default width must stay equal to MEMOLINE's, or a count taken here would not match the
    // lines fetched there.
    p.define("MLCOUNT", [](Args& a) { return Value(MLCOUNT(text_arg(a, 0), given(a, 1) ? arg_int(a, 1) : 79)); });
    p.define("HARDCR", [](Args& a) { return Value(HARDCR(text_arg(a, 0))); });
    p.define("FILE", [](Args& a) { return Value(FILE(text_arg(a, 0))); });
    p.define("ADIR", [](Args& a) { return Value(ADIR(text_arg(a, 0), arg(a, 1), arg(a, 2), arg(a, 3))); });
    p.define("CURDIR", [](Args&) { return Value(CURDIR()); });
    p.define("MEMORY", [](Args& a) { return Value(MEMORY(arg_int(a, 0))); });
    p.define("DOSERROR", [](Args&) { return Value(DOSERROR()); });
    p.define("NETERR", [](Args&) { return Value(NETERR()); });
}

void table_functions(Procedures& p) {
    p.define("RECNO", [](Args&) { return Value::number(RECNO(), 0); });
    p.define("LASTREC", [](Args&) { return Value::number(LASTREC(), 0); });
    // A second name for LASTREC, answered by the same call.
    p.define("RECCOUNT", [](Args&) { return Value::number(LASTREC(), 0); });
    // The C++ name has an underscore because EOF is a macro of the standard C library.
    p.define("EOF", [](Args&) { return Value(EOF_()); });
    p.define("BOF", [](Args&) { return Value(BOF()); });
    p.define("FOUND", [](Args&) { return Value(FOUND()); });
    p.define("DELETED", [](Args&) { return Value(DELETED()); });
    p.define("INDEXKEY", [](Args& a) { return Value(INDEXKEY(arg_int(a, 0))); });
    p.define("DBFILTER", [](Args&) { return Value(DBFILTER()); });
    p.define("DBF", [](Args&) { return Value(DBF()); });
    p.define("ALIAS", [](Args&) { return Value(ALIAS()); });
    p.define("SELECT", [](Args&) { return Value(SELECT()); });
}

}  // namespace

void register_data_functions(Procedures& procs) {
    file_functions(procs);
    table_functions(procs);
}

}  // namespace vk
