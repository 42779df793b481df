// The run time's error handlers, called by name with NAME, LINE, INFO,
// MODEL and the operands _1 to _3. Division by zero and a table held by
// another program are settled silently, a printer failure is handed to
// PR_TEST; every other error is shown and reported by ERRDISP__.
#pragma once

#include "formats/value.h"

namespace vk {

// Zero divide: 0, or the left operand for a modulus. Anything else is shown.
Value EXPR_ERROR(const Args& a);
Value UNDEF_ERRO(const Args& a);
Value MISC_ERROR(const Args& a);
// A USE refused because another program holds the table: false (skip the
// command, NETERR() stays true). Any other open error is shown.
Value OPEN_ERROR(const Args& a);
Value DB_ERROR(const Args& a);
// PR_TEST's answer: true writes the pending output again, false drops it.
// A failing print file is shown like the other errors.
Value PRINT_ERRO(const Args& a);
// The module entry of the handlers; it does nothing.
Value ERRORSYS(const Args& a);

}  // namespace vk
