#include "report/register.h"

#include "report/ampm.h"
#include "report/errdisp.h"
#include "report/handlers.h"
#include "runtime/errors.h"

namespace vk {

void register_report(Procedures& procs) {
    using Operation = Value (*)(const Args&);
    static const struct {
        const char* name;
        Operation op;
    } operations[] = {
        {kExprError, EXPR_ERROR}, {kUndefError, UNDEF_ERRO}, {kMiscError, MISC_ERROR},
        {kOpenError, OPEN_ERROR}, {kDbError, DB_ERROR},      {"ERRDISP__", ERRDISP__},
        {"ERRORSYS", ERRORSYS},   {"AMPM", AMPM},
    };
    for (const auto& o : operations) {
        Operation op = o.op;
        procs.define(o.name, [op](Args& a) { return op(a); });
    }
}

}  // namespace vk
