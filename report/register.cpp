/*
 * Enters the error handlers and the report's other operations in the procedure registry, each
 * under its calling name.
 */
#include "report/register.h"

#include "report/ampm.h"
#include "report/errdisp.h"
#include "report/handlers.h"
#include "report/printer_control.h"
#include "core/errors.h"

namespace vk {

void register_report(Procedures& procs) {
    // Where a name is overloaded, the table's function type picks the form taking Args.
    procs.define_all({
        {kExprError, EXPR_ERROR}, {kUndefError, UNDEF_ERRO}, {kMiscError, MISC_ERROR},
        {kOpenError, OPEN_ERROR}, {kDbError, DB_ERROR},      {"ERRDISP__", ERRDISP__},
        {kPrintError, PRINT_ERRO}, {"ERRORSYS", ERRORSYS}, {"AMPM", AMPM},
        {"PR_TEST", PR_TEST},     {"PR_CONT", PR_CONT},
    });
}

}  // namespace vk
